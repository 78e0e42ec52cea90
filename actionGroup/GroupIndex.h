// GroupIndex<T>: for each name, the groups of a manager's list that hold it, in list order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "actionGroup/Group.h"
#include "actionGroup/Member.h"

namespace quorvel::actionGroup {

/// The groups of a list that hold each name, in list order, so that the first group holding a
/// name is found without a scan. It learns of changes only through its own calls.
template <typename T>
class GroupIndex {
public:
    /// The list indexed.
    using GroupList = std::list<Group<T>*>;
    /// An entry of the list.
    using Position = typename GroupList::iterator;
    /// What a member is indexed by: its name, none for a handle without element.
    using Key = std::optional<std::string>;

    /// A group of the list with its rank in the list order (a later group ranks higher).
    struct Slot {
        /// Higher for a group appended later; never changes while the group is in the list.
        std::uint64_t rank = 0;
        /// The group's entry in the list.
        Position position;

        /// The group itself.
        Group<T>* group() const { return *position; }
    };

    /// The member's key; asks the name of a handle with element.
    static Key keyOf(const Member<T>& member) {
        if (member.get() == nullptr) {
            return std::nullopt;
        }
        return member.getName();
    }

    /// True when the index follows the list.
    bool isFresh() const { return fresh; }

    /// Marks the index as no longer following the list, until the next rebuild or clear.
    void invalidate() noexcept { fresh = false; }

    /// Forgets everything: the index of an empty list.
    void clear() noexcept {
        named.clear();
        unnamed.clear();
        nextRank = 0;
        fresh = true;
    }

    /// Indexes every group of the list afresh, asking each member's name once.
    void rebuild(GroupList& groups) {
        clear();
        fresh = false;
        for (auto position = groups.begin(); position != groups.end(); ++position) {
            const Slot slot{nextRank++, position};
            for (const Member<T>& member : **position) {
                slotsOf(keyOf(member)).push_back(slot);
            }
        }
        fresh = true;
    }

    /// The first group in list order that holds the key, or none.
    std::optional<Slot> first(const Key& key) const {
        const Slots* holders = find(*this, key);
        if (holders == nullptr || holders->empty()) {
            return std::nullopt;
        }
        return holders->front();
    }

    /// The last group in list order that holds the key and nothing else, or none.
    std::optional<Slot> lastAlone(const Key& key) const {
        const Slots* holders = find(*this, key);
        if (holders == nullptr) {
            return std::nullopt;
        }
        const auto found = std::find_if(holders->rbegin(), holders->rend(),
                                        [](const Slot& slot) { return slot.group()->size() == 1; });
        if (found == holders->rend()) {
            return std::nullopt;
        }
        return *found;
    }

    /// The slot of the group just appended at the end of the list; records none of its names.
    Slot appended(Position position) noexcept { return Slot{nextRank++, position}; }

    /// The groups that hold the key, in list order; null when none does.
    const std::vector<Slot>* holders(const Key& key) const { return find(*this, key); }

    /// Records that the group holds the key; nothing when that is recorded already.
    void added(const Slot& slot, const Key& key) {
        Slots& holders = slotsOf(key);
        const auto at = lowerBound(holders, slot.rank);
        if (at == holders.end() || at->rank != slot.rank) {
            holders.insert(at, slot);
        }
    }

    /// Records that the group no longer holds the key.
    void removed(const Slot& slot, const Key& key) noexcept {
        Slots* holders = find(*this, key);
        if (holders == nullptr) {
            return;
        }
        const auto at = lowerBound(*holders, slot.rank);
        if (at != holders->end() && at->rank == slot.rank) {
            holders->erase(at);
        }
    }

private:
    using Slots = std::vector<Slot>;  // ascending rank

    static typename Slots::iterator lowerBound(Slots& holders, std::uint64_t rank) noexcept {
        return std::lower_bound(holders.begin(), holders.end(), rank,
                                [](const Slot& slot, std::uint64_t wanted) { return slot.rank < wanted; });
    }

    Slots& slotsOf(const Key& key) { return key ? named[*key] : unnamed; }

    // The keys' entries, const or not as the index is; null when a name has none.
    template <typename Index>
    static auto find(Index& index, const Key& key) noexcept -> decltype(&index.unnamed) {
        if (!key) {
            return &index.unnamed;
        }
        const auto found = index.named.find(*key);
        return found == index.named.end() ? nullptr : &found->second;
    }

    std::unordered_map<std::string, Slots> named;
    Slots unnamed;
    std::uint64_t nextRank = 0;
    bool fresh = false;
};

}  // namespace quorvel::actionGroup
