// GroupManager<T>: the four relations step by step, activation, reports, printing and copies.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "actionGroup/GroupManager.h"
#include "actionGroup/Member.h"
#include "actionGroup/Menu.h"
#include "support/Elements.h"

// Outside the anonymous namespace: Member<Lamp> needs its stream output, which no test calls.
namespace lampElements {

/// An element that counts how often it is switched.
class Lamp {
public:
    // Takes the name by value and moves it in. The constructor is explicit, so a string does not
    // turn into a lamp unnoticed where an element is expected.
    explicit Lamp(std::string lampName) : label(std::move(lampName)) {}
    std::string name() const { return label; }
    // Counts every call, even one that sets the state the lamp already has, so a test can tell
    // "left alone" from "switched to the same state". State and counter are updated before the
    // hook runs, so the hook sees the finished switch.
    void turn(bool on) {
        lit = on;
        ++switches;
        // Calling an empty std::function throws std::bad_function_call, and most lamps in these
        // tests have no hook.
        if (onTurn) {
            onTurn();
        }
    }
    bool isLit() const { return lit; }
    int switchCount() const { return switches; }
    friend std::ostream& operator<<(std::ostream& os, const Lamp& lamp) { return os << lamp.label; }

    std::function<void()> onTurn;  ///< Run after each switch, as a slot on a changed state would.

private:
    std::string label;
    // Lamps start on and uncounted, so an untouched lamp reads "on0" while one that was switched
    // on reads "on1". The state alone could not show the difference.
    bool lit = true;
    int switches = 0;
};

}  // namespace lampElements

