// Group<T>, Belong<T> and RemoveGroup<T>, over Menu and a second element type.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <list>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "actionGroup/Group.h"
#include "actionGroup/Member.h"
#include "actionGroup/Menu.h"
#include "support/Elements.h"

// Outside the anonymous namespace: Member<T> needs its stream output, which no test calls.
namespace groupElements {

/// An element that records the order in which its kind is switched.
struct Recorder {
    explicit Recorder(std::string name) : label(std::move(name)) {}
    std::string name() const { return label; }
    void setOn(bool on) { switched().push_back(label + (on ? "+" : "-")); }
    friend std::ostream& operator<<(std::ostream& os, const Recorder& recorder) { return os << recorder.label; }
    static std::vector<std::string>& switched() {
        static std::vector<std::string> log;
        return log;
    }
    std::string label;
};

}  // namespace groupElements

namespace {

using groupElements::Recorder;
using quorvel::actionGroup::Belong;
using quorvel::actionGroup::Group;
using quorvel::actionGroup::Member;
using quorvel::actionGroup::Menu;
using quorvel::actionGroup::RemoveGroup;
using quorvel::test::Widget;

using quorvel::test::isOn;

bool isOn(const Widget& widget) { return widget.isEnabled(); }

/// The line that a group writes for one member, as Member and the element type print it.
std::string memberLine(const Menu*, const std::string& name, bool on) {
    return "Member[Menu(" + name + ")=<" + (on ? "true" : "false") + ">]\n";
}

std::string memberLine(const Widget*, const std::string& name, bool on) {
    return "Member[Widget<" + name + (on ? ":on" : ":off") + ">]\n";
}

template <typename T>
std::vector<std::string> namesOf(const Group<T>& group) {
    std::vector<std::string> names;
    for (const Member<T>& member : group) {
        names.push_back(member.getName());
    }
    return names;
}

template <typename T>
std::string printed(const Group<T>& group) {
    std::ostringstream os;
    group.print(os);
    return os.str();
}

template <typename T>
class GroupTest : public ::testing::Test {
protected:
    Member<T> make(const std::string& name, bool on = true) { return elements.make(name, on); }

    Group<T> groupOf(std::initializer_list<const char*> names) {
        Group<T> group;
        for (const char* name : names) {
            group.add(make(name));
        }
        return group;
    }

    std::string line(const std::string& name, bool on) const { return memberLine(static_cast<T*>(nullptr), name, on); }

    quorvel::test::Elements<T> elements;
};

using ElementTypes = ::testing::Types<Menu, Widget>;
/// Readable names for the typed tests.
struct ElementName {
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, Menu> ? "Menu" : "Widget";
    }
};
TYPED_TEST_SUITE(GroupTest, ElementTypes, ElementName);

TYPED_TEST(GroupTest, AddKeepsTheFirstHandleOfAName) {
    Group<TypeParam> group;
    const Member<TypeParam> first = this->make("m1");
    const Member<TypeParam> second = this->make("m1");
    group.add(first);
    group.add(second);
    ASSERT_EQ(group.size(), 1U);
    EXPECT_EQ(group.begin()->get(), first.get());
    EXPECT_TRUE(group.contains(second));
    EXPECT_FALSE(group.contains(this->make("m10")));
}

TYPED_TEST(GroupTest, RemoveIsByName) {
    Group<TypeParam> group = this->groupOf({"m1", "m2"});
    group.remove(this->make("m1"));
    EXPECT_EQ(namesOf(group), (std::vector<std::string>{"m2"}));
    EXPECT_FALSE(group.contains(this->make("m1")));
}

TYPED_TEST(GroupTest, RemoveOfAnAbsentMemberThrowsAndChangesNothing) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> members;
        const char* absent;
    };
    const Case cases[] = {
        {"empty group", {}, "m1"},
        {"other names", {"m1", "m2"}, "m3"},
        {"prefix of a name", {"m10"}, "m1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Group<TypeParam> group = this->groupOf(c.members);
        const Group<TypeParam> before = group;
        try {
            group.remove(this->make(c.absent));
            ADD_FAILURE() << "no error";
        } catch (const std::domain_error& error) {
            EXPECT_STREQ(error.what(), "#Error: Can not remove a member that does not exists!");
        }
        ASSERT_EQ(group.size(), before.size());
        EXPECT_TRUE(
            std::equal(group.begin(), group.end(), before.begin(),
                       [](const Member<TypeParam>& l, const Member<TypeParam>& r) { return l.get() == r.get(); }));
    }
}

TYPED_TEST(GroupTest, SetStateSwitchesEveryMemberAndPrintIsInNameOrder) {
    Group<TypeParam> group;
    const Member<TypeParam> m3 = this->make("m3", false);
    const Member<TypeParam> m1 = this->make("m1", false);
    group.add(m3);
    group.add(m1);

    group.setState(true);
    EXPECT_TRUE(isOn(*m1.get()));
    EXPECT_TRUE(isOn(*m3.get()));
    EXPECT_EQ(printed(group), "Group{\n" + this->line("m1", true) + this->line("m3", true) + "}\n");

    group.setState(false);
    EXPECT_EQ(printed(group), "Group{\n" + this->line("m1", false) + this->line("m3", false) + "}\n");
    ASSERT_EQ(group.size(), 2U);
    EXPECT_EQ(group.begin()->get(), m1.get());
    EXPECT_EQ(std::next(group.begin())->get(), m3.get());
}

TYPED_TEST(GroupTest, EmptyGroupPrintsTwoLines) {
    std::ostringstream os;
    os << "before|";
    Group<TypeParam>().print(os);
    EXPECT_EQ(os.str(), "before|Group{\n}\n");
}

