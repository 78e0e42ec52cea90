// The test support itself: processes are run in their folder with their output collected.
#include <gtest/gtest.h>

#include "support/Process.h"

namespace {

TEST(Process, CollectsOutputErrorAndStatusInItsFolder) {
    quorvel::test::TempDir dir;
    const auto result = quorvel::test::runProcess("/bin/sh", {"-c", "pwd; echo oops >&2; exit 3"}, dir.path());
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.err, "oops\n");
    EXPECT_EQ(std::filesystem::canonical(result.out.substr(0, result.out.size() - 1)),
              std::filesystem::canonical(dir.path()));
}

}  // namespace
