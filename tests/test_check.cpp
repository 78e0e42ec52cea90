// quorvel-check end to end: reports, exit status, group listings and graphs of fixture files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/Process.h"

namespace {

namespace fs = std::filesystem;
using quorvel::test::findOnPath;
using quorvel::test::ProcessResult;
using quorvel::test::readFile;
using quorvel::test::runProcess;
using quorvel::test::TempDir;

#ifdef QUORVEL_CHECK_EXE

// Runs quorvel-check in a fresh folder that holds copies of the fixtures and of the demo's
// menus.txt, so that file names in messages are the short names given on the command line.
class CheckTool : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the files a test writes, such as
    // prefix.txt or layer0.txt, never reach another test. The copies use the overloads of
    // std::filesystem that throw: a missing fixture folder fails the test here and not later as a
    // confusing difference in output. A class that overrides this must call it before its first
    // check().
    void SetUp() override {
        // Copying a folder onto an existing folder copies its contents, so the fixtures land
        // directly in the temporary folder and not in a subfolder named check. The recursive
        // option takes folders inside it along too.
        fs::copy(fs::path(QUORVEL_TEST_DATA_DIR) / "check", dir.path(), fs::copy_options::recursive);
        // The demo's own file is used and not a second copy among the fixtures. An edit of the
        // demo's groups therefore changes the node and edge counts that the graph tests below
        // expect.
        fs::copy_file(fs::path(QUORVEL_SOURCE_DIR) / "demo" / "menus.txt", dir.path() / "menus.txt");
    }

    // The third argument makes the temporary folder the working folder of the run. A plain name
    // such as five.txt in the arguments is looked up there, and the messages repeat it as given,
    // which lets the expected texts below do without any path.
    ProcessResult check(const std::vector<std::string>& args) const {
        return runProcess(QUORVEL_CHECK_EXE, args, dir.path());
    }

    // Tests write their generated files through dir.path() and then pass the bare file name to
    // check(). The folder lives as long as the fixture object, that is for one test.
    TempDir dir;
};

// Ends the message of a usage error, except where a name given to --activate or --explain is no
// member: those messages stand alone. It has to stay above the case tables, which join it into
// their strings while they are initialised; within one source file that happens in the order of
// definition.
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

// One run of the checker and everything expected of it. Both texts are compared whole, so an
// additional line, a changed order or a missing line feed at the end fails the case.
struct Case {
    // Becomes the last part of the test's name, so it may hold letters, digits and underscores
    // alone and must be unique within its table. GoogleTest stops the whole program on a name that
    // breaks either rule.
    const char* name;
    // Passed one by one without a shell, so a value such as " m1 , m2,,m5,m6" reaches the checker
    // with its blanks and its empty entry.
    std::vector<std::string> args;
    // Expected standard output: listings, states, explanations, tables and graphs. The diagnostics
    // go to err, so a file with errors can still have a full listing here.
    std::string out;
    // Expected standard error, in the order the checker writes it: a line's own diagnostic, then
    // the lint warnings of that line, and after the files the warnings that need all the groups.
    std::string err;
    // 0 when nothing counts against the files, 1 when a file has an error or a warning that
    // counts, 2 when the command line, a name given on it, a members file or a form cannot be
    // used. With --warnings-do-not-fail a run that has warnings alone ends with 0.
    int exitCode;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a parameter would be printed as the raw bytes of the struct, strings and all.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The listing of clean.txt shows what each operator does to two names that are in no group. m1 <+>
// m2 makes one group of both, m3 <-> m4 a group for each, m5 <*> m6 groups the left name alone and
// m7 <%> m8 the right one alone. That gives the five groups {m1, m2}, {m3}, {m4}, {m5} and {m8},
// and it is why the lint case with m1 to m8 as members warns of m6 and m7.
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

    // --lint: the operators' traps, each after the line's own diagnostic; a warning exits 1.
    {"TwoModesInOneGroupAreCleanWithoutLint",
     {"--states", "reading,editing", "--members", "reading,editing,find,cut,quit", "modes-trap.txt"},
     "",
     "",
     0},
    {"LintFindsTwoModesInOneGroupAndAMemberInNone",
     {"--lint", "--states", "reading,editing", "--members", "reading,editing,find,cut,quit", "modes-trap.txt"},
     "",
     "modes-trap.txt#Several states in one group at line:3 [editing <+> find]\n"
     "quorvel-check: warning: quit is in no group\n",
     1},
    {"LintOfTheMendedModesIsClean",
     {"--lint", "--states", "reading,editing", "--members", "reading,editing,find,cut", "modes-mended.txt"},
     "",
     "",
     0},
    {"LintWithoutStatesLooksForNoPair", {"--lint", "modes-trap.txt"}, "", "", 0},
    {"LintStatesMayBeRepeated",
     {"--lint", "--states", "reading", "--states= editing ", "modes-trap.txt"},
     "",
     "modes-trap.txt#Several states in one group at line:3 [editing <+> find]\n",
     1},
    {"LintOfAPairAlreadyTogetherWarnsOnce",
     {"--lint", "--states", "reading,editing", "modes-trap.txt", "modes-trap.txt"},
     "",
     "modes-trap.txt#Several states in one group at line:3 [editing <+> find]\n"
     "modes-trap.txt#Statement without effect at line:2 [reading <+> find]\n"
     "modes-trap.txt#Statement without effect at line:3 [editing <+> find]\n"
     "modes-trap.txt#Statement without effect at line:4 [cut <*> editing]\n",
     1},
    {"LintFindsStatementsWithoutEffect",
     {"--lint", "noeffect.txt"},
     "",
     "noeffect.txt#Statement without effect at line:2 [b <+> a]\n"
     "noeffect.txt#Statement without effect at line:4 [c <-> d]\n"
     "noeffect.txt#Statement without effect at line:5 [a <-> c]\n",
     1},
    {"LintFindsControlCharactersInNames",
     {"--lint", "crlf.txt"},
     "",
     "crlf.txt#Control character in a name at line:1 [a <+> b\r]\n"
     "crlf.txt#Control character in a name at line:2 [c\t<+> d\r]\n"
     "crlf.txt#Incomplete statement at line:3 [  <+>\r]\n"
     "crlf.txt#Control character in a name at line:3 [  <+>\r]\n",
     1},
    {"LintWarnsAfterTheUnknownMember",
     {"--lint", "--members", "a,b,c,d", "crlf.txt"},
     "",
     "crlf.txt#Unknown member at line:1 [a <+> b\r]\n"
     "crlf.txt#Control character in a name at line:1 [a <+> b\r]\n"
     "crlf.txt#Unknown member at line:2 [c\t<+> d\r]\n"
     "crlf.txt#Control character in a name at line:2 [c\t<+> d\r]\n"
     "crlf.txt#Incomplete statement at line:3 [  <+>\r]\n"
     "crlf.txt#Control character in a name at line:3 [  <+>\r]\n"
     "quorvel-check: warning: a is in no group\n"
     "quorvel-check: warning: b is in no group\n"
     "quorvel-check: warning: c is in no group\n"
     "quorvel-check: warning: d is in no group\n",
     1},
    {"WithoutLintControlCharactersAreOrdinaryText",
     {"crlf.txt"},
     "",
     "crlf.txt#Incomplete statement at line:3 [  <+>\r]\n",
     1},
    {"LintInTheGnuForm",
     {"--lint", "--format=gnu", "--states", "reading,editing", "--members", "reading,editing,find,cut,quit",
      "modes-trap.txt", "crlf.txt"},
     "",
     "modes-trap.txt:3: warning: #Several states in one group at line:3 [editing <+> find]\n"
     "crlf.txt:1: error: #Unknown member at line:1 [a <+> b\r]\n"
     "crlf.txt:1: warning: #Control character in a name at line:1 [a <+> b\r]\n"
     "crlf.txt:2: error: #Unknown member at line:2 [c\t<+> d\r]\n"
     "crlf.txt:2: warning: #Control character in a name at line:2 [c\t<+> d\r]\n"
     "crlf.txt:3: error: #Incomplete statement at line:3 [  <+>\r]\n"
     "crlf.txt:3: warning: #Control character in a name at line:3 [  <+>\r]\n"
     "quorvel-check: warning: quit is in no group\n",
     1},
    {"LintWarnsOfMembersInNoGroupInNameOrder",
     {"--lint", "--members", "m1,m2,m3,m4,m5,m6,m7,m8", "clean.txt"},
     "",
     "quorvel-check: warning: m6 is in no group\nquorvel-check: warning: m7 is in no group\n",
     1},
    {"LintOfAFileWithoutTrapsExitsZero", {"--lint", "overlap.txt"}, "", "", 0},
    {"LintOfAnExcludeOfANonMember",
     {"--lint", "five.txt"},
     "",
     "five.txt#Statement without effect at line:4 [m4 <%> m3]\n",
     1},
    {"StatesTakeAValue",
     {"clean.txt", "--states"},
     "",
     "quorvel-check: option '--states' needs a value\n" + kUsageHint,
     2},
    {"LintTakesNoValue",
     {"--lint=yes", "clean.txt"},
     "",
     "quorvel-check: option '--lint' takes no value\n" + kUsageHint,
     2},
    {"MembersFileThatIsAFolder",
     {"--members-file", ".", "clean.txt"},
     "",
     "quorvel-check: cannot read the members file '.'\n" + kUsageHint,
     2},

