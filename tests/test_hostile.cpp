// Hostile action files and working folders: ondrik-demo must finish its run whatever it finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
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

const std::string kNotFound = "menus.txt#Error: File not found or corrupted!\n";
const std::string kLastFixedText = "Note that only members that exists are effected by this.";
// The log between the print of the emptied manager and the next print of mc holds exactly the
// report lines of the statements applied from the file.
const std::string kAppliedFrom = "\nWriting gm to log file:\nGroupManager (0)\n<<--------------\n--------------->>\n\n";
const std::string kAppliedTo = "MC: ID(1) Returing a vector";
const std::string kLogEnd = "GM ACTION: deactivate all!\n";

std::string parseErrorLine(int number, const std::string& line) {
    return "menus.txt#Parse error at line:" + std::to_string(number) + " [" + line + "]\n";
}

std::string repeated(const std::string& text, std::size_t times) {
    std::string all;
    all.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

// What a case's working folder must make the demo do.
struct Expected {
    std::string err;      // the whole standard error
    std::string applied;  // the report lines of the statements applied from the file
};

// Which earlier run standard output must equal: all of the run without action file, only its
// part before the file is read, or all of the run on the sample file.
enum class SameOutput { AsNoFile, UpToTheFile, AsSample };

struct Hostile {
    const char* name;
    std::function<Expected(const fs::path& dir)> prepare;  // fills the working folder
    SameOutput same;
    bool logBlocked;
};

void PrintTo(const Hostile& hostile, std::ostream* os) { *os << hostile.name; }

ProcessResult runDemoIn(const fs::path& dir) { return runProcess(QUORVEL_DEMO_EXE, {}, dir); }

const ProcessResult& noFileRun() {
    static const ProcessResult run = [] {
        TempDir dir;
        return runDemoIn(dir.path());
    }();
    return run;
}

const ProcessResult& sampleRun() {
    static const ProcessResult run = [] {
        TempDir dir;
        fs::copy_file(fs::path(QUORVEL_SOURCE_DIR) / "demo" / "menus.txt", dir.path() / "menus.txt");
        return runDemoIn(dir.path());
    }();
    return run;
}

// Compares texts that may be megabytes long without printing them whole.
::testing::AssertionResult sameText(const std::string& actual, const std::string& want) {
    if (actual == want) {
        return ::testing::AssertionSuccess();
    }
    const auto diff = std::mismatch(actual.begin(), actual.end(), want.begin(), want.end());
    const std::size_t at = static_cast<std::size_t>(diff.first - actual.begin());
    auto around = [at](const std::string& text) { return ::testing::PrintToString(text.substr(at, 40)); };
    return ::testing::AssertionFailure() << "lengths " << actual.size() << " and " << want.size()
                                         << ", first difference at byte " << at << ": " << around(actual)
                                         << " instead of " << around(want);
}

std::string appliedSection(const std::string& log) {
    const std::size_t from = log.find(kAppliedFrom);
    if (from == std::string::npos) {
        return "<no print of the emptied manager in the log>";
    }
    const std::size_t start = from + kAppliedFrom.size();
    const std::size_t end = log.find(kAppliedTo, start);
    return end == std::string::npos ? "<no print of mc after the file>" : log.substr(start, end - start);
}

Expected writeMenus(const fs::path& dir, const std::string& content, Expected expected) {
    writeFile(dir / "menus.txt", content);
    return expected;
}

// Random bytes, NUL included, with "<" and "#" left out so that every line that is not blank is
// a line without operator; the expected messages follow from that rule alone.
Expected binaryFile(const fs::path& dir) {
    std::mt19937 random(20240607);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string content;
    for (int i = 0; i < 64 * 1024; ++i) {
        char c = static_cast<char>(byte(random));
        content += (c == '<' || c == '#') ? '\0' : c;
    }
    content += std::string("\0\0\n\0", 4);
    Expected expected;
    int number = 0;
    for (std::size_t start = 0; start < content.size();) {
        std::size_t feed = content.find('\n', start);
        if (feed == std::string::npos) {
            feed = content.size();
        }
        const std::string line = content.substr(start, feed - start);
        ++number;
        if (line.find_first_not_of(' ') != std::string::npos) {
            expected.err += parseErrorLine(number, line);
        }
        start = feed + 1;
    }
    return writeMenus(dir, content, expected);
}

Expected millionLines(const fs::path& dir) {
    // 249999 rounds of four lines, then four more: one million lines, the last one malformed.
    const std::size_t rounds = 249999;
    const std::string content =
        repeated("m1 <+> m2\n# a comment <+> line\n\nx <+> m1\n", rounds) + "m3 <*> m1\n   \n# the end\noops\n";
    return writeMenus(dir, content,
                      {parseErrorLine(1000000, "oops"),
                       repeated("GM ACTION: m1<+>m2\n", rounds) + "GM ACTION: m3<*>m1\n"});
}

const std::size_t k16MiB = std::size_t{16} << 20;

const Hostile kHostile[] = {
    {"EmptyFile",
     [](const fs::path& dir) {
         return writeMenus(dir, "", {kNotFound, ""});
     },
     SameOutput::AsNoFile, false},
    {"OnlyLineFeeds",
     [](const fs::path& dir) {
         return writeMenus(dir, std::string(1000, '\n'), {"", ""});
     },
     SameOutput::AsNoFile, false},
    {"FolderNamedMenusTxt",
     [](const fs::path& dir) {
         fs::create_directory(dir / "menus.txt");
         return Expected{kNotFound, ""};
     },
     SameOutput::AsNoFile, false},
    {"BinaryBytes", binaryFile, SameOutput::AsNoFile, false},
    {"NulBytes",
     [](const fs::path& dir) {
         // The message quotes the line whole, past its NUL byte, and still ends with "]".
         const std::string malformed("m1\0 <+ m2", 9);
         const std::string content =
             malformed + "\n" + std::string("m1 <+> m2\0\n", 11) + std::string("m1 <+> m2 # \0 ok\n", 17);
         return writeMenus(dir, content, {parseErrorLine(1, malformed), "GM ACTION: m1<+>m2\n"});
     },
     SameOutput::UpToTheFile, false},
    {"SixteenMiBLineWithoutLineFeed",
     [](const fs::path& dir) {
         const std::string line = repeated("m1 m2 ", k16MiB / 6);
         return writeMenus(dir, line, {parseErrorLine(1, line), ""});
     },
     SameOutput::AsNoFile, false},
    {"SixteenMiBCommentAfterStatement",
     [](const fs::path& dir) {
         return writeMenus(dir, "m1 <+> m2 #" + std::string(k16MiB, '<'), {"", "GM ACTION: m1<+>m2\n"});
     },
     SameOutput::UpToTheFile, false},
    {"MillionLines", millionLines, SameOutput::UpToTheFile, false},
    {"CrlfLineEndings",
     [](const fs::path& dir) {
         // The carriage return ends the right name, so only the statement with a comment applies.
         const std::string content = "# relations\r\nm1 <+> m2\r\n\r\nm3 <*> m1 # then CR\r\nm4 <-> m5\r\n";
         return writeMenus(dir, content, {parseErrorLine(3, "\r"), "GM ACTION: m3<*>m1\n"});
     },
     SameOutput::UpToTheFile, false},
    {"BytesAbove127",
     [](const fs::path& dir) {
         const std::string content =
             "m1 <+> m\xC3\xA9\n\xFF\xFE <+> m2\nm\xE9 m2\nm4 <+> m5 # caf\xC3\xA9\nm\xA0 <%> m1\n";
         return writeMenus(dir, content, {parseErrorLine(3, "m\xE9 m2"), "GM ACTION: m4<+>m5\n"});
     },
     SameOutput::UpToTheFile, false},
    {"LogCannotBeOpened",
     [](const fs::path& dir) {
         fs::create_directory(dir / "ondrik-demo.log");
         fs::copy_file(fs::path(QUORVEL_SOURCE_DIR) / "demo" / "menus.txt", dir / "menus.txt");
         return Expected{"", ""};
     },
     SameOutput::AsSample, true},
};

class HostileInput : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileInput, RunEndsNormallyWithTheReaderMessagesAndTheWholeLog) {
    const Hostile& hostile = GetParam();
    TempDir dir;
    const Expected want = hostile.prepare(dir.path());
    const ProcessResult run = runDemoIn(dir.path());

