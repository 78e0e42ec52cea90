// quorvel-check end to end: reports, exit status, group listings and graphs of fixture files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"

namespace {

namespace fs = std::filesystem;
using quorvel::test::ProcessResult;
using quorvel::test::readFile;
using quorvel::test::runProcess;
using quorvel::test::TempDir;

#ifdef QUORVEL_CHECK_EXE

// Runs quorvel-check in a fresh folder that holds copies of the fixtures and of the demo's
// menus.txt, so that file names in messages are the short names given on the command line.
class CheckTool : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(fs::path(QUORVEL_TEST_DATA_DIR) / "check", dir.path(), fs::copy_options::recursive);
        fs::copy_file(fs::path(QUORVEL_SOURCE_DIR) / "demo" / "menus.txt", dir.path() / "menus.txt");
    }

    ProcessResult check(const std::vector<std::string>& args) const {
        return runProcess(QUORVEL_CHECK_EXE, args, dir.path());
    }

    TempDir dir;
};

const std::string kUsageHint = "Try 'quorvel-check --help'.\n";

// five.txt over m1..m4: {m1, m2}, then m3 joins, then m2 leaves for a group of its own.
const std::string kFiveGroups =
    "GroupManager (2)\n"
    "<<--------------\n"
    "1 - Group{\n"
    "Member[m1]\n"
    "Member[m3]\n"
    "}\n"
    "2 - Group{\n"
    "Member[m2]\n"
    "}\n"
    "--------------->>\n";

// five.txt when every name counts: x joins m1's group.
const std::string kFiveGroupsEveryName =
    "GroupManager (2)\n"
    "<<--------------\n"
    "1 - Group{\n"
    "Member[m1]\n"
    "Member[m3]\n"
    "Member[x]\n"
    "}\n"
    "2 - Group{\n"
    "Member[m2]\n"
    "}\n"
    "--------------->>\n";

struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int exitCode;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    // Files checked alone.
    {"CleanFile", {"clean.txt"}, "", "", 0},
    {"OneLineFeedIsClean", {"blank.txt"}, "", "", 0},
    {"EachKindOfMalformedLine",
     {"malformed.txt"},
     "",
     "malformed.txt#Parse error at line:3 [m9 m10]\n"
     "malformed.txt#Parse error at line:4 [m1 <+ m2]\n"
     "malformed.txt#Parse error at line:5 [m1 < + > m2]\n"
     "malformed.txt#Parse error at line:7 [m1 <+ # > m2]\n"
     "malformed.txt#Parse error at line:8 [m1#x <+> m2]\n"
     "malformed.txt#Parse error at line:9 [  a > b  ]\n",
     1},
    {"MissingFile", {"nope.txt"}, "", "nope.txt#Error: File not found or corrupted!\n", 1},
    {"EmptyFile", {"empty.txt"}, "", "empty.txt#Error: File not found or corrupted!\n", 1},

    // Unknown members: one report per accepted statement, with its raw line.
    {"UnknownMember",
     {"--members", "m1,m2,m3,m4", "five.txt"},
     "",
     "five.txt#Unknown member at line:5 [x <+> m1]\n",
     1},
    {"UnknownMembersQuoteTheWholeLine",
     {"--members=m1", "clean.txt"},
     "",
     "clean.txt#Unknown member at line:2 [m1 <+> m2]\n"
     "clean.txt#Unknown member at line:4 [m3<->m4 # same panel]\n"
     "clean.txt#Unknown member at line:5 [m5 <*> m6]\n"
     "clean.txt#Unknown member at line:6 [m7   <%>   m8]\n",
     1},
    {"UnknownMembersAndParseErrorsInLineOrder",
     {"--members", " m1 , m2,,m5,m6", "malformed.txt"},
     "",
     "malformed.txt#Parse error at line:3 [m9 m10]\n"
     "malformed.txt#Parse error at line:4 [m1 <+ m2]\n"
     "malformed.txt#Parse error at line:5 [m1 < + > m2]\n"
     "malformed.txt#Unknown member at line:6 [m3 <-> m4]\n"
     "malformed.txt#Parse error at line:7 [m1 <+ # > m2]\n"
     "malformed.txt#Parse error at line:8 [m1#x <+> m2]\n"
     "malformed.txt#Parse error at line:9 [  a > b  ]\n",
     1},
    // Statements with an empty name: a program skips them, the checker reports each one.
    {"IncompleteStatements",
     {"incomplete.txt"},
     "",
     "incomplete.txt#Incomplete statement at line:2 [m9 <+>]\n"
     "incomplete.txt#Incomplete statement at line:3 [<*> m2]\n"
     "incomplete.txt#Incomplete statement at line:5 [  <->  ]\n"
     "incomplete.txt#Incomplete statement at line:6 [m3 <%> # the name is in the comment: m4]\n",
     1},
    {"IncompleteStatementsApplyNothing",
     {"--groups", "incomplete.txt"},
     "GroupManager (2)\n"
     "<<--------------\n"
     "1 - Group{\n"
     "Member[m1]\n"
     "Member[m2]\n"
     "}\n"
     "2 - Group{\n"
     "Member[m3]\n"
     "Member[m4]\n"
     "}\n"
     "--------------->>\n",
     "incomplete.txt#Incomplete statement at line:2 [m9 <+>]\n"
     "incomplete.txt#Incomplete statement at line:3 [<*> m2]\n"
     "incomplete.txt#Incomplete statement at line:5 [  <->  ]\n"
     "incomplete.txt#Incomplete statement at line:6 [m3 <%> # the name is in the comment: m4]\n",
     1},

    // --format gnu: the same diagnostics in the form editors and CI read.
    {"GnuFormatOfEachKind",
     {"--format", "gnu", "--members", "m1,m2,m5,m6", "malformed.txt", "incomplete.txt", "nope.txt"},
     "",
     "malformed.txt:3: error: #Parse error at line:3 [m9 m10]\n"
     "malformed.txt:4: error: #Parse error at line:4 [m1 <+ m2]\n"
     "malformed.txt:5: error: #Parse error at line:5 [m1 < + > m2]\n"
     "malformed.txt:6: error: #Unknown member at line:6 [m3 <-> m4]\n"
     "malformed.txt:7: error: #Parse error at line:7 [m1 <+ # > m2]\n"
     "malformed.txt:8: error: #Parse error at line:8 [m1#x <+> m2]\n"
     "malformed.txt:9: error: #Parse error at line:9 [  a > b  ]\n"
     "incomplete.txt:2: error: #Incomplete statement at line:2 [m9 <+>]\n"
     "incomplete.txt:3: error: #Incomplete statement at line:3 [<*> m2]\n"
     "incomplete.txt:5: error: #Incomplete statement at line:5 [  <->  ]\n"
     "incomplete.txt:6: error: #Incomplete statement at line:6 [m3 <%> # the name is in the comment: m4]\n"
     "incomplete.txt:9: error: #Unknown member at line:9 [m4 <+> m3]\n"
     "nope.txt: error: #Error: File not found or corrupted!\n",
     1},
    {"GnuFormatOfACleanFile", {"--format=gnu", "clean.txt"}, "", "", 0},
    {"DefaultFormatByName",
     {"--format", "default", "empty.txt"},
     "",
     "empty.txt#Error: File not found or corrupted!\n",
     1},

    // --activate: the members sharing a group with NAME on, every other grouped member off,
    // whatever the order of the groups; a member in no group keeps its state.
    {"ActivateAMemberOfOneGroup",
     {"--members", "copy,edit,paste,read,view,spare", "--activate", "edit", "overlap.txt"},
     "copy on\nedit on\npaste on\nread off\nspare on\nview off\n",
     "",
     0},
    {"ActivateAMemberOfOneGroupReversed",
     {"--members", "copy,edit,paste,read,view,spare", "--activate", "edit", "overlap-reversed.txt"},
     "copy on\nedit on\npaste on\nread off\nspare on\nview off\n",
     "",
     0},
    {"ActivateTheOtherGroup",
     {"--activate=read", "overlap.txt"},
     "copy on\nedit off\npaste off\nread on\nview on\n",
     "",
     0},
    {"ActivateTheMemberOfTwoGroups",
     {"--activate", "copy", "overlap-reversed.txt"},
     "copy on\nedit on\npaste on\nread on\nview on\n",
     "",
     0},
    {"ActivateAfterTheGroups",
     {"--activate", "m2", "--groups", "five.txt"},
     kFiveGroupsEveryName + "m1 off\nm2 on\nm3 off\nm4 on\nx off\n",
     "",
     0},
    {"ActivateAnUnknownMember",
     {"--activate", "nobody", "overlap.txt"},
     "",
     "quorvel-check: --activate: no member named 'nobody'\n",
     2},

    {"MembersFromFileAndListCombine", {"--members-file", "members.txt", "--members", "x", "five.txt"}, "", "", 0},

    // Group listings.
    {"GroupsOfTheFiveLineExample",
     {"--members-file", "members.txt", "--groups", "five.txt"},
     kFiveGroups,
     "five.txt#Unknown member at line:5 [x <+> m1]\n",
     1},
    {"WithoutMembersEveryNameCounts", {"--groups", "five.txt"}, kFiveGroupsEveryName, "", 0},
    {"GroupsOfSeparateIncludeExcludeOnLoneMembers",
     {"--groups", "clean.txt"},
     "GroupManager (5)\n"
     "<<--------------\n"
     "1 - Group{\n"
     "Member[m1]\n"
     "Member[m2]\n"
     "}\n"
     "2 - Group{\n"
     "Member[m3]\n"
     "}\n"
     "3 - Group{\n"
     "Member[m4]\n"
     "}\n"
     "4 - Group{\n"
     "Member[m5]\n"
     "}\n"
     "5 - Group{\n"
     "Member[m8]\n"
     "}\n"
     "--------------->>\n",
     "",
     0},
    {"StatementsAroundMalformedLinesStillApply",
     {"--groups", "malformed.txt"},
     "GroupManager (4)\n"
     "<<--------------\n"
     "1 - Group{\n"
     "Member[m1]\n"
     "Member[m2]\n"
     "}\n"
     "2 - Group{\n"
     "Member[m3]\n"
     "}\n"
     "3 - Group{\n"
     "Member[m4]\n"
     "}\n"
     "4 - Group{\n"
     "Member[m5]\n"
     "}\n"
     "--------------->>\n",
     "malformed.txt#Parse error at line:3 [m9 m10]\n"
     "malformed.txt#Parse error at line:4 [m1 <+ m2]\n"
     "malformed.txt#Parse error at line:5 [m1 < + > m2]\n"
     "malformed.txt#Parse error at line:7 [m1 <+ # > m2]\n"
     "malformed.txt#Parse error at line:8 [m1#x <+> m2]\n"
     "malformed.txt#Parse error at line:9 [  a > b  ]\n",
     1},
    {"NoGroupsPrintsAnEmptyManager",
     {"--groups", "empty.txt"},
     "GroupManager (0)\n"
     "<<--------------\n"
     "--------------->>\n",
     "empty.txt#Error: File not found or corrupted!\n",
     1},

    // Several files: each is read whole, and all apply to one manager in the order given.
    {"SeveralFilesAllReported",
     {"clean.txt", "nope.txt", "malformed.txt", "empty.txt"},
     "",
     "nope.txt#Error: File not found or corrupted!\n"
     "malformed.txt#Parse error at line:3 [m9 m10]\n"
     "malformed.txt#Parse error at line:4 [m1 <+ m2]\n"
     "malformed.txt#Parse error at line:5 [m1 < + > m2]\n"
     "malformed.txt#Parse error at line:7 [m1 <+ # > m2]\n"
     "malformed.txt#Parse error at line:8 [m1#x <+> m2]\n"
     "malformed.txt#Parse error at line:9 [  a > b  ]\n"
     "empty.txt#Error: File not found or corrupted!\n",
     1},
    {"SeveralCleanFilesAreClean", {"clean.txt", "five.txt", "blank.txt"}, "", "", 0},
    {"SeveralFilesBuildOnEachOthersGroups",
     // After five.txt {m1, m3, x} and {m2}; clean.txt's m1 <+> m2 then merges the two.
     {"--groups", "five.txt", "clean.txt"},
     "GroupManager (4)\n"
     "<<--------------\n"
     "1 - Group{\n"
     "Member[m1]\n"
     "Member[m2]\n"
     "Member[m3]\n"
     "Member[x]\n"
     "}\n"
     "2 - Group{\n"
     "Member[m4]\n"
     "}\n"
     "3 - Group{\n"
     "Member[m5]\n"
     "}\n"
     "4 - Group{\n"
     "Member[m8]\n"
     "}\n"
     "--------------->>\n",
     "",
     0},
    {"DoubleDashEndsOptions", {"--", "--groups"}, "", "--groups#Error: File not found or corrupted!\n", 1},

    // Usage errors: nothing is read and nothing goes to standard output.
    {"NoArguments", {}, "", "quorvel-check: no action file given\n" + kUsageHint, 2},
    {"OptionsButNoFile", {"--groups", "--dot"}, "", "quorvel-check: no action file given\n" + kUsageHint, 2},
    {"UnknownOption", {"--frob", "clean.txt"}, "", "quorvel-check: unknown option '--frob'\n" + kUsageHint, 2},
    {"UnknownShortOption", {"-g", "clean.txt"}, "", "quorvel-check: unknown option '-g'\n" + kUsageHint, 2},
    {"MembersWithoutValue",
     {"clean.txt", "--members"},
     "",
     "quorvel-check: option '--members' needs a value\n" + kUsageHint,
     2},
    {"ValueOnAFlag",
     {"--groups=yes", "clean.txt"},
     "",
     "quorvel-check: option '--groups' takes no value\n" + kUsageHint,
     2},
    {"UnknownFormat",
     {"--format", "msvc", "clean.txt"},
     "",
     "quorvel-check: unknown format 'msvc' (gnu or default)\n" + kUsageHint,
     2},
    {"ActivateWithoutValue",
     {"clean.txt", "--activate"},
     "",
     "quorvel-check: option '--activate' needs a value\n" + kUsageHint,
     2},
    {"UnreadableMembersFile",
     {"--members-file", "nobody.txt", "clean.txt"},
     "",
     "quorvel-check: cannot read the members file 'nobody.txt'\n" + kUsageHint,
     2},
};