    // --activate repeated, --explain, --layers: each FILE a layer with the same active names.
    {"SeveralActiveNamesInOneLayer",
     {"--activate", "m1", "--activate=m4", "clean.txt"},
     "m1 on\nm2 on\nm3 off\nm4 on\nm5 off\nm6 on\nm7 on\nm8 off\n",
     "",
     0},
    {"LayersWithANameThatAllowsNothingInOne",
     {"--layers", "--activate", "edit", "--explain", "cut", "mode.txt", "selection.txt"},
     "copy off\ncut off\nedit on\npaste on\nselected off\nview off\nzoom off\n"
     "cut: off\n"
     "  mode.txt: allowed by edit (mode.txt:2)\n"
     "  selection.txt: not allowed (selection.txt:2)\n",
     "",
     0},
    {"LayersExplainInTheOrderGiven",
     {"--layers", "--activate", "selected", "--activate", "edit", "--explain", "zoom", "--explain", "copy", "--explain",
      "selected", "mode.txt", "selection.txt"},
     "copy on\ncut on\nedit on\npaste on\nselected on\nview off\nzoom off\n"
     "zoom: off\n"
     "  mode.txt: not allowed (mode.txt:5)\n"
     "copy: on\n"
     "  mode.txt: allowed by edit (mode.txt:4, mode.txt:6)\n"
     "  selection.txt: allowed by selected (selection.txt:3)\n"
     "selected: on\n"
     "  selection.txt: allowed by selected (selection.txt:2, selection.txt:3)\n",
     "",
     0},
    {"AllowingNamesInByteOrder",
     {"--layers", "--activate", "paste", "--activate", "edit", "--activate", "cut", "--explain", "copy", "mode.txt"},
     "copy on\ncut on\nedit on\npaste on\nview off\nzoom off\n"
     "copy: on\n"
     "  mode.txt: allowed by cut, edit, paste (mode.txt:4, mode.txt:6)\n",
     "",
     0},
    {"OneLayerIsWrittenStarAndKeepsTheFileNames",
     {"--activate", "edit", "--explain", "cut", "--explain", "zoom", "mode.txt", "selection.txt"},
     "copy on\ncut on\nedit on\npaste on\nselected on\nview off\nzoom off\n"
     "cut: on\n"
     "  *: allowed by edit (mode.txt:2, selection.txt:2)\n"
     "zoom: off\n"
     "  *: not allowed (mode.txt:5)\n",
     "",
     0},
    {"ExplainWithoutActivateHasNoActiveMember",
     {"--members", "cut,edit,paste,copy,spare", "--explain", "spare", "--explain", "cut", "mode.txt"},
     "spare: on\n"
     "  in no group\n"
     "cut: off\n"
     "  *: not allowed (mode.txt:2)\n",
     "mode.txt#Unknown member at line:5 [view <+> zoom]\n"
     "mode.txt#Unknown member at line:6 [copy <*> view]\n",
     1},
    {"ExplainAnUnknownMember",
     {"--layers", "--activate", "edit", "--explain", "nothing", "mode.txt"},
     "",
     "quorvel-check: --explain: no member named 'nothing'\n",
     2},
    {"ExplainWithoutValue",
     {"mode.txt", "--explain"},
     "",
     "quorvel-check: option '--explain' needs a value\n" + kUsageHint,
     2},
    {"LayersTakeEachFileOnce",
     {"--layers", "mode.txt", "selection.txt", "mode.txt"},
     "",
     "quorvel-check: --layers: the file 'mode.txt' is given twice\n" + kUsageHint,
     2},
    {"LayersReportAsOneManagerDoes",
     {"--layers", "--groups", "nope.txt", "five.txt"},
     "nope.txt:\n"
     "GroupManager (0)\n"
     "<<--------------\n"
     "--------------->>\n"
     "five.txt:\n" +
         kFiveGroupsEveryName,
     "nope.txt#Error: File not found or corrupted!\n",
     1},
    {"LintOfLayersComparesEachLayerWithItself",
     {"--lint", "--layers", "overlap.txt", "overlap-reversed.txt"},
     "",
     "",
     0},
    {"LintOfOneLayerFindsTheRepeatedGroups",
     {"--lint", "overlap.txt", "overlap-reversed.txt"},
     "",
     "overlap-reversed.txt#Statement without effect at line:2 [read <+> view]\n"
     "overlap-reversed.txt#Statement without effect at line:3 [edit <+> paste]\n"
     "overlap-reversed.txt#Statement without effect at line:4 [copy <*> read]\n"
     "overlap-reversed.txt#Statement without effect at line:5 [copy <*> edit]\n",
     1},
    {"LintOfLayersWarnsOfWhatNoLayerGroups",
     {"--lint", "--layers", "--members", "cut,edit,paste,copy,view,zoom,selected,spare", "mode.txt", "selection.txt"},
     "",
     "quorvel-check: warning: spare is in no group\n",
     1},

    // A members file's names are warned of at their lines in the gnu form; CRLF ends are line ends.
    {"MembersFileNamesInNoGroupAtTheirLines",
     {"--lint", "--format", "gnu", "--members-file", "members.txt", "--members", "x,spare", "five.txt"},
     "",
     "five.txt:4: warning: #Statement without effect at line:4 [m4 <%> m3]\n"
     "members.txt:5: warning: m4 is in no group\n"
     "quorvel-check: warning: spare is in no group\n",
     1},
    {"MembersFileWithCrlfLineEnds",
     {"--lint", "--members-file", "members-crlf.txt", "clean.txt"},
     "",
     "clean.txt#Unknown member at line:5 [m5 <*> m6]\n"
     "clean.txt#Unknown member at line:6 [m7   <%>   m8]\n"
     "quorvel-check: warning: spare is in no group\n",
     1},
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

// CheckTool already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base with it. The suite is
// instantiated twice, for the general cases and for the tables, and CheckForms builds on it for
// the form cases.
class CheckCommandLine : public CheckTool, public ::testing::WithParamInterface<Case> {};

// All comparisons are EXPECT and not ASSERT: when a case fails, the difference in output, in
// messages and in exit status show up together, and the messages mostly explain the other two.
TEST_P(CheckCommandLine, PrintsAndExitsAsExpected) {
    const Case& c = GetParam();
    // The fixture folder is new for each case, so the order in which the cases run has no
    // influence on them.
    const ProcessResult result = check(c.args);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.exitCode, c.exitCode);
}

