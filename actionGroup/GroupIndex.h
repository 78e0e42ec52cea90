// GroupIndex<T>: for each name, the groups of a manager's list that hold it, in list order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "actionGroup/Group.h"
#include "actionGroup/Member.h"

namespace quorvel::actionGroup {

/// The groups of a list that hold each name, in list order, so that the first group holding a
/// name is found without a scan. It learns of changes only through its own calls. For each name
/// a change touches, it costs about the logarithm of the number of groups holding that name.
template <typename T>
class GroupIndex {
public:
    /// The list indexed.
    using GroupList = std::list<Group<T>*>;
    /// An entry of the list.
    using Position = typename GroupList::iterator;
    /// What a member is indexed by: its name, none for a handle without element.
    using Key = std::optional<std::string>;
    /// The groups that hold one name, in list order.
    class Holders;

private:
    // What the index knows of one group, held once for all its members' entries: its rank in the
    // list order (a later group ranks higher), its entry in the list, how many names it holds and
    // how many of them another group holds too, the name with many holders that it holds alone
    // (if so), and the names it shares (each at least once, some perhaps repeated or no longer
    // shared), so that a move to the end meets those names without asking the group's.
    struct Record {
        std::uint64_t rank = 0;
        Position position;
        std::size_t names = 0;
        std::size_t shared = 0;
        Holders* aloneIn = nullptr;
        std::vector<Holders*> sharedIn;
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

    /// The groups that hold one name, in list order.
    class Holders {
    public:
        /// How many groups hold the name.
        std::size_t size() const noexcept { return many ? many->all.size() : few.size(); }
        /// True when no group holds it.
        bool empty() const noexcept { return size() == 0; }
        /// The first of them in list order; not for an empty one.
        Slot front() const { return many ? many->all.begin()->second : few.front(); }
        /// The last of them in list order; not for an empty one.
        Slot back() const { return many ? many->all.rbegin()->second : few.back(); }

        /// Walks them in list order.
        class const_iterator {
        public:
            /// A forward iterator.
            using iterator_category = std::forward_iterator_tag;
            /// Designates a group.
            using value_type = Slot;
            /// As for every iterator.
            using difference_type = std::ptrdiff_t;
            /// A slot's address.
            using pointer = const Slot*;
            /// A slot.
            using reference = const Slot&;

            /// Designates no holder.
            const_iterator() = default;
            /// The holder here.
            reference operator*() const { return inTree ? tree->second : *few; }
            /// The holder here.
            pointer operator->() const { return &**this; }
            /// On to the next holder.
            const_iterator& operator++() {
                if (inTree) {
                    ++tree;
                } else {
                    ++few;
                }
                return *this;
            }
            /// On to the next holder; answers where it stood.
            const_iterator operator++(int) {
                const_iterator before = *this;
                ++*this;
                return before;
            }
            /// True when both stand at the same holder of the same name.
            friend bool operator==(const const_iterator& left, const const_iterator& right) {
                return left.inTree ? left.tree == right.tree : left.few == right.few;
            }
            /// True when they stand at different holders.
            friend bool operator!=(const const_iterator& left, const const_iterator& right) { return !(left == right); }

        private:
            friend class Holders;
            typename std::vector<Slot>::const_iterator few{};
            typename std::map<std::uint64_t, Slot>::const_iterator tree{};
            bool inTree = false;
        };

        /// The first of them in list order.
        const_iterator begin() const { return at(true); }
        /// Past the last of them.
        const_iterator end() const { return at(false); }

    private:
        friend class GroupIndex;
        // Once a name has many holders: them by rank, and among them those whose group holds
        // that name alone, so that lastAlone asks no group.
        struct Many {
            std::map<std::uint64_t, Slot> all;
            std::map<std::uint64_t, Slot> alone;
        };
        const_iterator at(bool first) const {
            const_iterator position;
            position.inTree = many != nullptr;
            if (many) {
                position.tree = first ? many->all.begin() : many->all.end();
            } else {
                position.few = first ? few.begin() : few.end();
            }
            return position;
        }

        std::vector<Slot> few;  // ascending rank, while there is no tree
        std::unique_ptr<Many> many;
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
        unnamed.few.clear();
        unnamed.many.reset();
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
                holdersOf(keyOf(member)).few.push_back(slot);
                ++slot.record->names;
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
        const Holders* holders = find(*this, key);
        if (holders == nullptr || holders->empty()) {
            return std::nullopt;
        }
        return holders->front();
    }

