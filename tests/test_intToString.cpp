// intToString: decimal text of ints across the whole range.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "utils/intToString.h"

namespace {

TEST(IntToString, WritesPlainDecimalText) {
    struct Case {
        int number;
        std::string want;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {10, "10"},
        {100, "100"},
        {-1000, "-1000"},
        {1234567, "1234567"},
        {INT_MAX, "2147483647"},
        {INT_MIN, "-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(quorvel::utils::intToString(c.number), c.want);
    }
}

}  // namespace
