// GroupIndex<T>: for each name, the groups of a manager's list that hold it, in list order.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "actionGroup/Group.h"
#include "actionGroup/Member.h"

namespace quorvel::actionGroup {

/// The groups of a list that hold each name, in list order, so that the first group holding a
/// name is found without a scan. It learns of changes only through its own calls. For each name
/// a change touches, it costs about the logarithm of the number of groups holding that name; a
/// group moved to the end of the list costs that only for the names that many groups hold.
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
    class Holders;

    // What the index knows of one group, held once for all its members' entries: its rank in the
    // list order (a later group ranks higher), its entry in the list, how many names it holds,
    // the name with many holders that it holds alone (if so), and every name with many holders
    // that it holds, whose trees are keyed by rank and so are told of a move at once. The names
    // with few holders are not told: they read their holders' ranks when asked.
    struct Record {
        std::uint64_t rank = 0;
        Position position;
        std::size_t names = 0;
        Holders* aloneIn = nullptr;
        std::vector<Holders*> manyIn;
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
                holdersOf(keyOf(member)).push_back(slot);
                ++slot.record->names;
            }
        }
        growIfMany(unnamed);
        for (auto& entry : named) {
            growIfMany(entry.second);
        }
        fresh = true;
    }

    /// The first group in list order that holds the key, or none.
    std::optional<Slot> first(const Key& key) const {
        const Holders* holders = find(*this, key);
        if (holders == nullptr || holders->size() == 0) {
            return std::nullopt;
        }
        if (holders->many()) {
            return holders->many()->all.begin()->second;
        }
        return *std::min_element(holders->begin(), holders->end(), earlier);
    }

    /// The last group in list order that holds the key and nothing else, or none.
    std::optional<Slot> lastAlone(const Key& key) const {
        const Holders* holders = find(*this, key);
        if (holders == nullptr) {
            return std::nullopt;
        }
        if (holders->many()) {
            const auto& alone = holders->many()->alone;
            return alone.empty() ? std::nullopt : std::optional<Slot>(alone.rbegin()->second);
        }
        std::optional<Slot> last;
        for (const Slot& slot : *holders) {
            if (slot.group()->size() == 1 && (!last || earlier(*last, slot))) {
                last = slot;
            }
        }
        return last;
    }

    /// Calls `visit` with each group that holds the key, in list order; `visit` must not change
    /// the index.
    template <typename Visit>
    void forEachHolder(const Key& key, Visit visit) const {
        const Holders* holders = find(*this, key);
        if (holders == nullptr) {
            return;
        }
        if (holders->many()) {
            for (const auto& entry : holders->many()->all) {
                visit(entry.second);
            }
            return;
        }
        const Holders& few = *holders;
        if (few.size() > kOrderedHere) {
            Slots ordered(few.begin(), few.end());
            std::sort(ordered.begin(), ordered.end(), earlier);
            std::for_each(ordered.begin(), ordered.end(), visit);
            return;
        }
        // A few holders, ordered by their ranks as they are now without changing the index.
        std::array<std::uint8_t, kOrderedHere> order{};
        for (std::size_t at = 0; at < few.size(); ++at) {
            std::size_t into = at;
            for (; into > 0 && earlier(few[at], few[order[into - 1]]); --into) {
                order[into] = order[into - 1];
            }
            order[into] = static_cast<std::uint8_t>(at);
        }
        for (std::size_t at = 0; at < few.size(); ++at) {
            visit(few[order[at]]);
        }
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
    /// the names with many holders that it holds have their entries moved, and no name is asked.
    void movedToEnd(const Slot& slot) noexcept {
        if (!fresh) {
            return;
        }
        const std::uint64_t rank = nextRank++;
        for (Holders* holders : slot.record->manyIn) {
            toEnd(*holders, slot, rank);
        }
        slot.record->rank = rank;
    }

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
        if (record.names == 1 && holders.many()) {
            holders.many()->alone.emplace(record.rank, slot);
            record.aloneIn = &holders;
        } else if (record.names == 2 && record.aloneIn != nullptr) {
            record.aloneIn->many()->alone.erase(record.rank);
            record.aloneIn = nullptr;
        }
        if (!holders.many() && holders.size() > kMany) {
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
        if (record.aloneIn == holders) {
            holders->many()->alone.erase(record.rank);
            record.aloneIn = nullptr;
        } else if (record.names == 1 && !record.manyIn.empty()) {
            aloneAgain(slot);
        }
        if (holders->many() && holders->size() < kFew) {
            shrink(*holders);
        }
    }

private:
    using Slots = std::vector<Slot>;

    // The groups that hold one name: a few in any order, their ranks read when the order is
    // asked, the first three of them inside; once there are many, a tree by rank, and among them
    // those whose group holds that name alone, so that lastAlone asks no group. The three fit in
    // the room a vector and a pointer to the tree would take: most names have one to three.
    class Holders {
    public:
        /// A name's many holders, by rank.
        struct Many {
            /// Every one of them.
            std::map<std::uint64_t, Slot> all;
            /// Those whose group holds this name and no other.
            std::map<std::uint64_t, Slot> alone;
        };

        Holders() = default;
        Holders(const Holders&) = delete;
        Holders& operator=(const Holders&) = delete;
        ~Holders() { clear(); }

        std::size_t size() const noexcept { return state == Tree ? store.tree->all.size() : count; }
        // The tree, or null while there are few.
        Many* many() const noexcept { return state == Tree ? store.tree : nullptr; }

        // The few, while there is no tree.
        Slot* begin() noexcept { return state == Heap ? store.heap.data : store.inside.data(); }
        Slot* end() noexcept { return begin() + count; }
        const Slot* begin() const noexcept { return state == Heap ? store.heap.data : store.inside.data(); }
        const Slot* end() const noexcept { return begin() + count; }
        const Slot& operator[](std::size_t at) const noexcept { return begin()[at]; }

        void push_back(const Slot& slot) {
            if (count == (state == Heap ? store.heap.capacity : kInside)) {
                move(count < 4 ? 4 : count * 2);
            }
            new (begin() + count) Slot(slot);
            ++count;
        }

        void erase(Slot* at) noexcept {
            std::copy(at + 1, end(), at);
            --count;
        }

        // None left, and the storage given back.
        void clear() noexcept {
            if (state == Tree) {
                delete store.tree;
            } else if (state == Heap) {
                std::allocator<Slot>().deallocate(store.heap.data, store.heap.capacity);
            }
            state = Inside;
            count = 0;
        }

        // The few become the tree's.
        void becomeTree(std::unique_ptr<Many> many) noexcept {
            clear();
            store.tree = many.release();
            state = Tree;
        }

        // The tree's holders become the few, in the tree's order; when that cannot be allocated,
        // the tree stays.
        void becomeFew() {
            Many* tree = store.tree;
            const std::size_t wanted = tree->all.size();
            Slot* data = wanted > kInside ? std::allocator<Slot>().allocate(wanted) : nullptr;
            state = data != nullptr ? Heap : Inside;
            if (data != nullptr) {
                store.heap.data = data;
                store.heap.capacity = wanted;
            }
            count = 0;
            for (const auto& entry : tree->all) {
                new (begin() + count++) Slot(entry.second);
            }
            delete tree;
        }

    private:
        enum State : std::uint32_t { Inside, Heap, Tree };
        static constexpr std::size_t kInside = 3;
        static_assert(std::is_trivially_copyable_v<Slot> && std::is_trivially_destructible_v<Slot>,
                      "slots are copied as bytes are");

        // The few into storage for `capacity` of them.
        void move(std::size_t capacity) {
            Slot* data = std::allocator<Slot>().allocate(capacity);
            std::uninitialized_copy(begin(), end(), data);
            if (state == Heap) {
                std::allocator<Slot>().deallocate(store.heap.data, store.heap.capacity);
            }
            store.heap.data = data;
            store.heap.capacity = capacity;
            state = Heap;
        }

        // The few inside, or where they are, or the tree; which one, `state` tells.
        union Store {
            Store() noexcept : heap{nullptr, 0} {}
            std::array<Slot, kInside> inside;
            struct {
                Slot* data;
                std::size_t capacity;
            } heap;
            Many* tree;
        } store;
        std::uint32_t count = 0;
        State state = Inside;
    };

    // A name's holders become a tree when there are more than kMany, and a vector again when
    // fewer than kFew are left: most names have one or two.
    static constexpr std::size_t kMany = 32;
    static constexpr std::size_t kFew = 8;
    // Holders that forEachHolder orders on the stack; more are only met in a rebuild that failed.
    static constexpr std::size_t kOrderedHere = 64;
    static_assert(kMany < kOrderedHere, "a vector of holders is ordered on the stack");

    static bool earlier(const Slot& left, const Slot& right) noexcept { return left.rank() < right.rank(); }

    static Slot* at(Holders& few, const Slot& slot) noexcept {
        return std::find_if(few.begin(), few.end(), [&slot](const Slot& held) { return held.record == slot.record; });
    }

    // False when the slot is there already.
    static bool insert(Holders& holders, const Slot& slot) {
        if (holders.many()) {
            slot.record->manyIn.reserve(slot.record->manyIn.size() + 1);
            const bool fresh = holders.many()->all.emplace(slot.rank(), slot).second;
            if (fresh) {
                slot.record->manyIn.push_back(&holders);
            }
            return fresh;
        }
        if (at(holders, slot) != holders.end()) {
            return false;
        }
        holders.push_back(slot);
        return true;
    }

    // False when the slot is not there.
    static bool erase(Holders& holders, const Slot& slot) noexcept {
        if (holders.many()) {
            if (holders.many()->all.erase(slot.rank()) == 0) {
                return false;
            }
            forget(slot, holders);
            return true;
        }
        Slot* const found = at(holders, slot);
        if (found == holders.end()) {
            return false;
        }
        holders.erase(found);
        return true;
    }

    // The group no longer counts among the holders of a tree.
    static void forget(const Slot& slot, Holders& holders) noexcept {
        std::vector<Holders*>& in = slot.record->manyIn;
        const auto found = std::find(in.begin(), in.end(), &holders);
        if (found != in.end()) {
            *found = in.back();
            in.pop_back();
        }
    }

    // Puts the slot last, at the rank it is about to take; the slot still has its old one.
    static void toEnd(Holders& holders, const Slot& slot, std::uint64_t rank) noexcept {
        const auto rekey = [&slot, rank](std::map<std::uint64_t, Slot>& map) {
            auto node = map.extract(slot.rank());
            if (!node.empty()) {
                node.key() = rank;
                map.insert(map.end(), std::move(node));
            }
        };
        rekey(holders.many()->all);
        if (slot.record->aloneIn == &holders) {
            rekey(holders.many()->alone);
        }
    }

    // The group holds one name again: where that name has many holders, the group is one that
    // holds it alone.
    void aloneAgain(const Slot& slot) noexcept {
        Holders* holders = slot.record->manyIn.front();
        try {
            holders->many()->alone.emplace(slot.rank(), slot);
            slot.record->aloneIn = holders;
        } catch (...) {
            fresh = false;
        }
    }

    void growIfMany(Holders& holders) {
        if (holders.size() > kMany) {
            grow(holders);
        }
    }

    // The vector becomes a tree; when an allocation fails, the index is left to be invalidated.
    static void grow(Holders& holders) {
        auto many = std::make_unique<typename Holders::Many>();
        for (const Slot& slot : holders) {
            many->all.emplace(slot.rank(), slot);
            if (slot.record->names == 1) {
                many->alone.emplace(slot.rank(), slot);
            }
        }
        for (const Slot& slot : holders) {
            slot.record->manyIn.push_back(&holders);
        }
        for (auto& entry : many->alone) {
            entry.second.record->aloneIn = &holders;
        }
        holders.becomeTree(std::move(many));
    }

    // The tree becomes a vector again; when that cannot be allocated, the index no longer follows
    // the list, since the tree's holders would not all be told of their moves.
    void shrink(Holders& holders) noexcept {
        try {
            holders.becomeFew();
        } catch (...) {
            fresh = false;
            return;
        }
        for (const Slot& slot : holders) {
            forget(slot, holders);
            if (slot.record->aloneIn == &holders) {
                slot.record->aloneIn = nullptr;
            }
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

    // The standard hash, but a type of the index's own: declared not to throw, so that the map
    // is free not to keep each name's hash in its entry beside the name (asked again on a rehash).
    struct NameHash {
        std::size_t operator()(const std::string& name) const noexcept { return std::hash<std::string>()(name); }
    };

    std::unordered_map<std::string, Holders, NameHash>
        named;  // never erased from but all at once: groups point into it
    Holders unnamed;
    Records records;  // one for each group of the list
    std::uint64_t nextRank = 0;
    bool fresh = false;
};

}  // namespace quorvel::actionGroup
