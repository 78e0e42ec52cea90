// Member<T>: registration check, null elements, identity and order by name, shared elements.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/Member.h"
#include "actionGroup/Menu.h"
#include "actionGroup/OwnedElements.h"
#include "support/Elements.h"

// Outside the anonymous namespace: the static_assert of Member<T> needs their stream output,
// which no test calls for Unregistered.
namespace memberElements {

/// An element that records every name asked of it and every state switch.
struct Probe {
    explicit Probe(std::string name) : label(std::move(name)) {}
    // Const, yet it records: the list is a function static shared by all probes, not a field of
    // this one. What is recorded is the label at the time of the call.
    std::string name() const {
        asked().push_back(label);
        return label;
    }
    void setOn(bool value) {
        switches().push_back(value);
        on = value;
    }
    // Reads label directly and not through name(), so printing a probe leaves the list of asked
    // names unchanged.
    friend std::ostream& operator<<(std::ostream& os, const Probe& probe) {
        return os << "Probe(" << probe.label << ")";
    }

    // One list for the whole process, filled across probes in call order. It outlives a test, so
    // whoever compares it has to clear it first, as the MemberTest constructor does.
    static std::vector<std::string>& asked() {
        static std::vector<std::string> names;
        return names;
    }
    static std::vector<bool>& switches() {
        static std::vector<bool> values;
        return values;
    }

    std::string label;
    bool on = false;
};

/// An element type whose methods are never registered.
struct Unregistered {
    std::string name() const { return "u"; }
    void setOn(bool) {}
    friend std::ostream& operator<<(std::ostream& os, const Unregistered&) { return os << "U"; }
};

/// An element that keeps its name and hands it out by reference.
struct Named {
    explicit Named(std::string name) : label(std::move(name)) {}
    const std::string& name() const { return label; }
    // The prefix tells which registered method gave a name: "copy:a" came from here, "a" from
    // name().
    std::string copy() const { return "copy:" + label; }
    void setOn(bool value) { on = value; }
    friend std::ostream& operator<<(std::ostream& os, const Named& named) { return os << named.label; }

    std::string label;
    bool on = false;
};

}  // namespace memberElements

namespace memberElements {

// An element type of the registration-once test alone: its two name methods are of the two forms
// a name method may take.
class Twice {
public:
    std::string first() const { return "first"; }
    const std::string& second() const { return secondName; }
    void set(bool) {}
    friend std::ostream& operator<<(std::ostream& os, const Twice&) { return os << "Twice"; }

private:
    std::string secondName = "second";
};

}  // namespace memberElements

