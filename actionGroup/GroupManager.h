// GroupManager<T>: the groups of one collection, their relations, activation and reports.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iostream>
#include <istream>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/Diagnostic.h"
#include "actionGroup/ElementTable.h"
#include "actionGroup/Group.h"
#include "actionGroup/GroupIndex.h"
#include "actionGroup/Member.h"
#include "actionGroup/ParseClusters.h"

namespace quorvel::actionGroup {

/// Owns a list of groups and relates members through join (+), separate (-), include (*) and
/// exclude (%). Reports each action as one "GM ACTION: " line on a log stream it does not own.
template <typename T>
class GroupManager {
public:
    /// The groups in the order they were appended; every entry is owned by the manager.
    using GroupList = std::list<Group<T>*>;

    /// No groups, no log stream, reporting off.
    GroupManager() = default;

    /// Deep copy: new groups with the same members in the same order; same log and switch.
    GroupManager(const GroupManager& other)
        : groups(copyGroups(other.groups)), log(other.log), verbose(other.verbose) {}

    /// Takes the other manager's groups over; the other is left without groups.
    GroupManager(GroupManager&& other) noexcept
        : groups(std::move(other.groups)), log(other.log), verbose(other.verbose) {
        other.groups.clear();
        other.index.clear();
        other.changed();
    }

    /// Deep copy as the copy constructor; self-assignment changes nothing.
    GroupManager& operator=(const GroupManager& other) {
        if (this == &other) {
            return *this;
        }
        // Copy first, so that a failing allocation leaves this manager as it was.
        GroupList copy = copyGroups(other.groups);
        deleteGroups();
        groups.clear();
        groups.swap(copy);
        index.invalidate();
        changed();
        listHandedOut = false;
        log = other.log;
        verbose = other.verbose;
        return *this;
    }

    /// Deletes this manager's groups and takes the other's over; the other is left without groups.
    GroupManager& operator=(GroupManager&& other) noexcept {
        if (this != &other) {
            deleteGroups();
            groups.clear();
            groups.swap(other.groups);
            index.invalidate();
            other.index.clear();
            changed();
            other.changed();
            listHandedOut = false;
            log = other.log;
            verbose = other.verbose;
        }
        return *this;
    }

    /// Deletes every group; reports nothing.
    ~GroupManager() { deleteGroups(); }

    /// Sets the log stream (not owned) only when none is set yet.
    void setLog(std::ostream* stream) {
        if (log == nullptr) {
            log = stream;
        }
    }

    /// The log stream, or null when none is set.
    std::ostream* getLog() const { return log; }

    /// Switches reporting on or off; reports are written only when a log stream is set too.
    void setVerbose(bool on) { verbose = on; }

    /// True when a log stream is set and reporting is on.
    bool isLogging() const { return log != nullptr && verbose; }

    /// The list itself. Entries are owned by the manager; whoever erases one must delete it.
    /// Relations find groups through an index of names, and activations keep a plan of the groups;
    /// a call of this has the next relation rebuild the index (linear in the memberships), and the
    /// activations plan afresh each time until the manager next changes the list itself (a
    /// relation, reset, assignment or removeFromGroups). So edit the list only through a reference
    /// got since the last such change.
    GroupList& getGroups() {
        index.invalidate();
        changed();
        listHandedOut = true;
        return groups;
    }

    /// The list, to read only: the index does not hear of edits made through it.
    const GroupList& getGroups() const { return groups; }

    /// A number that moves on at every change this manager makes to its groups, and at every
    /// hand-out of the list that lets a caller make one: each relation (also one that leaves the
    /// groups as they were), `reset`, assignment from another manager, being moved from,
    /// `removeFromGroups` and the non-const `getGroups()`; reads (the const `getGroups()` among
    /// them) and activations leave it. A number once left never comes back, so two equal answers
    /// of one manager mean the same groups, save for edits made meanwhile through a list handed
    /// out (see isListHandedOut()). Answers of different managers do not compare.
    std::uint64_t getGeneration() const noexcept { return generation; }

    /// True from a call of the non-const `getGroups()` until this manager next changes its groups
    /// itself (a relation, `reset`, assignment from another manager or `removeFromGroups`): while
    /// the list handed out may still be edited, the groups can change under an unmoved
    /// getGeneration().
    bool isListHandedOut() const noexcept { return listHandedOut; }