    /// The last group in list order that holds the key and nothing else, or none.
    std::optional<Slot> lastAlone(const Key& key) const {
        const Holders* holders = find(*this, key);
        if (holders == nullptr) {
            return std::nullopt;
        }
        if (holders->many) {
            const auto& alone = holders->many->alone;
            return alone.empty() ? std::nullopt : std::optional<Slot>(alone.rbegin()->second);
        }
        const auto& few = holders->few;
        const auto found =
            std::find_if(few.rbegin(), few.rend(), [](const Slot& slot) { return slot.group()->size() == 1; });
        if (found == few.rend()) {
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
    /// the names it shares with other groups have their entries moved, and no name is asked.
    void movedToEnd(const Slot& slot) noexcept {
        if (!fresh) {
            return;
        }
        const std::uint64_t rank = nextRank++;
        if (slot.record->shared != 0) {
            tidy(slot);
            for (Holders* holders : slot.record->sharedIn) {
                toEnd(*holders, slot, rank);
            }
        }
        slot.record->rank = rank;
    }

    /// The groups that hold the key, in list order; null when none does.
    const Holders* holders(const Key& key) const { return find(*this, key); }

    /// Records that the group holds the key; nothing when that is recorded already.
    void added(const Slot& slot, const Key& key) {
        if (!fresh) {
            return;
        }
        Holders& holders = holdersOf(key);
        if (!insert(holders, slot)) {
            return;
        }
        Record& record = *slot.record;
        ++record.names;
        if (record.names == 1 && holders.many) {
            holders.many->alone.emplace(record.rank, slot);
            record.aloneIn = &holders;
        } else if (record.names == 2 && record.aloneIn != nullptr) {
            record.aloneIn->many->alone.erase(record.rank);
            record.aloneIn = nullptr;
        }
        if (holders.size() == 2) {
            share(holders.front().record == slot.record ? holders.back() : holders.front(), holders);
            share(slot, holders);
        } else if (holders.size() > 2) {
            share(slot, holders);
        }
        if (!holders.many && holders.size() > kMany) {
            grow(holders);
        }
    }

    /// Records that the group no longer holds the key.
    void removed(const Slot& slot, const Key& key) noexcept {
        Holders* holders = fresh ? find(*this, key) : nullptr;
        if (holders == nullptr || !erase(*holders, slot)) {
            return;
        }
        Record& record = *slot.record;
        --record.names;
        if (!holders->empty()) {
            --record.shared;
        }
        if (holders->size() == 1) {
            --holders->front().record->shared;
        }
        if (record.aloneIn == holders) {
            holders->many->alone.erase(record.rank);
            record.aloneIn = nullptr;
        } else if (record.names == 1 && record.shared == 1) {
            aloneAgain(slot);
        }
        if (holders->many && holders->size() < kFew) {
            shrink(*holders);
        }
    }

private:
    using Slots = std::vector<Slot>;  // ascending rank

    // A name's holders become a tree when there are more than kMany, and a vector again when
    // fewer than kFew are left: most names have one or two.
    static constexpr std::size_t kMany = 32;
    static constexpr std::size_t kFew = 8;

    static typename Slots::iterator lowerBound(Slots& holders, std::uint64_t rank) noexcept {
        return std::lower_bound(holders.begin(), holders.end(), rank,
                                [](const Slot& slot, std::uint64_t wanted) { return slot.rank() < wanted; });
    }

    // False when the slot is there already.
    static bool insert(Holders& holders, const Slot& slot) {
        if (holders.many) {
            return holders.many->all.emplace(slot.rank(), slot).second;
        }
        const auto at = lowerBound(holders.few, slot.rank());
        if (at != holders.few.end() && at->record == slot.record) {
            return false;
        }
        holders.few.insert(at, slot);
        return true;
    }

    // False when the slot is not there.
    static bool erase(Holders& holders, const Slot& slot) noexcept {
        if (holders.many) {
            return holders.many->all.erase(slot.rank()) != 0;
        }
        const auto at = lowerBound(holders.few, slot.rank());
        if (at == holders.few.end() || at->record != slot.record) {
            return false;
        }
        holders.few.erase(at);
        return true;
    }

    static bool contains(Holders& holders, const Slot& slot) noexcept {
        if (holders.many) {
            return holders.many->all.count(slot.rank()) != 0;
        }
        const auto at = lowerBound(holders.few, slot.rank());
        return at != holders.few.end() && at->record == slot.record;
    }

    // Puts the slot last, at the rank it is about to take; the slot still has its old one.
    static void toEnd(Holders& holders, const Slot& slot, std::uint64_t rank) noexcept {
        if (!holders.many) {
            const auto at = lowerBound(holders.few, slot.rank());
            if (at != holders.few.end() && at->record == slot.record) {
                std::rotate(at, std::next(at), holders.few.end());
            }
            return;
        }
        const auto rekey = [&slot, rank](std::map<std::uint64_t, Slot>& map) {
            auto node = map.extract(slot.rank());
            if (!node.empty()) {
                node.key() = rank;
                map.insert(map.end(), std::move(node));
            }
        };
        rekey(holders.many->all);
        if (slot.record->aloneIn == &holders) {
            rekey(holders.many->alone);
        }
    }

    // The group shares the name from now on.
    void share(const Slot& slot, Holders& holders) {
        Record& record = *slot.record;
        ++record.shared;
        record.sharedIn.push_back(&holders);
        if (record.sharedIn.size() > 2 * record.shared + kFew) {
            tidy(slot);
        }
    }

    // Leaves each name the group shares once in its list, and no other.
    static void tidy(const Slot& slot) noexcept {
        std::vector<Holders*>& in = slot.record->sharedIn;
        std::sort(in.begin(), in.end(), std::less<Holders*>());
        in.erase(std::unique(in.begin(), in.end()), in.end());
        in.erase(std::remove_if(in.begin(), in.end(),
                                [&slot](Holders* holders) { return holders->size() < 2 || !contains(*holders, slot); }),
                 in.end());
    }

    // The group holds one name again, which it shares: where that name has many holders, the
    // group is one that holds it alone.
    void aloneAgain(const Slot& slot) noexcept {
        tidy(slot);
        for (Holders* holders : slot.record->sharedIn) {
            if (holders->many) {
                try {
                    holders->many->alone.emplace(slot.rank(), slot);
                    slot.record->aloneIn = holders;
                } catch (...) {
                    fresh = false;
                }
            }
        }
    }

    // The vector becomes a tree; nothing changes when an allocation fails.
    static void grow(Holders& holders) {
        auto many = std::make_unique<typename Holders::Many>();
        for (const Slot& slot : holders.few) {
            many->all.emplace_hint(many->all.end(), slot.rank(), slot);
            if (slot.record->names == 1) {
                many->alone.emplace_hint(many->alone.end(), slot.rank(), slot);
            }
        }
        for (auto& entry : many->alone) {
            entry.second.record->aloneIn = &holders;
        }
        holders.many = std::move(many);
        Slots().swap(holders.few);
    }

    // The tree becomes a vector again; when that cannot be allocated, the index no longer follows
    // the list, since the tree's holders would not all share the name.
    void shrink(Holders& holders) noexcept {
        try {
            Slots few(holders.begin(), holders.end());
            for (auto& entry : holders.many->alone) {
                entry.second.record->aloneIn = nullptr;
            }
            holders.many.reset();
            holders.few.swap(few);
        } catch (...) {
            fresh = false;
        }
    }

    // Each group holding a name that another group holds too counts it once; a name with many
    // holders gets its tree.
    void countShared(Holders& holders) {
        if (holders.size() > 1) {
            for (const Slot& slot : holders.few) {
                share(slot, holders);
            }
        }
        if (holders.size() > kMany) {
            grow(holders);
        }
    }

    Holders& holdersOf(const Key& key) { return key ? named[*key] : unnamed; }

    // The keys' entries, const or not as the index is; null when a name has none.
    template <typename Index>
    static auto find(Index& index, const Key& key) noexcept -> decltype(&index.unnamed) {
        if (!key) {
            return &index.unnamed;
        }
        const auto found = index.named.find(*key);
        return found == index.named.end() ? nullptr : &found->second;
    }

    std::unordered_map<std::string, Holders> named;  // never erased from but all at once: groups point into it
    Holders unnamed;
    Records records;  // one for each group of the list
    std::uint64_t nextRank = 0;
    bool fresh = false;
};

}  // namespace quorvel::actionGroup
