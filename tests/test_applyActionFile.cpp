// GroupManager<T>::applyActionFile: statements applied in file order to members of a map.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "actionGroup/GroupManager.h"
#include "actionGroup/Member.h"
#include "actionGroup/MemberCollection.h"
#include "actionGroup/Menu.h"
#include "support/Elements.h"
#include "support/Process.h"

namespace {

using quorvel::actionGroup::GroupManager;
using quorvel::actionGroup::Member;
using quorvel::actionGroup::MemberCollection;
using quorvel::actionGroup::Menu;
using quorvel::test::Elements;
using quorvel::test::TempDir;
using quorvel::test::Widget;

using Names = std::vector<std::string>;
using Groups = std::vector<Names>;

// A manager reporting to its own log, and a member map holding m1 to m4.
template <typename T>
class ApplyActionFile : public testing::Test {
protected:
    // Seeds four members, m1 to m4, and turns on logging before a test body runs, so a test can
    // compare the whole log text.
    ApplyActionFile() {
        for (int i = 1; i <= 4; ++i) {
            const std::string name = "m" + std::to_string(i);
            members.emplace(name, elements.make(name));
        }
        manager.setLog(&log);
        manager.setVerbose(true);
    }

    const Member<T>& m(int i) const { return members.at("m" + std::to_string(i)); }

    // Writes the file, applies it and keeps what went to standard error.
    void apply(const std::string& content) {
        const std::string path = file(content);
        applyFile(path);
    }

    void applyFile(const std::string& path) {
        // Google Test allows one stderr capture at a time, so the capture is ended here before the
        // caller asserts. The text replaces whatever an earlier apply left in err.
        testing::internal::CaptureStderr();
        manager.applyActionFile(members, path.c_str());
        err = testing::internal::GetCapturedStderr();
    }

    std::string file(const std::string& content) {
        // The counter gives each file a name of its own, actions0.txt, then actions1.txt, so a
        // second file in one test does not overwrite the first.
        const std::string path = (dir.path() / ("actions" + std::to_string(files++) + ".txt")).string();
        quorvel::test::writeFile(path, content);
        return path;
    }

    // Copies the groups into name lists in the order the manager iterates them. The expectations
    // are ordered too, so a change in group or member order fails the tests.
    Groups groups() {
        Groups result;
        for (const auto* group : manager.getGroups()) {
            Names names;
            for (const auto& member : *group) {
                names.push_back(member.getName());
            }
            result.push_back(names);
        }
        return result;
    }

    // Fields are destroyed in reverse order: the manager goes before the log whose address it was
    // given, and the elements go after the members made from them.
    Elements<T> elements;
    std::map<std::string, Member<T>> members;
    std::ostringstream log;
    GroupManager<T> manager;
    TempDir dir;
    int files = 0;
    std::string err;
};

struct ElementName {
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, Menu> ? "Menu" : "Widget";
    }
};

using ElementTypes = testing::Types<Menu, Widget>;
TYPED_TEST_SUITE(ApplyActionFile, ElementTypes, ElementName);

// After the first statement the group is {m1, m2}; m3 joins m1's group, giving {m1, m2, m3}; m2
// then leaves for {m2}. m4 was never with m3, so the fourth statement changes nothing but is still
// logged. x is not in the map, so the fifth leaves no trace in the groups, the log or stderr.
TYPED_TEST(ApplyActionFile, AppliesTheFiveLineExample) {
    this->apply(
        "m1 <+> m2\n"
        "m3 <*> m1\n"
        "m2 <-> m1\n"
        "m4 <%> m3\n"
        "x <+> m1\n");

    EXPECT_EQ(this->groups(), (Groups{{"m1", "m3"}, {"m2"}}));
    EXPECT_EQ(this->log.str(),
              "GM ACTION: m1<+>m2\n"
              "GM ACTION: m3<*>m1\n"
              "GM ACTION: m2<->m1\n"
              "GM ACTION: m4<%>m3\n");
    EXPECT_EQ(this->err, "");
}