// The lambda names each test after its case in place of its index, as in
// Check/CheckCommandLine.PrintsAndExitsAsExpected/CleanFile. A filter on that name keeps working
// when cases are inserted before it.
INSTANTIATE_TEST_SUITE_P(Check, CheckCommandLine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// --table: every action against every state of every layer, as Markdown and as CSV, compared whole.
const Case kTableCases[] = {
    {"MarkdownOfLayers",
     {"--layers", "--table", "--states", "edit,view,selected", "mode.txt", "selection.txt"},
     "| action | mode.txt: edit | mode.txt: view | selection.txt: selected |\n"
     "|---|---|---|---|\n"
     "| copy | on | on | on |\n"
     "| cut | on | off | on |\n"
     "| paste | on | off | - |\n"
     "| zoom | off | on | - |\n",
     "",
     0},
    // A layer whose groups hold no state has no column; its actions are rows all the same.
    {"MarkdownOfALayerWithoutStates",
     {"--layers", "--table", "--states", "view,edit", "mode.txt", "selection.txt"},
     "| action | mode.txt: edit | mode.txt: view |\n"
     "|---|---|---|\n"
     "| copy | on | on |\n"
     "| cut | on | off |\n"
     "| paste | on | off |\n"
     "| selected | - | - |\n"
     "| zoom | off | on |\n",
     "",
     0},
    {"MarkdownOfOneLayer",
     {"--table", "--states", "edit,view", "mode.txt", "selection.txt"},
     "| action | *: edit | *: view |\n"
     "|---|---|---|\n"
     "| copy | on | on |\n"
     "| cut | on | off |\n"
     "| paste | on | off |\n"
     "| selected | on | off |\n"
     "| zoom | off | on |\n",
     "",
     0},
    {"CsvOfLayers",
     {"--layers", "--table", "--format", "csv", "--states", "edit,view,selected", "mode.txt", "selection.txt"},
     "action,layer,state,allowed,lines\n"
     "copy,mode.txt,edit,1,mode.txt:4;mode.txt:6\n"
     "copy,mode.txt,view,1,mode.txt:4;mode.txt:6\n"
     "copy,selection.txt,selected,1,selection.txt:3\n"
     "cut,mode.txt,edit,1,mode.txt:2\n"
     "cut,mode.txt,view,0,mode.txt:2\n"
     "cut,selection.txt,selected,1,selection.txt:2\n"
     "paste,mode.txt,edit,1,mode.txt:3\n"
     "paste,mode.txt,view,0,mode.txt:3\n"
     "zoom,mode.txt,edit,0,mode.txt:5\n"
     "zoom,mode.txt,view,1,mode.txt:5\n",
     "",
     0},
    {"CsvOfOneLayerJoinsTheLinesOfEveryFile",
     {"--table", "--format=csv", "--states", "edit", "mode.txt", "selection.txt"},
     "action,layer,state,allowed,lines\n"
     "copy,*,edit,1,mode.txt:4;mode.txt:6;selection.txt:3\n"
     "cut,*,edit,1,mode.txt:2;selection.txt:2\n"
     "paste,*,edit,1,mode.txt:3\n"
     "selected,*,edit,1,selection.txt:2;selection.txt:3\n"
     "view,*,edit,0,mode.txt:5;mode.txt:6\n"
     "zoom,*,edit,0,mode.txt:5\n",
     "",
     0},
    // Commas and quotes are quoted as RFC 4180 says; a '|' is escaped in a Markdown cell.
    {"CsvQuotesCommasAndQuotes",
     {"--table", "--format", "csv", "--states", "edit,view", "quoting.txt"},
     "action,layer,state,allowed,lines\n"
     "a|b,*,edit,0,quoting.txt:4\n"
     "a|b,*,view,1,quoting.txt:4\n"
     "\"cut, paste\",*,edit,1,quoting.txt:2\n"
     "\"cut, paste\",*,view,0,quoting.txt:2\n"
     "\"say \"\"hi\"\"\",*,edit,1,quoting.txt:3\n"
     "\"say \"\"hi\"\"\",*,view,0,quoting.txt:3\n",
     "",
     0},
    // A carriage return, which a CRLF file leaves in the name before the line feed, is a line
    // break to a CSV reader: the field is quoted.
    {"CsvQuotesACarriageReturn",
     {"--table", "--format", "csv", "--states", "edit", "crlf-table.txt"},
     "action,layer,state,allowed,lines\n"
     "\"cut\r\",*,edit,1,crlf-table.txt:1\n",
     "",
     0},
    {"MarkdownEscapesABar",
     {"--table", "--states", "edit,view", "quoting.txt"},
     "| action | *: edit | *: view |\n"
     "|---|---|---|\n"
     "| a\\|b | off | on |\n"
     "| cut, paste | on | off |\n"
     "| say \"hi\" | on | off |\n",
     "",
     0},
    // Every cell renders as its name: Markdown's inline syntax escaped, a control byte a reference.
    {"MarkdownCellsRenderAsTheirNames",
     {"--table", "--states", "edit,view", "markdown.txt", "crlf.txt"},
     "| action | *: edit | *: view |\n"
     "|---|---|---|\n"
     "| \\*em\\* and \\_em\\_ | on | off |\n"
     "| \\`code\\` \\[link\\](url) \\&amp; \\<b> | on | off |\n"
     "| a | off | off |\n"
     "| a\\\\\\|b | on | off |\n"
     "| b&#13; | off | off |\n"
     "| c&#9; | off | off |\n"
     "| d&#13; | off | off |\n"
     "| one * two_ ~ | off | on |\n",
     "crlf.txt#Incomplete statement at line:3 [  <+>\r]\n",
     1},
    {"TableOfMembersKeepsThoseInNoGroup",
     {"--table", "--states", "m1", "--members", "m1,m2,m3,m4,m5,m6,m7,m8,spare", "clean.txt"},
     "| action | *: m1 |\n"
     "|---|---|\n"
     "| m2 | on |\n"
     "| m3 | off |\n"
     "| m4 | off |\n"
     "| m5 | off |\n"
     "| m6 | kept |\n"
     "| m7 | kept |\n"
     "| m8 | off |\n"
     "| spare | kept |\n",
     "",
     0},
    // The table comes after the groups and before the states of --activate; the checks still count.
    {"TableAfterTheGroupsAndBeforeTheActivation",
     {"--table", "--groups", "--activate", "m3", "--states", "m1", "five.txt"},
     kFiveGroupsEveryName + "| action | *: m1 |\n"
                            "|---|---|\n"
                            "| m2 | off |\n"
                            "| m3 | on |\n"
                            "| x | on |\n"
                            "m1 on\nm2 off\nm3 on\nm4 on\nx on\n",
     "",
     0},
    {"TableOfAFileWithErrorsExitsOne",
     {"--table", "--states", "m1", "malformed.txt"},
     "| action | *: m1 |\n"
     "|---|---|\n"
     "| m2 | on |\n"
     "| m3 | off |\n"
     "| m4 | off |\n"
     "| m5 | off |\n",
     "malformed.txt#Parse error at line:3 [m9 m10]\n"
     "malformed.txt#Parse error at line:4 [m1 <+ m2]\n"
     "malformed.txt#Parse error at line:5 [m1 < + > m2]\n"
     "malformed.txt#Parse error at line:7 [m1 <+ # > m2]\n"
     "malformed.txt#Parse error at line:8 [m1#x <+> m2]\n"
     "malformed.txt#Parse error at line:9 [  a > b  ]\n",
     1},
    {"TableNeedsStates",
     {"--table", "mode.txt"},
     "",
     "quorvel-check: --table needs the states, given with --states\n" + kUsageHint,
     2},
    {"CsvNeedsTable",
     {"--format", "csv", "--states", "edit", "mode.txt"},
     "",
     "quorvel-check: --format csv is the form of --table, which is not given\n" + kUsageHint,
     2},
    {"UnknownFormatBesideTable",
     {"--table", "--format", "tsv", "--states", "edit", "mode.txt"},
     "",
     "quorvel-check: unknown format 'tsv' (gnu, default, csv or markdown)\n" + kUsageHint,
     2},
    // --format gnu and --format csv are of two kinds and may be given together.
    {"GnuMessagesBesideACsvTable",
     {"--format", "gnu", "--table", "--format", "csv", "--states", "m1", "--members", "m1,m2", "clean.txt"},
     "action,layer,state,allowed,lines\n"
     "m2,*,m1,1,clean.txt:2\n",
     "clean.txt:4: error: #Unknown member at line:4 [m3<->m4 # same panel]\n"
     "clean.txt:5: error: #Unknown member at line:5 [m5 <*> m6]\n"
     "clean.txt:6: error: #Unknown member at line:6 [m7   <%>   m8]\n",
     1},

    // The whole space of states under --lint --states: actions no choice turns on.
    {"NeverOnWhereALayerHasNoStateForIt",
     {"--lint", "--layers", "--states", "edit,view", "mode.txt", "selection.txt"},
     "",
     "quorvel-check: warning: copy is never on\n"
     "quorvel-check: warning: cut is never on\n"
     "quorvel-check: warning: selected is never on\n",
     1},
    {"NeverOnInTheGnuFormAtTheFirstStatementNamingIt",
     {"--lint", "--layers", "--format", "gnu", "--states", "edit,view", "mode.txt", "selection.txt"},
     "",
     "selection.txt:3: warning: copy is never on\n"
     "selection.txt:2: warning: cut is never on\n"
     "selection.txt:2: warning: selected is never on\n",
     1},
    {"EveryActionHasAState",
     {"--lint", "--layers", "--states", "edit,view,selected", "mode.txt", "selection.txt"},
     "",
     "",
     0},
    {"NeverOnInOneLayer",
     {"--lint", "--states", "m1", "five.txt"},
     "",
     "five.txt#Statement without effect at line:4 [m4 <%> m3]\n"
     "quorvel-check: warning: m2 is never on\n",
     1},
    {"WarningsThatDoNotFail",
     {"--lint", "--warnings-do-not-fail", "--layers", "--states", "edit,view", "mode.txt", "selection.txt"},
     "",
     "quorvel-check: warning: copy is never on\n"
     "quorvel-check: warning: cut is never on\n"
     "quorvel-check: warning: selected is never on\n",
     0},
    {"WarningsThatDoNotFailLeaveTheErrors",
     {"--lint", "--warnings-do-not-fail", "--members", "a,b,c,d", "crlf.txt"},
     "",
     "crlf.txt#Unknown member at line:1 [a <+> b\r]\n"
     "crlf.txt#Control character in a name at line:1 [a <+> b\r]\n"
     "crlf.txt#Unknown member at line:2 [c\t<+> d\r]\n"
     "crlf.txt#Control character in a name at line:2 [c\t<+> d\r]\n"
     "crlf.txt#Incomplete statement at line:3 [  <+>\r]\n"
     "crlf.txt#Control character in a name at line:3 [  <+>\r]\n"
     "quorvel-check: warning: a is in no group\n"
     "quorvel-check: warning: b is in no group\n"
     "quorvel-check: warning: c is in no group\n"
     "quorvel-check: warning: d is in no group\n",
     1},
};

// Runs the same test body over the second table. The prefix Table keeps the two sets apart, so a
// name has to be unique within its own table and not across both.
INSTANTIATE_TEST_SUITE_P(Table, CheckCommandLine, ::testing::ValuesIn(kTableCases),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// window.ui: actions with shortcuts (two Ctrl+X, editDelete's standard Delete and removeRow's Del,
// helpAbout's F1 and helpContents' standard HelpContents), an action group's two actions, the
// named menus menuEdit and menuRows; an unnamed menu, an unnamed action and a button's shortcut,
// which are no members. clash-modes.txt puts editCut and editDelete in edit, cutRow and menuRows
// in review; clash-rows.txt removeRow in rows, and fileQuit and modeReview in a group of no state.
const Case kFormCases[] = {
    // Ctrl+X: editCut and cutRow are in two modes of one layer, so no choice turns both on. Del:
    // editDelete and removeRow only together by a state of each layer. F1: in no group, always on.
    {"ShortcutClashesAndActionsNeverOn",
     {"--lint", "--warn-ungrouped-form", "--layers", "--states", "edit,review,rows", "--form", "window.ui",
      "clash-modes.txt", "clash-rows.txt"},
     "",
     "quorvel-check: warning: helpAbout is in no group\n"
     "quorvel-check: warning: helpContents is in no group\n"
     "quorvel-check: warning: menuEdit is in no group\n"
     "quorvel-check: warning: modeEdit is in no group\n"
     "quorvel-check: warning: fileQuit is never on\n"
     "quorvel-check: warning: modeReview is never on\n"
     "quorvel-check: warning: editDelete and removeRow share the shortcut Del and can be on at once "
     "(clash-modes.txt: edit, clash-rows.txt: rows)\n"
     "quorvel-check: warning: helpAbout and helpContents share the shortcut F1 and can be on at once "
     "(any states)\n",
     1},
    // A form's actions and menus in no group keep their state, as designed: no warning.
    {"ShortcutClashesInTheGnuFormAtTheSecondShortcut",
     {"--lint", "--layers", "--format", "gnu", "--states", "edit,review,rows", "--form", "window.ui", "clash-modes.txt",
      "clash-rows.txt"},
     "",
     "clash-rows.txt:2: warning: fileQuit is never on\n"
     "clash-rows.txt:2: warning: modeReview is never on\n"
     "window.ui:50: warning: editDelete and removeRow share the shortcut Del and can be on at once "
     "(clash-modes.txt: edit, clash-rows.txt: rows)\n"
     "window.ui:60: warning: helpAbout and helpContents share the shortcut F1 and can be on at once "
     "(any states)\n",
     1},
    // One layer: edit and review each hold one of editCut and cutRow, so they still never meet.
    {"ClashOfOneLayer",
     {"--lint", "--warn-ungrouped-form", "--states", "edit,review,rows", "--form", "window.ui", "--members",
      "helpAbout", "clash-modes.txt"},
     "",
     "quorvel-check: warning: fileQuit is in no group\n"
     "quorvel-check: warning: helpAbout is in no group\n"
     "quorvel-check: warning: helpContents is in no group\n"
     "quorvel-check: warning: menuEdit is in no group\n"
     "quorvel-check: warning: modeEdit is in no group\n"
     "quorvel-check: warning: modeReview is in no group\n"
     "quorvel-check: warning: removeRow is in no group\n"
     "quorvel-check: warning: rows is in no group\n"
     "quorvel-check: warning: editDelete and removeRow share the shortcut Del and can be on at once (*: edit)\n"
     "quorvel-check: warning: helpAbout and helpContents share the shortcut F1 and can be on at once "
     "(any states)\n",
     1},
    // The form's names and the --states are the members; any other name is unknown.
    {"FormNamesAreTheMembers",
     {"--form", "window.ui", "--states", "edit", "--groups", "mode.txt"},
     "GroupManager (0)\n"
     "<<--------------\n"
     "--------------->>\n",
     "mode.txt#Unknown member at line:2 [edit <+> cut]\n"
     "mode.txt#Unknown member at line:3 [edit <+> paste]\n"
     "mode.txt#Unknown member at line:4 [copy <*> edit]\n"
     "mode.txt#Unknown member at line:5 [view <+> zoom]\n"
     "mode.txt#Unknown member at line:6 [copy <*> view]\n",
     1},
    {"FormBesideMembers",
     {"--form", "window.ui", "--members", "cut,paste,copy,view,zoom", "--states", "edit", "mode.txt"},
     "",
     "",
     0},
    {"TableOfAForm",
     {"--layers", "--table", "--states", "edit,review,rows", "--form", "window.ui", "clash-modes.txt",
      "clash-rows.txt"},
     "| action | clash-modes.txt: edit | clash-modes.txt: review | clash-rows.txt: rows |\n"
     "|---|---|---|---|\n"
     "| cutRow | off | on | - |\n"
     "| editCut | on | off | - |\n"
     "| editDelete | on | off | - |\n"
     "| fileQuit | - | - | off |\n"
     "| helpAbout | kept | kept | kept |\n"
     "| helpContents | kept | kept | kept |\n"
     "| menuEdit | kept | kept | kept |\n"
     "| menuRows | off | on | - |\n"
     "| modeEdit | kept | kept | kept |\n"
     "| modeReview | - | - | off |\n"
     "| removeRow | - | - | on |\n",
     "",
     0},
    {"CsvOfAFormKeepsOneRecordForEachMemberInNoGroup",
     {"--table", "--format", "csv", "--states", "edit,review", "--form", "window.ui", "clash-modes.txt"},
     "action,layer,state,allowed,lines\n"
     "cutRow,*,edit,0,clash-modes.txt:4\n"
     "cutRow,*,review,1,clash-modes.txt:4\n"
     "editCut,*,edit,1,clash-modes.txt:2\n"
     "editCut,*,review,0,clash-modes.txt:2\n"
     "editDelete,*,edit,1,clash-modes.txt:3\n"
     "editDelete,*,review,0,clash-modes.txt:3\n"
     "fileQuit,,,kept,\n"
     "helpAbout,,,kept,\n"
     "helpContents,,,kept,\n"
     "menuEdit,,,kept,\n"
     "menuRows,*,edit,0,clash-modes.txt:5\n"
     "menuRows,*,review,1,clash-modes.txt:5\n"
     "modeEdit,,,kept,\n"
     "modeReview,,,kept,\n"
     "removeRow,,,kept,\n",
     "",
     0},
    // On request a form's names in no group are warned of, in the gnu form at their elements; the
    // --members names and the --states stay warned of without it, at no place.
    {"FormNamesInNoGroupOnRequestAtTheirElements",
     {"--lint", "--warn-ungrouped-form", "--format", "gnu", "--states", "edit,review,rows", "--form", "window.ui",
      "--members", "helpAbout", "clash-modes.txt"},
     "",
     "window.ui:64: warning: fileQuit is in no group\n"
     "quorvel-check: warning: helpAbout is in no group\n"
     "window.ui:59: warning: helpContents is in no group\n"
     "window.ui:6: warning: menuEdit is in no group\n"
     "window.ui:70: warning: modeEdit is in no group\n"
     "window.ui:75: warning: modeReview is in no group\n"
     "window.ui:49: warning: removeRow is in no group\n"
     "quorvel-check: warning: rows is in no group\n"
     "window.ui:50: warning: editDelete and removeRow share the shortcut Del and can be on at once (*: edit)\n"
     "window.ui:60: warning: helpAbout and helpContents share the shortcut F1 and can be on at once "
     "(any states)\n",
     1},
    {"FormNamesInNoGroupAreNoWarning",
     {"--lint", "--states", "edit,review,rows", "--form", "window.ui", "clash-modes.txt", "clash-rows.txt"},
     "",
     "quorvel-check: warning: fileQuit is never on\n"
     "quorvel-check: warning: modeReview is never on\n"
     "quorvel-check: warning: helpAbout and helpContents share the shortcut F1 and can be on at once "
     "(any states)\n",
     1},
    // docks.ui: Del in each dock, active in the dock's widgets (a list's own Del in the scenes
    // dock meets the scenes'), F2 in the scenes list alone (which the window's f2 meets; one added
    // to no widget is never active), keys written as Qt reads them (ctrl+s, Shift+Ctrl+E). The
    // window shortcuts of two forms never meet; an application shortcut (dialog.ui's F1) meets
    // any form's.
    {"ShortcutsClashWhereQtFindsBothActive",
     {"--lint", "--format", "gnu", "--states", "edit", "--form", "docks.ui", "--form", "dialog.ui", "docks.txt"},
     "",
     "docks.ui:75: warning: fileExport and fileExportAs share the shortcut Ctrl+Shift+E and can be on at once "
     "(any states)\n"
     "dialog.ui:11: warning: helpContents and helpShow share the shortcut F1 and can be on at once (any states)\n"
     "docks.ui:20: warning: listRemove and sceneRemove share the shortcut Del and can be on at once (any states)\n"
     "docks.ui:44: warning: sceneEdit and sceneRename share the shortcut F2 and can be on at once (any states)\n",
     1},
    // builder.ui, a GtkBuilder file: menu items' actions and accels, a button's action-name, a
    // GtkShortcut's trigger (its first alternative) and action; a shortcut that activates no action
    // is none.
    {"GtkBuilderActionsAndShortcuts",
     {"--lint", "--format", "gnu", "--states", "edit", "--form", "builder.ui", "builder.txt", "builder-typo.txt"},
     "",
     "builder-typo.txt:2: error: #Unknown member at line:2 [edit <+> win.sav]\n"
     "builder.ui:28: warning: win.export and win.share share the shortcut Ctrl+Shift+E and can be on at once "
     "(*: edit)\n",
     1},
    {"GtkBuilderNamesInNoGroupOnRequest",
     {"--lint", "--warn-ungrouped-form", "--format", "gnu", "--states", "edit", "--form", "builder.ui",
      "builder-typo.txt"},
     "",
     "builder-typo.txt:2: error: #Unknown member at line:2 [edit <+> win.sav]\n"
     "quorvel-check: warning: edit is in no group\n"
     "builder.ui:21: warning: win.cut is in no group\n"
     "builder.ui:14: warning: win.export is in no group\n"
     "builder.ui:8: warning: win.save is in no group\n"
     "builder.ui:29: warning: win.share is in no group\n"
     "builder.ui:28: warning: win.export and win.share share the shortcut Ctrl+Shift+E and can be on at once "
     "(any states)\n",
     1},
    {"FormThatIsNoXmlInTheGnuFormAtExpatsLine",
     {"--format", "gnu", "--form", "broken.ui", "mode.txt"},
     "",
     "broken.ui:5: error: the form is no well-formed XML: mismatched tag\n",
     2},
    {"MissingFormInTheGnuForm",
     {"--form", "nope.ui", "--format=gnu", "mode.txt"},
     "",
     "nope.ui: error: cannot read the form\n",
     2},
    {"FormThatIsNoXml",
     {"--form", "broken.ui", "mode.txt"},
     "",
     "quorvel-check: the form 'broken.ui' is no well-formed XML at line 5: mismatched tag\n" + kUsageHint,
     2},
    {"EmptyForm",
     {"--form", "empty.txt", "mode.txt"},
     "",
     "quorvel-check: the form 'empty.txt' is no well-formed XML at line 1: no element found\n" + kUsageHint,
     2},
    {"MissingForm",
     {"--form", "nope.ui", "mode.txt"},
     "",
     "quorvel-check: cannot read the form 'nope.ui'\n" + kUsageHint,
     2},
    {"FormThatIsAFolder", {"--form", ".", "mode.txt"}, "", "quorvel-check: cannot read the form '.'\n" + kUsageHint, 2},
};

// A suite of its own for the cases that read a form, so that a checker built without libexpat
// skips these and still runs the other command lines.
class CheckForms : public CheckCommandLine {
protected:
    // Decides before each case whether forms can be read at all. Two probes have to pass: the
    // option beside --help must end with 0, and a real run over a clean file must not mention
    // libexpat in its messages. The second probe runs only if the first has passed.
    void SetUp() override {
        // Comes first because the second probe reads window.ui and clean.txt, which are in the
        // folder only after this call.
        CheckCommandLine::SetUp();
        const ProcessResult probe = check({"--form", "window.ui", "--help"});
        if (probe.exitCode != 0 ||
            check({"--form", "window.ui", "clean.txt"}).err.find("libexpat") != std::string::npos) {
            // The macro returns from SetUp, and GoogleTest does not run the body of a test that
            // was skipped here, so the body needs no check of its own.
            GTEST_SKIP() << "quorvel-check was built without libexpat";
        }
    }
};

// A TEST_P belongs to the suite it names and is not inherited by a derived fixture. The body
// therefore stands here again; without it the form cases would have no test to run.
TEST_P(CheckForms, PrintsAndExitsAsExpected) {
    const Case& c = GetParam();
    const ProcessResult result = check(c.args);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.exitCode, c.exitCode);
}

// These cases must be bound to CheckForms. Under CheckCommandLine they would run without the
// probes and fail where libexpat is not built in.
INSTANTIATE_TEST_SUITE_P(Form, CheckForms, ::testing::ValuesIn(kFormCases),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// Tokens longer than any block the form is read in, ending on either side of a block's edge: the
// actions after them are read, at their lines.
TEST_F(CheckTool, FormTokensOfAnyLengthAreReadWhole) {
    // This test uses the plain fixture, which does not probe for libexpat, so it does so itself.
    if (check({"--form", "window.ui", "clean.txt"}).err.find("libexpat") != std::string::npos) {
        GTEST_SKIP() << "quorvel-check was built without libexpat";
    }
    // The lengths lie below, at and above 16384 bytes, and the last is far larger. Each is used
    // twice in the file, in a comment and in an attribute value, so both kinds of token are
    // stretched.
    for (const std::size_t length :
         {std::size_t(16000), std::size_t(16384), std::size_t(40000), std::size_t(3000000)}) {
        SCOPED_TRACE(length);
        // Letters alone, so the filler can stand in an XML comment as well as in a name without
        // ending either.
        const std::string filler(length, 'x');
        quorvel::test::writeFile(dir.path() / "long.ui",
                                 "<?xml version=\"1.0\"?>\n<ui version=\"4.0\">\n<!--" + filler +
                                     "-->\n<widget class=\"QMenu\" name=\"menu" + filler +
                                     "\"/>\n<action name=\"fileSave\">\n"
                                     " <property name=\"shortcut\"><string>Ctrl+S</string></property>\n"
                                     "</action>\n<action name=\"fileStore\">\n"
                                     " <property name=\"shortcut\"><string>Ctrl+S</string></property>\n"
                                     "</action>\n</ui>\n");
        // Both actions share a group with the state save, so both can be on at once, and their
        // common Ctrl+S has to be reported as a clash.
        quorvel::test::writeFile(dir.path() / "saving.txt", "save <+> fileSave\nsave <+> fileStore\n");
        // --warn-ungrouped-form is needed for the first expected message: the long menu name is in
        // no group, and a form's names are not warned of for that unless asked.
        const ProcessResult result = check({"--lint", "--warn-ungrouped-form", "--format", "gnu", "--states", "save",
                                            "--form", "long.ui", "saving.txt"});
        EXPECT_EQ(result.err, "long.ui:4: warning: menu" + filler +
                                  " is in no group\n"
                                  "long.ui:9: warning: fileSave and fileStore share the shortcut Ctrl+S and can be on "
                                  "at once (*: save)\n");
        EXPECT_EQ(result.exitCode, 1);
    }
}

// A FILE named - is standard input, named <stdin> in the messages, and may stand among files.
TEST_F(CheckTool, DashReadsStandardInput) {
    // Case has no room for an input file or for output taken from another run, so this test has
    // its own struct and loops over it.
    struct StdinCase {
        // Shown through SCOPED_TRACE when a comparison in the loop fails.
        const char* name;
        // A name within the fixture folder. Its text arrives through standard input, so this name
        // must not turn up in the messages, which say <stdin>.
        const char* input;  // fixture fed to standard input
        std::vector<std::string> args;
        std::string out;
        std::string err;
        int exitCode;
        // When it is not empty, the field out is not looked at.
        std::vector<std::string> sameOutputAs;  // when given, out is that command line's output
    };
    // The malformed case lists m1 to m6 as members, which covers the names of the well-formed
    // lines and leaves the parse errors as the only messages. The last case has no expected text
    // of its own: a listing holds no file names, so five.txt through standard input must give the
    // very listing that five.txt by name gives.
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
        // The input file is the fifth argument of runProcess, so the fourth has to be written out
        // here, unlike in check().
        const ProcessResult result =
            runProcess(QUORVEL_CHECK_EXE, c.args, dir.path(), quorvel::test::Output::Captured, dir.path() / c.input);
        // The second run of the checker takes place only for a case that names another command
        // line to compare with.
        EXPECT_EQ(result.out, c.sameOutputAs.empty() ? c.out : check(c.sameOutputAs).out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.exitCode, c.exitCode);
    }
}

// The groups of a --groups listing, each as its member names.
std::vector<std::set<std::string>> listedGroups(const std::string& listing) {
    std::vector<std::set<std::string>> groups;
    // Lines are split at the line feed alone, so a name that ends in a carriage return or a tab
    // comes through unchanged. The random test below relies on that to tell "b" from "b\r".
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        // The number before "Group{" can have any length, so the line is matched at its end, as
        // "12 - Group{" would be. The test of the size comes first: with fewer than 6 characters
        // the subtraction would wrap round and compare() would throw.
        if (line.size() >= 6 && line.compare(line.size() - 6, 6, "Group{") == 0) {
            // The group is added when its heading is met, so the members that follow go to the
            // last entry.
            groups.emplace_back();
        } else if (!groups.empty() && line.rfind("Member[", 0) == 0 && line.back() == ']') {
            // "Member[" takes 7 characters and the closing bracket one. For "Member[m1]", 10
            // characters long, this is substr(7, 2), which is "m1".
            groups.back().insert(line.substr(7, line.size() - 8));
        }
    }
    // The groups stay in the order of the listing, but their numbers are dropped. An empty manager
    // gives an empty vector.
    return groups;
}