class CheckCommandLine : public CheckTool, public ::testing::WithParamInterface<Case> {};

TEST_P(CheckCommandLine, PrintsAndExitsAsExpected) {
    const Case& c = GetParam();
    const ProcessResult result = check(c.args);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.exitCode, c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(Check, CheckCommandLine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// A FILE named - is standard input, named <stdin> in the messages, and may stand among files.
TEST_F(CheckTool, DashReadsStandardInput) {
    struct StdinCase {
        const char* name;
        const char* input;  // fixture fed to standard input
        std::vector<std::string> args;
        std::string out;
        std::string err;
        int exitCode;
        std::vector<std::string> sameOutputAs;  // when given, out is that command line's output
    };
    const StdinCase cases[] = {
        {"clean", "clean.txt", {"-"}, "", "", 0, {}},
        {"malformed",
         "malformed.txt",
         {"--members", "m1,m2,m3,m4,m5,m6", "-"},
         "",
         "<stdin>#Parse error at line:3 [m9 m10]\n"
         "<stdin>#Parse error at line:4 [m1 <+ m2]\n"
         "<stdin>#Parse error at line:5 [m1 < + > m2]\n"
         "<stdin>#Parse error at line:7 [m1 <+ # > m2]\n"
         "<stdin>#Parse error at line:8 [m1#x <+> m2]\n"
         "<stdin>#Parse error at line:9 [  a > b  ]\n",
         1,
         {}},
        {"empty",
         "empty.txt",
         {"--format", "gnu", "-"},
         "",
         "<stdin>: error: #Error: File not found or corrupted!\n",
         1,
         {}},
        {"among files", "five.txt", {"--groups", "-", "clean.txt"}, "", "", 0, {"--groups", "five.txt", "clean.txt"}},
    };
    for (const StdinCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result =
            runProcess(QUORVEL_CHECK_EXE, c.args, dir.path(), quorvel::test::Output::Captured, dir.path() / c.input);
        EXPECT_EQ(result.out, c.sameOutputAs.empty() ? c.out : check(c.sameOutputAs).out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.exitCode, c.exitCode);
    }
}

// Output that could not be written is no result: status 3 and one message, whatever the files.
TEST_F(CheckTool, OutputThatCannotBeWrittenExitsWithThree) {
    using quorvel::test::Output;
    for (const Output output : {Output::Full, Output::ClosedPipe}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--groups", "five.txt"}, std::vector<std::string>{"--dot", "malformed.txt"},
              std::vector<std::string>{"--help"}}) {
            SCOPED_TRACE((output == Output::Full ? "/dev/full " : "closed pipe ") + args.front());
            const ProcessResult result = runProcess(QUORVEL_CHECK_EXE, args, dir.path(), output);
            EXPECT_EQ(result.exitCode, 3);
            const std::string message = "quorvel-check: standard output could not be written\n";
            ASSERT_GE(result.err.size(), message.size());
            EXPECT_EQ(result.err.substr(result.err.size() - message.size()), message);
        }
    }
}