    /// Calls `visit` with each group that holds a member of that name, in list order: through the
    /// index while it follows the list, else by asking each group.
    template <typename Visit>
    void forEachGroupHolding(const Member<T>& member, Visit visit) const {
        if (!index.isFresh()) {
            for (const Group<T>* group : groups) {
                if (group->contains(member)) {
                    visit(group);
                }
            }
            return;
        }
        index.forEachHolder(GroupIndex<T>::keyOf(member),
                            [&visit](const Slot& slot) { visit(static_cast<const Group<T>*>(slot.group())); });
    }

    /// Relation "+": puts both members into one group, merging their groups.
    void join(const Member<T>& first, const Member<T>& second) {
        // Copies: either argument may be a reference to a handle held by a group that this
        // relation changes or deletes.
        const Member<T> a = first;
        const Member<T> b = second;
        changed();
        logAction("+", a, b);
        const auto [ka, kb] = keysOf(a, b);
        if (ka == kb) {
            if (!findGroup(ka)) {
                groupOf(ka, a);
            }
            return;
        }
        const auto ga = findGroup(ka);
        const auto gb = findGroup(kb);
        if (!ga && !gb) {
            const Slot target = groupOf(ka, a);
            addTo(target, kb, b);
            return;
        }
        if (ga && gb) {
            if (ga->rank() != gb->rank()) {
                merge(*ga, *gb);
            }
            return;
        }
        const Slot target = ga ? *ga : *gb;
        addTo(target, ka, a);
        addTo(target, kb, b);
    }

    /// Relation "-": takes `a` out of a group it shares with `b` and gives each a group.
    void separate(const Member<T>& first, const Member<T>& second) {
        // Copies: either argument may be a reference to a handle held by a group that this
        // relation changes or deletes.
        const Member<T> a = first;
        const Member<T> b = second;
        changed();
        logAction("-", a, b);
        const auto [ka, kb] = keysOf(a, b);
        if (ka == kb) {
            groupOf(ka, a);
            return;
        }
        const auto ga = findGroup(ka);
        const auto gb = findGroup(kb);
        if (ga && gb && ga->rank() == gb->rank() && ga->group()->size() > 1) {
            try {
                removeFrom(*ga, ka, a);
                groupOf(ka, a);
            } catch (const std::domain_error& error) {
                std::cerr << error.what() << std::endl;
            }
        }
        if (!ga) {
            groupOf(ka, a);
        }
        if (!gb) {
            groupOf(kb, b);
        }
    }

    /// Relation "*": adds `a` to the group of `b` (or to a group of its own when `b` has none).
    void include(const Member<T>& first, const Member<T>& second) {
        // Copies: either argument may be a reference to a handle held by a group that this
        // relation changes or deletes.
        const Member<T> a = first;
        const Member<T> b = second;
        changed();
        logAction("*", a, b);
        const auto [ka, kb] = keysOf(a, b);
        if (ka == kb) {
            if (!findGroup(ka)) {
                groupOf(ka, a);
            }
            return;
        }
        const auto gb = findGroup(kb);
        addTo(gb ? *gb : groupOf(ka, a), ka, a);
    }

    /// Relation "%": takes `a` out of the group of `b`; gives `b` a group when it has none.
    void exclude(const Member<T>& first, const Member<T>& second) {
        // Copies: either argument may be a reference to a handle held by a group that this
        // relation changes or deletes.
        const Member<T> a = first;
        const Member<T> b = second;
        changed();
        logAction("%", a, b);
        const auto [ka, kb] = keysOf(a, b);
        const auto gb = findGroup(kb);
        if (!gb) {
            groupOf(kb, b);
            return;
        }
        if (gb->group()->contains(a)) {
            removeFrom(*gb, ka, a);
            if (gb->group()->empty()) {
                deleteGroup(*gb);
            }
        }
    }

    /// Reports, then deletes every group.
    void reset() {
        // The report comes first, so that a log that throws leaves every group in place.
        if (isLogging()) {
            *log << "GM ACTION: reset" << std::endl;
        }
        deleteGroups();
        groups.clear();
        index.clear();
        changed();
        listHandedOut = false;
    }