// Random files over a few names, some ending in a tab or a carriage return: each line's lint
// warnings follow from the groups the checker lists before and after it.
TEST_F(CheckTool, LintWarningsFollowFromTheGroupsOfRandomFiles) {
    // "a\t" and "b\r" are names of their own beside "a" and "b". They make the lint warn of
    // control characters and also show that such a name is not taken for its plain neighbour when
    // groups are compared.
    const std::vector<std::string> names{"s1", "s2", "s3", "a", "b", "a\t", "b\r"};
    const std::set<std::string> states{"s1", "s2", "s3"};
    const char* const operators[] = {"<+>", "<->", "<*>", "<%>"};
    // A fixed seed makes a failure repeatable. The engine's numbers are set by the C++ standard,
    // while the mapping done by the distribution is left to the library, so two standard libraries
    // may build different files from the same seed.
    std::mt19937 random(20261222);
    // Both ends of the distribution are included, hence size - 1. The size must not be 0, which
    // would wrap round to a huge upper end.
    const auto pick = [&random](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    // Collects the pairs of states that stand together in some group. The test first < second
    // leaves out a name paired with itself and the mirrored pair, so {s1, s2, a} gives just (s1,
    // s2).
    const auto pairsOf = [&states](const std::vector<std::set<std::string>>& groups) {
        std::set<std::pair<std::string, std::string>> pairs;
        for (const std::set<std::string>& group : groups) {
            for (const std::string& first : group) {
                for (const std::string& second : group) {
                    if (first < second && states.count(first) != 0 && states.count(second) != 0) {
                        pairs.emplace(first, second);
                    }
                }
            }
        }
        return pairs;
    };
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string file;
        std::string want;
        // Starts from the listing of a manager without groups. The run also reports empty.txt as
        // an error, which does not matter here because only its standard output is taken.
        std::string before = check({"--groups", "empty.txt"}).out;
        for (int line = 1; line <= 8; ++line) {
            // The two names are drawn independently and can be the same one. No special case is
            // needed, since the expected warnings come from the groups listed afterwards and not
            // from the statement.
            const std::string& left = names[pick(names.size())];
            const std::string& right = names[pick(names.size())];
            const std::string statement = left + " " + operators[pick(4)] + " " + right;
            file += statement + "\n";
            quorvel::test::writeFile(dir.path() / "prefix.txt", file);
            const std::string after = check({"--groups", "prefix.txt"}).out;
            // The expected messages name random.txt, the file of the final lint run, and not
            // prefix.txt, which serves for the listings alone.
            const std::string at = "random.txt#";
            const std::string tail = " at line:" + std::to_string(line) + " [" + statement + "]\n";
            // The three checks below stand in the order in which the checker writes the warnings
            // of one line: control character, no effect, several states. The text is compared
            // whole, so moving one of them would fail lines that have more than one warning.
            if ((left + right).find_first_of("\t\r") != std::string::npos) {
                want += at + "Control character in a name" + tail;
            }
            // The listings are compared as text, so a statement counts as having no effect when
            // the groups, their members and their numbers all stay the same.
            if (after == before) {
                want += at + "Statement without effect" + tail;
            }
            const auto pairsBefore = pairsOf(listedGroups(before));
            const auto pairsAfter = pairsOf(listedGroups(after));
            // True when each pair after the line was there before it, so a warning is due only for
            // a new pair. With {s1, s2} present, "s3 <+> s1" adds (s1, s3) and (s2, s3) and gives
            // one warning; repeating the line gives none of this kind. std::includes needs sorted
            // ranges, which the sets provide.
            if (!std::includes(pairsBefore.begin(), pairsBefore.end(), pairsAfter.begin(), pairsAfter.end())) {
                want += at + "Several states in one group" + tail;
            }
            // The listing after this line is the one before the next, which spares a second run
            // for each line.
            before = after;
        }
        // After the files: each grouped action that no group holding it shares with a state.
        std::set<std::string> allowed;
        // A name is put in grouped for any group that holds it, and in allowed as soon as one of
        // those groups holds a state too. In a single layer one such group is enough to turn the
        // action on.
        std::set<std::string> grouped;
        // At this point before holds the listing of the complete file.
        for (const std::set<std::string>& group : listedGroups(before)) {
            const bool holdsState = std::any_of(group.begin(), group.end(),
                                                [&states](const std::string& name) { return states.count(name) != 0; });
            for (const std::string& name : group) {
                grouped.insert(name);
                if (holdsState) {
                    allowed.insert(name);
                }
            }
        }
        // The set yields the names in byte order, which is the order expected of the warnings.
        // States are passed over, as the warning is about actions. If b stands in {a, b} alone it
        // is never on; standing in {b, s1} as well, it is not warned of.
        for (const std::string& name : grouped) {
            if (states.count(name) == 0 && allowed.count(name) == 0) {
                want += "quorvel-check: warning: " + name + " is never on\n";
            }
        }
        quorvel::test::writeFile(dir.path() / "random.txt", file);
        // The real subject of the test: one lint run over the whole file has to give the warnings
        // that were put together from the step-by-step listings.
        const ProcessResult result = check({"--lint", "--states", "s1,s2,s3", "random.txt"});
        EXPECT_EQ(result.err, want) << file;
        // Warnings alone are enough for status 1, since --warnings-do-not-fail is not given.
        EXPECT_EQ(result.exitCode, want.empty() ? 0 : 1);
        // The same file without --lint must give no message, which shows that the random
        // statements are all well formed and that what was reported above came from the lint.
        EXPECT_EQ(check({"random.txt"}).err, "");
    }
}

