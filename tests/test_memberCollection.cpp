// MemberCollection<T>: numbering, adding, finding, removing, snapshots, printing and copying.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ios>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "actionGroup/MemberCollection.h"
#include "actionGroup/Menu.h"
#include "actionGroup/OwnedElements.h"
#include "support/Elements.h"

namespace {

using quorvel::actionGroup::Diagnostic;
using quorvel::actionGroup::DiagnosticSink;
using quorvel::actionGroup::Member;
using quorvel::actionGroup::MemberCollection;
using quorvel::actionGroup::Menu;
using quorvel::test::Elements;

using Names = std::vector<std::string>;

// An element type used by the numbering test alone: the counter is kept per instantiation, so
// the first collection of this type is the first of the executable whatever order tests run in.
class Counted {
public:
    std::string name() const { return "counted"; }
    void set(bool) {}
    friend std::ostream& operator<<(std::ostream& os, const Counted&) { return os << "Counted"; }
};

// The number that a collection's printed block announces.
template <typename T>
int printedId(MemberCollection<T>& collection) {
    std::ostringstream out;
    collection.print(out);
    const std::string text = out.str();
    const std::string opening = "\nMCOLLECTION ID(";
    const std::size_t at = text.find(opening);
    if (at == std::string::npos) {
        return -1;
    }
    // stoi stops at the first character that is no digit: from "3) START [[" it reads 3.
    return std::stoi(text.substr(at + opening.size()));
}

// Lists the names in map order and checks on the way that each key still equals the name its
// handle answers now.
Names memberNames(MemberCollection<Menu>& collection) {
    Names names;
    for (const auto& entry : collection.getMemberMap()) {
        EXPECT_EQ(entry.first, entry.second.getName());
        names.push_back(entry.first);
    }
    return names;
}

// Keeps the manager's order of groups and the order of members inside a group, so a comparison
// with the result checks both orders too.
std::vector<Names> groupNames(MemberCollection<Menu>& collection) {
    std::vector<Names> groups;
    for (const auto* group : collection.getGroupManager().getGroups()) {
        Names names;
        for (const auto& member : *group) {
            names.push_back(member.getName());
        }
        groups.push_back(names);
    }
    return groups;
}

std::string shown(const Member<Menu>& member) {
    std::ostringstream out;
    out << *member.get();
    return out.str();
}

// The message of the std::domain_error that `action` throws; "" when it throws none.
std::string domainErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::domain_error& error) {
        return error.what();
    }
    return "";
}

TEST(MemberCollectionNumbering, FirstIsOneCopiesTakeTheNextAndAssignmentKeepsNumbers) {
    MemberCollection<Counted> first;
    EXPECT_EQ(printedId(first), 1);
    MemberCollection<Counted> copy(first);
    EXPECT_EQ(printedId(copy), 2);
    MemberCollection<Counted> third;
    EXPECT_EQ(printedId(third), 3);

    // Assignment copies contents but takes no number: copy stays 2, first stays 1, and the next
    // new collection gets 4.
    copy = first;
    EXPECT_EQ(printedId(copy), 2);
    first = third;
    EXPECT_EQ(printedId(first), 1);
    MemberCollection<Counted> fourth;
    EXPECT_EQ(printedId(fourth), 4) << "numbers are never reused";
}

TEST(MemberCollectionNumbering, NumbersFollowEachOtherForMenusToo) {
    MemberCollection<Menu> before;
    MemberCollection<Menu> copy(before);
    MemberCollection<Menu> after;
    // Only differences are checked, because other tests may have made Menu collections before and
    // the first number here is not known.
    EXPECT_EQ(copy.getId(), before.getId() + 1);
    EXPECT_EQ(after.getId(), before.getId() + 2);
    EXPECT_EQ(printedId(copy), copy.getId());
}

// A collection with its own log stream and reporting on.
class LoggedCollection : public testing::Test {
protected:
    LoggedCollection() {
        collection.setLog(&log);
        collection.setVerbose(true);
    }