    /// Takes the member out of every group that holds a member of its name, in list order,
    /// deleting each group that this empties; the other groups keep their order. The groups are
    /// found through the index of names (rebuilt first when it does not follow the list).
    void removeFromGroups(const Member<T>& member) {
        // A copy: `member` may be a reference to a handle held by a group that this changes.
        const Member<T> target = member;
        changed();
        listHandedOut = false;
        if (!index.isFresh()) {
            index.rebuild(groups);
        }
        const Key key = GroupIndex<T>::keyOf(target);
        std::vector<Slot> holding;  // the removals change the index's own
        index.forEachHolder(key, [&holding](const Slot& slot) { holding.push_back(slot); });
        try {
            // A group that this empties leaves the list at once, so that an exception from a
            // later comparison cannot leave a deleted group behind.
            for (const Slot& slot : holding) {
                removeFrom(slot, key, target);
                if (slot.group()->empty()) {
                    deleteGroup(slot);
                }
            }
        } catch (...) {
            index.invalidate();
            throw;
        }
    }

    /// Switches on every group that holds the member and off every other group, in list order.
    /// Every switch is decided before the first is made, so a state method may change the groups.
    /// A handle without element is logged with an empty name.
    void activateExclusive(const Member<T>& member) {
        if (isLogging()) {
            *log << "GM ACTION: exlusive activation of: " << nameOf(member) << std::endl;
        }
        if (std::unique_ptr<Plan> work = planFor()) {
            switchExclusive(*work, member);
            keepPlan(std::move(work));
            return;
        }
        std::vector<const Group<T>*> holding;
        forEachGroupHolding(member, [&holding](const Group<T>* group) { holding.push_back(group); });
        std::unique_ptr<Scratch> work = takeScratch();
        Switches& switches = work->switches;
        switches.reserve(countMemberships());
        auto next = holding.begin();  // the holders come in list order
        for (const Group<T>* group : groups) {
            const bool on = next != holding.end() && *next == group;
            next += on ? 1 : 0;
            for (const Member<T>& element : *group) {
                switches.emplace_back(element, on);
            }
        }
        makeSwitches(switches);
        scratch = std::move(work);  // a nested activation may have left one meanwhile
    }

    /// Switches on every element that shares a group with the member and off every other element
    /// that is in some group, whatever the order of the list; elements in no group keep their
    /// state. Each element's state method is called once: groups in list order, each in name
    /// order, an element already switched passed over. Every switch is decided before the first
    /// is made, so a state method may change the groups. A handle without element is logged with
    /// an empty name.
    void activateRelated(const Member<T>& member) {
        if (isLogging()) {
            *log << "GM ACTION: related activation of: " << nameOf(member) << std::endl;
        }
        switchRelated(&member, &member + 1);
    }

    /// As activateRelated(member) for several members at once: on for every element that shares
    /// a group with any of them, off for every other grouped element, ungrouped elements untouched.
    /// The log line names the members in the order given, separated by ", ".
    void activateRelated(const std::vector<Member<T>>& members) {
        if (isLogging()) {
            std::string names;
            for (std::size_t i = 0; i < members.size(); ++i) {
                names += i == 0 ? "" : ", ";
                names += nameOf(members[i]);
            }
            *log << "GM ACTION: related activation of: " << names << std::endl;
        }
        switchRelated(members.data(), members.data() + members.size());
    }

    /// Switches every group off.
    void deactivateAll() {
        if (isLogging()) {
            *log << "GM ACTION: deactivate all!" << std::endl;
        }
        std::for_each(groups.begin(), groups.end(), [](Group<T>* group) { group->setState(false); });
    }

    /// Applies the accepted statements of an action file whose two names are keys of `members`,
    /// in file order; other statements are skipped silently. Reader messages go to std::cerr.
    void applyActionFile(const std::map<std::string, Member<T>>& members, const char* fileName) {
        applyActionFile(members, fileName, DiagnosticSink());
    }

    /// As above, with the reader's diagnostics going to `sink`, which also hears of each statement
    /// naming a member not in `members` when it asks for them.
    void applyActionFile(const std::map<std::string, Member<T>>& members, const char* fileName,
                         const DiagnosticSink& sink) {
        ParseClusters reader(fileName, sink);
        applyStatements(members, reader);
    }