// Every pair of states, in name order, that one of the groups holds.
std::set<std::pair<std::string, std::string>> heldPairs(const std::vector<std::set<std::string>>& groups,
                                                        const std::set<std::string>& states) {
    std::set<std::pair<std::string, std::string>> pairs;
    for (const std::set<std::string>& group : groups) {
        for (auto first = group.begin(); first != group.end(); ++first) {
            // Starting after first gives each pair once with its names in order. A group {s1, s2,
            // s3} gives (s1, s2), (s1, s3) and (s2, s3).
            for (auto second = std::next(first); second != group.end(); ++second) {
                if (states.count(*first) != 0 && states.count(*second) != 0) {
                    pairs.emplace(*first, *second);
                }
            }
        }
    }
    return pairs;
}

// Random layer files over four states, whose groups come to hold several states at once, merge
// and part again: the lint of each line and the never-on warnings after the files are what the
// layers' groups, listed before and after each line, say.
TEST_F(CheckTool, LayeredLintFollowsFromTheGroupsListedAroundEachLine) {
    // Half of the names are states, so statements often bring two of them together. None has a
    // control character, which leaves two kinds of warning for a line.
    const std::vector<std::string> names{"s1", "s2", "s3", "s4", "a", "b", "c", "d"};
    const std::set<std::string> states{"s1", "s2", "s3", "s4"};
    // <+> is listed twice and so is drawn twice as often as each of the others. It is the operator
    // that makes and merges groups, which the count of joined states at the end of the test
    // depends on.
    const char* const operators[] = {"<+>", "<+>", "<->", "<*>", "<%>"};
    std::mt19937 random(20261225);
    const auto pick = [&random](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    // Counts the lines that were expected to warn of several states. It guards the test itself:
    // with random files that never joined states, an empty expectation would match a lint that
    // finds nothing.
    std::size_t joinedStates = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::string> files;
        // Needed after the files are done, because whether an action can be on depends on all the
        // layers together.
        std::vector<std::vector<std::set<std::string>>> layers;  // each layer's groups after its file
        std::string want;
        // The condition draws a new bound before each pass. The first pass always runs, a second
        // one when pick(3) gives 1 or 2, a third one when it gives 2, and a fourth is impossible,
        // so a round has one to three layers.
        for (std::size_t layer = 0; layer < 1 + pick(3); ++layer) {
            files.push_back("layer" + std::to_string(layer) + ".txt");
            std::string file;
            // Each layer starts from no groups, since under --layers a file does not build on the
            // groups of the one before it.
            std::string before = check({"--groups", "empty.txt"}).out;
            // The bound is drawn again for each line, between 4 and 12. Four lines are certain,
            // and a file cannot have more than twelve.
            for (std::size_t line = 1; line <= 4 + pick(9); ++line) {
                // The expected messages quote this finished text, so the order in which the three
                // random picks are evaluated has no influence on the result.
                const std::string statement =
                    names[pick(names.size())] + " " + operators[pick(5)] + " " + names[pick(names.size())];
                file += statement + "\n";
                quorvel::test::writeFile(dir.path() / files.back(), file);
                // The layer's file is listed alone. Naming the earlier layers here as well would
                // add their groups to this one's.
                const std::string after = check({"--groups", files.back()}).out;
                const std::string tail = " at line:" + std::to_string(line) + " [" + statement + "]\n";
                // No effect comes before several states, as the checker writes them. A line cannot
                // give both, because a new pair of states changes the listing.
                if (after == before) {
                    want += files.back() + "#Statement without effect" + tail;
                }
                const auto pairsBefore = heldPairs(listedGroups(before), states);
                const auto pairsAfter = heldPairs(listedGroups(after), states);
                if (!std::includes(pairsBefore.begin(), pairsBefore.end(), pairsAfter.begin(), pairsAfter.end())) {
                    want += files.back() + "#Several states in one group" + tail;
                    ++joinedStates;
                }
                before = after;
            }
            // The last listing of the file is the state the layer ends in. The entries are in the
            // order of files.
            layers.push_back(listedGroups(before));
        }
        // After the files: each grouped action that some layer holding it lets no state turn on.
        std::set<std::string> actions;
        // An action is looked for in all layers, and the set merges those that several layers
        // hold, so each is judged and warned of once, in name order.
        for (const auto& groups : layers) {
            for (const std::set<std::string>& group : groups) {
                for (const std::string& name : group) {
                    if (states.count(name) == 0) {
                        actions.insert(name);
                    }
                }
            }
        }
        for (const std::string& action : actions) {
            // One layer is enough to keep an action off: a layer that holds it must have a group
            // with both the action and a state. If a stands with s1 in the first layer and with b
            // alone in the second, no choice of states turns it on. A layer that does not hold it
            // has no say.
            const bool neverOn = std::any_of(layers.begin(), layers.end(), [&](const auto& groups) {
                bool held = false;
                bool allowed = false;
                for (const std::set<std::string>& group : groups) {
                    if (group.count(action) != 0) {
                        held = true;
                        // Over the groups of one layer a single one with a state is enough, the
                        // opposite of the rule across layers.
                        allowed = allowed ||
                                  std::any_of(group.begin(), group.end(),
                                              [&states](const std::string& name) { return states.count(name) != 0; });
                    }
                }
                return held && !allowed;
            });
            if (neverOn) {
                want += "quorvel-check: warning: " + action + " is never on\n";
            }
        }
        // The files follow in the order of their layers, which is also the order in which the
        // expected warnings were gathered.
        std::vector<std::string> args{"--layers", "--lint", "--states", "s1,s2,s3,s4"};
        args.insert(args.end(), files.begin(), files.end());
        const ProcessResult result = check(args);
        EXPECT_EQ(result.err, want);
        EXPECT_EQ(result.exitCode, want.empty() ? 0 : 1);
    }
    // The rounds bring states together often enough to tell a lint that never warns.
    EXPECT_GE(joinedStates, 10u);
}

