// quorvel-check out of memory: a line larger than the memory allowed is the file's failure, never an abort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Process.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_TEST_ASAN
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_TEST_ASAN
#endif
#endif

#if defined(QUORVEL_CHECK_EXE) && defined(QUORVEL_CHECK_LIMITED_EXE)

namespace {

using quorvel::test::ProcessResult;
using quorvel::test::runProcess;
using quorvel::test::TempDir;

struct Case {
    const char* name;
    std::string command;  // a shell command that feeds a line of NUL bytes to the checker
    std::string err;
    bool prlimit = false;  // needs prlimit, from util-linux
};

// The memory limited two ways: the checker built with an operator new that refuses large
// blocks (which the sanitizers allow), and, where there are none, the checker itself under
// `prlimit --as`, the limit a user sets.
std::vector<Case> cases() {
    const std::string limited = std::string("QUORVEL_TEST_NEW_LIMIT=16000000 ") + QUORVEL_CHECK_LIMITED_EXE;
    std::vector<Case> all = {
        {"a file by its path, under an allocator limit", "head -c 64000000 /dev/zero | " + limited + " /dev/stdin",
         "/dev/stdin#Error: Out of memory\n"},
        {"standard input, under an allocator limit", "head -c 64000000 /dev/zero | " + limited + " -",
         "<stdin>#Error: Out of memory\n"},
        {"the gnu form, under an allocator limit",
         "head -c 64000000 /dev/zero | " + limited + " --format gnu /dev/stdin",
         "/dev/stdin: error: #Error: Out of memory\n"},
        {"a later file still read", "head -c 64000000 /dev/zero | " + limited + " /dev/stdin bad.txt",
         "/dev/stdin#Error: Out of memory\nbad.txt#Parse error at line:1 [m1 m2]\n"},
        {"an error that warnings which do not fail leave failing",
         "head -c 64000000 /dev/zero | " + limited + " --lint --warnings-do-not-fail /dev/stdin",
         "/dev/stdin#Error: Out of memory\n"},
    };
#ifndef QUORVEL_TEST_ASAN
    all.push_back(
        {"400 MB of NUL bytes under a 300 MB address-space limit",
         std::string("head -c 400000000 /dev/zero | prlimit --as=300000000 ") + QUORVEL_CHECK_EXE + " /dev/stdin",
         "/dev/stdin#Error: Out of memory\n", true});
#endif
    return all;
}

TEST(CheckMemory, ALineLargerThanTheMemoryIsTheFilesFailure) {
    const TempDir dir;
    quorvel::test::writeFile(dir.path() / "bad.txt", "m1 m2\n");
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        if (c.prlimit && runProcess("/bin/sh", {"-c", "command -v prlimit"}, dir.path()).exitCode != 0) {
            continue;
        }
        const ProcessResult result = runProcess("/bin/sh", {"-c", c.command}, dir.path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
}

}  // namespace

#endif