    std::string line(const std::string& text) const {
        return "MC: ID(" + std::to_string(collection.getId()) + ") " + text + "\n";
    }

    // The text with every "@" replaced by the collection's number.
    std::string withId(std::string text) const {
        const std::string id = std::to_string(collection.getId());
        // The search goes on behind the inserted digits. With number 12, "ID(@) START" becomes
        // "ID(12) START".
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + id.size())) {
            text.replace(at, 1, id);
        }
        return text;
    }

    Elements<Menu> elements;
    std::ostringstream log;
    // Declared last and so destroyed first, while the log stream and the elements it refers to
    // still exist.
    MemberCollection<Menu> collection;
};

TEST_F(LoggedCollection, EmptyCollectionPrintsItsBlock) {
    std::ostringstream out;
    // The bar marks where the output ends, so the expected text also fixes the line end after the
    // closing row.
    out << collection << "|";

    EXPECT_EQ(out.str(), withId(R"(
<<************************************
MCOLLECTION ID(@) START [[

Members (0) :
<<--------------
--------------->>


GroupManager (0)
<<--------------
--------------->>

]] MCOLLECTION END
*************************************>>
|)"));
}

TEST_F(LoggedCollection, PrintListsMembersInNameOrderThenTheGroups) {
    std::vector<Member<Menu>> menus;
    for (int i = 0; i <= 10; ++i) {
        // The elements whose number divides by 3 start switched off: m0, m3, m6 and m9.
        menus.push_back(elements.make("m" + std::to_string(i), i % 3 != 0));
    }
    // Added out of order, so that only the map's order can give the listing below.
    for (auto it = menus.rbegin(); it != menus.rend(); ++it) {
        collection.add(*it);
    }
    collection.getGroupManager().join(menus[1], menus[2]);
    collection.getGroupManager().join(menus[10], menus[3]);
    log.str("");

    std::ostringstream out;
    collection.print(out);

    EXPECT_EQ(out.str(), withId(R"(
<<************************************
MCOLLECTION ID(@) START [[

Members (11) :
<<--------------
Member[Menu(m0)=<false>]
Member[Menu(m1)=<true>]
Member[Menu(m10)=<true>]
Member[Menu(m2)=<true>]
Member[Menu(m3)=<false>]
Member[Menu(m4)=<true>]
Member[Menu(m5)=<true>]
Member[Menu(m6)=<false>]
Member[Menu(m7)=<true>]
Member[Menu(m8)=<true>]
Member[Menu(m9)=<false>]
--------------->>


GroupManager (2)
<<--------------
1 - Group{
Member[Menu(m1)=<true>]
Member[Menu(m2)=<true>]
}
2 - Group{
Member[Menu(m10)=<true>]
Member[Menu(m3)=<false>]
}
--------------->>

]] MCOLLECTION END
*************************************>>
)"));
    // print takes a snapshot and gives it back, so it leaves these two reports even though the
    // block itself goes to another stream. The texts are compared letter by letter, spelling
    // included.
    EXPECT_EQ(log.str(),
              line("Returing a vector - do NOT forget to delete it!") + line("Deleting a previously returned vector!"));
}

TEST_F(LoggedCollection, PrintLogsTheSnapshotBeforeTheBlockAndTheGiveBackAfterTheMembers) {
    collection.add(elements.make("m1"));
    log.str("");

    // Printed into its own log, the two report lines show where they fall in the block.
    collection.print(log);

    EXPECT_EQ(log.str(), withId(R"(MC: ID(@) Returing a vector - do NOT forget to delete it!

<<************************************
MCOLLECTION ID(@) START [[

Members (1) :
<<--------------
Member[Menu(m1)=<true>]
--------------->>
MC: ID(@) Deleting a previously returned vector!


GroupManager (0)
<<--------------
--------------->>

]] MCOLLECTION END
*************************************>>
)"));
}

TEST_F(LoggedCollection, AddStoresACopyUnderTheNameAndReports) {
    const Member<Menu> m1 = elements.make("m1");
    const auto result = collection.add(m1);

    EXPECT_TRUE(result.second);
    // add answers in the manner of std::map::insert: an iterator to the stored entry, then whether
    // it was new. The equal pointers show that the handle was copied and the element was not.
    EXPECT_EQ(result.first->first, "m1");
    EXPECT_EQ(result.first->second.get(), m1.get());
    EXPECT_EQ(collection.find("m1").get(), m1.get());
    EXPECT_EQ(log.str(), line("Adding m1"));
    EXPECT_TRUE(collection.getGroupManager().getGroups().empty());
}

TEST_F(LoggedCollection, FailingOperationsLeaveTheCollectionAsItWas) {
    const Member<Menu> m1 = elements.make("m1");
    const Member<Menu> m2 = elements.make("m2");
    const Member<Menu> m3 = elements.make("m3");
    collection.add(m1);
    collection.add(m2);
    collection.add(m3);
    collection.getGroupManager().join(m1, m2);
    // Another element of the same name. Were it to replace the stored handle, the pointer check at
    // the end of the loop would show it.
    const Member<Menu> otherM1 = elements.make("m1");
    const Member<Menu> m9 = elements.make("m9");

    struct Case {
        const char* name;
        std::function<void()> action;
        std::string message;
        std::string logged;
    };
    // add and remove write their report before they check, so the log has a line even when they
    // throw; find writes none. The lambdas run later, in the loop, each after the log has been
    // emptied.
    const Case cases[] = {
        {"add of a present name", [&] { collection.add(otherM1); }, "#Error: Already member in collection!",
         line("Adding m1")},
        {"remove of a missing name", [&] { collection.remove(m9); }, "#Error: Member not found in collection!",
         line("Removing m9")},
        {"find of a missing name", [&] { collection.find("m9"); }, "#Error: Member not found in collection!", ""},
        {"find is case-sensitive", [&] { collection.find("M1"); }, "#Error: Member not found in collection!", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.str("");
        EXPECT_EQ(domainErrorOf(c.action), c.message);
        EXPECT_EQ(log.str(), c.logged);
        EXPECT_EQ(memberNames(collection), (Names{"m1", "m2", "m3"}));
        EXPECT_EQ(groupNames(collection), (std::vector<Names>{{"m1", "m2"}}));
        EXPECT_EQ(collection.find("m1").get(), m1.get()) << "the stored handle stays";
    }
}

// Groups [{m2, m3}, {m1}, {m2, m4, m5}] over members m1..m6; m6 is in no group.
class CollectionWithGroups : public LoggedCollection {
protected:
    CollectionWithGroups() {
        for (int i = 1; i <= 6; ++i) {
            m.push_back(elements.make("m" + std::to_string(i)));
            collection.add(m.back());
        }
        auto& manager = collection.getGroupManager();
        // Indices are one below the names, so m[0] is m1. The first join makes {m2, m3}, separate
        // gives m1 a group of its own, the second join makes {m4, m5}, and include puts m2 into
        // the group of m4, which becomes {m2, m4, m5}.
        manager.join(m[1], m[2]);
        manager.separate(m[0], m[0]);
        manager.join(m[3], m[4]);
        manager.include(m[1], m[3]);
        log.str("");
    }

    std::vector<Member<Menu>> m;
};

TEST_F(CollectionWithGroups, RemovingAMemberPrunesItsGroups) {
    ASSERT_EQ(groupNames(collection), (std::vector<Names>{{"m2", "m3"}, {"m1"}, {"m2", "m4", "m5"}}));

    struct Case {
        const char* name;
        std::string removed;
        Names members;
        std::vector<Names> groups;
    };
    const Case cases[] = {
        {"alone in its group: the group goes",
         "m1",
         {"m2", "m3", "m4", "m5", "m6"},
         {{"m2", "m3"}, {"m2", "m4", "m5"}}},
        {"in two shared groups: leaves each, the groups stay",
         "m2",
         {"m1", "m3", "m4", "m5", "m6"},
         {{"m3"}, {"m1"}, {"m4", "m5"}}},
        {"in one shared group", "m3", {"m1", "m2", "m4", "m5", "m6"}, {{"m2"}, {"m1"}, {"m2", "m4", "m5"}}},
        {"in no group: groups untouched",
         "m6",
         {"m1", "m2", "m3", "m4", "m5"},
         {{"m2", "m3"}, {"m1"}, {"m2", "m4", "m5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row, so one removal does not affect the next. The copy writes to
        // the same log, under its own number.
        MemberCollection<Menu> subject(collection);
        log.str("");
        // Another element answering the same name: only the name counts.
        subject.remove(elements.make(c.removed));
        EXPECT_EQ(memberNames(subject), c.members);
        EXPECT_EQ(groupNames(subject), c.groups);
        EXPECT_EQ(log.str(), "MC: ID(" + std::to_string(subject.getId()) + ") Removing " + c.removed + "\n");
    }
}

// The member to remove given as the very handle the collection stores, or one a group holds:
// removal erases those handles on its way, and must end as a removal by name does.
TEST_F(CollectionWithGroups, RemovingByAHandleTheCollectionHolds) {
    for (const char* name : {"m1", "m2", "m3", "m4", "m6"}) {
        MemberCollection<Menu> byName(collection);
        // The reference result: here the argument is a handle outside the collection, which the
        // removal cannot touch.
        byName.remove(elements.make(name));
        for (const bool fromGroup : {false, true}) {
            SCOPED_TRACE(std::string(name) + (fromGroup ? ", handle held by a group" : ", handle of the map"));
            MemberCollection<Menu> subject(collection);
            const Member<Menu>* held = subject.tryFind(name);
            for (const auto* group : subject.getGroupManager().getGroups()) {
                // In the group run, held moves from the map's handle to the one in the first group
                // that has the name: for m2 that is {m2, m3}. m6 is in no group, so both its runs
                // use the map's handle.
                const auto found = group->find(*held);
                if (fromGroup && found != group->end()) {
                    held = &*found;
                    break;
                }
            }
            // held points into storage that this call erases, so it must not be read afterwards;
            // the checks below use the two collections instead.
            subject.remove(*held);
            EXPECT_EQ(memberNames(subject), memberNames(byName));
            EXPECT_EQ(groupNames(subject), groupNames(byName));
        }
    }
}

TEST_F(CollectionWithGroups, LookupsThatDoNotThrow) {
    for (const char* name : {"m1", "m6", "m7", "", "M1"}) {
        SCOPED_TRACE(name);
        const bool stored = collection.getMemberMap().count(name) == 1;
        EXPECT_EQ(collection.contains(name), stored);
        const MemberCollection<Menu>& readOnly = collection;
        EXPECT_EQ(readOnly.tryFind(name), collection.tryFind(name));
        if (stored) {
            // Addresses are compared, not names: both lookups must give the handle inside the map
            // and no copy of it.
            EXPECT_EQ(collection.tryFind(name), &collection.getMemberMap().at(name));
            EXPECT_EQ(&collection.find(name), collection.tryFind(name));
        } else {
            EXPECT_EQ(collection.tryFind(name), nullptr);
            EXPECT_THROW(collection.find(name), std::domain_error);
        }
    }
    EXPECT_EQ(log.str(), "") << "lookups report nothing";
}

// find hands out the stored handle itself: assigning through it retargets the member.
TEST_F(CollectionWithGroups, AssigningThroughFindRetargetsTheStoredMember) {
    // The new element answers to m1 as well, so the map key and the name still agree after the
    // assignment. An element of another name would leave it stored under a key it does not answer
    // to.
    const Member<Menu> other = elements.make("m1", false);
    collection.find("m1") = other;
    EXPECT_EQ(collection.getMemberMap().at("m1").get(), other.get());
    EXPECT_EQ(collection.tryFind("m1")->get(), other.get());
}

/// A stream buffer that takes `budget` bytes and then nothing, so that a stream with
/// exceptions(badbit) throws on the first write past them.
class RefusingBuffer : public std::streambuf {
public:
    explicit RefusingBuffer(std::size_t bytes) : budget(bytes) {}

protected:
    // No buffer area is set, so a single character written arrives here. eof tells the stream that
    // the write failed.
    int_type overflow(int_type c) override {
        if (budget == 0) {
            return traits_type::eof();
        }
        --budget;
        // Turns c into some value other than eof: handing back c itself would look like a failure
        // when c is eof.
        return traits_type::not_eof(c);
    }
    // Takes as many bytes as the budget allows and reports that number. With a budget of 5 and 8
    // bytes to write it returns 5, and the stream takes the shortfall for a failure and sets
    // badbit.
    std::streamsize xsputn(const char_type*, std::streamsize count) override {
        const auto taken = std::min(budget, static_cast<std::size_t>(count));
        budget -= taken;
        return static_cast<std::streamsize>(taken);
    }

private:
    std::size_t budget;
};

// A snapshot is freed whatever the log does; LeakSanitizer tells when it is not.
TEST(MemberCollectionLogging, ALogThatThrowsLeaksNoSnapshot) {
    Elements<Menu> elements;
    struct Case {
        const char* name;
        bool print;  // print the collection, else give a snapshot back with deleteVector
    };
    for (const Case c : {Case{"deleteVector", false}, Case{"print", true}}) {
        SCOPED_TRACE(c.name);
        MemberCollection<Menu> collection;
        collection.add(elements.make("m1"));
        collection.add(elements.make("m2"));
        // Computed for each collection, since the number is part of the line and its digits count
        // towards the length.
        const std::string snapshotLine =
            "MC: ID(" + std::to_string(collection.getId()) + ") Returing a vector - do NOT forget to delete it!\n";
        // The snapshot's report goes through; the give-back's report fails.
        RefusingBuffer refusing(snapshotLine.size());
        std::ostream failing(&refusing);
        // Without this the stream would just set its badbit, and the report would fail without an
        // exception.
        failing.exceptions(std::ios::badbit);
        // Set after the adds, so their reports do not use up the budget meant for the snapshot
        // line.
        collection.setLog(&failing);
        collection.setVerbose(true);
        std::ostringstream out;
        if (c.print) {
            EXPECT_THROW(collection.print(out), std::ios_base::failure);
        } else {
            std::vector<Member<Menu>>* snapshot = collection.getVector();
            ASSERT_NE(snapshot, nullptr);
            EXPECT_EQ(snapshot->size(), 2u);
            // deleteVector has to free the snapshot even though it throws, and the test must not
            // delete it again.
            EXPECT_THROW(collection.deleteVector(snapshot), std::ios_base::failure);
        }
    }
}

TEST_F(CollectionWithGroups, RemovingEveryMemberLeavesNoGroup) {
    // Runs over the fixture's own handles, not over the map, which shrinks with each removal. The
    // groups go once their last member has left.
    for (const Member<Menu>& member : m) {
        collection.remove(member);
    }
    EXPECT_TRUE(collection.getMemberMap().empty());
    EXPECT_TRUE(collection.getGroupManager().getGroups().empty());
}

TEST_F(LoggedCollection, DeleteVectorOfNullOnlyReports) {
    collection.add(elements.make("m1"));
    log.str("");

    // A null pointer is accepted: the report is written, and the members stay as they were.
    collection.deleteVector(nullptr);

    EXPECT_EQ(log.str(), line("Deleting a previously returned vector!"));
    EXPECT_EQ(memberNames(collection), Names{"m1"});
}

TEST_F(LoggedCollection, GetVectorIsAnIndependentSnapshotOnTheSameElements) {
    const Member<Menu> m2 = elements.make("m2");
    const Member<Menu> m10 = elements.make("m10");
    const Member<Menu> m1 = elements.make("m1");
    collection.add(m2);
    collection.add(m10);
    collection.add(m1);
    log.str("");

    std::vector<Member<Menu>>* snapshot = collection.getVector();
    EXPECT_EQ(log.str(), line("Returing a vector - do NOT forget to delete it!"));
    collection.remove(m1);
    collection.add(elements.make("m0"));

    // Name order, not the order of adding, and fixed at the time of the call: m1 is still there
    // after its removal, and m0, added later, is missing.
    ASSERT_EQ(snapshot->size(), 3U);
    EXPECT_EQ((*snapshot)[0].get(), m1.get());
    EXPECT_EQ((*snapshot)[1].get(), m10.get());
    EXPECT_EQ((*snapshot)[2].get(), m2.get());
    (*snapshot)[2].setState(false);
    // The snapshot's handles point to the same elements, so a switch made through one shows in the
    // collection.
    EXPECT_EQ(shown(collection.find("m2")), "Menu(m2)=<false>");

    log.str("");
    collection.deleteVector(snapshot);
    EXPECT_EQ(log.str(), line("Deleting a previously returned vector!"));
}

TEST(MemberCollectionLogging, NothingIsReportedWithoutAStreamOrWithReportingOff) {
    struct Case {
        const char* name;
        bool giveStream;
        bool verbose;
    };
    // Reporting needs both a stream and the switch. The third row turns the switch on and, further
    // down, off again.
    const Case cases[] = {
        {"no stream, reporting on", false, true},
        {"stream, reporting never switched on", true, false},
        {"stream, reporting switched off again", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Elements<Menu> elements;
        std::ostringstream log;
        MemberCollection<Menu> collection;
        if (c.giveStream) {
            collection.setLog(&log);
        }
        collection.setVerbose(c.verbose);
        if (c.giveStream && c.verbose) {
            collection.setVerbose(false);
        }
        EXPECT_FALSE(collection.isLogging());

        const Member<Menu> m1 = elements.make("m1");
        const Member<Menu> m2 = elements.make("m2");
        collection.add(m1);
        collection.add(m2);
        collection.getGroupManager().join(m1, m2);
        EXPECT_THROW(collection.add(m1), std::domain_error);
        EXPECT_THROW(collection.remove(elements.make("m9")), std::domain_error);
        collection.deleteVector(collection.getVector());
        collection.deleteVector(nullptr);
        std::ostringstream out;
        collection.print(out);
        MemberCollection<Menu> copy(collection);
        copy = collection;
        collection.remove(m1);

        EXPECT_EQ(log.str(), "");
        EXPECT_EQ(groupNames(collection), (std::vector<Names>{{"m2"}}));
    }
}

TEST(MemberCollectionLogging, SetLogTwiceKeepsTheFirstStream) {
    Elements<Menu> elements;
    std::ostringstream first;
    std::ostringstream second;
    MemberCollection<Menu> collection;
    EXPECT_EQ(collection.getLog(), nullptr);
    collection.setLog(&first);
    // Ignored, since a stream is already set; the group manager keeps the first one as well. Copy
    // assignment is different and does replace the stream of its target.
    collection.setLog(&second);
    collection.setVerbose(true);

    collection.add(elements.make("m0"));

    EXPECT_EQ(collection.getLog(), &first);
    EXPECT_EQ(collection.getGroupManager().getLog(), &first);
    EXPECT_EQ(first.str(), "MC: ID(" + std::to_string(collection.getId()) + ") Adding m0\n");
    EXPECT_EQ(second.str(), "");
}

TEST_F(CollectionWithGroups, CopyConstructionWritesNoReportAndSharesTheLog) {
    MemberCollection<Menu> copy(collection);

    EXPECT_EQ(log.str(), "");
    EXPECT_NE(copy.getId(), collection.getId());
    EXPECT_EQ(copy.getLog(), &log);
    EXPECT_TRUE(copy.isLogging());
    EXPECT_EQ(memberNames(copy), memberNames(collection));
    EXPECT_EQ(groupNames(copy), groupNames(collection));
    EXPECT_NE(copy.getGroupManager().getGroups().front(), collection.getGroupManager().getGroups().front())
        << "groups are copied, not shared";

    copy.add(elements.make("m7"));
    EXPECT_EQ(log.str(), "MC: ID(" + std::to_string(copy.getId()) + ") Adding m7\n");
}

TEST_F(CollectionWithGroups, CopyAssignmentReportsWithTheTargetsNumberAndTakesTheSourcesLog) {
    std::ostringstream targetLog;
    MemberCollection<Menu> target;
    target.setLog(&targetLog);
    target.setVerbose(true);
    target.add(elements.make("x"));
    const Member<Menu> y = elements.make("y");
    target.add(y);
    target.getGroupManager().join(y, y);
    targetLog.str("");
    const int targetId = target.getId();

    target = collection;

    // The report goes out before the stream changes hands: it is in the target's old log under the
    // target's number, while the source's log stays empty.
    EXPECT_EQ(targetLog.str(), "MC: ID(" + std::to_string(targetId) + ") Creating a Copy!\n");
    EXPECT_EQ(log.str(), "");
    EXPECT_EQ(target.getId(), targetId);
    EXPECT_EQ(memberNames(target), memberNames(collection));
    EXPECT_EQ(groupNames(target), groupNames(collection));
    EXPECT_EQ(target.getLog(), &log);
}

TEST_F(CollectionWithGroups, SelfAssignmentOnlyReports) {
    MemberCollection<Menu>& alias = collection;
    // An assignment that first cleared its target would lose the contents here, as source and
    // target are the same object.
    collection = alias;

    EXPECT_EQ(log.str(), line("Creating a Copy!"));
    EXPECT_EQ(memberNames(collection), (Names{"m1", "m2", "m3", "m4", "m5", "m6"}));
    EXPECT_EQ(groupNames(collection), (std::vector<Names>{{"m2", "m3"}, {"m1"}, {"m2", "m4", "m5"}}));
}

TEST_F(CollectionWithGroups, RemovingFromACopyLeavesTheSourceWhileStatesStayShared) {
    const auto sourceMembers = memberNames(collection);
    const auto sourceGroups = groupNames(collection);
    // Run on both kinds of copy below. Removing m2 and m1 leaves {m3} and {m4, m5} in the copy,
    // and the source must keep what was noted before.
    const auto check = [&](MemberCollection<Menu>& copy) {
        copy.remove(m[1]);
        copy.remove(m[0]);
        EXPECT_EQ(memberNames(copy), (Names{"m3", "m4", "m5", "m6"}));
        EXPECT_EQ(groupNames(copy), (std::vector<Names>{{"m3"}, {"m4", "m5"}}));
        EXPECT_EQ(memberNames(collection), sourceMembers);
        EXPECT_EQ(groupNames(collection), sourceGroups);

        // Members and groups are separate by now but the elements are shared, so switching through
        // the copy's manager shows in the source.
        copy.getGroupManager().deactivateAll();
        EXPECT_EQ(shown(collection.find("m3")), "Menu(m3)=<false>");
        copy.getGroupManager().activateExclusive(m[2]);
        EXPECT_EQ(shown(collection.find("m3")), "Menu(m3)=<true>");
    };
    {
        SCOPED_TRACE("copy construction");
        MemberCollection<Menu> copy(collection);
        check(copy);
    }
    {
        SCOPED_TRACE("copy assignment");
        MemberCollection<Menu> copy;
        copy = collection;
        check(copy);
    }
}

TEST_F(CollectionWithGroups, AppliesActionFilesToItsOwnManagerForItsOwnMembers) {
    std::istringstream input("m6 <+> m1\nm6 <+> nobody\n");
    std::vector<std::string> heard;
    collection.applyActionFile(input, "relations.txt",
                               DiagnosticSink([&heard](const Diagnostic& d) { heard.push_back(d.text()); }, true));
    EXPECT_EQ(groupNames(collection), (std::vector<Names>{{"m2", "m3"}, {"m1", "m6"}, {"m2", "m4", "m5"}}));
    EXPECT_EQ(heard, std::vector<std::string>{"relations.txt#Unknown member at line:2 [m6 <+> nobody]"});
    EXPECT_EQ(log.str(), "GM ACTION: m6<+>m1\n");

    heard.clear();
    // Takes a file name instead of a stream; a file that cannot be opened ends in a diagnostic and
    // not in an exception.
    collection.applyActionFile("no such file.txt",
                               DiagnosticSink([&heard](const Diagnostic& d) { heard.push_back(d.text()); }));
    EXPECT_EQ(heard, std::vector<std::string>{"no such file.txt#Error: File not found or corrupted!"});
}

TEST_F(CollectionWithGroups, ActivatesRelatedMembersByName) {
    // The temporary stream lives until the end of this statement, long enough for the call;
    // dereferencing the pointer gives an lvalue, which a temporary istringstream would not be.
    collection.applyActionFile(*std::make_unique<std::istringstream>("m6 <+> m1\n"), "m6.txt");
    log.str("");
    EXPECT_TRUE(collection.activateRelated("m4"));
    EXPECT_EQ(log.str(), "GM ACTION: related activation of: m4\n");
    std::string states;
    for (const Member<Menu>& member : m) {
        states += quorvel::test::isOn(*member.get()) ? "T" : "F";
    }
    // One letter for each of m1 to m6. m4 shares the group {m2, m4, m5}, so those three are on; m3
    // is off although it shares another group with m2, since relations are not followed further.
    EXPECT_EQ(states, "FTFTTF");
    log.str("");
    EXPECT_TRUE(collection.activateRelated("m1"));
    states.clear();
    for (const Member<Menu>& member : m) {
        states += quorvel::test::isOn(*member.get()) ? "T" : "F";
    }
    // The members left on by the previous call are switched off again; m1 and m6, its group, are
    // on.
    EXPECT_EQ(states, "TFFFFT");

    log.str("");
    EXPECT_FALSE(collection.activateRelated("nobody"));
    EXPECT_EQ(log.str(), "");
}

// The adapters' collections own their elements: an element is kept only when its member is added,
// and a name that is present keeps the member it had.
TEST(MemberCollectionOwnedElements, AnElementIsKeptOnlyWhenItsNameIsNew) {
    // Neither a fixture nor Elements is used here, so Menu has to be registered before a handle to
    // one is made.
    quorvel::test::registerMenu();
    struct Case {
        const char* name;
        std::string element;
        bool added;
        Names members;
    };
    const Case cases[] = {
        {"a first name", "cut", true, {"cut"}},
        {"a second name", "copy", true, {"copy", "cut"}},
        {"a name present", "cut", false, {"copy", "cut"}},
    };
    // Shared by the rows, which build on each other: the third is refused because the first
    // already added "cut".
    MemberCollection<Menu> collection;
    std::vector<std::unique_ptr<Menu>> owned;
    const Menu* firstCut = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = owned.size();
        auto element = std::make_unique<Menu>(c.element, c.element + " action", true);
        // Taken before the element is moved away. For a refused element the pointer may no longer
        // be valid, so it is used only in rows where the member is added.
        const Menu* const made = element.get();
        EXPECT_EQ(quorvel::actionGroup::addOwnedElement(collection, owned, std::move(element)), c.added);
        EXPECT_EQ(owned.size(), before + (c.added ? 1 : 0));
        if (c.added) {
            EXPECT_EQ(owned.back().get(), made);
            EXPECT_EQ(collection.find(c.element).get(), made);
        }
        if (c.element == "cut" && c.added) {
            firstCut = made;
        }
        Names members;
        for (const auto& entry : collection.getMemberMap()) {
            members.push_back(entry.first);
        }
        EXPECT_EQ(members, c.members);
    }
    // The refused second "cut" must not have replaced the first element.
    EXPECT_EQ(collection.find("cut").get(), firstCut);
}

}  // namespace