// The fields of one CSV record as RFC 4180 quotes them; the names here hold no line break.
std::vector<std::string> csvFields(const std::string& record) {
    // Starting with one empty field keeps back() valid from the first character. An empty record
    // is then one empty field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        // Must come before the plain quote below: inside quotes, two quotes in a row stand for
        // one, and the additional ++i steps over the second. For "say ""hi""" the pair before hi
        // and the first two of the last three each give a quote, and the final one closes the
        // field.
        if (quoted && c == '"' && i + 1 < record.size() && record[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            // A single quote opens or closes the quoted part and is itself not part of the field.
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            // A comma inside quotes falls through to the last branch as text. Outside them it
            // opens a new field at once, so a record that ends in a comma has an empty last field.
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The CSV table and the Markdown table of random layered files agree, cell by cell, with what
// --explain says under --activate of each state: allowed where the layer's line names the state,
// the same lines, and a cell only where the layer's groups hold the action.
TEST_F(CheckTool, TableAgreesWithExplainForEveryStateAndAction) {
    // "d, e" and "say \"x\"" force the CSV form to quote, while neither has a character that the
    // Markdown form escapes. The names from both tables can therefore be compared directly, and
    // splitting a Markdown row at each bar is enough. A name with a bar would break that.
    const std::vector<std::string> names{"s1", "s2", "s3", "a", "b", "c", "d, e", "say \"x\""};
    const std::vector<std::string> stateNames{"s1", "s2", "s3"};
    const char* const operators[] = {"<+>", "<->", "<*>", "<%>"};
    std::mt19937 random(20261225);
    const auto pick = [&random](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    using Cell = std::pair<bool, std::string>;  // allowed, lines
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::string> files;
        // As the bound is drawn again for each pass, a round has one to three layers, and below
        // each file has two to eight statements.
        for (std::size_t layer = 0; layer < 1 + pick(3); ++layer) {
            std::string text;
            for (std::size_t line = 0; line < 2 + pick(7); ++line) {
                text += names[pick(names.size())] + " " + operators[pick(4)] + " " + names[pick(names.size())] + "\n";
            }
            files.push_back("layer" + std::to_string(layer) + ".txt");
            quorvel::test::writeFile(dir.path() / files.back(), text);
        }
        // The form is the element at index 3, which is overwritten further down to ask for the
        // Markdown table. An option added in front of it would make that assignment hit the wrong
        // argument.
        std::vector<std::string> args{"--layers", "--table", "--format", "csv", "--states", "s1,s2,s3"};
        args.insert(args.end(), files.begin(), files.end());
        const ProcessResult csv = check(args);
        // An ASSERT, because the parsing that follows makes no sense on the output of a failed
        // run.
        ASSERT_EQ(csv.exitCode, 0) << csv.err;
        std::istringstream records(csv.out);
        std::string record;
        // Takes the heading off the stream, so that the loop below sees records alone.
        ASSERT_TRUE(std::getline(records, record));
        EXPECT_EQ(record, "action,layer,state,allowed,lines");
        // Keyed by action, layer and state, which is what one record stands for. Both the Markdown
        // table and the explanations are looked up in it.
        std::map<std::tuple<std::string, std::string, std::string>, Cell> cells;
        std::set<std::string> actions;
        while (std::getline(records, record)) {
            const std::vector<std::string> fields = csvFields(record);
            ASSERT_EQ(fields.size(), 5u) << record;
            // The value kept belongs to members in no group, which appear through --members or
            // --form. Neither is given here, so a name in no group has no record, just as m4 has
            // no row in the table of five.txt.
            ASSERT_TRUE(fields[3] == "1" || fields[3] == "0") << record;
            cells[{fields[0], fields[1], fields[2]}] = {fields[3] == "1", fields[4]};
            // Holds the actions that have at least one cell. One that stands only in layers
            // without a state is missing here, though the Markdown table still has a row for it.
            actions.insert(fields[0]);
        }

        // Each layer's states are the columns of the Markdown table, whose cells are the same.
        args[3] = "markdown";
        const ProcessResult markdown = check(args);
        ASSERT_EQ(markdown.exitCode, 0) << markdown.err;
        std::istringstream rows(markdown.out);
        std::string header;
        std::string rule;
        ASSERT_TRUE(std::getline(rows, header));
        ASSERT_TRUE(std::getline(rows, rule));
        std::vector<std::pair<std::string, std::string>> columns;  // layer, state
        // Matches a heading such as " layer0.txt: s1 |". The first column, action, has no colon
        // and is passed over, because the pattern cannot reach across a bar. Being static, the
        // pattern is compiled once for all rounds.
        static const std::regex column(R"( ([^|]+): ([^|]+) \|)");
        for (auto at = std::sregex_iterator(header.begin(), header.end(), column); at != std::sregex_iterator(); ++at) {
            // Columns are kept in the order of the heading, so that index i here belongs to part i
            // + 1 of each row.
            columns.emplace_back((*at)[1], (*at)[2]);
        }
        // The rule has one more mark than there are columns, for the action column: two columns
        // give |---|---|---|. The lambda is called on the spot to build the remainder.
        EXPECT_EQ(
            rule, "|---|" + [&columns] {
                std::string more;
                for (std::size_t i = 0; i < columns.size(); ++i) {
                    more += "---|";
                }
                return more;
            }());
        // Counts the cells found in both tables. That it equals the number of CSV cells at the end
        // shows that no CSV record is missing from the Markdown table, which the lookups alone
        // would not reveal.
        std::size_t markdownCells = 0;
        std::string row;
        while (std::getline(rows, row)) {
            std::vector<std::string> parts;
            // Dropping the leading "| " makes the first part "copy " with no blank before it,
            // while the later ones look like " on ". The bar at the end of the row adds no empty
            // part, as getline has nothing left to read after it.
            std::istringstream split(row.substr(2));
            std::string part;
            while (std::getline(split, part, '|')) {
                // Takes off the blanks around the text. " on " gives substr(1, 2), which is "on",
                // and "copy " gives substr(0, 4), which is "copy".
                parts.push_back(part.substr(part.front() == ' ' ? 1 : 0, part.size() - (part.front() == ' ' ? 2 : 1)));
            }
            // Must hold before the loop, which indexes parts by column.
            ASSERT_EQ(parts.size(), columns.size() + 1) << row;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const auto found = cells.find({parts[0], columns[i].first, columns[i].second});
                SCOPED_TRACE(row);
                if (found == cells.end()) {
                    // A dash is right only where the CSV table has no record, that is where the
                    // layer does not hold the action.
                    EXPECT_EQ(parts[i + 1], "-");
                } else {
                    EXPECT_EQ(parts[i + 1], found->second.first ? "on" : "off");
                    ++markdownCells;
                }
            }
        }
        EXPECT_EQ(markdownCells, cells.size());

        // Every state and every action: what --explain tells under --activate of that state.
        std::size_t explained = 0;
        for (const std::string& state : stateNames) {
            std::vector<std::string> explainArgs{"--layers", "--activate", state};
            bool isMember = false;
            // A state that no layer groups has no column and so no cell to compare. It may even be
            // named in no file, and --activate ends with status 2 for such a name, so the state is
            // skipped below.
            for (const auto& [layer, columnState] : columns) {
                isMember = isMember || columnState == state;
            }
            if (!isMember) {
                continue;
            }
            for (const std::string& action : actions) {
                // One run explains all the actions, in the order of the set, which saves a run for
                // each action.
                explainArgs.insert(explainArgs.end(), {"--explain", action});
            }
            explainArgs.insert(explainArgs.end(), files.begin(), files.end());
            const ProcessResult explanation = check(explainArgs);
            ASSERT_EQ(explanation.exitCode, 0) << explanation.err;
            std::istringstream lines(explanation.out);
            std::string line;
            std::string action;
            // Reads a line such as "  layer0.txt: allowed by s1 (layer0.txt:1, layer0.txt:3)".
            // Part 1 is the layer, part 3 the allowing names and part 4 the places. For "not
            // allowed" part 3 takes no part in the match and compares as empty. The layer is
            // matched by \S+, so file names here must have no blank.
            static const std::regex reason(R"(  (\S+): (allowed by ([^(]*?)|not allowed)(?: \((.*)\))?)");
            std::smatch match;
            while (std::getline(lines, line)) {
                // Lines without the indent are either the states that --activate prints, such as
                // "a on", or the heading of an action, such as "a: on".
                if (line.rfind("  ", 0) != 0) {
                    // The heading's verdict comes after the last ": ", so the search runs from the
                    // end. A line of states has no such mark and leaves the action empty, which
                    // does no harm as no indented line follows it directly.
                    const std::size_t colon = line.rfind(": ");
                    action = colon == std::string::npos ? "" : line.substr(0, colon);
                    continue;
                }
                ASSERT_TRUE(std::regex_match(line, match, reason)) << line;
                const std::string layer = match[1];
                // The explanation also covers layers that do not group this state. They have no
                // column for it in the table, so there is nothing to compare.
                if (std::find(columns.begin(), columns.end(), std::make_pair(layer, state)) == columns.end()) {
                    continue;
                }
                // Brings the places into the form of the CSV field: "layer0.txt:1, layer0.txt:3"
                // becomes "layer0.txt:1;layer0.txt:3". This works because the generated file names
                // have neither commas nor blanks.
                std::string places = match[4];
                std::replace(places.begin(), places.end(), ',', ';');
                places.erase(std::remove(places.begin(), places.end(), ' '), places.end());
                SCOPED_TRACE(action + " in " + layer + " under " + state);
                const auto found = cells.find({action, layer, state});
                // Has to stop the test when it fails, since the next lines dereference found.
                ASSERT_NE(found, cells.end());
                // With one state active, the allowing names can be that state alone, so comparing
                // with it is the same as asking whether the layer allows the action.
                EXPECT_EQ(found->second.first, match[3] == state);
                EXPECT_EQ(found->second.second, places);
                ++explained;
            }
        }
        // The lookups show that each explained line has its cell; the equal counts show the
        // reverse, that no cell was left without an explanation.
        EXPECT_EQ(explained, cells.size());
    }
}

// A pseudo-terminal whose other end wrote `text` and closed: its reads serve the text, then fail
// with EIO, as a failing device does after some lines.
class FailingTerminal {
public:
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test program. Each
    // early return leaves ready false and the object whole, so the destructor still closes what
    // was opened.
    explicit FailingTerminal(const std::string& text) : master(posix_openpt(O_RDWR | O_NOCTTY)) {
        // The other end can be opened only after grantpt and unlockpt have succeeded, so this
        // check stands before the open below.
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            return;
        }
        const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);  // NOLINT(cppcoreguidelines-pro-type-vararg)
        if (slave < 0) {
            return;
        }
        termios raw{};
        tcgetattr(slave, &raw);
        // In raw mode the terminal passes bytes through unchanged. With its usual output
        // processing a line feed written to this end would be read as a carriage return and a line
        // feed at the other, and the quoted lines would no longer match.
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
        // Nothing reads yet, so the text must fit in the terminal's buffer. A short or failed
        // write leaves the object not ready, and the test is then skipped instead of run with part
        // of the text.
        ready = write(slave, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // This closing brings about the failure: it was the last descriptor of this end. Were it
        // left open, a read after the text would wait for more and not fail.
        close(slave);
    }
    ~FailingTerminal() {
        if (master >= 0) {
            close(master);
        }
    }
    // A copy would close the same descriptor a second time, possibly after the number has been
    // given to another file.
    FailingTerminal(const FailingTerminal&) = delete;
    FailingTerminal& operator=(const FailingTerminal&) = delete;

    // Ask this before using descriptor(), which is -1 when no terminal could be opened.
    bool isReady() const { return ready; }
    /// The descriptor of the reading end; a started program inherits it.
    int descriptor() const { return master; }

private:
    // Owned by the object from the constructor to the destructor. A negative value means that
    // nothing was opened.
    int master = -1;
    // Set true only when the whole text has been written, and otherwise left false by the early
    // returns.
    bool ready = false;
};

// Standard input that fails after some lines is a read error, as a file is, not its end: the
// cut-off last line is not applied. The gnu form keeps the line number of a read error.
TEST_F(CheckTool, AReadErrorOnStandardInputIsReported) {
    struct ReadCase {
        const char* name;
        std::vector<std::string> args;
        std::string out;
        std::string err;
    };
    // The text fed below has a good line, a malformed one and "m5 <+> m6" without a line feed. The
    // listing has {m1, m2} alone, so the third was not applied, and the read error counts two
    // complete lines.
    const ReadCase cases[] = {
        {"reader form",
         {"--groups", "-"},
         "GroupManager (1)\n<<--------------\n1 - Group{\nMember[m1]\nMember[m2]\n}\n--------------->>\n",
         "<stdin>#Parse error at line:2 [m3 m4]\n<stdin>#Error: Read error after line:2\n"},
        {"gnu form",
         {"--format", "gnu", "-"},
         "",
         "<stdin>:2: error: #Parse error at line:2 [m3 m4]\n"
         "<stdin>:2: error: #Error: Read error after line:2\n"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, because its text can be read just once. It must outlive the
        // run, which inherits its descriptor.
        const FailingTerminal terminal("m1 <+> m2\nm3 m4\nm5 <+> m6");
        if (!terminal.isReady()) {
            GTEST_SKIP() << "no pseudo-terminal to fail a read with";
        }
        // After -c and the script the shell takes the next argument as $0, here the checker, and
        // the others as "$@". With descriptor 5 the script reads: exec "$0" "$@" <&5. The exec
        // replaces the shell by the checker, so the exit status seen is the checker's own.
        std::vector<std::string> args{"-c", R"(exec "$0" "$@" <&)" + std::to_string(terminal.descriptor()),
                                      QUORVEL_CHECK_EXE};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult result = runProcess("/bin/sh", args, dir.path());
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.exitCode, 1);
    }
}

// In the gnu form a file name's control bytes are escaped, so that each message is one line;
// a ':' stays as it is.
TEST_F(CheckTool, GnuFormEscapesControlBytesInFileNames) {
    struct NameCase {
        const char* name;
        // The name used for the file on disk and in the default form of the messages.
        std::string file;
        // The same name as the gnu form writes it. Line feed and tab have their short escapes,
        // other control bytes two hexadecimal digits, as \x0d for the carriage return.
        std::string written;
    };
    // The third name is written as two literals because b is a hexadecimal digit: in one literal,
    // \x7f and the b after it would be read as a single escape.
    const NameCase cases[] = {
        {"line feed", "a\nb.txt", "a\\nb.txt"},
        {"tab", "a\tb.txt", "a\\tb.txt"},
        {"carriage return and delete",
         "a\r\x7f"
         "b.txt",
         "a\\x0d\\x7fb.txt"},
        {"colon", "a:b.txt", "a:b.txt"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        quorvel::test::writeFile(dir.path() / c.file, "m1 m2\n");
        // Two files in one run cover both shapes of message: the existing one is reported with a
        // line, the missing one as a file without a line. The escaping has to be the same in both.
        const ProcessResult result = check({"--format", "gnu", c.file, "missing-" + c.file});
        EXPECT_EQ(result.err, c.written + ":1: error: #Parse error at line:1 [m1 m2]\n" + "missing-" + c.written +
                                  ": error: #Error: File not found or corrupted!\n");
        // Without --format gnu the name appears unchanged, so a line feed in it does split the
        // message over two lines.
        const ProcessResult reader = check({c.file});
        EXPECT_EQ(reader.err, c.file + "#Parse error at line:1 [m1 m2]\n");
    }
}

// Output that could not be written is no result: status 3 and one message, whatever the files.
TEST_F(CheckTool, OutputThatCannotBeWrittenExitsWithThree) {
    using quorvel::test::Output;
    for (const Output output : {Output::Full, Output::ClosedPipe}) {
        // The three commands write a listing, a graph and the help. malformed.txt would end with 1
        // for its parse errors and --help with 0, yet all must end with 3 once the output is lost.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--groups", "five.txt"}, std::vector<std::string>{"--dot", "malformed.txt"},
              std::vector<std::string>{"--help"}}) {
            SCOPED_TRACE((output == Output::Full ? "/dev/full " : "closed pipe ") + args.front());
            const ProcessResult result = runProcess(QUORVEL_CHECK_EXE, args, dir.path(), output);
            EXPECT_EQ(result.exitCode, 3);
            const std::string message = "quorvel-check: standard output could not be written\n";
            // Guards the subtraction below, which would wrap round for a shorter text and make
            // substr() throw.
            ASSERT_GE(result.err.size(), message.size());
            // Only the end is compared, since malformed.txt puts its parse errors on standard
            // error before this message.
            EXPECT_EQ(result.err.substr(result.err.size() - message.size()), message);
        }
    }
}

