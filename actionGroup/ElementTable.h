// ElementTable<T>: marks kept per element address in one flat table, for the activations;
// PositionTable<T>: a position given to each element address, for the activations' plans; takePlan:
// when a plan is kept, made or left out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace quorvel::actionGroup::detail {

/// Where an address starts its probe in an open-addressing table of a power of two cells.
class AddressHashing {
public:
    /// The smallest power of two, at least 16, that keeps `expected` entries under 3/4 full.
    static std::size_t capacityFor(std::size_t expected) {
        std::size_t size = 16;
        while (size * 3 < expected * 4 + 4) {
            size *= 2;
        }
        return size;
    }

    /// Sets the table's size, a power of two.
    void setCapacity(std::size_t size) {
        mask = size - 1;
        shift = 64;
        for (std::size_t left = size; left > 1; left /= 2) {
            --shift;
        }
    }

    // Fibonacci hashing: the high bits of the product mix the address's low bits, which alignment
    // leaves all alike.
    /// The first cell to probe for the address.
    std::size_t home(std::uintptr_t address) const {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(address) * 0x9E3779B97F4A7C15ULL) >> shift) & mask;
    }

    /// The cell after `at`, wrapping.
    std::size_t next(std::size_t at) const { return (at + 1) & mask; }

    /// The element's address as a number, for hashing and for the bits beside it.
    template <typename T>
    static std::uintptr_t addressOf(const T* element) {
        return reinterpret_cast<std::uintptr_t>(element);  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    }

private:
    std::size_t mask = 0;
    unsigned shift = 64;
};

/// What an activation notes of each element while it decides: open addressing over one vector,
/// so that no element costs an allocation of its own. Where the element type's alignment leaves
/// the low three bits of every address zero, the marks live in them and a cell is one word.
template <typename T>
class ElementTable {
public:
    /// The marks, as bits.
    enum Mark : std::uintptr_t {
        Related = 1,  ///< Allowed: shares a group with an active member.
        Seen = 2,     ///< Its switch is decided.
        Denied = 4    ///< Some layer that groups it does not allow it.
    };

    /// One element's cell: its marks, to read and to set.
    class Marks {
    public:
        /// True when the mark is set.
        bool has(Mark mark) const { return (*bits & mark) != 0; }
        /// Sets the mark.
        void set(Mark mark) { *bits |= mark; }
        /// Clears the mark.
        void clear(Mark mark) { *bits &= ~static_cast<std::uintptr_t>(mark); }

    private:
        friend class ElementTable;
        explicit Marks(std::uintptr_t* cellBits) : bits(cellBits) {}
        std::uintptr_t* bits;
    };

    /// An empty table; reset it before use.
    ElementTable() = default;

    /// A table for about `expected` elements; it grows when more come.
    explicit ElementTable(std::size_t expected) { reset(expected); }

    /// Forgets every element and makes room for about `expected`, keeping the storage it has.
    void reset(std::size_t expected) {
        resize(capacityFor(expected));
        count = 0;
        nullMarks = 0;
    }

    /// The marks of the element, none when it is met for the first time. Valid until the next call.
    Marks operator[](const T* element) {
        if (element == nullptr) {
            return Marks(&nullMarks);  // zero marks the free cells
        }
        if ((count + 1) * 4 > capacity() * 3) {
            grow();
        }
        const std::size_t at = find(addressOf(element));
        if (keys[at] == 0) {
            keys[at] = addressOf(element);
            ++count;
        }
        return Marks(packed ? &keys[at] : &marks[at]);
    }

private:
    static constexpr std::uintptr_t kMarkBits = Related | Seen | Denied;
    static constexpr bool packed = alignof(T) > kMarkBits;

    static std::uintptr_t addressOf(const T* element) { return AddressHashing::addressOf(element); }

    static std::size_t capacityFor(std::size_t expected) { return AddressHashing::capacityFor(expected); }

    std::size_t capacity() const { return keys.size(); }

    void resize(std::size_t size) {
        keys.assign(size, 0);
        if (!packed) {
            marks.assign(size, 0);
        }
        hashing.setCapacity(size);
    }

    std::size_t find(std::uintptr_t address) const {
        std::size_t at = hashing.home(address);
        while (keys[at] != 0 && (keys[at] & ~(packed ? kMarkBits : 0)) != address) {
            at = hashing.next(at);
        }
        return at;
    }

    void grow() {
        std::vector<std::uintptr_t> oldKeys;
        std::vector<std::uintptr_t> oldMarks;
        oldKeys.swap(keys);
        oldMarks.swap(marks);
        resize(oldKeys.size() * 2);
        for (std::size_t i = 0; i < oldKeys.size(); ++i) {
            if (oldKeys[i] != 0) {
                const std::size_t at = find(oldKeys[i] & ~(packed ? kMarkBits : 0));
                keys[at] = oldKeys[i];
                if (!packed) {
                    marks[at] = oldMarks[i];
                }
            }
        }
    }

    std::vector<std::uintptr_t> keys;   // address, and in a packed table the marks; 0 free
    std::vector<std::uintptr_t> marks;  // beside the keys where they cannot hold the marks
    std::uintptr_t nullMarks = 0;
    AddressHashing hashing;
    std::size_t count = 0;
};

