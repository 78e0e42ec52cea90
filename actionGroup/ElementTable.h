// ElementTable: marks kept per element address in one flat table, for the activations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvel::actionGroup::detail {

/// What an activation notes of one element while it decides: open addressing over one vector,
/// so that no element costs an allocation of its own. Null is an address like any other.
class ElementTable {
public:
    /// The marks of one element; all zero when first met.
    struct Marks {
        std::uint32_t stamp = 0;  ///< Which pass last marked it, for passes that need no clearing.
        bool related = false;     ///< Allowed: shares a group with an active member.
        bool seen = false;        ///< Its switch is decided.
        bool denied = false;      ///< Some layer that groups it does not allow it.
    };

    /// A table for about `expected` elements; it grows when more come.
    explicit ElementTable(std::size_t expected) { resize(capacityFor(expected)); }

    /// The marks of the element, made when it is met for the first time.
    Marks& operator[](const void* element) {
        if ((count + 1) * 2 > cells.size()) {
            grow();
        }
        Slot& slot = find(element);
        if (!slot.used) {
            slot.used = true;
            slot.key = element;
            ++count;
        }
        return slot.marks;
    }

private:
    struct Slot {
        const void* key = nullptr;
        Marks marks;
        bool used = false;
    };

    static std::size_t capacityFor(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < expected * 2 + 2) {
            capacity *= 2;
        }
        return capacity;
    }

    void resize(std::size_t capacity) {
        cells.assign(capacity, Slot());
        mask = capacity - 1;
        shift = 64;
        for (std::size_t size = capacity; size > 1; size /= 2) {
            --shift;
        }
    }

    std::size_t home(const void* element) const {
        // Fibonacci hashing: the high bits of the product mix the address's low bits, which
        // alignment leaves all alike.
        const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(element));
        return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ULL) >> shift) & mask;
    }

    Slot& find(const void* element) {
        std::size_t at = home(element);
        while (cells[at].used && cells[at].key != element) {
            at = (at + 1) & mask;
        }
        return cells[at];
    }

    void grow() {
        std::vector<Slot> old;
        old.swap(cells);
        resize(old.size() * 2);
        for (const Slot& slot : old) {
            if (slot.used) {
                find(slot.key) = slot;
            }
        }
    }

    std::vector<Slot> cells;
    std::size_t mask = 0;
    unsigned shift = 64;
    std::size_t count = 0;
};

}  // namespace quorvel::actionGroup::detail
