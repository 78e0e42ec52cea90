// GroupManager's index of names: seeded random relations and callers' edits, against plain scans.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/RelationTwins.h"

namespace {

using quorvel::test::RelationTwins;

struct Case {
    const char* name;
    std::uint32_t seed;
    bool withNull;  // a handle without element among the operands; nothing is reported then
    int steps;
    int editPercent;    // the share of steps that are not relations
    std::size_t extra;  // menus beyond the six, for groups of many members
};

const Case kCases[] = {
    {"relationsOnly", 1, false, 4000, 0, 0},
    {"fewEdits", 2, false, 4000, 10, 0},
    {"manyEdits", 3, false, 4000, 50, 0},
    {"withANullHandle", 4, true, 4000, 20, 0},
    {"editsAndFiles", 5, false, 4000, 35, 0},
    {"manyMembersRelationsOnly", 6, false, 3000, 0, 60},
    {"manyMembersAndEdits", 7, false, 3000, 25, 60},
    {"manyMembersAndANullHandle", 8, true, 3000, 15, 60},
};

TEST(GroupIndex, GivesTheGroupsOrderAndLogOfPlainScansThroughRandomRelationsAndEdits) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RelationTwins twins(c.withNull, c.extra);
        std::mt19937 random(c.seed);
        std::uniform_int_distribution<int> byte(0, 255);
        std::uniform_int_distribution<int> percent(0, 99);
        std::uniform_int_distribution<int> other(RelationTwins::Reset, RelationTwins::Kinds - 1);
        for (int i = 0; i < c.steps; ++i) {
            const int kind = percent(random) < c.editPercent ? other(random) : byte(random) % RelationTwins::Reset;
            const std::string differs =
                twins.step(static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(byte(random)),
                           static_cast<std::uint8_t>(byte(random)));
            ASSERT_EQ(differs, "") << "step " << i << " of kind " << kind;
        }
    }
}

// Handles 0 to 5 are "m0", "m1", "m10", "m2", "x y" and a second "m1"; 6 + i is "e<i>".
constexpr std::uint8_t kM1 = 1;
constexpr std::uint8_t kM10 = 2;
constexpr std::uint8_t kM2 = 3;
constexpr std::uint8_t kXY = 4;
constexpr std::uint8_t kOtherM1 = 5;
constexpr std::uint8_t e(int i) { return static_cast<std::uint8_t>(6 + i); }

enum Code : std::uint8_t { Join = 0, Separate = 1, Include = 2, Exclude = 3 };

struct Step {
    Code code;
    std::uint8_t a;
    std::uint8_t b;
};

// A group of 40 and a group of two that both hold "m1" (different menus) join, the larger named
// first or second; "e7" is also held by a one-member group behind the larger, which the merged
// group then follows in that name's groups.
TEST(GroupIndex, MergesGroupsOfVeryDifferentSizesAsThePlainScansDo) {
    const auto large = [] {
        std::vector<Step> steps = {{Join, kM2, kOtherM1}};  // {m1 (the second), m2}, first in the list
        for (int i = 1; i < 40; ++i) {
            steps.push_back({Join, e(0), e(i)});
        }
        steps.push_back({Include, kM1, e(0)});   // the first "m1" into the group of 40
        steps.push_back({Include, e(7), kM10});  // {e7} behind it
        return steps;
    };
    const std::vector<Step> after = {{Join, e(7), kXY},   {Separate, e(7), kXY}, {Exclude, e(7), e(3)},
                                     {Join, e(7), e(20)}, {Join, kM1, e(30)},    {Exclude, kM1, e(0)}};
    struct Order {
        const char* name;
        Step join;
    };
    for (const Order& order : {Order{"largerFirst", {Join, e(3), kM2}}, Order{"largerSecond", {Join, kM2, e(3)}},
                               Order{"largerFirstByTheOtherM1", {Join, e(3), kOtherM1}},
                               Order{"largerSecondByTheOtherM1", {Join, kOtherM1, e(3)}}}) {
        SCOPED_TRACE(order.name);
        RelationTwins twins(false, 40);
        std::vector<Step> steps = large();
        steps.push_back(order.join);
        steps.insert(steps.end(), after.begin(), after.end());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            ASSERT_EQ(twins.step(steps[i].code, steps[i].a, steps[i].b), "") << "step " << i;
        }
    }
}

}  // namespace
