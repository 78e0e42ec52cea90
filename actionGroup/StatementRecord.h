// StatementRecord: the places and hints of a layer's applied statements under each name they
// name, kept compactly for explain().
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvel::actionGroup::detail {

/// Each name once in one block of characters, numbered in the order first met: a recorded
/// statement keeps numbers, not copies of its names, sources and hints.
class NameTable {
public:
    static constexpr std::uint32_t kNone = 0xffffffffU;

    /// The name's number; kNone for a name without one.
    std::uint32_t find(std::string_view name) const {
        if (cells.empty()) {
            return kNone;
        }
        const std::size_t at = slotOf(name);
        return cells[at] != 0 ? cells[at] - 1 : kNone;
    }

    /// The name's number, made for a new name.
    std::uint32_t add(std::string_view name) {
        if (cells.empty()) {
            rehash(16);
        }
        const std::size_t at = slotOf(name);
        if (cells[at] != 0) {
            return cells[at] - 1;
        }
        const auto made = static_cast<std::uint32_t>(starts.size());
        starts.push_back(static_cast<std::uint32_t>(characters.size()));
        characters.append(name);
        cells[at] = made + 1;
        if ((starts.size() + 1) * 4 > cells.size() * 3) {
            rehash(cells.size() * 2);
        }
        return made;
    }

    /// The name of that number.
    std::string_view nameOf(std::uint32_t number) const {
        const std::size_t begin = starts[number];
        const std::size_t end = number + 1 < starts.size() ? starts[number + 1] : characters.size();
        return std::string_view(characters).substr(begin, end - begin);
    }

    /// How many names have numbers.
    std::size_t size() const noexcept { return starts.size(); }

    void swap(NameTable& other) noexcept {
        characters.swap(other.characters);
        starts.swap(other.starts);
        cells.swap(other.cells);
    }

private:
    // The slot holding the name, else the free slot where it would go.
    std::size_t slotOf(std::string_view name) const {
        std::size_t at = std::hash<std::string_view>()(name) & (cells.size() - 1);
        while (cells[at] != 0 && nameOf(cells[at] - 1) != name) {
            at = (at + 1) & (cells.size() - 1);
        }
        return at;
    }

    void rehash(std::size_t size) {
        cells.assign(size, 0);
        for (std::uint32_t each = 0; each < starts.size(); ++each) {
            std::size_t at = std::hash<std::string_view>()(nameOf(each)) & (size - 1);
            while (cells[at] != 0) {
                at = (at + 1) & (size - 1);
            }
            cells[at] = each + 1;
        }
    }

    std::string characters;
    std::vector<std::uint32_t> starts;  // where each name's characters begin
    std::vector<std::uint32_t> cells;   // open addressing: number + 1, 0 free
};

/// What a layer's reading recorded for explain(): under each name, the places (source and line)
/// of the statements naming it and their hints, each in the order applied.
class StatementRecord {
public:
    /// Records a statement at source:line under `name`, with its hint where it has one.
    void add(const std::string& name, const std::string& source, int line, const std::string& hint) {
        const std::uint32_t named = names.add(name);
        if (named >= chains.size()) {
            chains.resize(named + 1);
        }
        Chains& chain = chains[named];
        link(places, chain.places, Place{sourceNumber(source), line, NameTable::kNone});
        if (!hint.empty()) {
            link(hintLinks, chain.hints, HintLink{hints.add(hint), NameTable::kNone});
        }
    }

    /// Calls `visit(source, line)` for each statement recorded under the name, in the order applied.
    template <typename Visit>
    void forEachPlace(const std::string& name, Visit visit) const {
        const Chains* chain = chainOf(name);
        for (std::uint32_t at = chain != nullptr ? chain->places.first : NameTable::kNone; at != NameTable::kNone;
             at = places[at].next) {
            visit(sources.nameOf(places[at].source), places[at].line);
        }
    }

    /// Calls `visit(hint)` for the hint of each statement recorded under the name that has one,
    /// in the order applied.
    template <typename Visit>
    void forEachHint(const std::string& name, Visit visit) const {
        const Chains* chain = chainOf(name);
        for (std::uint32_t at = chain != nullptr ? chain->hints.first : NameTable::kNone; at != NameTable::kNone;
             at = hintLinks[at].next) {
            visit(hints.nameOf(hintLinks[at].hint));
        }
    }

    /// Nothing recorded under the name any more.
    void forget(const std::string& name) {
        const std::uint32_t named = names.find(name);
        if (named != NameTable::kNone && named < chains.size()) {
            chains[named] = Chains();
        }
    }

    void swap(StatementRecord& other) noexcept {
        names.swap(other.names);
        sources.swap(other.sources);
        hints.swap(other.hints);
        chains.swap(other.chains);
        places.swap(other.places);
        hintLinks.swap(other.hintLinks);
        std::swap(lastSource, other.lastSource);
    }

private:
    struct Ends {
        std::uint32_t first = NameTable::kNone;
        std::uint32_t last = NameTable::kNone;
    };
    struct Chains {
        Ends places;
        Ends hints;
    };
    struct Place {
        std::uint32_t source;
        int line;
        std::uint32_t next;
    };
    struct HintLink {
        std::uint32_t hint;
        std::uint32_t next;
    };

    // The entry goes last in the list and its chain.
    template <typename Entry>
    static void link(std::vector<Entry>& entries, Ends& ends, const Entry& entry) {
        const auto at = static_cast<std::uint32_t>(entries.size());
        entries.push_back(entry);
        if (ends.first == NameTable::kNone) {
            ends.first = at;
        } else {
            entries[ends.last].next = at;
        }
        ends.last = at;
    }

    // A run of statements from one source asks the table once.
    std::uint32_t sourceNumber(const std::string& source) {
        if (lastSource == NameTable::kNone || sources.nameOf(lastSource) != source) {
            lastSource = sources.add(source);
        }
        return lastSource;
    }

    const Chains* chainOf(const std::string& name) const {
        const std::uint32_t named = names.find(name);
        return named != NameTable::kNone && named < chains.size() ? &chains[named] : nullptr;
    }

    NameTable names;
    NameTable sources;
    NameTable hints;
    std::vector<Chains> chains;  // per name number
    std::vector<Place> places;
    std::vector<HintLink> hintLinks;
    std::uint32_t lastSource = NameTable::kNone;
};

}  // namespace quorvel::actionGroup::detail