namespace {

using quorvel::actionGroup::Group;
using quorvel::actionGroup::GroupManager;
using quorvel::actionGroup::Member;
using quorvel::actionGroup::Menu;
using quorvel::test::Widget;

/// The groups of a manager in list order, each as its members' names in set order.
using Names = std::vector<std::vector<std::string>>;

// One step of a test, applied by relate(). The names are looked up in a Pool or in Lamps, and both
// may be equal, as in {'+', "m1", "m1"}, which relates a member to itself.
struct Relation {
    char op;  // '+' join, '-' separate, '*' include, '%' exclude
    const char* a;
    const char* b;
};

/// Owns the elements of a test and hands out one handle per name.
template <typename T>
class Pool {
public:
    // Makes the element on the first use of a name and returns a copy of the same handle from then
    // on. A name that is merely looked up therefore comes into being, but it belongs to no group
    // until a relation puts it in one.
    Member<T> operator[](const std::string& name) {
        const auto found = members.find(name);
        if (found != members.end()) {
            return found->second;
        }
        return members.emplace(name, elements.make(name)).first->second;
    }

private:
    // Declared before the map so that it is destroyed after it: the handles go first, then the
    // elements they refer to.
    quorvel::test::Elements<T> elements;
    std::map<std::string, Member<T>> members;
};

// Maps the operator character to the manager's method. FAIL() returns from the function it stands
// in and so needs a void return type. It ends this call but not the calling test, which goes on
// with its next statement.
template <typename T>
void relate(GroupManager<T>& manager, char op, const Member<T>& a, const Member<T>& b) {
    switch (op) {
        case '+': manager.join(a, b); break;
        case '-': manager.separate(a, b); break;
        case '*': manager.include(a, b); break;
        case '%': manager.exclude(a, b); break;
        default: FAIL() << "unknown relation " << op;
    }
}

// The pool returns handles by value, so the operands are temporaries that live until the call ends
// and are independent of the handles stored in the groups. OperandsHeldByTheGroupsTheyChange
// covers the opposite case.
template <typename T>
void apply(GroupManager<T>& manager, Pool<T>& pool, const Relation& relation) {
    relate(manager, relation.op, pool[relation.a], pool[relation.b]);
}

/// The handle of that name held by the first (or last) group that holds one; null when none does.
template <typename T>
const Member<T>* heldByAGroup(GroupManager<T>& manager, Pool<T>& pool, const char* name, bool last) {
    // The result points into a group's own set, not at a copy. It dangles as soon as that handle
    // is erased or its group is deleted, so it has to be fetched after the setup and dropped after
    // the next change.
    const Member<T>* held = nullptr;
    for (const Group<T>* group : manager.getGroups()) {
        const auto found = group->find(pool[name]);
        if (found != group->end()) {
            held = &*found;
            // Without the break the loop goes on and later finds overwrite earlier ones, which is
            // how the last holder wins. For m1 in {m1}, {m1, m2, m3} the handle comes from the
            // first group when last is false and from the second when it is true.
            if (!last) {
                break;
            }
        }
    }
    return held;
}

// Flattens the groups to plain names so that one comparison checks the number of groups, their
// order in the list and the members of each. A group that moved to the end of the list counts as a
// difference.
template <typename T>
Names namesOf(GroupManager<T>& manager) {
    Names names;
    for (const Group<T>* group : manager.getGroups()) {
        std::vector<std::string> members;
        for (const Member<T>& member : *group) {
            members.push_back(member.getName());
        }
        names.push_back(members);
    }
    return names;
}

// One row of the table: setup runs in order on a new manager, operation is the single step under
// test, and want is the complete list afterwards, including the groups that should not have
// changed.
struct RelationCase {
    const char* name;
    std::vector<Relation> setup;
    Relation operation;
    Names want;
};

// Setups that put a member into two groups:
//   +m1m2, *m1m3          gives {m1, m2}, {m1}
//   -m1m1, +m2m3, *m1m2   gives {m1}, {m1, m2, m3}
const RelationCase kRelationCases[] = {
    // join
    {"join: same member without a group gets one", {}, {'+', "m1", "m1"}, {{"m1"}}},
    {"join: same member in a larger group, nothing", {{'+', "m1", "m2"}}, {'+', "m1", "m1"}, {{"m1", "m2"}}},
    {"join: neither grouped, new group at the end",
     {{'+', "m5", "m6"}},
     {'+', "m1", "m2"},
     {{"m5", "m6"}, {"m1", "m2"}}},
    {"join: both in one group, nothing",
     {{'+', "m1", "m2"}, {'+', "m3", "m4"}},
     {'+', "m2", "m1"},
     {{"m1", "m2"}, {"m3", "m4"}}},
    {"join: m2 with m4 over {m1,m2} {m3} {m4,m5} merges at the end",
     {{'+', "m1", "m2"}, {'-', "m3", "m3"}, {'+', "m4", "m5"}},
     {'+', "m2", "m4"},
     {{"m3"}, {"m1", "m2", "m4", "m5"}}},
    {"join: merge with the later group as first operand",
     {{'+', "m1", "m2"}, {'-', "m3", "m3"}, {'+', "m4", "m5"}},
     {'+', "m4", "m2"},
     {{"m3"}, {"m1", "m2", "m4", "m5"}}},
    {"join: merge takes the first group of a member in two",
     {{'+', "m1", "m2"}, {'*', "m1", "m3"}, {'+', "m4", "m5"}},
     {'+', "m1", "m4"},
     {{"m1"}, {"m1", "m2", "m4", "m5"}}},
    {"join: first groups differ though a later group holds both",
     {{'-', "m1", "m1"}, {'+', "m2", "m3"}, {'*', "m1", "m2"}},
     {'+', "m1", "m2"},
     {{"m1", "m2", "m3"}}},
    {"join: only a grouped, b joins it", {{'+', "m1", "m2"}}, {'+', "m1", "m3"}, {{"m1", "m2", "m3"}}},
    {"join: only b grouped, a joins it", {{'+', "m1", "m2"}}, {'+', "m3", "m2"}, {{"m1", "m2", "m3"}}},
    {"join: only a grouped, in two groups, the first one grows",
     {{'+', "m1", "m2"}, {'*', "m1", "m3"}},
     {'+', "m1", "m4"},
     {{"m1", "m2", "m4"}, {"m1"}}},

    // separate
    {"separate: same member without a group gets one", {}, {'-', "m1", "m1"}, {{"m1"}}},
    {"separate: same member in a larger group gets a second group",
     {{'+', "m1", "m2"}},
     {'-', "m1", "m1"},
     {{"m1", "m2"}, {"m1"}}},
    {"separate: same member with a one-member group, nothing new",
     {{'+', "m1", "m2"}, {'-', "m1", "m1"}},
     {'-', "m1", "m1"},
     {{"m1", "m2"}, {"m1"}}},
    {"separate: shared group, a leaves into a new group at the end",
     {{'+', "m1", "m2"}, {'+', "m1", "m3"}},
     {'-', "m1", "m2"},
     {{"m2", "m3"}, {"m1"}}},
    {"separate: shared group, a's one-member group is reused",
     {{'+', "m1", "m2"}, {'*', "m1", "m3"}},
     {'-', "m1", "m2"},
     {{"m2"}, {"m1"}}},
    {"separate: shared group, b as first operand", {{'+', "m1", "m2"}}, {'-', "m2", "m1"}, {{"m1"}, {"m2"}}},
    {"separate: a without a group gets one", {{'+', "m2", "m3"}}, {'-', "m1", "m2"}, {{"m2", "m3"}, {"m1"}}},
    {"separate: b without a group gets one", {{'+', "m1", "m3"}}, {'-', "m1", "m2"}, {{"m1", "m3"}, {"m2"}}},
    {"separate: m1 from ungrouped m3, the demonstration's step",
     {{'+', "m1", "m2"}},
     {'-', "m1", "m3"},
     {{"m1", "m2"}, {"m3"}}},
    {"separate: neither grouped, a's group first", {}, {'-', "m2", "m1"}, {{"m2"}, {"m1"}}},
    {"separate: different groups, nothing",
     {{'+', "m1", "m2"}, {'+', "m3", "m4"}},
     {'-', "m1", "m3"},
     {{"m1", "m2"}, {"m3", "m4"}}},
    {"separate: first groups differ though a later group holds both, nothing",
     {{'-', "m1", "m1"}, {'+', "m2", "m3"}, {'*', "m1", "m2"}},
     {'-', "m1", "m2"},
     {{"m1"}, {"m1", "m2", "m3"}}},

    // include
    {"include: same member without a group gets one", {}, {'*', "m1", "m1"}, {{"m1"}}},
    {"include: same member in a larger group, nothing", {{'+', "m1", "m2"}}, {'*', "m1", "m1"}, {{"m1", "m2"}}},
    {"include: a joins b's group", {{'+', "m2", "m3"}}, {'*', "m1", "m2"}, {{"m1", "m2", "m3"}}},
    {"include: a stays in its earlier group too",
     {{'+', "m1", "m4"}, {'+', "m2", "m3"}},
     {'*', "m1", "m2"},
     {{"m1", "m4"}, {"m1", "m2", "m3"}}},
    {"include: m2 into the group of m3, the demonstration's step",
     {{'+', "m1", "m2"}, {'-', "m1", "m3"}},
     {'*', "m2", "m3"},
     {{"m1", "m2"}, {"m2", "m3"}}},
    {"include: a already in b's group, nothing", {{'+', "m1", "m2"}}, {'*', "m1", "m2"}, {{"m1", "m2"}}},
    {"include: b in two groups, the first one grows",
     {{'+', "m1", "m2"}, {'-', "m2", "m2"}},
     {'*', "m3", "m2"},
     {{"m1", "m2", "m3"}, {"m2"}}},
    {"include: neither grouped, a alone and b stays out", {}, {'*', "m1", "m2"}, {{"m1"}}},
    {"include: b ungrouped, a in a larger group gets one of its own",
     {{'+', "m1", "m4"}},
     {'*', "m1", "m2"},
     {{"m1", "m4"}, {"m1"}}},
    {"include: b ungrouped, a already alone, nothing", {{'-', "m1", "m1"}}, {'*', "m1", "m2"}, {{"m1"}}},

    // exclude
    {"exclude: neither grouped, only b gets a group", {}, {'%', "m1", "m2"}, {{"m2"}}},
    {"exclude: b ungrouped gets a group, a untouched", {{'+', "m1", "m3"}}, {'%', "m1", "m2"}, {{"m1", "m3"}, {"m2"}}},
    {"exclude: a leaves b's group", {{'+', "m1", "m2"}, {'+', "m1", "m3"}}, {'%', "m1", "m2"}, {{"m2", "m3"}}},
    {"exclude: other groups holding a are untouched",
     {{'+', "m1", "m2"}, {'*', "m1", "m3"}},
     {'%', "m1", "m2"},
     {{"m2"}, {"m1"}}},
    {"exclude: b's group without a, nothing",
     {{'+', "m1", "m3"}, {'+', "m2", "m4"}},
     {'%', "m1", "m2"},
     {{"m1", "m3"}, {"m2", "m4"}}},
    {"exclude: only b's first group counts, nothing",
     {{'-', "m2", "m2"}, {'+', "m1", "m3"}, {'*', "m2", "m1"}},
     {'%', "m1", "m2"},
     {{"m2"}, {"m1", "m2", "m3"}}},
    {"exclude: same member alone, its group leaves the list",
     {{'+', "m3", "m4"}, {'-', "m1", "m1"}, {'+', "m5", "m6"}},
     {'%', "m1", "m1"},
     {{"m3", "m4"}, {"m5", "m6"}}},
    {"exclude: same member in a larger group leaves it", {{'+', "m1", "m2"}}, {'%', "m1", "m1"}, {{"m2"}}},
    {"exclude: same member in two groups leaves only the first",
     {{'-', "m1", "m1"}, {'+', "m2", "m3"}, {'*', "m1", "m2"}},
     {'%', "m1", "m1"},
     {{"m1", "m2", "m3"}}},
};

template <typename T>
class RelationTest : public ::testing::Test {
protected:
    // Shared by all rows of a test, while each row builds its own manager. Elements are thus
    // reused from row to row but groups are not, and the pool outlives every manager that refers
    // to its elements.
    Pool<T> pool;
};

using ElementTypes = ::testing::Types<Menu, Widget>;
/// Readable names for the typed tests.
struct ElementName {
    // Called by GoogleTest for each type in the list, with the type's index as argument, to build
    // the suite's name.
    template <typename T>
    static std::string GetName(int) {
        // Any type other than Menu is reported as "Widget", so a third entry in ElementTypes needs
        // a branch of its own here.
        return std::is_same_v<T, Menu> ? "Menu" : "Widget";
    }
};
TYPED_TEST_SUITE(RelationTest, ElementTypes, ElementName);

TYPED_TEST(RelationTest, EveryStepOfTheFourRelations) {
    for (const RelationCase& c : kRelationCases) {
        SCOPED_TRACE(c.name);
        // A new manager for each row, so that no group is carried over from the row before.
        GroupManager<TypeParam> manager;
        std::ostringstream log;
        manager.setLog(&log);
        manager.setVerbose(true);
        for (const Relation& relation : c.setup) {
            apply(manager, this->pool, relation);
        }
        // Drops the lines reported by the setup steps. What is left at the end comes from the
        // tested operation alone.
        log.str("");
        apply(manager, this->pool, c.operation);
        EXPECT_EQ(namesOf(manager), c.want);
        // Reported once, before the operation, whether or not it changed anything.
        EXPECT_EQ(log.str(),
                  std::string("GM ACTION: ") + c.operation.a + "<" + c.operation.op + ">" + c.operation.b + "\n");
    }
}

// The same steps with each operand a reference to the very handle that a group holds, which the
// relation may erase or delete along with its group: the result must not change.
TYPED_TEST(RelationTest, OperandsHeldByTheGroupsTheyChange) {
    // The two passes differ only for a member in several groups. After -m1m1, +m2m3, *m1m2 the
    // first pass hands over m1's handle from {m1} and the second the one from {m1, m2, m3}, so
    // either group may be the one that loses its handle during the call.
    for (const bool last : {false, true}) {
        for (const RelationCase& c : kRelationCases) {
            SCOPED_TRACE(std::string(c.name) +
                         (last ? ", handles of the last holders" : ", handles of the first holders"));
            GroupManager<TypeParam> manager;
            for (const Relation& relation : c.setup) {
                apply(manager, this->pool, relation);
            }
            // Copies for operands that no group holds yet, such as both names in a row with an
            // empty setup. They are locals, so they stay valid whatever the relation does to the
            // groups.
            const Member<TypeParam> freeA = this->pool[c.operation.a];
            const Member<TypeParam> freeB = this->pool[c.operation.b];
            // Looked up after the setup, since each setup step may erase handles or merge groups
            // and so invalidate an earlier pointer.
            const Member<TypeParam>* heldA = heldByAGroup(manager, this->pool, c.operation.a, last);
            const Member<TypeParam>* heldB = heldByAGroup(manager, this->pool, c.operation.b, last);
            // Both sides of each choice are lvalues, so the references reach the relation as they are.
            const Member<TypeParam>& a = heldA != nullptr ? *heldA : freeA;
            const Member<TypeParam>& b = heldB != nullptr ? *heldB : freeB;
            // From here on a and b may refer to handles that no longer exist. The check below
            // therefore reads the manager and the expected names, not the operands.
            relate(manager, c.operation.op, a, b);
            EXPECT_EQ(namesOf(manager), c.want);
        }
    }
}

// Reads the state from the element itself rather than through the handle, so it checks what really
// reached the element. The handle must have an element, because the pointer is dereferenced.
bool isOn(const Member<Menu>& member) { return quorvel::test::isOn(*member.get()); }

class ManagerTest : public ::testing::Test {
protected:
    /// The demonstration's three relations: {m1, m2}, {m2, m3}.
    void relateAsTheDemonstration(GroupManager<Menu>& target) {
        // Neither is grouped, so this creates {m1, m2}.
        target.join(pool["m1"], pool["m2"]);
        // m3 has no group yet, so it gets one of its own and m1 stays where it is: {m1, m2}, {m3}.
        // The next step needs that group, because include puts nothing into a group for an
        // ungrouped second operand.
        target.separate(pool["m1"], pool["m3"]);
        // m2 joins m3's group and keeps its old one, which leaves m2 in both. The activation tests
        // depend on this overlap.
        target.include(pool["m2"], pool["m3"]);
    }