    /// As above, reading the stream `input` (owned by the caller); `name` stands for the file name
    /// in the diagnostics.
    void applyActionFile(const std::map<std::string, Member<T>>& members, std::istream& input, const std::string& name,
                         const DiagnosticSink& sink = DiagnosticSink()) {
        ParseClusters reader(input, name, sink);
        applyStatements(members, reader);
    }

    /// Told of each statement applied from an action file: the reader's source name, the
    /// statement's line number and the statement, after the relation is made.
    using AppliedHandler =
        std::function<void(const std::string& source, int line, const ParseClusters::ActionToken& statement)>;

    /// As applyActionFile(members, fileName, sink), telling `onApplied` of each applied statement.
    void applyActionFile(const std::map<std::string, Member<T>>& members, const char* fileName,
                         const DiagnosticSink& sink, const AppliedHandler& onApplied) {
        ParseClusters reader(fileName, sink);
        applyStatements(members, reader, onApplied);
    }

    /// As applyActionFile(members, input, name, sink), telling `onApplied` of each applied statement.
    void applyActionFile(const std::map<std::string, Member<T>>& members, std::istream& input, const std::string& name,
                         const DiagnosticSink& sink, const AppliedHandler& onApplied) {
        ParseClusters reader(input, name, sink);
        applyStatements(members, reader, onApplied);
    }

    /// As above, walking a reader the caller made (to hear of its comment lines, say); it is
    /// read to its end.
    void applyActionFile(const std::map<std::string, Member<T>>& members, ParseClusters& reader,
                         const AppliedHandler& onApplied) {
        applyStatements(members, reader, onApplied);
    }

    /// The relation an action file's operator code names: 0 join, 1 separate, 2 include,
    /// 3 exclude; any other code does nothing.
    void applyStatement(int operatorCode, const Member<T>& a, const Member<T>& b) {
        switch (operatorCode) {
            case 0: join(a, b); break;
            case 1: separate(a, b); break;
            case 2: include(a, b); break;
            case 3: exclude(a, b); break;
            default: break;
        }
    }

    /// Writes "GroupManager (n)", then each group numbered from 1, between the two rule lines.
    void print(std::ostream& os) const {
        os << "GroupManager (" << groups.size() << ")\n";
        os << "<<--------------\n";
        int counter = 1;
        for (const Group<T>* group : groups) {
            os << counter++ << " - ";
            group->print(os);
        }
        os << "--------------->>\n";
    }

private:
    using Key = typename GroupIndex<T>::Key;
    using Slot = typename GroupIndex<T>::Slot;

    // The operands' keys, the index brought up to date first: each relation looks them up next.
    std::pair<Key, Key> keysOf(const Member<T>& a, const Member<T>& b) {
        if (!index.isFresh()) {
            index.rebuild(groups);
        }
        listHandedOut = false;  // a reference got before this relation edits no more
        return {GroupIndex<T>::keyOf(a), GroupIndex<T>::keyOf(b)};
    }

    /// The first group in list order that holds the key, or none.
    std::optional<Slot> findGroup(const Key& key) const { return index.first(key); }

    /// The last one-member group that holds the member; a new one appended when there is none.
    Slot groupOf(const Key& key, const Member<T>& member) {
        // A change earlier in this relation that the index could not follow is followed now.
        if (!index.isFresh()) {
            index.rebuild(groups);
        }
        if (const auto found = index.lastAlone(key)) {
            return *found;
        }
        auto fresh = std::make_unique<Group<T>>();
        fresh->add(member);
        const Slot slot = index.reserve();
        try {
            groups.push_back(nullptr);
        } catch (...) {
            index.dropped(slot);
            throw;
        }
        groups.back() = fresh.release();
        index.placed(slot, std::prev(groups.end()));
        follow([&] { index.added(slot, key); });
        return slot;
    }

    void addTo(const Slot& slot, const Key& key, const Member<T>& member) {
        slot.group()->add(member);
        follow([&] { index.added(slot, key); });
    }

    // Throws std::domain_error, as Group::remove, when the group lacks the member.
    void removeFrom(const Slot& slot, const Key& key, const Member<T>& member) {
        slot.group()->remove(member);
        index.removed(slot, key);
    }