TYPED_TEST(GroupTest, CopiesShareTheElements) {
    const Group<TypeParam> original = this->groupOf({"m1", "m2"});
    Group<TypeParam> copy = original;
    copy.setState(false);
    for (const Member<TypeParam>& member : original) {
        EXPECT_FALSE(isOn(*member.get()));
    }
    copy.remove(this->make("m1"));
    EXPECT_EQ(namesOf(original), (std::vector<std::string>{"m1", "m2"}));
}

TYPED_TEST(GroupTest, BelongFindsTheEarlierGroup) {
    Group<TypeParam> first = this->groupOf({"m1"});
    Group<TypeParam> second = this->groupOf({"m2", "m5"});
    Group<TypeParam> third = this->groupOf({"m5", "m6"});
    std::list<Group<TypeParam>*> groups{&first, &second, &third};
    const auto findGroup = [&groups](const Member<TypeParam>& member) {
        return std::find_if(groups.begin(), groups.end(),
                            std::bind(Belong<TypeParam>(), std::placeholders::_1, member));
    };

    EXPECT_TRUE(Belong<TypeParam>()(&third, this->make("m5")));
    EXPECT_FALSE(Belong<TypeParam>()(&first, this->make("m5")));
    ASSERT_NE(findGroup(this->make("m5")), groups.end());
    EXPECT_EQ(*findGroup(this->make("m5")), &second);
    EXPECT_EQ(*findGroup(this->make("m6")), &third);
    EXPECT_EQ(findGroup(this->make("m9")), groups.end());
}

// Prunes a list of groups made on the free store the way a collection does; the list owns
// whatever is left in it.
template <typename T>
class RemoveGroupTest : public GroupTest<T> {
protected:
    ~RemoveGroupTest() override {
        for (Group<T>* group : groups) {
            delete group;
        }
    }

    Group<T>* append(std::initializer_list<const char*> names) {
        groups.push_back(new Group<T>(this->groupOf(names)));
        return groups.back();
    }

    std::vector<bool> prune(const Member<T>& member) {
        std::vector<bool> answers;
        const auto predicate = std::bind(RemoveGroup<T>(), std::placeholders::_1, member);
        groups.erase(std::remove_if(groups.begin(), groups.end(),
                                    [&](Group<T>* group) {
                                        answers.push_back(predicate(group));
                                        return answers.back();
                                    }),
                     groups.end());
        return answers;
    }

    std::list<Group<T>*> groups;
};

TYPED_TEST_SUITE(RemoveGroupTest, ElementTypes, ElementName);

TYPED_TEST(RemoveGroupTest, DeletesTheGroupThatBecameEmpty) {
    this->append({"m5"});
    Group<TypeParam>* larger = this->append({"m4", "m5", "m6"});
    Group<TypeParam>* other = this->append({"m7"});

    // The emptied group is deleted by the predicate; LSan reports it should it stay behind.
    EXPECT_EQ(this->prune(this->make("m5")), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(this->groups, (std::list<Group<TypeParam>*>{larger, other}));
    EXPECT_EQ(namesOf(*larger), (std::vector<std::string>{"m4", "m6"}));
    EXPECT_EQ(namesOf(*other), (std::vector<std::string>{"m7"}));
}

TYPED_TEST(RemoveGroupTest, KeepsTheOrderOfTheGroupsLeft) {
    Group<TypeParam>* first = this->append({"m1", "m2"});
    this->append({"m2"});
    Group<TypeParam>* third = this->append({"m3"});
    this->append({"m2"});
    Group<TypeParam>* fifth = this->append({"m2", "m5"});

    EXPECT_EQ(this->prune(this->make("m2")), (std::vector<bool>{false, true, false, true, false}));
    EXPECT_EQ(this->groups, (std::list<Group<TypeParam>*>{first, third, fifth}));
    EXPECT_EQ(namesOf(*first), (std::vector<std::string>{"m1"}));
    EXPECT_EQ(namesOf(*fifth), (std::vector<std::string>{"m5"}));

    EXPECT_EQ(this->prune(this->make("m9")), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(this->groups.size(), 3U);
}

TEST(GroupSetState, VisitsMembersInNameOrderAndSkipsNullElements) {
    Member<Recorder>::setNameMethod(&Recorder::name);
    Member<Recorder>::setStateMethod(&Recorder::setOn);
    Recorder::switched().clear();
    Recorder m2("m2");
    Recorder m10("m10");
    Recorder m1("m1");
    Group<Recorder> group;
    for (Recorder* element : {&m2, &m10, &m1}) {
        group.add(Member<Recorder>(element));
    }
    // A handle without element sorts before every other one.
    group.add(Member<Recorder>(nullptr));
    ASSERT_EQ(group.size(), 4U);
    EXPECT_EQ(group.begin()->get(), nullptr);

    group.setState(true);
    group.setState(false);
    EXPECT_EQ(Recorder::switched(), (std::vector<std::string>{"m1+", "m10+", "m2+", "m1-", "m10-", "m2-"}));
    EXPECT_EQ(group.size(), 4U);
}

TEST(GroupPrint, MenusPrintAsTheirOwnForm) {
    quorvel::test::Elements<Menu> menus;
    Group<Menu> group;
    group.add(menus.make("m2", false));
    group.add(menus.make("m1", true));
    EXPECT_EQ(printed(group), "Group{\nMember[Menu(m1)=<true>]\nMember[Menu(m2)=<false>]\n}\n");
}

}  // namespace