namespace {

using memberElements::Probe;
using memberElements::Twice;
using memberElements::Unregistered;
using quorvel::actionGroup::Member;
using quorvel::actionGroup::Menu;

// Makes a handle, drops it again and reports how the constructor ended: the message of a
// std::domain_error, or "no error". An exception of another type passes through to the calling
// test.
std::string constructionError(Menu* menu) {
    try {
        Member<Menu> member(menu);
    } catch (const std::domain_error& error) {
        return error.what();
    }
    return "no error";
}

std::string printed(const Member<Menu>& member) {
    std::ostringstream os;
    os << member;
    return os.str();
}

// Prints the element itself, without the brackets that the handle's own output adds. It
// dereferences get(), so a null handle must not be passed.
std::string printedElement(const Member<Menu>& member) {
    std::ostringstream os;
    os << *member.get();
    return os.str();
}

// Holds as long as nothing in the executable registers methods for Unregistered, since a
// registration belongs to the element type and stays until it is replaced.
TEST(MemberRegistration, NothingRegisteredAtStart) {
    Unregistered element;
    EXPECT_FALSE(Member<Unregistered>::methodsSet());
    try {
        Member<Unregistered> member(&element);
        ADD_FAILURE() << "a member was made without registration";
    } catch (const std::domain_error& error) {
        EXPECT_STREQ(error.what(), "#Error: Set 'name' and 'state' methods first!");
    }
}

// The setters replace without any check, so nullptr takes a registration back; every test
// here leaves Menu registered again for the tests that follow in the same process.
class MenuRegistration : public ::testing::Test {
protected:
    void TearDown() override { quorvel::test::registerMenu(); }
};

TEST_F(MenuRegistration, BothMethodsAreNeeded) {
    struct Case {
        const char* name;
        bool nameMethod;
        bool stateMethod;
    };
    const Case cases[] = {
        {"neither method", false, false},
        {"only the name method", true, false},
        {"only the state method", false, true},
    };
    Menu menu("m0", "no action", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The conditional has the type of &Menu::getName, so nullptr becomes a null member pointer
        // of that type. Both setters run in each row, which keeps a row independent of what the
        // previous one left.
        Member<Menu>::setNameMethod(c.nameMethod ? &Menu::getName : nullptr);
        Member<Menu>::setStateMethod(c.stateMethod ? &Menu::setState : nullptr);
        EXPECT_FALSE(Member<Menu>::methodsSet());
        EXPECT_EQ(constructionError(&menu), "#Error: Set 'name' and 'state' methods first!");
        // A null element gets the same error: the registration check applies before a null pointer
        // would be accepted.
        EXPECT_EQ(constructionError(nullptr), "#Error: Set 'name' and 'state' methods first!");
    }
    quorvel::test::registerMenu();
    EXPECT_TRUE(Member<Menu>::methodsSet());
    EXPECT_EQ(constructionError(&menu), "no error");
}

TEST_F(MenuRegistration, CopyingChecksNothing) {
    Menu menu("m0", "no action", true);
    quorvel::test::registerMenu();
    const Member<Menu> original(&menu);
    Member<Menu> assigned(nullptr);
    // The order matters: both handles above were made while Menu was registered, and making one
    // from a pointer would throw from here on. Copying and assigning below still work, so they do
    // not repeat the check.
    Member<Menu>::setNameMethod(nullptr);
    const Member<Menu> copy(original);
    assigned = original;
    EXPECT_EQ(copy.get(), &menu);
    EXPECT_EQ(assigned.get(), &menu);
}

// Registers Probe and empties its two records before each test, because registration and records
// are static and carry over from one test to the next in the same process.
class MemberTest : public ::testing::Test {
protected:
    MemberTest() {
        Member<Probe>::setNameMethod(&Probe::name);
        Member<Probe>::setStateMethod(&Probe::setOn);
        Probe::asked().clear();
        Probe::switches().clear();
    }
    quorvel::test::Elements<Menu> menus;
};

TEST_F(MemberTest, NullElementIsAccepted) {
    const Member<Menu> none(nullptr);
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(none.setState(true).get(), nullptr);
    EXPECT_TRUE(none < menus.make("m0"));
    // An element with an empty name still comes after a null handle, so null is a case of its own
    // and not treated as the name "".
    EXPECT_TRUE(none < menus.make(""));
}

TEST_F(MemberTest, NullElementIsNeitherSwitchedNorAskedItsName) {
    Probe probe("p");
    const Member<Probe> none(nullptr);
    const Member<Probe> some(&probe);
    EXPECT_EQ(none.setState(true).get(), nullptr);
    EXPECT_TRUE(Probe::switches().empty());
    // The null check has to decide the order by itself here: had either name been asked, the list
    // checked next would hold "p".
    EXPECT_TRUE(none < some);
    EXPECT_TRUE(Probe::asked().empty());
}

// Null handles on either side: before every element, equal among themselves, no name asked, so
// that the comparisons stay a strict weak ordering a std::set can hold.
TEST_F(MemberTest, NullHandlesOrderFirstOnEitherSideWithoutAskingNames) {
    Probe probe("p");
    const Member<Probe> none(nullptr);
    const Member<Probe> other(nullptr);
    const Member<Probe> some(&probe);
    // The fields left and right are references, so the handles above must outlive the table. The
    // row that compares a handle with itself checks that nothing is less than itself.
    struct Case {
        const char* name;
        const Member<Probe>& left;
        const Member<Probe>& right;
        bool less;
        bool equal;
    };
    const Case cases[] = {
        {"null, element", none, some, true, false},
        {"element, null", some, none, false, false},
        {"null, null", none, other, false, true},
        {"null, itself", none, none, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left < c.right, c.less);
        EXPECT_EQ(c.left == c.right, c.equal);
        EXPECT_EQ(c.left != c.right, !c.equal);
    }
    EXPECT_TRUE(Probe::asked().empty());
}

TEST_F(MemberTest, ASetHoldsOneNullHandleBeforeTheElements) {
    Probe a("a");
    Probe b("b");
    std::set<Member<Probe>> members{Member<Probe>(&b), Member<Probe>(nullptr), Member<Probe>(&a),
                                    Member<Probe>(nullptr)};
    // Four handles go in and three stay, since two null handles are equivalent. The assertion
    // stops the test here, because the iterator steps below need three elements.
    ASSERT_EQ(members.size(), 3u);
    auto it = members.begin();
    EXPECT_EQ((it++)->get(), nullptr);
    EXPECT_EQ((it++)->get(), &a);
    EXPECT_EQ(it->get(), &b);
    EXPECT_EQ(members.count(Member<Probe>(nullptr)), 1u);
    EXPECT_EQ(members.erase(Member<Probe>(nullptr)), 1u);
}

TEST_F(MemberTest, SetStateSwitchesTheElementAndReturnsACopy) {
    Probe probe("p");
    const Member<Probe> member(&probe);
    const Member<Probe> returned = member.setState(true);
    EXPECT_EQ(returned.get(), &probe);
    EXPECT_TRUE(probe.on);
    member.setState(false);
    EXPECT_FALSE(probe.on);
    EXPECT_EQ(Probe::switches(), (std::vector<bool>{true, false}));
}

TEST_F(MemberTest, ComparisonsOrderNamesAsUnsignedBytes) {
    struct Case {
        const char* name;
        std::string left;
        std::string right;
        bool less;
        bool equal;
    };
    // Names compare byte by byte: "m10" comes before "m2" because '1' is below '2' at the second
    // place, whatever the numbers say. The byte 0xc3 is 195 and so follows 'z', which is 122;
    // taken as a signed char it would be -61 and come first.
    const Case cases[] = {
        {"m1 before m10", "m1", "m10", true, false},
        {"m10 before m2", "m10", "m2", true, false},
        {"m2 after m10", "m2", "m10", false, false},
        {"proper prefix first", "", "m0", true, false},
        {"equal names", "m1", "m1", false, true},
        {"upper case first", "M1", "m1", true, false},
        {"bytes above 127 after ASCII", "z", "\xc3\xa9", true, false},
        {"bytes above 127 after ASCII, reversed", "\xc3\xa9", "z", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Member<Menu> left = menus.make(c.left);
        const Member<Menu> right = menus.make(c.right);
        EXPECT_EQ(left < right, c.less);
        EXPECT_EQ(left == right, c.equal);
        EXPECT_EQ(left != right, !c.equal);
    }
}

TEST_F(MemberTest, SetIteratesInNameOrder) {
    std::set<Member<Menu>> members;
    for (const char* name : {"m2", "m10", "m0", "m1"}) {
        members.insert(menus.make(name));
    }
    std::vector<std::string> names;
    for (const Member<Menu>& member : members) {
        names.push_back(member.getName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"m0", "m1", "m10", "m2"}));
}

TEST_F(MemberTest, EqualNamesAreOneMember) {
    const Member<Menu> first = menus.make("m3", true);
    const Member<Menu> second = menus.make("m3", false);
    ASSERT_NE(first.get(), second.get());
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first != second);
    EXPECT_FALSE(first < second);
    EXPECT_FALSE(second < first);