    /// Replaces the two groups by one group holding their union, at the end of the list; where
    /// both hold a name, the member of `ga` stays. The smaller group's members go into the larger,
    /// whose entry moves to the end, so the cost follows the smaller group.
    void merge(const Slot& ga, const Slot& gb) {
        const bool intoA = ga.group()->size() >= gb.group()->size();
        const Slot& larger = intoA ? ga : gb;
        const Slot& smaller = intoA ? gb : ga;
        uniteInto(*larger.group(), *smaller.group(), !intoA);
        groups.splice(groups.end(), groups, larger.position());
        follow([&] {
            for (const Member<T>& member : *smaller.group()) {
                const Key key = GroupIndex<T>::keyOf(member);
                index.removed(smaller, key);
                index.added(larger, key);
            }
            index.movedToEnd(larger);
        });
        deleteGroup(smaller);
    }

    // Adds the members of `from` to `into`; where both hold a name, `into` keeps its own member,
    // or takes the one of `from` when `fromWins`. Either every member is added or, when an
    // allocation or a comparison throws, none is.
    static void uniteInto(Group<T>& into, const Group<T>& from, bool fromWins) {
        using Position = typename Group<T>::iterator;
        std::vector<Position> added;
        std::vector<std::pair<Position, const Member<T>*>> taken;
        added.reserve(from.size());
        taken.reserve(fromWins ? from.size() : 0);
        try {
            for (const Member<T>& member : from) {
                const auto [at, fresh] = into.insert(member);
                if (fresh) {
                    added.push_back(at);
                } else if (fromWins) {
                    taken.emplace_back(at, &member);
                }
            }
        } catch (...) {
            for (const Position& at : added) {
                into.erase(at);
            }
            throw;
        }
        for (const auto& [at, member] : taken) {
            // Same name, so the order of the set stands; only the element designated changes. In
            // place, since taking the node out and in again compares names, which may throw.
            const_cast<Member<T>&>(*at) = *member;  // NOLINT(cppcoreguidelines-pro-type-const-cast)
        }
    }

    // Deletes the group, erases its entry and tells the index so.
    void deleteGroup(const Slot& slot) noexcept {
        delete slot.group();
        groups.erase(slot.position());
        index.dropped(slot);
    }

    // The index only spares the relations their scans: when it cannot follow a change that has
    // been made, the next relation rebuilds it, and the change stands.
    template <typename Change>
    void follow(const Change& change) noexcept {
        try {
            change();
        } catch (...) {
            index.invalidate();
        }
    }

    void applyStatements(const std::map<std::string, Member<T>>& members, ParseClusters& reader,
                         const AppliedHandler& onApplied = AppliedHandler()) {
        const DiagnosticSink& sink = reader.getSink();
        for (auto statement = reader.begin(); statement != reader.end(); ++statement) {
            const auto left = members.find(statement->left);
            const auto right = members.find(statement->right);
            if (left == members.end() || right == members.end()) {
                if (sink.wants(DiagnosticKind::UnknownMember)) {
                    sink.report(lineDiagnostic(DiagnosticKind::UnknownMember, reader.getFileName(),
                                               statement.getLineNumber(), statement.getLine()));
                }
                continue;
            }
            const Member<T> a = left->second;
            const Member<T> b = right->second;
            applyStatement(statement->operatorCode, a, b);
            if (onApplied) {
                onApplied(reader.getFileName(), statement.getLineNumber(), *statement);
            }
        }
    }

    // An activation's switches as runs of one state over the handles it switches in order: the
    // first run's state is `firstOn`, each next run's the other, run r ends before ends[r]. The
    // calls of a run are a loop as a caller writes it, without a decision to read per element.
    struct Runs {
        bool firstOn = false;
        std::vector<std::uint32_t> ends;
    };

    // The switches an activation decided from a plan, kept for the next activation of the same
    // members: while the list stands, the same names decide the same switches. The members' names
    // are asked at every activation and compared with those kept, so that an element renamed
    // since decides afresh.
    struct Decision {
        bool known = false;
        bool exclusive = false;
        std::vector<const T*> elements;  // the active members' elements, in the order given
        std::vector<Key> keys;           // the names they answered
        Runs runs;
    };

