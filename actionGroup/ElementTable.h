// ElementTable: marks kept per element address in one flat table, for the activations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

    /// The marks of the element, made when it is met for the first time. A reference stays
    /// valid until the next call.
    Marks& operator[](const void* element) {
        if (element == nullptr) {
            return nullMarks;  // null marks the free cells
        }
        if ((count + 1) * 4 > cells.size() * 3) {
            grow();
        }
        Cell& cell = find(element);
        if (cell.key == nullptr) {
            cell.key = element;
            ++count;
        }
        return cell.marks;
    }

private:
    struct Cell {
        const void* key = nullptr;
        Marks marks;
    };

    static std::size_t capacityFor(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity * 3 < expected * 4 + 4) {
            capacity *= 2;
        }
        return capacity;
    }

    void resize(std::size_t capacity) {
        cells.assign(capacity, Cell());
        mask = capacity - 1;
        shift = 64;
        for (std::size_t size = capacity; size > 1; size /= 2) {
            --shift;
        }
    }

    std::size_t home(const void* element) const {
        // Fibonacci hashing: the high bits of the product mix the address's low bits, which
        // alignment leaves all alike.
        const auto address = static_cast<std::uint64_t>(std::hash<const void*>()(element));
        return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ULL) >> shift) & mask;
    }

    Cell& find(const void* element) {
        std::size_t at = home(element);
        while (cells[at].key != nullptr && cells[at].key != element) {
            at = (at + 1) & mask;
        }
        return cells[at];
    }

    void grow() {
        std::vector<Cell> old;
        old.swap(cells);
        resize(old.size() * 2);
        for (const Cell& cell : old) {
            if (cell.key != nullptr) {
                find(cell.key) = cell;
            }
        }
    }

    std::vector<Cell> cells;
    Marks nullMarks;
    std::size_t mask = 0;
    unsigned shift = 64;
    std::size_t count = 0;
};

}  // namespace quorvel::actionGroup::detail