TEST_F(CheckTool, HelpDescribesEveryOptionAndExitsZero) {
    const ProcessResult result = check({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.rfind("Usage: quorvel-check [options] FILE...\n", 0), 0u) << result.out;
    for (const char* option :
         {"--members NAMES", "--members-file F", "--groups", "--dot", "--activate NAME", "--format gnu", "--help"}) {
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
    }
}

TEST_F(CheckTool, HelpWinsOverMissingFiles) {
    const ProcessResult result = check({"--groups", "--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("Usage: quorvel-check"), std::string::npos);
}

TEST_F(CheckTool, DotOfTheFiveLineExampleMatchesTheExpectedGraph) {
    const ProcessResult result = check({"--members-file", "members.txt", "--dot", "five.txt"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, readFile(dir.path() / "five.dot"));
}

TEST_F(CheckTool, GroupsComeBeforeTheGraphWhenBothAreAsked) {
    const ProcessResult result = check({"--members", "m1,m2,m3,m4", "--dot", "--groups", "five.txt"});
    EXPECT_EQ(result.out, kFiveGroups + readFile(dir.path() / "five.dot"));
}

// The nodes and edges of a graph as quorvel-check writes it, one statement a line.
struct Graph {
    std::set<std::string> nodes;
    std::vector<std::pair<std::string, std::string>> edges;
    std::vector<std::string> unparsed;
};

Graph parseDot(const std::string& text) {
    static const std::regex node(R"re(^    ("(?:[^"\\]|\\.)*") \[.*\];$)re");
    static const std::regex edge(R"re(^    ("(?:[^"\\]|\\.)*") -- ("(?:[^"\\]|\\.)*");$)re");
    Graph graph;
    std::istringstream lines(text);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, match, edge)) {
            graph.edges.emplace_back(match[1], match[2]);
        } else if (std::regex_match(line, match, node)) {
            graph.nodes.insert(match[1]);
        } else if (line != "graph groups {" && line != "    node [shape=ellipse];" && line != "}") {
            graph.unparsed.push_back(line);
        }
    }
    return graph;
}

TEST_F(CheckTool, DotOfTheDemoFileHasANodePerMemberAndGroupAndAnEdgePerMembership) {
    const ProcessResult result = check({"--dot", "menus.txt"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Graph graph = parseDot(result.out);
    EXPECT_TRUE(graph.unparsed.empty()) << graph.unparsed.front();
    // Members m0 to m10, every name of the file counting; groups {m1, m2}, {m3, m5}, {m4},
    // {m0, m7}, {m8} and {m9}, so m6 and m10 stand alone.
    EXPECT_EQ(graph.nodes.size(), 11u + 6u);
    EXPECT_EQ(graph.edges.size(), 9u);
    std::set<std::string> linked;
    for (const auto& [group, member] : graph.edges) {
        EXPECT_TRUE(graph.nodes.count(group)) << group;
        EXPECT_TRUE(graph.nodes.count(member)) << member;
        linked.insert(member);
    }
    EXPECT_EQ(linked.size(), 9u);
    EXPECT_EQ(linked.count("\"member:m6\""), 0u);
    EXPECT_EQ(linked.count("\"member:m10\""), 0u);
}

TEST_F(CheckTool, DotQuotesNamesWithQuotesAndBackslashes) {
    const ProcessResult result = check({"--dot", "quoted.txt"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Graph graph = parseDot(result.out);
    EXPECT_TRUE(graph.unparsed.empty()) << graph.unparsed.front();
    EXPECT_EQ(graph.nodes, (std::set<std::string>{R"("member:say \"hi\"")", R"("member:back\\slash")",
                                                  R"("member:trailing\\")", R"("member:plain")", R"("group:1")"}));
    EXPECT_EQ(graph.edges.size(), 4u);
}

// The full path of a program found on PATH, or "" when there is none.
std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / program;
        std::error_code ignored;
        if (fs::is_regular_file(candidate, ignored) && access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return "";
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

TEST_F(CheckTool, GraphvizRendersTheGraph) {
    const std::string dot = findOnPath("dot");
    if (dot.empty()) {
        GTEST_SKIP() << "Graphviz's dot is not on PATH; install graphviz to render the graph";
    }
    struct Render {
        const char* file;
        std::size_t nodes;
        std::size_t edges;
    };
    for (const Render& r : {Render{"menus.txt", 17, 9}, Render{"quoted.txt", 5, 4}}) {
        SCOPED_TRACE(r.file);
        const ProcessResult graph = check({"--dot", r.file});
        ASSERT_EQ(graph.exitCode, 0) << graph.err;
        quorvel::test::writeFile(dir.path() / "graph.dot", graph.out);
        const ProcessResult svg = runProcess(dot, {"-Tsvg", "graph.dot", "-o", "graph.svg"}, dir.path());
        ASSERT_EQ(svg.exitCode, 0) << svg.err;
        const std::string picture = readFile(dir.path() / "graph.svg");
        EXPECT_NE(picture.find("<svg"), std::string::npos);
        EXPECT_EQ(countOf(picture, "class=\"node\""), r.nodes);
        EXPECT_EQ(countOf(picture, "class=\"edge\""), r.edges);
    }
}

#else

TEST(CheckTool, NeedsTheCheckTool) { GTEST_SKIP() << "quorvel-check is not built (QUORVEL_BUILD_CHECK is off)"; }

#endif

}  // namespace