    // The groups as the activations walk them: the grouped elements once each, in the order of
    // first meeting (groups in list order, each in name order), and each group's memberships as
    // positions into them. Valid for the list of one generation; kept from one activation to the
    // next, and taken out while in use, so that a nested activation plans for itself.
    struct Plan {
        std::uint64_t generation = 0;            // of the list planned; 0 for none
        std::vector<Member<T>> elements;         // the grouped elements, by address once each
        std::vector<std::uint32_t> memberships;  // the groups' members as positions in `elements`
        std::vector<Member<T>> sequence;         // the groups' members themselves, in the same order
        std::vector<std::size_t> ends;           // group g's memberships end at ends[g]
        std::vector<const Group<T>*> order;      // the groups planned, in list order
        std::vector<unsigned char> decided;      // an activation's switches per element or group
        Runs unkept;                             // the switches where no decision is kept
        std::vector<unsigned char> marked;       // the groups an activation marked, per group
        detail::PositionTable<T> positions;
        std::array<Decision, 4> decisions;  // the last ones made, for the members they name
        std::size_t nextDecision = 0;       // the one a new decision replaces
    };

    // Every change to the list (or a reference handed out that may make one) moves the generation.
    void changed() noexcept { ++generation; }

    // The plan for this activation, taken out: the one kept when it is still valid, else a new one
    // when this activation repeats one of the same generation; none for the first activation
    // after a change, which decides directly (a plan made for one activation costs more than it
    // saves), nor while a list handed out may still be edited.
    std::unique_ptr<Plan> planFor() {
        if (listHandedOut) {
            lastActivated = generation;
            return nullptr;
        }
        return detail::takePlan(plan, lastActivated, generation, &Plan::generation,
                                [this](Plan& work) { buildPlan(work); });
    }

    // Kept for the next activation, replacing any a nested activation left; a plan whose list
    // changed meanwhile keeps only its storage, its generation being an old one.
    void keepPlan(std::unique_ptr<Plan> work) noexcept { plan = std::move(work); }

    void buildPlan(Plan& work) const {
        work.generation = 0;  // until it is whole
        work.elements.clear();
        work.memberships.clear();
        work.sequence.clear();
        work.ends.clear();
        work.order.clear();
        const std::size_t memberships = countMemberships();
        work.positions.reset(memberships);
        work.memberships.reserve(memberships);
        work.sequence.reserve(memberships);
        work.ends.reserve(groups.size());
        work.order.reserve(groups.size());
        for (Decision& decision : work.decisions) {
            decision.known = false;
        }
        for (const Group<T>* group : groups) {
            for (const Member<T>& element : *group) {
                const auto [position, fresh] = work.positions.place(element.get());
                if (fresh) {
                    work.elements.push_back(element);
                }
                work.memberships.push_back(static_cast<std::uint32_t>(position));
                work.sequence.push_back(element);
            }
            work.ends.push_back(work.memberships.size());
            work.order.push_back(group);
        }
        work.generation = generation;
    }

    // The switches for the active members from first to last: per planned group for the exclusive
    // activation, per planned element for the related one. A decision kept for the same elements
    // answering the same names is used again; else the switches are decided and kept. Nothing is
    // kept while the index does not follow the list, since the groups are then found by asking
    // every group, which would see a grouped element renamed.
    const Runs& decide(Plan& work, bool exclusive, const Member<T>* first, const Member<T>* last) const {
        if (!index.isFresh()) {
            decideInto(work, exclusive, work.unkept, [&](const auto& visitMember) {
                for (const Member<T>* active = first; active != last; ++active) {
                    numberEach(work, visitMember, [&](const auto& visit) { forEachGroupHolding(*active, visit); });
                }
            });
            return work.unkept;
        }
        Decision* same = nullptr;
        for (Decision& kept : work.decisions) {
            if (kept.known && kept.exclusive == exclusive && sameElements(kept, first, last)) {
                same = &kept;
                break;
            }
        }
        if (same != nullptr && sameNames(*same, first)) {
            return same->runs;
        }
        Decision& fresh = same != nullptr ? *same : work.decisions[work.nextDecision++ % work.decisions.size()];
        fresh.known = false;
        fresh.exclusive = exclusive;
        fresh.elements.clear();
        fresh.keys.clear();
        for (const Member<T>* active = first; active != last; ++active) {
            fresh.elements.push_back(active->get());
            fresh.keys.push_back(GroupIndex<T>::keyOf(*active));
        }
        decideInto(work, exclusive, fresh.runs, [&](const auto& visitMember) {
            for (const Key& key : fresh.keys) {
                numberEach(work, visitMember, [&](const auto& visit) {
                    index.forEachHolder(key, [&visit](const Slot& slot) {
                        visit(static_cast<const Group<T>*>(slot.group()));
                    });
                });
            }
        });
        fresh.known = true;
        return fresh.runs;
    }

