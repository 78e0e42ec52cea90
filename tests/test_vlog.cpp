// VLog: a log file started afresh with its time line and an empty line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <type_traits>

#include "support/Process.h"
#include "utils/VLog.h"

namespace {

using quorvel::test::readFile;
using quorvel::test::TempDir;
using quorvel::test::writeFile;
using quorvel::utils::VLog;

static_assert(std::is_base_of_v<std::ofstream, VLog>, "a VLog is an output file stream");
static_assert(!std::is_copy_constructible_v<VLog> && !std::is_copy_assignable_v<VLog>);

// The shape of ctime's text, "Www Mmm dd hh:mm:ss yyyy\n" (the day padded with a blank).
const std::string kTimeLine = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n";

// True when the content is the time line, an empty line, then exactly `rest`.
bool isLogOf(const std::string& content, const std::string& rest) {
    if (content.size() < rest.size() || content.compare(content.size() - rest.size(), rest.size(), rest) != 0) {
        return false;
    }
    return std::regex_match(content.substr(0, content.size() - rest.size()), std::regex(kTimeLine + "\n"));
}

TEST(VLog, ANewFileHoldsTheTimeLineAndAnEmptyLine) {
    TempDir dir;
    const auto path = dir.path() / "new.log";
    {
        VLog log(path.string().c_str());
        EXPECT_TRUE(log.is_open());
        EXPECT_TRUE(log.good());
        // Flushed at construction, so the stamp is there while the stream is still open.
        EXPECT_TRUE(isLogOf(readFile(path), "")) << readFile(path);
    }
    EXPECT_TRUE(isLogOf(readFile(path), "")) << readFile(path);
}

TEST(VLog, AnExistingFileIsReplaced) {
    TempDir dir;
    const auto path = dir.path() / "old.log";
    writeFile(path, std::string(500, 'x') + "\nold report line\n");
    { VLog log(path.string().c_str()); }
    EXPECT_TRUE(isLogOf(readFile(path), "")) << readFile(path);
}

TEST(VLog, TextWrittenAfterwardsBeginsOnTheThirdLine) {
    TempDir dir;
    const auto path = dir.path() / "reports.log";
    {
        VLog log(path.string().c_str());
        std::ostream& stream = log;
        stream << "MC: ID(1) Adding m0" << std::endl;
        stream << "GM ACTION: reset" << std::endl;
    }
    const std::string content = readFile(path);
    EXPECT_TRUE(isLogOf(content, "MC: ID(1) Adding m0\nGM ACTION: reset\n")) << content;
}

TEST(VLog, ANewLogOnTheSameNameStartsAfresh) {
    TempDir dir;
    const auto path = dir.path() / "twice.log";
    {
        VLog first(path.string().c_str());
        first << "from the first run" << std::endl;
    }
    {
        VLog second(path.string().c_str());
        second << "second" << std::endl;
    }
    const std::string content = readFile(path);
    EXPECT_TRUE(isLogOf(content, "second\n")) << content;
}

TEST(VLog, AFileInAMissingFolderFailsSilently) {
    TempDir dir;
    const auto missing = dir.path() / "missing";
    const auto path = missing / "x.log";
    EXPECT_NO_THROW({
        VLog log(path.string().c_str());
        EXPECT_FALSE(log.is_open());
        EXPECT_TRUE(log.fail());
        log << "dropped" << std::endl;
        EXPECT_TRUE(log.fail());
    });
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