TYPED_TEST(ApplyActionFile, SkipsStatementsAboutAbsentMembersSilently) {
    this->manager.join(this->m(1), this->m(2));
    // Clears the log after the setup join, so that the empty log expected below speaks for the
    // file's statements alone.
    this->log.str("");

    // One absent name on either side is enough to skip a statement. Names match exactly: M1 is not
    // m1, and m2x is not taken for m2.
    this->apply(
        "x <+> m1\n"
        "m1 <-> y\n"
        "M1 <*> m2\n"
        "m1  <%> m2x\n"
        "m5 <+> m6\n");

    EXPECT_EQ(this->groups(), (Groups{{"m1", "m2"}}));
    EXPECT_EQ(this->log.str(), "");
    EXPECT_EQ(this->err, "");
}

TYPED_TEST(ApplyActionFile, AppliesStatementsAboutTheSameMemberOnBothSides) {
    // m1 joined with itself gets the group {m1}, which m2 then enters. Separating m2 from itself
    // adds a group {m2} and leaves m2 in {m1, m2} as well.
    this->apply(
        "m1 <+> m1\n"
        "m1 <+> m2\n"
        "m2 <-> m2\n");

    EXPECT_EQ(this->groups(), (Groups{{"m1", "m2"}, {"m2"}}));
    EXPECT_EQ(this->log.str(),
              "GM ACTION: m1<+>m1\n"
              "GM ACTION: m1<+>m2\n"
              "GM ACTION: m2<->m2\n");
}

TYPED_TEST(ApplyActionFile, AppliesAndReportsARepeatedStatementEachTime) {
    // The log follows the statements applied, not the changes made: the second join alters no
    // group and is written all the same.
    this->apply("m1 <+> m2\nm1 <+> m2\n");

    EXPECT_EQ(this->groups(), (Groups{{"m1", "m2"}}));
    EXPECT_EQ(this->log.str(), "GM ACTION: m1<+>m2\nGM ACTION: m1<+>m2\n");
}

TYPED_TEST(ApplyActionFile, AddsToTheExistingGroupsUnlessResetBefore) {
    const std::string path = this->file("m1 <+> m2\nm4 <*> m3\n");
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset before" : "without reset");
        // Both rounds use one fixture manager, so each begins with a reset; otherwise the second
        // would inherit the groups of the first.
        this->manager.reset();
        this->manager.join(this->m(3), this->m(4));
        if (reset) {
            this->manager.reset();
        }
        this->log.str("");

        this->applyFile(path);

        // With {m3, m4} kept, m4 <*> m3 changes nothing; without it, m4 gets a group of its own.
        EXPECT_EQ(this->groups(), reset ? (Groups{{"m1", "m2"}, {"m4"}}) : (Groups{{"m3", "m4"}, {"m1", "m2"}}));
        EXPECT_EQ(this->log.str(), "GM ACTION: m1<+>m2\nGM ACTION: m4<*>m3\n");
    }
}

TYPED_TEST(ApplyActionFile, MissingFileLeavesTheManagerAsItWas) {
    this->manager.join(this->m(1), this->m(2));
    this->log.str("");
    const std::string path = (this->dir.path() / "absent.txt").string();

    this->applyFile(path);

    EXPECT_EQ(this->err, path + "#Error: File not found or corrupted!\n");
    EXPECT_EQ(this->groups(), (Groups{{"m1", "m2"}}));
    EXPECT_EQ(this->log.str(), "");
}

TYPED_TEST(ApplyActionFile, AppliesTheStatementsAroundAMalformedLine) {
    const std::string path = this->file(
        "# relations\n"
        "m1 <+> m2\n"
        "m3 m4\n"
        "m3 <+> m4 # panel\n");

    this->applyFile(path);

    EXPECT_EQ(this->err, path + "#Parse error at line:3 [m3 m4]\n");
    EXPECT_EQ(this->groups(), (Groups{{"m1", "m2"}, {"m3", "m4"}}));
    EXPECT_EQ(this->log.str(), "GM ACTION: m1<+>m2\nGM ACTION: m3<+>m4\n");
}

TYPED_TEST(ApplyActionFile, LeavesOutMembersRemovedFromTheCollection) {
    MemberCollection<TypeParam> collection;
    for (int i = 0; i <= 2; ++i) {
        collection.add(this->elements.make("m" + std::to_string(i)));
    }
    // The member is looked up before the removal, because remove takes the member itself and the
    // name no longer finds it afterwards.
    const Member<TypeParam> m0 = collection.find("m0");
    collection.remove(m0);
    const std::string path = this->file("m0 <+> m1\nm1 <+> m2\nm2 <*> m0\n");

    testing::internal::CaptureStderr();
    // This goes through the collection's own manager instead of the fixture's, so applyFile cannot
    // be used and stderr is captured by hand.
    collection.getGroupManager().applyActionFile(collection.getMemberMap(), path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const auto& groups = collection.getGroupManager().getGroups();
    ASSERT_EQ(groups.size(), 1U);
    Names names;
    for (const auto& member : *groups.front()) {
        names.push_back(member.getName());
    }
    EXPECT_EQ(names, (Names{"m1", "m2"}));
    EXPECT_EQ(collection.getMemberMap().size(), 2U) << "the map is only read";
}

}  // namespace