    std::set<Member<Menu>> members;
    members.insert(first);
    // Equivalent to the handle already in the set, so the insertion does nothing, and looking up
    // second later finds the handle to the first element.
    members.insert(second);
    ASSERT_EQ(members.size(), 1U);
    EXPECT_EQ(members.begin()->get(), first.get());
    ASSERT_NE(members.find(second), members.end());
    EXPECT_EQ(members.find(second)->get(), first.get());
}

TEST_F(MemberTest, CopiesShareTheElement) {
    Menu menu("m0", "no action", true);
    {
        const Member<Menu> original(&menu);
        const Member<Menu> copy(original);
        Member<Menu> assigned = menus.make("other");
        assigned = copy;
        Member<Menu>& alias = assigned;
        assigned = alias;
        for (const Member<Menu>* member : std::vector<const Member<Menu>*>{&original, &copy, &assigned}) {
            EXPECT_EQ(member->get(), &menu);
            EXPECT_TRUE(*member == original);
        }
        // One handle switches the shared element, and the other two show the new state because
        // they hold the same pointer rather than a copy of the menu.
        copy.setState(false);
        EXPECT_EQ(printedElement(assigned), "Menu(m0)=<false>");
        EXPECT_EQ(printedElement(original), "Menu(m0)=<false>");
    }
    // Every handle is gone; the menu is still there and still usable.
    menu.setState(true);
    std::ostringstream os;
    os << menu;
    EXPECT_EQ(os.str(), "Menu(m0)=<true>");
}

TEST_F(MemberTest, PrintsTheElementInBrackets) {
    const Member<Menu> member = menus.make("m0", true);
    EXPECT_EQ(printed(member), "Member[Menu(m0)=<true>]");
    member.setState(false);
    // The text is built from the element at the time of printing, so the new state shows. Handles
    // printed in a row follow each other with no separator or line end.
    EXPECT_EQ(printed(member), "Member[Menu(m0)=<false>]");
    std::ostringstream os;
    os << member << member;
    EXPECT_EQ(os.str(), "Member[Menu(m0)=<false>]Member[Menu(m0)=<false>]");
}

TEST_F(MemberTest, PrintsAnyElementTypeThroughItsOwnOutput) {
    Probe probe("p");
    std::ostringstream os;
    os << Member<Probe>(&probe);
    EXPECT_EQ(os.str(), "Member[Probe(p)]");
}

