// End-to-end tests: ondrik-demo and its unexpected-exception hook, each run as a process.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/Process.h"

namespace {

namespace fs = std::filesystem;
using quorvel::test::ProcessResult;
using quorvel::test::readFile;
using quorvel::test::runProcess;
using quorvel::test::TempDir;
using quorvel::test::writeFile;

#ifdef QUORVEL_DEMO_EXE

const fs::path kData = fs::path(QUORVEL_TEST_DATA_DIR) / "demo";

// The last narrative text before the action file takes effect; what follows depends on the file.
const std::string kLastFixedText = "Note that only members that exists are effected by this.";

// --- Print forms, for the runs whose action file differs from the fixture ---------------------

using Names = std::vector<std::string>;

std::string memberLine(const std::string& name, bool on) {
    return "Member[Menu(" + name + ")=<" + (on ? "true" : "false") + ">]\n";
}

// Every member of every group in the same state.
std::string managerBlock(const std::vector<Names>& groups, bool on) {
    std::string text = "GroupManager (" + std::to_string(groups.size()) + ")\n<<--------------\n";
    int number = 1;
    for (const Names& group : groups) {
        text += std::to_string(number++) + " - Group{\n";
        for (const std::string& name : group) {
            text += memberLine(name, on);
        }
        text += "}\n";
    }
    return text + "--------------->>\n";
}

// Members all on, as they are until the exclusive activation.
std::string collectionBlock(int id, const Names& members, const std::string& manager) {
    std::string text = "\n<<" + std::string(36, '*') + "\nMCOLLECTION ID(" + std::to_string(id) +
                       ") START [[\n\nMembers (" + std::to_string(members.size()) + ") :\n<<--------------\n";
    for (const std::string& name : members) {
        text += memberLine(name, true);
    }
    return text + "--------------->>\n\n\n" + manager + "\n]] MCOLLECTION END\n" + std::string(37, '*') + ">>\n";
}

// Standard output after kLastFixedText when `mcGroups` are the groups that the action file gave
// mc's manager and none of them holds m3, so the activation of m3 switches all of them off.
std::string tailWithoutM3(const std::vector<Names>& mcGroups) {
    const Names mcMembers{"m1", "m10", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9"};
    const Names mc2Members{"m1", "m10", "m3", "m4", "m5", "m6", "m7", "m8", "m9"};
    return collectionBlock(1, mcMembers, managerBlock(mcGroups, true)) +
           collectionBlock(2, mc2Members, managerBlock({{"m1"}, {"m3"}}, true)) + "\n\nActivating group that has m3\n" +
           managerBlock(mcGroups, false) + "All disabled: \n" + managerBlock(mcGroups, false) + "\n\nEND\n";
}

// --- Files of a run ---------------------------------------------------------------------------

std::string expectedStdout() { return readFile(kData / "expected-stdout.txt"); }
std::string expectedLog() { return readFile(kData / "expected-log.txt"); }

std::string fixtureHead() {
    const std::string whole = expectedStdout();
    const std::size_t at = whole.find(kLastFixedText);
    return at == std::string::npos ? std::string() : whole.substr(0, at + kLastFixedText.size());
}

std::string fixtureTail() {
    const std::string whole = expectedStdout();
    const std::size_t at = whole.find(kLastFixedText);
    return at == std::string::npos ? std::string() : whole.substr(at + kLastFixedText.size());
}

// The log after its time line, split around the lines of the statements applied from the file:
// before them the run up to the print of the reset manager, after them the rest of the run.
struct LogFrame {
    std::string before;
    std::string after;
};

LogFrame logFrame() {
    const std::string whole = expectedLog();
    const std::string endOfPrint = "Writing gm to log file:\nGroupManager (0)\n<<--------------\n--------------->>\n\n";
    const std::string lastPrints =
        "MC: ID(1) Returing a vector - do NOT forget to delete it!\n"
        "MC: ID(1) Deleting a previously returned vector!\n"
        "MC: ID(2) Returing a vector - do NOT forget to delete it!\n";
    const std::size_t before = whole.find(endOfPrint);
    const std::size_t after = whole.rfind(lastPrints);
    if (before == std::string::npos || after == std::string::npos) {
        return {};
    }
    return {whole.substr(0, before + endOfPrint.size()), whole.substr(after)};
}

std::string lines(const Names& texts) {
    std::string text;
    for (const std::string& line : texts) {
        text += line + "\n";
    }
    return text;
}

// The first line of the log: the text of ctime, e.g. "Thu Feb  1 09:05:33 2024".
void expectTimeLine(const std::string& log) {
    static const std::regex ctimeLine(
        "(Mon|Tue|Wed|Thu|Fri|Sat|Sun) "
        "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
        "[ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}");
    const std::string first = log.substr(0, log.find('\n'));
    EXPECT_TRUE(std::regex_match(first, ctimeLine)) << "time line: [" << first << "]";
}

std::string afterTimeLine(const std::string& log) {
    const std::size_t end = log.find('\n');
    return end == std::string::npos ? std::string() : log.substr(end + 1);
}

// Runs ondrik-demo in `dir`, with `menus` as its menus.txt when given.
ProcessResult runDemo(const TempDir& dir, const std::optional<std::string>& menus,
                      const std::vector<std::string>& args = {}) {
    if (menus) {
        writeFile(dir.path() / "menus.txt", *menus);
    }
    return runProcess(QUORVEL_DEMO_EXE, args, dir.path());
}

std::string frameStart() {
    std::string text = "\n* START OF ONDRIK DEMO *\nOur 10 MENUS:\n";
    for (int k = 0; k < 10; ++k) {
        text += memberLine("m" + std::to_string(k), true);
    }
    return text + "\nAccessing Menu2: Menu(m2)=<true>\n";
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// --- The run on the fixture, against the hand-written expected files ---------------------------

TEST(DemoFixture, StandardOutputErrorAndLogAreExactlyTheExpectedOnes) {
    TempDir dir;
    const ProcessResult run = runDemo(dir, readFile(kData / "menus.txt"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expectedStdout());

    const std::string log = readFile(dir.path() / "ondrik-demo.log");
    expectTimeLine(log);
    EXPECT_EQ(afterTimeLine(log), expectedLog());
}

// --- Standard output that cannot be written ----------------------------------------------------

TEST(DemoFixture, OutputThatCannotBeWrittenFailsTheRunWithOneMessage) {
    using quorvel::test::Output;
    for (const Output output : {Output::Full, Output::ClosedPipe}) {
        SCOPED_TRACE(output == Output::Full ? "/dev/full" : "closed pipe");
        TempDir dir;
        writeFile(dir.path() / "menus.txt", readFile(kData / "menus.txt"));
        const ProcessResult run = runProcess(QUORVEL_DEMO_EXE, {}, dir.path(), output);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "ondrik-demo: standard output could not be written\n");
        // The log does not depend on standard output.
        EXPECT_EQ(afterTimeLine(readFile(dir.path() / "ondrik-demo.log")), expectedLog());
    }
}

// --- Variations of the run that share their checks ---------------------------------------------

struct Scenario {
    const char* name;
    std::optional<std::string> menus;  // content of menus.txt; none: there is no such file
    std::vector<std::string> args;
    bool logIsFolder;  // a folder named ondrik-demo.log stands in the way of the log
    std::string err;   // standard error, exactly
    std::string tail;  // standard output after kLastFixedText
    Names applied;     // the log's report lines of the statements applied from menus.txt
};

const std::string kFaultyMenus =
    "m1 <+> m2\n"
    "m3 m4\n"
    "m5 <+ m6\n"
    "m2 <*> m7\n"
    "m1 < + > m3\n"
    "# a comment line: m9 <+> m10\n"
    "  m9 m10 # no operator before the comment\n"
    "m8 <-> \n"
    "m4 <%> m4";

const Names kFixtureApplied{"GM ACTION: m1<+>m2",   "GM ACTION: m3<+>m4", "GM ACTION: m2<+>m3", "GM ACTION: m5<*>m6",
                            "GM ACTION: m7<*>m3",   "GM ACTION: m6<->m6", "GM ACTION: m4<->m1", "GM ACTION: m9<%>m8",
                            "GM ACTION: m9<+>m8",   "GM ACTION: m7<%>m1", "GM ACTION: m6<*>m2", "GM ACTION: m10<*>m1",
                            "GM ACTION: m10<+>m10", "GM ACTION: m5<%>m5"};

std::vector<Scenario> scenarios() {
    const std::string fixture = readFile(kData / "menus.txt");
    return {
        {"fixture with arguments", fixture, {"--help", "menus.txt", "-v"}, false, "", fixtureTail(), kFixtureApplied},
        {"no menus.txt",
         std::nullopt,
         {},
         false,
         "menus.txt#Error: File not found or corrupted!\n",
         tailWithoutM3({}),
         {}},
        {"faulty menus.txt",
         kFaultyMenus,
         {},
         false,
         "menus.txt#Parse error at line:2 [m3 m4]\n"
         "menus.txt#Parse error at line:3 [m5 <+ m6]\n"
         "menus.txt#Parse error at line:5 [m1 < + > m3]\n"
         "menus.txt#Parse error at line:7 [  m9 m10 # no operator before the comment]\n",
         // m2 <*> m7: m7 has no group, so m2 gets a one-member group of its own beside {m1, m2}.
         tailWithoutM3({{"m1", "m2"}, {"m2"}, {"m4"}}),
         {"GM ACTION: m1<+>m2", "GM ACTION: m2<*>m7", "GM ACTION: m4<%>m4"}},
        {"log cannot be opened", fixture, {}, true, "", fixtureTail(), {}},
    };
}

void PrintTo(const Scenario& c, std::ostream* os) { *os << c.name; }

class DemoRun : public ::testing::TestWithParam<Scenario> {};

TEST_P(DemoRun, FrameOutputErrorAndLog) {
    const Scenario& c = GetParam();
    TempDir dir;
    const fs::path logPath = dir.path() / "ondrik-demo.log";
    if (c.logIsFolder) {
        fs::create_directory(logPath);
    }
    const ProcessResult run = runDemo(dir, c.menus, c.args);

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, c.err);

    EXPECT_EQ(run.out.substr(0, frameStart().size()), frameStart());
    EXPECT_TRUE(endsWith(run.out, "\n\nEND\n"));
    // Up to the reset of mc's manager the run depends neither on menus.txt nor on the log.
    const std::string head = fixtureHead();
    ASSERT_FALSE(head.empty());
    EXPECT_EQ(run.out.substr(0, head.size()), head);
    EXPECT_EQ(run.out.size() >= head.size() ? run.out.substr(head.size()) : run.out, c.tail);

    if (c.logIsFolder) {
        EXPECT_TRUE(fs::is_directory(logPath));
        EXPECT_TRUE(fs::is_empty(logPath));
        return;
    }
    const std::string log = readFile(logPath);
    expectTimeLine(log);
    const LogFrame frame = logFrame();
    ASSERT_FALSE(frame.before.empty());
    EXPECT_EQ(afterTimeLine(log), frame.before + lines(c.applied) + frame.after);
}

std::string scenarioName(const ::testing::TestParamInfo<Scenario>& param) {
    std::string name;
    for (const char* p = param.param.name; *p != '\0'; ++p) {
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, DemoRun, ::testing::ValuesIn(scenarios()), scenarioName);

#endif  // QUORVEL_DEMO_EXE

// --- The unexpected-exception hook -------------------------------------------------------------

#ifdef QUORVEL_THROWING_EXE

TEST(UnexpectedExceptionHook, WritesItsMessageFlushesOutputAndExitsWithOne) {
    // What escapes main: the library's own error, a non-standard exception, a standard one.
    for (const char* kind : {"member", "int", "runtime"}) {
        SCOPED_TRACE(kind);
        TempDir dir;
        const ProcessResult run = runProcess(QUORVEL_THROWING_EXE, {kind}, dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "#Ondrik DEMO - unexpected exception");
        EXPECT_EQ(run.out, "before the throw");
    }
}

#endif  // QUORVEL_THROWING_EXE

}  // namespace