TEST_F(CheckTool, HelpDescribesEveryOptionAndExitsZero) {
    const ProcessResult result = check({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    // rfind with position 0 looks at the start of the text alone, so this demands that the usage
    // line comes first.
    EXPECT_EQ(result.out.rfind("Usage: quorvel-check [options] FILE...\n", 0), 0u) << result.out;
    for (const char* option : {"--members NAMES", "--members-file F", "--groups", "--dot", "--dot-all",
                               "--activate NAME", "--lint", "--states NAMES", "--format gnu", "--help"}) {
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
    }
}

TEST_F(CheckTool, HelpWinsOverMissingFiles) {
    // Without --help this command line gives status 2, because no file is named.
    const ProcessResult result = check({"--groups", "--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("Usage: quorvel-check"), std::string::npos);
}

TEST_F(CheckTool, DotOfTheFiveLineExampleMatchesTheExpectedGraph) {
    const ProcessResult result = check({"--members-file", "members.txt", "--dot", "five.txt"});
    // The status is 1 because five.txt names x, which members.txt does not list. The graph is
    // written in full all the same.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, readFile(dir.path() / "five.dot"));
}

TEST_F(CheckTool, GroupsComeBeforeTheGraphWhenBothAreAsked) {
    // --dot is given first on purpose: the order of the output is fixed and does not follow the
    // order of the options.
    const ProcessResult result = check({"--members", "m1,m2,m3,m4", "--dot", "--groups", "five.txt"});
    EXPECT_EQ(result.out, kFiveGroups + readFile(dir.path() / "five.dot"));
}

// The nodes and edges of a graph as quorvel-check writes it, one statement a line.
struct Graph {
    // Identifiers are kept as they stand in the file, with their quotes and escapes, which is why
    // the tests compare with "\"member:m6\"".
    std::set<std::string> nodes;
    // Group first, member second. A vector keeps duplicates and the order, so an edge written
    // twice shows in the count.
    std::vector<std::pair<std::string, std::string>> edges;
    // Lines that fit none of the expected forms. The tests require it to be empty, so that a
    // change of the output format cannot pass as a graph with fewer nodes.
    std::vector<std::string> unparsed;
};

Graph parseDot(const std::string& text) {
    // A quoted name is a run of plain characters or of a backslash with any character after it. An
    // escaped quote inside a name thus does not end it, and a quote after an escaped backslash
    // does.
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
        } else if (line != "graph groups {" && line.rfind("    graph [", 0) != 0 &&
                   line != "    node [shape=ellipse];" && line != "}") {
            graph.unparsed.push_back(line);
        }
    }
    return graph;
}

TEST_F(CheckTool, DotOfTheDemoFileHasANodePerMemberAndGroupAndAnEdgePerMembership) {
    const ProcessResult result = check({"--dot-all", "menus.txt"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Graph graph = parseDot(result.out);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty vector. The same form is used in the tests below.
    EXPECT_TRUE(graph.unparsed.empty()) << graph.unparsed.front();
    // Members m0 to m10, every name of the file counting; groups {m1, m2}, {m3, m5}, {m4},
    // {m0, m7}, {m8} and {m9}, so m6 and m10 stand alone.
    EXPECT_EQ(graph.nodes.size(), 11u + 6u);
    // The sum over the groups: 2 + 2 + 1 + 2 + 1 + 1 = 9.
    EXPECT_EQ(graph.edges.size(), 9u);
    std::set<std::string> linked;
    for (const auto& [group, member] : graph.edges) {
        EXPECT_TRUE(graph.nodes.count(group)) << group;
        EXPECT_TRUE(graph.nodes.count(member)) << member;
        linked.insert(member);
    }
    // Nine different members for nine edges means that none stands in two groups here. With 11
    // members that leaves two without an edge, checked by name next.
    EXPECT_EQ(linked.size(), 9u);
    EXPECT_EQ(linked.count("\"member:m6\""), 0u);
    EXPECT_EQ(linked.count("\"member:m10\""), 0u);
    EXPECT_EQ(graph.nodes.count("\"member:m6\""), 1u);
}

// Without --dot-all the members in no group are left out; the rest of the graph is the same.
TEST_F(CheckTool, DotLeavesOutTheMembersInNoGroup) {
    const ProcessResult all = check({"--dot-all", "menus.txt"});
    const ProcessResult grouped = check({"--dot", "menus.txt"});
    ASSERT_EQ(grouped.exitCode, 0) << grouped.err;
    const Graph allGraph = parseDot(all.out);
    const Graph graph = parseDot(grouped.out);
    EXPECT_TRUE(graph.unparsed.empty()) << graph.unparsed.front();
    // The expected nodes are taken from the larger graph less the two loners, so any other
    // difference between --dot and --dot-all fails.
    std::set<std::string> want = allGraph.nodes;
    want.erase("\"member:m6\"");
    want.erase("\"member:m10\"");
    EXPECT_EQ(graph.nodes, want);
    EXPECT_EQ(graph.edges, allGraph.edges);
}

// A group node is labelled by the states it holds, in name order, or by its number.
TEST_F(CheckTool, DotLabelsGroupsByTheirStates) {
    // The two --states options add up. reading is given first but the label is expected in name
    // order, and spare, which is in no group of the file, must not appear in it.
    const ProcessResult result = check({"--dot", "--states", "reading", "--states=editing,spare", "modes-trap.txt"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find(R"("group:1" [shape=box, label="editing, reading"];)"), std::string::npos) << result.out;
    // The same file with a state that it does not name: the group has no state to be called by and
    // falls back to its number.
    const ProcessResult numbered = check({"--dot", "--states", "spare", "modes-trap.txt"});
    EXPECT_NE(numbered.out.find(R"("group:1" [shape=box, label="group 1"];)"), std::string::npos) << numbered.out;
}

TEST_F(CheckTool, DotQuotesNamesWithQuotesAndBackslashes) {
    const ProcessResult result = check({"--dot", "quoted.txt"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Graph graph = parseDot(result.out);
    EXPECT_TRUE(graph.unparsed.empty()) << graph.unparsed.front();
    // The name ending in a backslash is the hard one. Written without escaping, its backslash
    // would take the closing quote with it and the rest of the line would be read as part of the
    // name.
    EXPECT_EQ(graph.nodes, (std::set<std::string>{R"("member:say \"hi\"")", R"("member:back\\slash")",
                                                  R"("member:trailing\\")", R"("member:plain")", R"("group:1")"}));
    EXPECT_EQ(graph.edges.size(), 4u);
}

// The README shows a session with the checker: the file as cat prints it, the command and what
// the checker writes, all as they are.
void expectReadmeShows(const fs::path& dir, const std::vector<std::string>& files, const std::vector<std::string>& args,
                       const std::string& written) {
    std::string session;
    for (const std::string& file : files) {
        // The file's text is put in as it is, so it must end in a line feed for the next prompt to
        // start a line of its own.
        session += "$ cat " + file + "\n" + readFile(dir / file);
    }
    session += "$ quorvel-check";
    // The arguments are joined by single blanks and not quoted, so the README must have them in
    // this order, and an argument with a blank would not read as a command a user can type.
    for (const std::string& arg : args) {
        session += " " + arg;
    }
    // The closing fence right after the output makes sure that the session in the README ends
    // where the real output ends. Lines left over there from a longer output would fail the
    // search.
    session += "\n" + written + "```\n";
    const std::string readme = readFile(fs::path(QUORVEL_SOURCE_DIR) / "README.md");
    EXPECT_NE(readme.find(session), std::string::npos) << session;
}

TEST_F(CheckTool, TheReadmeShowsWhatLintWrites) {
    const std::vector<std::string> args{
        "--lint", "--states", "reading,editing", "--members", "reading,editing,find,cut,quit", "modes-trap.txt"};
    const ProcessResult result = check(args);
    EXPECT_EQ(result.exitCode, 1);
    // Standard output is placed before standard error. The lint run has nothing on standard
    // output, so the session shows the warnings alone.
    expectReadmeShows(dir.path(), {"modes-trap.txt"}, args, result.out + result.err);
}

TEST_F(CheckTool, TheReadmeShowsWhatLayersExplain) {
    const std::vector<std::string> args{"--layers", "--activate", "edit",         "--explain",
                                        "cut",      "mode.txt",   "selection.txt"};
    const ProcessResult result = check(args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    expectReadmeShows(dir.path(), {"mode.txt", "selection.txt"}, args, result.out);
}

TEST_F(CheckTool, TheReadmeShowsWhatHintsSay) {
    // The arguments are in the order the README shows, since the command line is compared as text
    // along with the output.
    const std::vector<std::string> args{"--layers",    "--states", "selected", "--activate",
                                        "view",        "--hint",   "cut",      "--hint",
                                        "copy",        "--hint",   "zoom",     "modes-labelled.txt",
                                        "selected.txt"};
    const ProcessResult result = check(args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    expectReadmeShows(dir.path(), {"modes-labelled.txt", "selected.txt"}, args, result.out);
}

// The README's table of its own mode and selection files, in a session and rendered, and the
// warnings of their states.
TEST_F(CheckTool, TheReadmeShowsTheTableOfItsFiles) {
    const std::vector<std::string> args{"--layers",           "--table",  "--states",
                                        "edit,view,selected", "mode.txt", "selection.txt"};
    const ProcessResult result = check(args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    // No file is passed, so the expected session begins with the command itself and not with a cat
    // of the files.
    expectReadmeShows(dir.path(), {}, args, result.out);
    const std::string readme = readFile(fs::path(QUORVEL_SOURCE_DIR) / "README.md");
    // The table is looked for a second time outside a code block, after the words that introduce
    // it, so that the rendered copy cannot drift from the one in the session.
    EXPECT_NE(readme.find("which renders as\n\n" + result.out + "\n"), std::string::npos) << result.out;
}

// The README's clash is the one the form fixture makes.
TEST_F(CheckTool, TheReadmeShowsAClashOfTheFormFixture) {
    // Runs under the plain fixture, so the check for libexpat follows on the messages of this very
    // run.
    const ProcessResult result = check({"--lint", "--layers", "--states", "edit,review,rows", "--form", "window.ui",
                                        "clash-modes.txt", "clash-rows.txt"});
    if (result.err.find("libexpat") != std::string::npos) {
        GTEST_SKIP() << "quorvel-check was built without libexpat";
    }
    const std::string clash = "quorvel-check: warning: editDelete and removeRow share the shortcut Del";
    const std::size_t at = result.err.find(clash);
    // Must stop the test here, as the position is used to cut the line out of the messages.
    ASSERT_NE(at, std::string::npos) << result.err;
    // Takes the text from the start of the warning up to and including its line feed, with the
    // states in brackets that follow the shortcut.
    const std::string line = result.err.substr(at, result.err.find('\n', at) - at + 1);
    const std::string readme = readFile(fs::path(QUORVEL_SOURCE_DIR) / "README.md");
    EXPECT_NE(readme.find("```text\n" + line + "```\n"), std::string::npos) << line;
}

TEST_F(CheckTool, TheReadmeShowsWhatNeverOnWarns) {
    const std::vector<std::string> args{"--lint", "--layers", "--states", "edit,view", "mode.txt", "selection.txt"};
    const ProcessResult result = check(args);
    EXPECT_EQ(result.exitCode, 1);
    expectReadmeShows(dir.path(), {}, args, result.out + result.err);
}

// With --layers the graph holds every layer's groups, numbered on from one layer to the next.
TEST_F(CheckTool, DotOfLayersHoldsTheGroupsOfEveryLayer) {
    const ProcessResult result = check({"--layers", "--dot", "--states", "edit,view", "mode.txt", "selection.txt"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Graph graph = parseDot(result.out);
    EXPECT_TRUE(graph.unparsed.empty()) << graph.unparsed.front();
    // Seven members, each one node although cut and copy are in both layers, and three groups:
    // {copy, cut, edit, paste}, {copy, view, zoom} and {copy, cut, selected}. The edges below are
    // the sizes of these, 4 + 3 + 3.
    EXPECT_EQ(graph.nodes.size(), 7u + 3u);
    EXPECT_EQ(graph.edges.size(), 4u + 3u + 3u);
    // The first group of selection.txt goes on with number 3 after the two of mode.txt. Its
    // selected is not among the --states given, so the label is the number.
    EXPECT_NE(result.out.find(R"("group:3" [shape=box, label="group 3"];)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(R"("group:2" [shape=box, label="view"];)"), std::string::npos) << result.out;
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search goes on behind each match, so overlapping ones are not counted twice. The part
    // must not be empty: the step would be 0 and the loop would not end.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

TEST_F(CheckTool, GraphvizRendersTheGraph) {
    const std::string dot = findOnPath("dot");
    // Graphviz is optional for the tests. An empty path means that dot was not found, and the test
    // is skipped and not failed.
    if (dot.empty()) {
        GTEST_SKIP() << "Graphviz's dot is not on PATH; install graphviz to render the graph";
    }
    struct Render {
        const char* file;
        std::size_t nodes;
        std::size_t edges;
    };
    // menus.txt has 15 nodes here and not the 17 of --dot-all: its 9 grouped members and 6 groups.
    // quoted.txt has 4 members and one group.
    for (const Render& r : {Render{"menus.txt", 15, 9}, Render{"quoted.txt", 5, 4}}) {
        SCOPED_TRACE(r.file);
        const ProcessResult graph = check({"--dot", r.file});
        ASSERT_EQ(graph.exitCode, 0) << graph.err;
        quorvel::test::writeFile(dir.path() / "graph.dot", graph.out);
        const ProcessResult svg = runProcess(dot, {"-Tsvg", "graph.dot", "-o", "graph.svg"}, dir.path());
        // A status of 0 shows that Graphviz accepts the syntax, which the patterns of parseDot()
        // cannot prove.
        ASSERT_EQ(svg.exitCode, 0) << svg.err;
        const std::string picture = readFile(dir.path() / "graph.svg");
        EXPECT_NE(picture.find("<svg"), std::string::npos);
        // Graphviz marks each node and each edge of an SVG with these classes, so the counts show
        // that it read the names as the checker meant them. A badly quoted name would split or
        // merge nodes.
        EXPECT_EQ(countOf(picture, "class=\"node\""), r.nodes);
        EXPECT_EQ(countOf(picture, "class=\"edge\""), r.edges);
    }
}

// The width and height of a PNG, from its IHDR chunk.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& png) {
    // PNG stores its numbers with the high byte first, so each step shifts what is there and adds
    // the next byte. The bytes 0, 0, 1, 44 give 1 * 256 + 44 = 300.
    const auto at = [&png](std::size_t offset) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // The cast matters where char is signed: a byte of 128 or more would otherwise become
            // negative and set all the higher bits. at() throws if the text is too short.
            value = value << 8 | static_cast<unsigned char>(png.at(offset + i));
        }
        return value;
    };
    // The width follows the 8 bytes of the signature and the 4 + 4 bytes of the chunk's length and
    // type, thus at 16, and the height 4 bytes later. The text must have at least 24 bytes.
    return {at(16), at(20)};
}

// A hundred actions in seven modes render about as wide as tall, not as one row of nodes.
TEST_F(CheckTool, GraphvizRendersAHundredActionsAboutAsWideAsTall) {
    const std::string dot = findOnPath("dot");
    if (dot.empty()) {
        GTEST_SKIP() << "Graphviz's dot is not on PATH; install graphviz to render the graph";
    }
    const ProcessResult graph =
        check({"--dot", "--states", "reading,editing,review,presenting,printing,debugging,drawing", "modes.txt"});
    ASSERT_EQ(graph.exitCode, 0) << graph.err;
    const Graph parsed = parseDot(graph.out);
    // 106 members and 7 groups. The count makes sure that the shape is measured on the full graph
    // and not on a small one.
    EXPECT_EQ(parsed.nodes.size(), 106u + 7u);
    quorvel::test::writeFile(dir.path() / "modes.dot", graph.out);
    const ProcessResult png = runProcess(dot, {"-Tpng", "modes.dot", "-o", "modes.png"}, dir.path());
    ASSERT_EQ(png.exitCode, 0) << png.err;
    const std::string picture = readFile(dir.path() / "modes.png");
    // pngSize() reads up to byte 23, so a shorter file has to stop the test here.
    ASSERT_GE(picture.size(), 24u);
    // The letters stand at offsets 1 to 3, after the first byte of the signature, which is not a
    // letter.
    ASSERT_EQ(picture.substr(1, 3), "PNG");
    const auto [width, height] = pngSize(picture);
    // One side is turned into a double first, as a division of the two integers would drop the
    // fraction: 1900 by 1000 would count as 1.
    const double ratio = static_cast<double>(width) / height;
    EXPECT_GT(ratio, 0.5) << width << " x " << height;
    EXPECT_LT(ratio, 2.0) << width << " x " << height;
    // The old one-row form was over 10,000 pixels wide for 45 actions.
    EXPECT_LT(width, 4000u);
}

#else

// Stands in for the whole suite when the tool is not built, so that the report shows a skipped
// test and not silence. CheckTool is free as a suite name here, because the fixture class of that
// name is in the other branch.
TEST(CheckTool, NeedsTheCheckTool) { GTEST_SKIP() << "quorvel-check is not built (QUORVEL_BUILD_CHECK is off)"; }

#endif

}  // namespace