TEST_F(MemberTest, EveryComparisonAsksBothNamesRightFirst) {
    Probe leftProbe("left");
    Probe rightProbe("right");
    const Member<Probe> left(&leftProbe);
    const Member<Probe> right(&rightProbe);
    struct Case {
        const char* name;
        bool (*compare)(const Member<Probe>&, const Member<Probe>&);
        bool want;
    };
    const Case cases[] = {
        {"==", [](const Member<Probe>& l, const Member<Probe>& r) { return l == r; }, false},
        {"!=", [](const Member<Probe>& l, const Member<Probe>& r) { return l != r; }, true},
        {"<", [](const Member<Probe>& l, const Member<Probe>& r) { return l < r; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe::asked().clear();
        EXPECT_EQ(c.compare(left, right), c.want);
        EXPECT_EQ(c.compare(left, right), c.want);
        // Two comparisons of two names give four entries. A name kept from the first comparison
        // would shorten the list, and the order shows the right side asked before the left.
        EXPECT_EQ(Probe::asked(), (std::vector<std::string>{"right", "left", "right", "left"}));
    }
}

TEST_F(MemberTest, RenamingIsSeenAtOnce) {
    Probe first("a");
    Probe second("b");
    const Member<Probe> left(&first);
    const Member<Probe> right(&second);
    EXPECT_TRUE(left < right);
    first.label = "c";
    EXPECT_FALSE(left < right);
    second.label = "c";
    EXPECT_TRUE(left == right);
}

// answersName asks the name afresh each time, once, and a handle without element answers none.
TEST_F(MemberTest, AnswersNameAsksTheNameAfresh) {
    Probe probe("a");
    const Member<Probe> member(&probe);
    Probe::asked().clear();
    EXPECT_TRUE(member.answersName("a"));
    EXPECT_FALSE(member.answersName("b"));
    probe.label = "b";
    EXPECT_TRUE(member.answersName("b"));
    // The entries are the labels at the time of asking, not the arguments: the question about "b"
    // that was answered false is the second "a".
    EXPECT_EQ(Probe::asked(), (std::vector<std::string>{"a", "a", "b"}));
    // An empty argument does not match a null handle either, and the count stays at three because
    // no element is there to ask.
    EXPECT_FALSE(Member<Probe>(nullptr).answersName(""));
    EXPECT_EQ(Probe::asked().size(), 3u);
}

// A name method returning a reference is accepted beside the by-value form; the later
// registration of either form replaces the earlier one.
TEST(MemberNameByReference, NamesComparesAndOrdersAsTheByValueForm) {
    using memberElements::Named;
    Member<Named>::setStateMethod(&Named::setOn);
    Member<Named>::setNameMethod(&Named::name);
    ASSERT_TRUE(Member<Named>::methodsSet());
    Named b("b");
    Named a("a");
    Named alsoA("a");
    const Member<Named> mb(&b);
    const Member<Named> ma(&a);
    const Member<Named> mAlsoA(&alsoA);
    EXPECT_EQ(ma.getName(), "a");
    EXPECT_TRUE(ma < mb);
    EXPECT_FALSE(mb < ma);
    EXPECT_TRUE(ma == mAlsoA);
    EXPECT_TRUE(ma != mb);
    const std::set<Member<Named>> ordered{mb, ma, mAlsoA};
    ASSERT_EQ(ordered.size(), 2u);
    EXPECT_EQ(ordered.begin()->get(), &a);
    // The set above still holds a handle to b, whose place was chosen by the old name, so its
    // order no longer fits the names. It must not be searched after this line.
    b.label = "0";  // a renamed element is seen at once
    EXPECT_TRUE(mb < ma);
    EXPECT_TRUE(mb.answersName("0"));
    EXPECT_FALSE(mb.answersName("b"));

    Member<Named>::setNameMethod(&Named::copy);
    // ma was made before this registration and yet answers through the new method: the method is
    // looked up at the call, not stored in the handle.
    EXPECT_EQ(ma.getName(), "copy:a");
    Member<Named>::setNameMethod(&Named::name);
    EXPECT_EQ(ma.getName(), "a");
}

// An element type registers itself when made, in whatever thread; the first registration of the
// type is the one that holds, even where a later one names a method of another form.
TEST(MemberRegistration, RegisteringOnceKeepsTheFirstMethods) {
    // True only before the first registration of Twice, which is why no other test may use that
    // type.
    EXPECT_FALSE(Member<Twice>::methodsSet());
    Twice element;
    quorvel::actionGroup::registerMethodsOnce<Twice>(&Twice::first, &Twice::set);
    ASSERT_TRUE(Member<Twice>::methodsSet());
    EXPECT_EQ(Member<Twice>(&element).getName(), "first");
    // This call changes nothing: a name of "second" below would mean it had replaced the first
    // registration, as setNameMethod does.
    quorvel::actionGroup::registerMethodsOnce<Twice>(&Twice::second, &Twice::set);
    EXPECT_EQ(Member<Twice>(&element).getName(), "first");
}

}  // namespace