/// Gives each element address met a position, 0 for the first, 1 for the next new one and so on:
/// open addressing over two vectors, so that no element costs an allocation of its own.
template <typename T>
class PositionTable {
public:
    /// Forgets every element and makes room for about `expected`, keeping the storage it has.
    void reset(std::size_t expected) {
        resize(AddressHashing::capacityFor(expected));
        count = 0;
        used = 0;
        nullPosition = kNone;
    }

    /// The element's position, and whether it is met for the first time (then it is the number of
    /// elements met before it). A null element is one element too.
    std::pair<std::size_t, bool> place(const T* element) {
        if (element == nullptr) {
            const bool fresh = nullPosition == kNone;
            if (fresh) {
                nullPosition = count++;
            }
            return {nullPosition, fresh};
        }
        if ((count + 1) * 4 > keys.size() * 3) {
            grow();
        }
        const std::uintptr_t address = AddressHashing::addressOf(element);
        const std::size_t at = find(address);
        if (keys[at] != 0) {
            return {positions[at], false};
        }
        keys[at] = address;
        positions[at] = count;
        ++used;
        return {count++, true};
    }

    /// Forgets the positions from `kept` on; the elements placed there are met afresh.
    void truncate(std::size_t kept) {
        count = std::min(count, kept);
        if (nullPosition != kNone && nullPosition >= count) {
            nullPosition = kNone;
        }
    }

    /// As place(), where `placed` holds the element of each position, as many as are placed: a
    /// cell left from before a truncate() is taken again.
    std::pair<std::size_t, bool> placeAmong(const T* element, const std::vector<T*>& placed) {
        if (element == nullptr) {
            return place(element);
        }
        if ((used + 1) * 4 > keys.size() * 3) {
            rebuild(placed);
        }
        const std::uintptr_t address = AddressHashing::addressOf(element);
        const std::size_t at = find(address);
        if (keys[at] != 0) {
            const std::size_t position = positions[at];
            if (position < count && placed[position] == element) {
                return {position, false};
            }
        } else {
            keys[at] = address;
            ++used;
        }
        positions[at] = count;
        return {count++, true};
    }

    /// The element's position where placeAmong() placed it and no truncate() forgot it since,
    /// else one past any (the largest std::size_t).
    std::size_t positionAmong(const T* element, const std::vector<T*>& placed) const {
        if (element == nullptr) {
            return nullPosition;
        }
        const std::size_t at = find(AddressHashing::addressOf(element));
        const std::size_t position = positions[at];
        return keys[at] != 0 && position < count && placed[position] == element ? position : kNone;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    void resize(std::size_t size) {
        keys.assign(size, 0);
        positions.assign(size, 0);
        hashing.setCapacity(size);
    }

    std::size_t find(std::uintptr_t address) const {
        std::size_t at = hashing.home(address);
        while (keys[at] != 0 && keys[at] != address) {
            at = hashing.next(at);
        }
        return at;
    }

    void grow() {
        std::vector<std::uintptr_t> oldKeys;
        std::vector<std::size_t> oldPositions;
        oldKeys.swap(keys);
        oldPositions.swap(positions);
        resize(oldKeys.size() * 2);
        for (std::size_t i = 0; i < oldKeys.size(); ++i) {
            if (oldKeys[i] != 0) {
                const std::size_t at = find(oldKeys[i]);
                keys[at] = oldKeys[i];
                positions[at] = oldPositions[i];
            }
        }
    }

    // Room for twice the placed ones, the cells left from before a truncate() dropped.
    void rebuild(const std::vector<T*>& placed) {
        resize(AddressHashing::capacityFor(2 * count + 2));
        used = 0;
        for (std::size_t position = 0; position < count; ++position) {
            if (placed[position] != nullptr) {
                const std::size_t at = find(AddressHashing::addressOf(placed[position]));
                keys[at] = AddressHashing::addressOf(placed[position]);
                positions[at] = position;
                ++used;
            }
        }
    }

    std::vector<std::uintptr_t> keys;  // 0 free
    std::vector<std::size_t> positions;
    AddressHashing hashing;
    std::size_t count = 0;
    std::size_t used = 0;  // cells taken, some perhaps left from before a truncate()
    std::size_t nullPosition = kNone;
};

/// The plan for this use, taken out of `kept`: the one kept when it was made for `stamp` (its
/// field `planned`), else a new one made by `build` when this use repeats the last one's stamp,
/// else none, for the first use after a change, which decides directly (a plan made for one use
/// costs more than it saves). `last` holds the stamp of the last use.
template <typename Plan, typename Build>
std::unique_ptr<Plan> takePlan(std::unique_ptr<Plan>& kept, std::uint64_t& last, std::uint64_t stamp,
                               std::uint64_t Plan::*planned, const Build& build) {
    const bool repeated = last == stamp;
    last = stamp;
    if (kept && (*kept).*planned == stamp) {
        return std::move(kept);
    }
    if (!repeated) {
        return nullptr;
    }
    std::unique_ptr<Plan> work = kept ? std::move(kept) : std::make_unique<Plan>();
    build(*work);
    return work;
}

}  // namespace quorvel::actionGroup::detail