namespace {

// Each operator code picks its relation; a code no operator has does nothing and reports nothing.
TYPED_TEST(ApplyActionFile, ApplyStatementDispatchesOnTheOperatorCode) {
    struct Case {
        int code;
        Groups want;
        std::string log;
    };
    // Starting without groups, the relations differ in whom they give a group: join puts both in
    // one, separate gives each its own, include leaves just {m1} and exclude just {m2}. The codes
    // 4 and -1 lie directly outside the valid range 0 to 3.
    const Case cases[] = {
        {0, {{"m1", "m2"}}, "GM ACTION: m1<+>m2\n"},
        {1, {{"m1"}, {"m2"}}, "GM ACTION: m1<->m2\n"},
        {2, {{"m1"}}, "GM ACTION: m1<*>m2\n"},
        {3, {{"m2"}}, "GM ACTION: m1<%>m2\n"},
        {4, {}, ""},
        {-1, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        this->manager.reset();
        this->log.str("");
        this->manager.applyStatement(c.code, this->m(1), this->m(2));
        EXPECT_EQ(this->groups(), c.want);
        EXPECT_EQ(this->log.str(), c.log);
    }
}

// The stream form applies what the file form applies; the caller's name stands in its messages.
TYPED_TEST(ApplyActionFile, FromAStreamAsFromAFile) {
    const std::string content = "m1 <+> m2\nm3 <*> m1\nm9 m10\nm2 <-> m1\nm4 <%> m3\nx <+> m1\n";
    this->apply(content);
    const Groups fromFile = this->groups();
    const std::string fileLog = this->log.str();

    GroupManager<TypeParam> fromStream;
    std::ostringstream streamLog;
    fromStream.setLog(&streamLog);
    fromStream.setVerbose(true);
    std::istringstream input(content);
    testing::internal::CaptureStderr();
    fromStream.applyActionFile(this->members, input, "resource:actions");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "resource:actions#Parse error at line:3 [m9 m10]\n");
    // groups() reads the fixture's manager, so the swap lets it list the groups built from the
    // stream. The file's groups and log were copied earlier and are not affected.
    std::swap(this->manager, fromStream);
    EXPECT_EQ(this->groups(), fromFile);
    EXPECT_EQ(streamLog.str(), fileLog);
}

// Statements about members that are not in the map reach a sink that asks for them, with
// their line; the default and a sink that does not ask stay silent about them.
TYPED_TEST(ApplyActionFile, UnknownMembersReachOnlyASinkThatAsks) {
    const std::string content = "x <+> m1\nm1 <+> m2\nm1 <-> y\nm3 <+>\n";
    for (const bool withSkipped : {false, true}) {
        SCOPED_TRACE(withSkipped ? "asks" : "does not ask");
        std::vector<std::string> heard;
        const quorvel::actionGroup::DiagnosticSink sink(
            [&heard](const quorvel::actionGroup::Diagnostic& d) { heard.push_back(d.text()); }, withSkipped);
        GroupManager<TypeParam> target;
        const std::string path = this->file(content);
        target.applyActionFile(this->members, path.c_str(), sink);
        // The count is the same in both rounds: what a sink asks to hear has no effect on what is
        // applied.
        EXPECT_EQ(target.getGroups().size(), 1u);
        const std::vector<std::string> want =
            withSkipped ? std::vector<std::string>{path + "#Unknown member at line:1 [x <+> m1]",
                                                   path + "#Unknown member at line:3 [m1 <-> y]",
                                                   path + "#Incomplete statement at line:4 [m3 <+>]"}
                        : std::vector<std::string>{};
        EXPECT_EQ(heard, want);
    }
    // Repeats the content through the form without a sink, whose reports would go to stderr.
    this->apply(content);
    EXPECT_EQ(this->err, "");
}

}  // namespace