    static bool sameElements(const Decision& kept, const Member<T>* first, const Member<T>* last) noexcept {
        if (kept.elements.size() != static_cast<std::size_t>(last - first)) {
            return false;
        }
        return std::equal(kept.elements.begin(), kept.elements.end(), first,
                          [](const T* element, const Member<T>& active) { return element == active.get(); });
    }

    // Asks each member its name again; the elements are those kept.
    static bool sameNames(const Decision& kept, const Member<T>* first) {
        for (const Key& key : kept.keys) {
            const Member<T>& active = *first++;
            if (key ? !active.answersName(*key) : active.get() != nullptr) {
                return false;
            }
        }
        return true;
    }

    // The runs for the groups that `forEachActive` numbers (each group marked once): on for those
    // groups, over the groups' memberships, for the exclusive activation; on for their members'
    // elements, over the planned elements, for the related one.
    template <typename ForEachActive>
    static void decideInto(Plan& work, bool exclusive, Runs& runs, const ForEachActive& forEachActive) {
        clear(work.decided, exclusive ? work.order.size() : work.elements.size());
        clear(work.marked, work.order.size());
        // Through locals: the marks are bytes, which the compiler must assume may alias the plan.
        unsigned char* const marks = work.decided.data();
        unsigned char* const marked = work.marked.data();
        const std::uint32_t* const memberships = work.memberships.data();
        const std::size_t* const ends = work.ends.data();
        forEachActive([=](std::size_t group) {
            if (marked[group] != 0) {
                return;
            }
            marked[group] = 1;
            if (exclusive) {
                marks[group] = 1;
                return;
            }
            const std::uint32_t* const end = memberships + ends[group];
            for (const std::uint32_t* at = memberships + (group == 0 ? 0 : ends[group - 1]); at != end; ++at) {
                marks[*at] = 1;
            }
        });
        runs.ends.clear();
        const std::vector<unsigned char>& decided = work.decided;
        runs.firstOn = !decided.empty() && decided.front() != 0;
        bool state = runs.firstOn;
        for (std::size_t at = 0; at < decided.size(); ++at) {
            if ((decided[at] != 0) != state) {
                runs.ends.push_back(static_cast<std::uint32_t>(exclusive ? (at == 0 ? 0 : ends[at - 1]) : at));
                state = !state;
            }
        }
        runs.ends.push_back(static_cast<std::uint32_t>(exclusive ? work.sequence.size() : work.elements.size()));
    }

    // Calls `mark` with the number in the plan of each group that `forEachHolder` visits, which it
    // visits in list order.
    template <typename Mark, typename ForEachHolder>
    static void numberEach(const Plan& work, const Mark& mark, const ForEachHolder& forEachHolder) {
        std::size_t next = 0;
        forEachHolder([&](const Group<T>* group) {
            while (next < work.order.size() && work.order[next] != group) {
                ++next;
            }
            if (next < work.order.size()) {
                mark(next++);
            }
        });
    }

    // The plan is taken out while it is used, so that nothing a state method does can touch it.
    void switchExclusive(Plan& work, const Member<T>& member) const {
        switchRuns(work.sequence, decide(work, true, &member, &member + 1));
    }

    void switchRelated(Plan& work, const Member<T>* firstActive, const Member<T>* lastActive) const {
        switchRuns(work.elements, decide(work, false, firstActive, lastActive));
    }

    // `count` bytes of 0, the storage kept.
    static void clear(std::vector<unsigned char>& bytes, std::size_t count) {
        bytes.resize(count);
        std::fill(bytes.begin(), bytes.end(), static_cast<unsigned char>(0));
    }