    EXPECT_EQ(run.exitCode, 0);
    const std::string end = "\n\nEND\n";
    ASSERT_GE(run.out.size(), end.size());
    EXPECT_EQ(run.out.substr(run.out.size() - end.size()), end);
    EXPECT_TRUE(sameText(run.err, want.err)) << "standard error";

    switch (hostile.same) {
        case SameOutput::AsNoFile: EXPECT_TRUE(sameText(run.out, noFileRun().out)); break;
        case SameOutput::AsSample: EXPECT_TRUE(sameText(run.out, sampleRun().out)); break;
        case SameOutput::UpToTheFile: {
            const std::size_t fixed = noFileRun().out.find(kLastFixedText) + kLastFixedText.size();
            ASSERT_GE(run.out.size(), fixed);
            EXPECT_TRUE(sameText(run.out.substr(0, fixed), noFileRun().out.substr(0, fixed)));
            break;
        }
    }

    if (hostile.logBlocked) {
        EXPECT_TRUE(fs::is_directory(dir.path() / "ondrik-demo.log"));
        EXPECT_TRUE(fs::is_empty(dir.path() / "ondrik-demo.log"));
        return;
    }
    const std::string log = readFile(dir.path() / "ondrik-demo.log");
    ASSERT_GE(log.size(), kLogEnd.size());
    EXPECT_EQ(log.substr(log.size() - kLogEnd.size()), kLogEnd);
    EXPECT_TRUE(sameText(appliedSection(log), want.applied)) << "statements applied from the file";
}

INSTANTIATE_TEST_SUITE_P(Demo, HostileInput, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<Hostile>& param) { return std::string(param.param.name); });

#endif  // QUORVEL_DEMO_EXE

}  // namespace