    // The result follows the order of the names passed in, not the order of the groups, so it can
    // also cover members in no group.
    std::vector<bool> states(std::initializer_list<const char*> names) {
        std::vector<bool> result;
        for (const char* name : names) {
            result.push_back(isOn(pool[name]));
        }
        return result;
    }

    // The pool returns a copy of the handle, yet setState reaches the shared element behind it. No
    // manager is involved, so nothing is reported and group mates are not affected.
    void setStates(std::initializer_list<std::pair<const char*, bool>> wanted) {
        for (const auto& [name, on] : wanted) {
            pool[name].setState(on);
        }
    }

    // Declared before the manager, so the elements are still there when the manager and its groups
    // are destroyed.
    Pool<Menu> pool;
    GroupManager<Menu> manager;
    std::ostringstream log;
};

TEST_F(ManagerTest, StartsEmptyWithoutLog) {
    EXPECT_TRUE(manager.getGroups().empty());
    EXPECT_EQ(manager.getLog(), nullptr);
    EXPECT_FALSE(manager.isLogging());
}

TEST_F(ManagerTest, DemonstrationRelationsAndTheirReports) {
    manager.setLog(&log);
    manager.setVerbose(true);
    relateAsTheDemonstration(manager);
    EXPECT_EQ(namesOf(manager), (Names{{"m1", "m2"}, {"m2", "m3"}}));
    EXPECT_EQ(log.str(), "GM ACTION: m1<+>m2\nGM ACTION: m1<->m3\nGM ACTION: m2<*>m3\n");
}

TEST_F(ManagerTest, ActivateExclusiveOnTheDemonstrationGroups) {
    relateAsTheDemonstration(manager);
    // m2 and m3 start off and m1 starts on, so the first activation has to change all three. m4 is
    // in no group and shows that elements outside the groups are left as they were.
    setStates({{"m1", true}, {"m2", false}, {"m3", false}, {"m4", true}});
    manager.setLog(&log);
    manager.setVerbose(true);

    // m2 is in both groups; the later group, which holds m3, decides.
    manager.activateExclusive(pool["m3"]);
    EXPECT_EQ(states({"m1", "m2", "m3", "m4"}), (std::vector<bool>{false, true, true, true}));

    // The same rule the other way round: {m1, m2} goes on first, then {m2, m3}, which does not
    // hold m1, goes off. m2 ends off although it shares a group with the activated member.
    manager.activateExclusive(pool["m1"]);
    EXPECT_EQ(states({"m1", "m2", "m3", "m4"}), (std::vector<bool>{true, false, false, true}));

    EXPECT_EQ(log.str(), "GM ACTION: exlusive activation of: m3\nGM ACTION: exlusive activation of: m1\n");
    EXPECT_EQ(namesOf(manager), (Names{{"m1", "m2"}, {"m2", "m3"}}));
}

TEST_F(ManagerTest, ActivateExclusiveOfAnUngroupedMemberSwitchesEveryGroupOff) {
    relateAsTheDemonstration(manager);
    setStates({{"m1", true}, {"m2", true}, {"m3", true}, {"m4", true}});
    manager.setLog(&log);
    manager.setVerbose(true);
    // No group holds m4, so both groups count as not chosen and are switched off. m4 itself stays
    // on because no group passes a switch on to it.
    manager.activateExclusive(pool["m4"]);
    EXPECT_EQ(states({"m1", "m2", "m3", "m4"}), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(log.str(), "GM ACTION: exlusive activation of: m4\n");
}

TEST_F(ManagerTest, DeactivateAllLeavesUngroupedMembersAlone) {
    relateAsTheDemonstration(manager);
    setStates({{"m1", true}, {"m2", true}, {"m3", true}, {"m4", true}});
    manager.setLog(&log);
    manager.setVerbose(true);
    manager.deactivateAll();
    EXPECT_EQ(states({"m1", "m2", "m3", "m4"}), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(log.str(), "GM ACTION: deactivate all!\n");
    EXPECT_EQ(namesOf(manager), (Names{{"m1", "m2"}, {"m2", "m3"}}));
}

TEST_F(ManagerTest, ResetDropsEveryGroup) {
    relateAsTheDemonstration(manager);
    manager.setLog(&log);
    manager.setVerbose(true);
    manager.reset();
    EXPECT_TRUE(manager.getGroups().empty());
    EXPECT_EQ(log.str(), "GM ACTION: reset\n");
    // The manager can be used again after a reset, and the new group is the only one in the list.
    manager.join(pool["m4"], pool["m5"]);
    EXPECT_EQ(namesOf(manager), (Names{{"m4", "m5"}}));
}

TEST_F(ManagerTest, WithoutGroupsResetAndActivationsOnlyReport) {
    setStates({{"m1", true}, {"m2", false}});
    manager.setLog(&log);
    manager.setVerbose(true);
    manager.reset();
    manager.activateExclusive(pool["m1"]);
    manager.deactivateAll();
    EXPECT_TRUE(manager.getGroups().empty());
    EXPECT_EQ(states({"m1", "m2"}), (std::vector<bool>{true, false}));
    EXPECT_EQ(log.str(), "GM ACTION: reset\nGM ACTION: exlusive activation of: m1\nGM ACTION: deactivate all!\n");
}

TEST_F(ManagerTest, ReportsOnlyWithLogAndSwitch) {
    struct Case {
        const char* name;
        bool withLog;
        bool verbose;
        const char* want;
    };
    const Case cases[] = {
        {"neither", false, false, ""},
        {"log set, reporting off", true, false, ""},
        {"reporting on, no log", false, true, ""},
        {"both", true, true,
         "GM ACTION: m1<+>m2\nGM ACTION: m1<->m3\nGM ACTION: m2<*>m3\nGM ACTION: m1<%>m2\n"
         "GM ACTION: exlusive activation of: m3\nGM ACTION: deactivate all!\nGM ACTION: reset\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupManager<Menu> subject;
        std::ostringstream stream;
        if (c.withLog) {
            subject.setLog(&stream);
        }
        subject.setVerbose(c.verbose);
        EXPECT_EQ(subject.isLogging(), c.withLog && c.verbose);

        // The pool is shared by the four cases, so the states are set afresh for each of them.
        setStates({{"m1", false}, {"m2", false}, {"m3", false}});
        relateAsTheDemonstration(subject);
        // Takes m1 out of m2's first group, which turns {m1, m2}, {m2, m3} into {m2}, {m2, m3}. m1
        // is then in no group and keeps the "off" set above through the activation that follows.
        subject.exclude(pool["m1"], pool["m2"]);
        EXPECT_EQ(namesOf(subject), (Names{{"m2"}, {"m2", "m3"}}));
        // {m2} goes off first, then {m2, m3} goes on, so m2 ends on. The groups and states
        // expected are the same in all four cases: reporting must not influence what the calls do.
        subject.activateExclusive(pool["m3"]);
        EXPECT_EQ(states({"m1", "m2", "m3"}), (std::vector<bool>{false, true, true}));
        subject.deactivateAll();
        EXPECT_EQ(states({"m1", "m2", "m3"}), (std::vector<bool>{false, false, false}));
        subject.reset();
        EXPECT_TRUE(subject.getGroups().empty());
        EXPECT_EQ(stream.str(), c.want);
    }
}

TEST_F(ManagerTest, SetLogKeepsTheFirstStream) {
    std::ostringstream second;
    manager.setLog(&log);
    // Once a stream is set, setLog ignores any further one, and null as well. Reporting can still
    // be stopped with setVerbose(false), as shown further down.
    manager.setLog(&second);
    manager.setLog(nullptr);
    EXPECT_EQ(manager.getLog(), &log);
    manager.setVerbose(true);
    manager.join(pool["m1"], pool["m2"]);
    EXPECT_EQ(log.str(), "GM ACTION: m1<+>m2\n");
    EXPECT_EQ(second.str(), "");

    manager.setVerbose(false);
    EXPECT_FALSE(manager.isLogging());
    // Carried out but not reported: the log keeps its single line while m3 joins m1's group.
    manager.join(pool["m1"], pool["m3"]);
    EXPECT_EQ(log.str(), "GM ACTION: m1<+>m2\n");
    EXPECT_EQ(namesOf(manager), (Names{{"m1", "m2", "m3"}}));
}

TEST_F(ManagerTest, PrintsAnEmptyManager) {
    std::ostringstream os;
    manager.print(os);
    EXPECT_EQ(os.str(), "GroupManager (0)\n<<--------------\n--------------->>\n");
}

TEST_F(ManagerTest, PrintsNumberedGroups) {
    relateAsTheDemonstration(manager);
    setStates({{"m1", false}, {"m2", true}, {"m3", true}});
    // Logging is on during both ways of printing so that the empty log at the end proves that
    // printing is not reported as an action.
    manager.setLog(&log);
    manager.setVerbose(true);
    const std::string want =
        "GroupManager (2)\n"
        "<<--------------\n"
        "1 - Group{\n"
        "Member[Menu(m1)=<false>]\n"
        "Member[Menu(m2)=<true>]\n"
        "}\n"
        "2 - Group{\n"
        "Member[Menu(m2)=<true>]\n"
        "Member[Menu(m3)=<true>]\n"
        "}\n"
        "--------------->>\n";
    std::ostringstream printed;
    manager.print(printed);
    EXPECT_EQ(printed.str(), want);

    std::ostringstream streamed;
    // The text already ends with a line break. The extra "|" shows that the operator returns the
    // stream, so output can be chained after it.
    streamed << manager << "|";
    EXPECT_EQ(streamed.str(), want + "|");
    EXPECT_EQ(log.str(), "");
}

TEST_F(ManagerTest, CountsPastNine) {
    const char* names[] = {"m0", "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "m10"};
    for (const char* name : names) {
        // Separating a member from itself gives it a group of its own, so the eleven calls produce
        // eleven one-member groups in call order. As m0 comes first, m9 is in group 10 and m10 in
        // group 11.
        manager.separate(pool[name], pool[name]);
    }
    std::ostringstream os;
    manager.print(os);
    // "GroupManager (11)" is 17 characters long: 12 for the word, one space, and 4 for the number
    // in its brackets.
    EXPECT_EQ(os.str().substr(0, 17), "GroupManager (11)");
    // The expected text runs across the borders of groups 9, 10 and 11 and into the closing line,
    // so it also checks that nothing follows group 11. The members read true without any setState,
    // since a pool element starts on.
    EXPECT_NE(os.str().find("}\n10 - Group{\nMember[Menu(m9)=<true>]\n}\n11 - Group{\nMember[Menu(m10)=<true>]\n}\n--"),
              std::string::npos);
}

// Keeps the addresses of the groups, which tells a deep copy from a shared group where the names
// are equal. The two iterators have to belong to one list, so this relies on getGroups returning a
// reference.
std::set<const Group<Menu>*> pointersOf(GroupManager<Menu>& manager) {
    return {manager.getGroups().begin(), manager.getGroups().end()};
}

// True as well when either set is empty, so it says something about a copy only together with a
// check that both managers hold groups.
bool disjoint(const std::set<const Group<Menu>*>& left, const std::set<const Group<Menu>*>& right) {
    for (const Group<Menu>* group : left) {
        if (right.count(group) != 0) {
            return false;
        }
    }
    return true;
}

TEST_F(ManagerTest, CopyConstructionIsDeep) {
    relateAsTheDemonstration(manager);
    manager.setLog(&log);
    manager.setVerbose(true);

    GroupManager<Menu> copy(manager);
    // Checked before the addresses: equal names prove that the copy really has two groups, without
    // which the next check would pass on an empty copy.
    EXPECT_EQ(namesOf(copy), namesOf(manager));
    EXPECT_TRUE(disjoint(pointersOf(copy), pointersOf(manager)));
    EXPECT_EQ(copy.getLog(), &log);
    EXPECT_TRUE(copy.isLogging());

    // m1 is first found in {m1, m2} and m3 in {m2, m3}, so the two groups merge into {m1, m2, m3}.
    // The exclude after it removes m2 and leaves {m1, m3}. The source must not notice either step.
    copy.join(pool["m1"], pool["m3"]);
    copy.exclude(pool["m2"], pool["m1"]);
    EXPECT_EQ(namesOf(copy), (Names{{"m1", "m3"}}));
    EXPECT_EQ(namesOf(manager), (Names{{"m1", "m2"}, {"m2", "m3"}}));

    // The elements are shared: activating through the copy is seen through the source.
    setStates({{"m1", false}, {"m2", true}, {"m3", false}});
    // Switches m1 and m3 on. m2 is no longer in any group of the copy and keeps the "on" set
    // above; through the source it would have been switched with its groups.
    copy.activateExclusive(pool["m3"]);
    EXPECT_EQ(states({"m1", "m2", "m3"}), (std::vector<bool>{true, true, true}));

    // The copy must survive the loss of the source's groups. The line about the reset lands in the
    // same log as the copy's lines, because both managers hold the same stream.
    manager.reset();
    EXPECT_EQ(namesOf(copy), (Names{{"m1", "m3"}}));
    EXPECT_EQ(log.str(),
              "GM ACTION: m1<+>m3\nGM ACTION: m2<%>m1\nGM ACTION: exlusive activation of: m3\nGM ACTION: reset\n");
}

TEST_F(ManagerTest, AssignmentIsDeepAndReplacesLogAndSwitch) {
    relateAsTheDemonstration(manager);
    manager.setLog(&log);
    manager.setVerbose(true);

    GroupManager<Menu> target;
    std::ostringstream targetLog;
    target.setLog(&targetLog);
    // These groups and the log set above must be gone after the assignment: m5 to m8 no longer
    // appear, and the target's later report goes to the source's log.
    target.join(pool["m5"], pool["m6"]);
    target.join(pool["m7"], pool["m8"]);

    target = manager;
    EXPECT_EQ(namesOf(target), (Names{{"m1", "m2"}, {"m2", "m3"}}));
    EXPECT_TRUE(disjoint(pointersOf(target), pointersOf(manager)));
    EXPECT_EQ(target.getLog(), &log);
    EXPECT_TRUE(target.isLogging());

    // m2 leaves its first group, {m1, m2}. It has no one-member group to reuse, as {m2, m3} has
    // two, so it gets a new one at the end of the list.
    target.separate(pool["m2"], pool["m1"]);
    EXPECT_EQ(namesOf(target), (Names{{"m1"}, {"m2", "m3"}, {"m2"}}));
    EXPECT_EQ(namesOf(manager), (Names{{"m1", "m2"}, {"m2", "m3"}}));
    EXPECT_EQ(log.str(), "GM ACTION: m2<->m1\n");
    EXPECT_EQ(targetLog.str(), "");

    // Plain assignment, not setLog: an empty source takes the log away.
    target = GroupManager<Menu>();
    EXPECT_TRUE(target.getGroups().empty());
    EXPECT_EQ(target.getLog(), nullptr);
    EXPECT_FALSE(target.isLogging());
}

TEST_F(ManagerTest, SelfAssignmentChangesNothing) {
    relateAsTheDemonstration(manager);
    manager.setLog(&log);
    manager.setVerbose(true);
    // A copy of the list of pointers, not a reference, which would only compare the list with
    // itself. Equal pointers afterwards show that the groups were kept and not deleted and built
    // again.
    const std::list<Group<Menu>*> before = manager.getGroups();

    // Assigning through a reference avoids the direct form manager = manager, which compilers may
    // warn about.
    GroupManager<Menu>& alias = manager;
    manager = alias;
    EXPECT_EQ(manager.getGroups(), before);
    EXPECT_EQ(namesOf(manager), (Names{{"m1", "m2"}, {"m2", "m3"}}));
    EXPECT_EQ(manager.getLog(), &log);
    EXPECT_TRUE(manager.isLogging());
}

TEST_F(ManagerTest, MoveLeavesTheSourceWithoutGroups) {
    relateAsTheDemonstration(manager);
    manager.setLog(&log);
    manager.setVerbose(true);
    // The pointers are noted before the move, so that equality afterwards proves that the groups
    // were handed over and not copied.
    const std::list<Group<Menu>*> before = manager.getGroups();

    GroupManager<Menu> moved(std::move(manager));
    EXPECT_EQ(moved.getGroups(), before);
    EXPECT_TRUE(manager.getGroups().empty());
    EXPECT_EQ(moved.getLog(), &log);
    EXPECT_TRUE(moved.isLogging());

    GroupManager<Menu> assigned;
    // Gives the target a group of its own before the move. {m5, m6} must not turn up next to the
    // groups taken over.
    assigned.join(pool["m5"], pool["m6"]);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.getGroups(), before);
    EXPECT_TRUE(moved.getGroups().empty());

    // Both sources stay usable.
    manager.join(pool["m4"], pool["m5"]);
    moved.join(pool["m6"], pool["m7"]);
    EXPECT_EQ(namesOf(manager), (Names{{"m4", "m5"}}));
    EXPECT_EQ(namesOf(moved), (Names{{"m6", "m7"}}));
    EXPECT_EQ(namesOf(assigned), (Names{{"m1", "m2"}, {"m2", "m3"}}));
}

// --- activateRelated: activation that does not depend on the order of the list ----------------

using lampElements::Lamp;

/// Six lamps, all on and unswitched, with one handle each.
class Lamps {
public:
    // The name and state methods are set on the class Member<Lamp>, not on one handle, so they
    // hold for all lamp handles and must be in place before the first name is read or lamp is
    // switched. Further Lamps objects set the same two methods again.
    Lamps() {
        Member<Lamp>::setNameMethod(&Lamp::name);
        Member<Lamp>::setStateMethod(&Lamp::turn);
        for (const char* name : {"copy", "edit", "paste", "read", "view", "spare"}) {
            lamps.emplace(name, std::make_unique<Lamp>(name));
        }
    }

    // Throws std::out_of_range for an unknown name instead of making a lamp, unlike Pool. The
    // handle is built from a bare pointer, so a Lamps object has to be declared before the
    // managers that use it in order to outlive them.
    Member<Lamp> operator[](const std::string& name) { return Member<Lamp>(lamps.at(name).get()); }

    // "<on|off><switches>" for each lamp in name order, such as "copy:on1".
    std::string states() const {
        std::string text;
        for (const auto& [name, lamp] : lamps) {
            // A space follows each entry, the last one too, which is why the expected strings end
            // with one. The map is sorted, so spare comes before view although the constructor
            // lists it last.
            text += name + ":" + (lamp->isLit() ? "on" : "off") + std::to_string(lamp->switchCount()) + " ";
        }
        return text;
    }

    // The global function is called with a leading :: because this member of the same name hides
    // it; without that the compiler would look no further than this class.
    void relate(GroupManager<Lamp>& manager, const std::vector<Relation>& relations) {
        for (const Relation& relation : relations) {
            ::relate(manager, relation.op, (*this)[relation.a], (*this)[relation.b]);
        }
    }

    const Lamp& at(const std::string& name) const { return *lamps.at(name); }
    Lamp& at(const std::string& name) { return *lamps.at(name); }

private:
    std::map<std::string, std::unique_ptr<Lamp>> lamps;
};

// copy is in the group of edit and in the group of read, in either order of the list.
const std::vector<Relation> kEditFirst{
    {'+', "edit", "paste"}, {'+', "read", "view"}, {'*', "copy", "edit"}, {'*', "copy", "read"}};
// Gives {copy, read, view}, {copy, edit, paste}, the reverse of the list above. Nobody relates
// spare in either, so it stands for an element in no group.
const std::vector<Relation> kReadFirst{
    {'+', "read", "view"}, {'+', "edit", "paste"}, {'*', "copy", "read"}, {'*', "copy", "edit"}};

TEST(RelatedActivation, SwitchesEachGroupedElementOnceWhateverTheListOrder) {
    struct Case {
        const char* name;
        const std::vector<Relation>* relations;
        const char* member;
        // "on1" means switched on exactly once. An implementation that goes through the groups one
        // by one would switch copy twice and show up here as on2 or off2, even where the final
        // state is right.
        std::string want;  // every lamp starts on, unswitched
    };
    const Case cases[] = {
        {"edit, its group first", &kEditFirst, "edit", "copy:on1 edit:on1 paste:on1 read:off1 spare:on0 view:off1 "},
        {"edit, its group last", &kReadFirst, "edit", "copy:on1 edit:on1 paste:on1 read:off1 spare:on0 view:off1 "},
        {"read, its group last", &kEditFirst, "read", "copy:on1 edit:off1 paste:off1 read:on1 spare:on0 view:on1 "},
        {"copy, in both groups", &kReadFirst, "copy", "copy:on1 edit:on1 paste:on1 read:on1 spare:on0 view:on1 "},
        {"spare, in no group", &kEditFirst, "spare", "copy:off1 edit:off1 paste:off1 read:off1 spare:on0 view:off1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New lamps for each case, because the switch counters only go up.
        Lamps fresh;
        GroupManager<Lamp> manager;
        fresh.relate(manager, *c.relations);
        std::ostringstream log;
        manager.setLog(&log);
        manager.setVerbose(true);
        manager.activateRelated(fresh[c.member]);
        EXPECT_EQ(fresh.states(), c.want);
        EXPECT_EQ(log.str(), std::string("GM ACTION: related activation of: ") + c.member + "\n");
    }
}

// activateExclusive keeps its own rule: the later group decides for an element in two.
TEST(RelatedActivation, ExclusiveActivationStillFollowsTheListOrder) {
    Lamps lamps;
    GroupManager<Lamp> manager;
    lamps.relate(manager, kEditFirst);
    // The group of edit goes on first and the group of read goes off second. copy is in both, so
    // it is switched twice and ends off, where activateRelated would leave it at on1.
    manager.activateExclusive(lamps["edit"]);
    EXPECT_FALSE(lamps.at("copy").isLit());
    EXPECT_EQ(lamps.at("copy").switchCount(), 2);
}

TEST(RelatedActivation, WithoutGroupsOnlyReports) {
    Lamps lamps;
    GroupManager<Lamp> manager;
    std::ostringstream log;
    manager.setLog(&log);
    manager.setVerbose(true);
    // edit stays at on0: the active member is not switched by itself, it is reached only through a
    // group that holds it.
    manager.activateRelated(lamps["edit"]);
    EXPECT_EQ(lamps.states(), "copy:on0 edit:on0 paste:on0 read:on0 spare:on0 view:on0 ");
    EXPECT_EQ(log.str(), "GM ACTION: related activation of: edit\n");
}

// A handle without element may stand in a group beside others: it is ordered first, and
// switching it does nothing.
TEST(RelatedActivation, AGroupHoldingANullHandle) {
    Lamps lamps;
    GroupManager<Lamp> manager;
    const Member<Lamp> none(nullptr);
    manager.join(lamps["edit"], lamps["paste"]);
    // Adds the handle to the group directly rather than through a relation. The group is {edit,
    // paste} at this point, the only one in the list.
    manager.getGroups().front()->add(none);
    manager.join(lamps["read"], lamps["view"]);
    // ASSERT rather than EXPECT, since the next line dereferences the first entry of the set.
    ASSERT_EQ(manager.getGroups().front()->size(), 3u);
    EXPECT_EQ(manager.getGroups().front()->begin()->get(), nullptr);
    // edit and paste go on, read and view go off, and the null handle is passed over. copy keeps
    // on0 because this test puts it in no group.
    manager.activateRelated(lamps["edit"]);
    EXPECT_EQ(lamps.states(), "copy:on0 edit:on1 paste:on1 read:off1 spare:on0 view:off1 ");
}

// --- several active members, handles without element, state methods that change the groups ---

TEST(RelatedActivation, SeveralMembersAtOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> members;
        std::string want;
        const char* logged;
    };
    // A group goes on when any listed member is in it. "paste and spare" equals paste alone, since
    // spare has no group; an empty list switches every grouped lamp off; and naming read twice
    // still switches each lamp once, though the log repeats the name.
    const Case cases[] = {
        {"edit and read", {"edit", "read"}, "copy:on1 edit:on1 paste:on1 read:on1 spare:on0 view:on1 ", "edit, read"},
        {"paste and spare",
         {"paste", "spare"},
         "copy:on1 edit:on1 paste:on1 read:off1 spare:on0 view:off1 ",
         "paste, spare"},
        {"one", {"view"}, "copy:on1 edit:off1 paste:off1 read:on1 spare:on0 view:on1 ", "view"},
        {"none", {}, "copy:off1 edit:off1 paste:off1 read:off1 spare:on0 view:off1 ", ""},
        {"the same twice",
         {"read", "read"},
         "copy:on1 edit:off1 paste:off1 read:on1 spare:on0 view:on1 ",
         "read, read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lamps fresh;
        GroupManager<Lamp> manager;
        fresh.relate(manager, kEditFirst);
        std::ostringstream log;
        manager.setLog(&log);
        manager.setVerbose(true);
        std::vector<Member<Lamp>> members;
        for (const std::string& name : c.members) {
            members.push_back(fresh[name]);
        }
        manager.activateRelated(members);
        EXPECT_EQ(fresh.states(), c.want);
        EXPECT_EQ(log.str(), std::string("GM ACTION: related activation of: ") + c.logged + "\n");
    }
}

// With one member the list form is the single form: same switches, same line.
TEST(RelatedActivation, TheListOfOneIsTheSingleForm) {
    // One member of two groups, one of a single group and one of none.
    for (const char* name : {"copy", "edit", "spare"}) {
        SCOPED_TRACE(name);
        Lamps single;
        // A second set of lamps, because running both forms on one set would add up their switches
        // and hide a difference.
        Lamps listed;
        GroupManager<Lamp> a;
        GroupManager<Lamp> b;
        single.relate(a, kReadFirst);
        listed.relate(b, kReadFirst);
        std::ostringstream logA;
        std::ostringstream logB;
        a.setLog(&logA);
        a.setVerbose(true);
        b.setLog(&logB);
        b.setVerbose(true);
        a.activateRelated(single[name]);
        // The vector type is written out to choose the list form; a bare braced handle could just
        // as well initialise a single Member.
        b.activateRelated(std::vector<Member<Lamp>>{listed[name]});
        EXPECT_EQ(single.states(), listed.states());
        EXPECT_EQ(logA.str(), logB.str());
    }
}

// A handle without element is logged with an empty name and matches no group of named members.
TEST(RelatedActivation, AHandleWithoutElementWithLoggingOn) {
    Lamps lamps;
    GroupManager<Lamp> manager;
    lamps.relate(manager, kEditFirst);
    std::ostringstream log;
    manager.setLog(&log);
    manager.setVerbose(true);
    const Member<Lamp> none(nullptr);
    // No group holds the null handle, so every group goes off. copy is switched twice here, being
    // in both groups, and the other grouped lamps once.
    manager.activateExclusive(none);
    manager.activateRelated(none);
    // The call before this one switched all five grouped lamps off once more. Here edit still
    // counts beside the null handle, so its group goes on and read and view go off. That makes
    // copy 2 + 1 + 1 = 4 switches and the others 1 + 1 + 1 = 3.
    manager.activateRelated(std::vector<Member<Lamp>>{lamps["edit"], none});
    // Forms a group without switching anything, so spare keeps on0. The null handle is reported
    // with an empty name before the operator.
    manager.join(none, lamps["spare"]);
    EXPECT_EQ(log.str(),
              "GM ACTION: exlusive activation of: \n"
              "GM ACTION: related activation of: \n"
              "GM ACTION: related activation of: edit, \n"
              "GM ACTION: <+>spare\n");
    EXPECT_EQ(lamps.states(), "copy:on4 edit:on3 paste:on3 read:off3 spare:on0 view:off3 ");
}

// A state method may rebuild the relations (a slot on a changed state, say): every switch was
// decided first, so the same calls are made in the same order and nothing freed is read.
TEST(RelatedActivation, AStateMethodThatRebuildsTheGroups) {
    using Activation = void (*)(GroupManager<Lamp>&, Lamps&);
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing and
        // receive the manager and the lamps as arguments.
        Activation activate;
        std::string want;
    };
    const Case cases[] = {
        {"exclusive", [](GroupManager<Lamp>& manager, Lamps& lamps) { manager.activateExclusive(lamps["edit"]); },
         "copy:off2 edit:on1 paste:on1 read:off1 spare:on0 view:off1 "},
        {"related", [](GroupManager<Lamp>& manager, Lamps& lamps) { manager.activateRelated(lamps["edit"]); },
         "copy:on1 edit:on1 paste:on1 read:off1 spare:on0 view:off1 "},
        {"related, several",
         [](GroupManager<Lamp>& manager, Lamps& lamps) {
             manager.activateRelated(std::vector<Member<Lamp>>{lamps["edit"], lamps["read"]});
         },
         "copy:on1 edit:on1 paste:on1 read:on1 spare:on0 view:on1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lamps lamps;
        GroupManager<Lamp> manager;
        lamps.relate(manager, kEditFirst);
        int rebuilds = 0;
        // spare is left out, since it is in no group and no activation here switches it.
        for (const char* name : {"copy", "edit", "paste", "read", "view"}) {
            // Rebuilds the groups in the opposite order during the activation. If the running call
            // went by the new list, exclusive activation of edit would end with copy on, as its
            // group now comes last; the expected off2 shows that the old order was kept. The
            // relations switch no lamp, so the hook does not call itself.
            lamps.at(name).onTurn = [&manager, &lamps, &rebuilds] {
                ++rebuilds;
                manager.reset();
                lamps.relate(manager, kReadFirst);
            };
        }
        c.activate(manager, lamps);
        EXPECT_EQ(lamps.states(), c.want);
        // Makes sure the hooks really ran; otherwise the expected states would also come out
        // without any rebuild and the test would prove nothing.
        EXPECT_GT(rebuilds, 0);
    }
}

}  // namespace