    // The calls alone, as tight as a caller's own loop over its elements: everything they call
    // inlined, which the compilers otherwise leave out of so long a function as an activation.
    [[gnu::flatten]] static void switchRuns(const std::vector<Member<T>>& handles, const Runs& runs) {
        const Member<T>* handle = handles.data();
        bool state = runs.firstOn;
        for (const std::uint32_t runEnd : runs.ends) {
            for (const Member<T>* const end = handles.data() + runEnd; handle != end; ++handle) {
                handle->setState(state);
            }
            state = !state;
        }
    }

    void switchRelated(const Member<T>* firstActive, const Member<T>* lastActive) {
        if (std::unique_ptr<Plan> work = planFor()) {
            switchRelated(*work, firstActive, lastActive);
            keepPlan(std::move(work));
            return;
        }
        std::unique_ptr<Scratch> work = takeScratch();
        decideRelated(*work, firstActive, lastActive);
        makeSwitches(work->switches);
        scratch = std::move(work);  // a nested activation may have left one meanwhile
    }

    /// Decided switches, made after the deciding is done, in the order decided.
    using Switches = std::vector<std::pair<Member<T>, bool>>;

    // What an activation without plan decides with, kept from one activation to the next so that
    // its storage is not made afresh each time. Taken out while in use: a nested activation makes
    // its own.
    struct Scratch {
        detail::ElementTable<T> table;
        Switches switches;
    };

    std::unique_ptr<Scratch> takeScratch() {
        std::unique_ptr<Scratch> work = scratch ? std::move(scratch) : std::make_unique<Scratch>();
        work->switches.clear();
        return work;
    }

    // By address, so that an element in several groups is one and no name is asked.
    void decideRelated(Scratch& work, const Member<T>* firstActive, const Member<T>* lastActive) const {
        using Table = detail::ElementTable<T>;
        const std::size_t memberships = countMemberships();
        Table& table = work.table;
        table.reset(memberships);
        for (const Member<T>* active = firstActive; active != lastActive; ++active) {
            forEachGroupHolding(*active, [&table](const Group<T>* group) {
                for (const Member<T>& element : *group) {
                    table[element.get()].set(Table::Related);
                }
            });
        }
        work.switches.reserve(memberships);
        for (const Group<T>* group : groups) {
            for (const Member<T>& element : *group) {
                auto marks = table[element.get()];
                if (!marks.has(Table::Seen)) {
                    marks.set(Table::Seen);
                    work.switches.emplace_back(element, marks.has(Table::Related));
                }
            }
        }
    }

    static void makeSwitches(const Switches& switches) {
        for (const auto& decided : switches) {
            decided.first.setState(decided.second);
        }
    }

    std::size_t countMemberships() const {
        std::size_t count = 0;
        for (const Group<T>* group : groups) {
            count += group->size();
        }
        return count;
    }

    // A handle without element has no name to ask; the log writes it as an empty name.
    static std::string nameOf(const Member<T>& member) {
        return member.get() != nullptr ? member.getName() : std::string();
    }

    void logAction(const char* op, const Member<T>& a, const Member<T>& b) {
        if (isLogging()) {
            *log << "GM ACTION: " << nameOf(a) << "<" << op << ">" << nameOf(b) << std::endl;
        }
    }

    void deleteGroups() {
        for (Group<T>*& group : groups) {
            delete group;
            group = nullptr;
        }
    }

    static GroupList copyGroups(const GroupList& source) {
        GroupList copy;
        try {
            for (const Group<T>* group : source) {
                auto fresh = std::make_unique<Group<T>>(*group);
                copy.push_back(nullptr);
                copy.back() = fresh.release();
            }
        } catch (...) {
            for (Group<T>* group : copy) {
                delete group;
            }
            throw;
        }
        return copy;
    }

    GroupList groups;
    GroupIndex<T> index;
    std::uint64_t generation = 1;     // moved by every change to the list; a plan holds the one it planned
    std::uint64_t lastActivated = 0;  // the generation of the last activation
    bool listHandedOut = false;       // getGroups() has handed the list out since the last change made here
    // Neither is part of the value: neither copied nor moved.
    std::unique_ptr<Plan> plan;
    std::unique_ptr<Scratch> scratch;
    std::ostream* log = nullptr;
    bool verbose = false;
};

/// Prints the manager.
template <typename T>
std::ostream& operator<<(std::ostream& os, const GroupManager<T>& manager) {
    manager.print(os);
    return os;
}

}  // namespace quorvel::actionGroup
