// GroupIndex<T>: for each name, the groups of a manager's list that hold it, in list order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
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

private:
    // What the index knows of one group, held once for all its members' entries: its rank in the
    // list order (a later group ranks higher), its entry in the list, and how many of its names
    // another group holds too.
    struct Record {
        std::uint64_t rank = 0;
        Position position;
        std::size_t shared = 0;
    };
    using Records = std::list<Record>;

public:
    /// A group of the list as the index knows it; copies designate the same group.
    class Slot {
    public:
        /// Higher for a group that comes later in the list; changes only when the group moves to
        /// the end of the list (movedToEnd).
        std::uint64_t rank() const { return record->rank; }
        /// The group's entry in the list.
        Position position() const { return record->position; }
        /// The group itself.
        Group<T>* group() const { return *record->position; }

    private:
        friend class GroupIndex;
        explicit Slot(typename Records::iterator at) : record(at) {}
        typename Records::iterator record;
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
        records.clear();
        nextRank = 0;
        fresh = true;
    }

    /// Indexes every group of the list afresh, asking each member's name once.
    void rebuild(GroupList& groups) {
        clear();
        fresh = false;
        for (auto position = groups.begin(); position != groups.end(); ++position) {
            const Slot slot = reserve();
            placed(slot, position);
            for (const Member<T>& member : **position) {
                slotsOf(keyOf(member)).push_back(slot);
            }
        }
        countShared(unnamed);
        for (auto& entry : named) {
            countShared(entry.second);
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

    /// A slot for a group about to be appended; placed() tells where it went, dropped() that it
    /// did not.
    Slot reserve() { return Slot(records.emplace(records.end())); }

    /// The reserved slot's group is now the last entry of the list; records none of its names.
    void placed(const Slot& slot, Position position) noexcept {
        slot.record->rank = nextRank++;
        slot.record->position = position;
    }

    /// The group is no longer in the list (or never came into it), and holds none of its names.
    void dropped(const Slot& slot) noexcept { records.erase(slot.record); }

    /// The group's entry has been moved to the end of the list: it ranks last from now on. Only
    /// the names it shares with other groups have their entries moved, and only those are asked
    /// for when there are any.
    void movedToEnd(const Slot& slot) {
        if (!fresh) {
            return;
        }
        if (slot.record->shared != 0) {
            for (const Member<T>& member : *slot.group()) {
                Slots* holders = find(*this, keyOf(member));
                if (holders != nullptr && holders->size() > 1) {
                    const auto at = lowerBound(*holders, slot.rank());
                    if (at != holders->end() && at->record == slot.record) {
                        std::rotate(at, std::next(at), holders->end());
                    }
                }
            }
        }
        slot.record->rank = nextRank++;
    }

    /// The groups that hold the key, in list order; null when none does.
    const std::vector<Slot>* holders(const Key& key) const { return find(*this, key); }

    /// Records that the group holds the key; nothing when that is recorded already.
    void added(const Slot& slot, const Key& key) {
        if (!fresh) {
            return;
        }
        Slots& holders = slotsOf(key);
        const auto at = lowerBound(holders, slot.rank());
        if (at != holders.end() && at->record == slot.record) {
            return;
        }
        holders.insert(at, slot);
        if (holders.size() == 2) {
            ++holders.front().record->shared;
            ++holders.back().record->shared;
        } else if (holders.size() > 2) {
            ++slot.record->shared;
        }
    }

    /// Records that the group no longer holds the key.
    void removed(const Slot& slot, const Key& key) noexcept {
        Slots* holders = fresh ? find(*this, key) : nullptr;
        if (holders == nullptr) {
            return;
        }
        const auto at = lowerBound(*holders, slot.rank());
        if (at == holders->end() || at->record != slot.record) {
            return;
        }
        if (holders->size() > 1) {
            --slot.record->shared;
        }
        holders->erase(at);
        if (holders->size() == 1) {
            --holders->front().record->shared;
        }
    }

private:
    using Slots = std::vector<Slot>;  // ascending rank

    static typename Slots::iterator lowerBound(Slots& holders, std::uint64_t rank) noexcept {
        return std::lower_bound(holders.begin(), holders.end(), rank,
                                [](const Slot& slot, std::uint64_t wanted) { return slot.rank() < wanted; });
    }

    // Each group holding a name that another group holds too counts it once.
    static void countShared(Slots& holders) noexcept {
        if (holders.size() > 1) {
            for (const Slot& slot : holders) {
                ++slot.record->shared;
            }
        }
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
    Records records;  // one for each group of the list
    std::uint64_t nextRank = 0;
    bool fresh = false;
};

}  // namespace quorvel::actionGroup
