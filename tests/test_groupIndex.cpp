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

// "m1" held by a group of each of 120 extra menus, far more than a name's holders usually are,
// and "m2" by every third of them; then every fifth extra menu leaves its group, which keeps "m1"
// alone (or with "m2"), so that "m1" is alone in many groups. The groups come in one order and
// are left in another; between, random steps that mostly name "m1", "m2" or the extra menus:
// merges one after another or at random, separates, removals and edits of the list. While "m1"
// leaves, its first group takes a member and loses it again, and a one-member group of "m1" is
// asked for each time.
TEST(GroupIndex, FollowsANameHeldByManyGroupsAsThePlainScansDo) {
    using Order = RelationTwins::Order;
    struct ManyCase {
        const char* name;
        Order into;
        Order outOf;
        bool chainedMerges;  // extra menus' groups joined to the first one after another
        std::uint32_t seed;
    };
    const ManyCase cases[] = {
        {"ascendingThenAscending", Order::Ascending, Order::Ascending, false, 11},
        {"descendingThenDescending", Order::Descending, Order::Descending, false, 12},
        {"shuffledThenShuffled", Order::Shuffled, Order::Shuffled, false, 13},
        {"ascendingThenDescending", Order::Ascending, Order::Descending, true, 14},
        {"descendingThenAscending", Order::Descending, Order::Ascending, true, 15},
        {"shuffledThenAscendingAfterMerges", Order::Shuffled, Order::Ascending, true, 16},
    };
    for (const ManyCase& c : cases) {
        SCOPED_TRACE(c.name);
        RelationTwins twins(false, 120);
        std::mt19937 random(c.seed);
        int stepCount = 0;
        const auto step = [&](std::uint8_t kind, std::uint8_t a, std::uint8_t b) {
            ++stepCount;
            return twins.step(kind, a, b);
        };
        const std::vector<std::uint8_t> extras = twins.extras(Order::Ascending, 0);
        for (const std::uint8_t extra : extras) {
            ASSERT_EQ(step(Separate, extra, extra), "");
        }
        const std::vector<std::uint8_t> into = twins.extras(c.into, c.seed);
        for (std::size_t i = 0; i < into.size(); ++i) {
            ASSERT_EQ(step(Include, kM1, into[i]), "") << "include " << i;
            if (i % 3 == 0) {
                ASSERT_EQ(step(Include, kM2, into[i]), "") << "include " << i;
            }
            if (i % 40 == 7) {
                ASSERT_EQ(step(Separate, kM1, kM1), "") << "include " << i;
            }
        }
        for (std::size_t i = 0; i < into.size(); i += 5) {
            ASSERT_EQ(step(Exclude, into[i], into[i]), "") << "leave " << i;
            ASSERT_EQ(step(Separate, kM1, kM1), "") << "leave " << i;
        }
        if (c.chainedMerges) {
            for (std::size_t i = 1; i < 60; ++i) {
                ASSERT_EQ(step(Join, into[1], into[i]), "") << "merge " << i;
            }
        }
        std::uniform_int_distribution<int> percent(0, 99);
        std::uniform_int_distribution<std::size_t> anyExtra(0, extras.size() - 1);
        std::uniform_int_distribution<int> byte(0, 255);
        std::uniform_int_distribution<int> edit(RelationTwins::Reset + 1, RelationTwins::Kinds - 1);
        const auto shared = [&] { return percent(random) < 70 ? kM1 : kM2; };
        for (int i = 0; i < 1200; ++i) {
            const int roll = percent(random);
            const std::uint8_t extra = extras[anyExtra(random)];
            const auto code = static_cast<std::uint8_t>(byte(random) % 4);
            std::string differs;
            if (roll < 40) {
                differs = step(code, shared(), extra);
            } else if (roll < 55) {
                differs = step(code, extra, percent(random) < 50 ? extra : extras[anyExtra(random)]);
            } else if (roll < 70) {
                differs = step(percent(random) < 50 ? Separate : Include, shared(),
                               percent(random) < 50 ? kM1 : kM10);  // kM10 is mostly in no group
            } else if (roll < 80) {
                differs = step(code, percent(random) < 50 ? kM10 : extra, shared());
            } else {
                differs = step(static_cast<std::uint8_t>(edit(random)), percent(random) < 50 ? shared() : extra,
                               static_cast<std::uint8_t>(byte(random)));
            }
            ASSERT_EQ(differs, "") << "random step " << i;
        }
        for (const std::uint8_t member : {kM1, kM2}) {
            const std::vector<std::uint8_t> outOf = twins.extras(c.outOf, c.seed + 1);
            for (std::size_t i = 0; i < outOf.size(); ++i) {
                ASSERT_EQ(step(Exclude, member, outOf[i]), "") << "exclude " << i;
                if (i % 4 == 0) {
                    ASSERT_EQ(step(Include, kXY, member), "") << "exclude " << i;
                    ASSERT_EQ(step(Separate, member, member), "") << "exclude " << i;
                    ASSERT_EQ(step(Exclude, kXY, member), "") << "exclude " << i;
                    ASSERT_EQ(step(Separate, member, member), "") << "exclude " << i;
                }
            }
        }
        ASSERT_EQ(step(RelationTwins::RemoveFromGroups, kM1, 0), "");
        EXPECT_GT(stepCount, 1500);
    }
}

// A name held by many groups and alone in none, then in one: its first group is left by its
// other member, takes one and loses it again, and whether a one-member group of the name is
// there decides each time whether separate(a, a) and include(a, b) for a b in no group append one.
TEST(GroupIndex, FindsTheOneMemberGroupsOfANameHeldByManyGroupsAsThePlainScansDo) {
    using Order = RelationTwins::Order;
    for (const Order order : {Order::Ascending, Order::Descending, Order::Shuffled}) {
        SCOPED_TRACE(static_cast<int>(order));
        RelationTwins twins(false, 60);
        const std::vector<std::uint8_t> extras = twins.extras(Order::Ascending, 0);
        std::vector<Step> steps;
        for (const std::uint8_t extra : extras) {
            steps.push_back({Separate, extra, extra});
        }
        for (const std::uint8_t extra : twins.extras(order, 21)) {
            steps.push_back({Include, kM1, extra});
        }
        const std::vector<Step> asked = {{Separate, kM1, kM1}, {Include, kM1, kXY}};
        for (const std::uint8_t leaving : {extras[0], extras[30], extras[59]}) {
            steps.push_back({Exclude, leaving, leaving});  // "m1" alone in that group
            steps.insert(steps.end(), asked.begin(), asked.end());
            steps.push_back({Include, kM10, kM1});  // into the first group of "m1"
            steps.insert(steps.end(), asked.begin(), asked.end());
            steps.push_back({Exclude, kM10, kM1});
            steps.insert(steps.end(), asked.begin(), asked.end());
            steps.push_back({Exclude, kM1, kM1});  // out of its first group
            steps.insert(steps.end(), asked.begin(), asked.end());
        }
        for (std::size_t i = 0; i < steps.size(); ++i) {
            ASSERT_EQ(twins.step(steps[i].code, steps[i].a, steps[i].b), "") << "step " << i;
        }
    }
}

// A name held by two groups leaves one of them, so that the other no longer shares it; when that
// group then keeps one name only, it holds that name alone, and separate(a, a) finds it instead of
// appending a group. "m1" is held by many groups or few (its first {m1, m2}, the others each with
// an extra menu), and "m2" by the group of "m10" too.
TEST(GroupIndex, AGroupLeftAloneWithANameCountsItAsNoLongerShared) {
    struct SequenceCase {
        const char* name;
        std::size_t holders;  // the groups holding "m1"
        bool m10First;        // the group of "m10" before those of "m1"
    };
    const SequenceCase cases[] = {
        {"manyHoldersTheOtherGroupLast", 40, false},
        {"manyHoldersTheOtherGroupFirst", 40, true},
        {"fewHoldersTheOtherGroupLast", 4, false},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        RelationTwins twins(false, 40);
        const std::vector<Step> m10Group = {{Separate, kM10, kM10}, {Include, kM2, kM10}};
        std::vector<Step> steps;
        if (c.m10First) {
            steps = m10Group;
        }
        steps.push_back({Separate, kM1, kM1});
        steps.push_back({Include, kM2, kM1});
        for (std::size_t i = 1; i < c.holders; ++i) {
            const std::uint8_t extra = e(static_cast<int>(i));
            steps.push_back({Separate, extra, extra});
            steps.push_back({Include, kM1, extra});
        }
        if (!c.m10First) {
            steps.insert(steps.end(), m10Group.begin(), m10Group.end());
        }
        // "m2" leaves the group of "m10", then the first group of "m1", which holds "m1" alone then.
        steps.insert(steps.end(), {{Exclude, kM2, kM10}, {Exclude, kM2, kM1}, {Separate, kM1, kM1}});
        for (std::size_t i = 0; i < steps.size(); ++i) {
            ASSERT_EQ(twins.step(steps[i].code, steps[i].a, steps[i].b), "") << "step " << i;
        }
    }
}

// A group that grows by joins, each merging a one-member group into it and so moving it to the
// end of the list, while it shares more and more names with the one-member groups behind and
// before it: each round gives an extra menu a group of its own, includes it into the growing
// group, and joins that group with the next extra menu's own group. Variants join the growing
// group second, take shared members out of it again, and have a name held by many groups in it,
// whose holders follow every move; random steps after the rounds mostly name the shared menus.
// After every step, each name's holders are visited in list order.
TEST(GroupIndex, MovesAGroupSharingManyNamesAsThePlainScansDo) {
    struct OverlapCase {
        const char* name;
        bool grownSecond;  // join(merged, grown) instead of join(grown, merged)
        int excludeEvery;  // a shared member leaves the growing group every so many rounds; 0 never
        bool manyHolders;  // "m1" included into every extra menu's group first, and into the growing one
        std::uint32_t seed;
    };
    const OverlapCase cases[] = {
        {"grownFirst", false, 0, false, 31},
        {"grownSecond", true, 0, false, 32},
        {"sharedMembersLeave", false, 3, false, 33},
        {"nameWithManyHolders", false, 0, true, 34},
        {"nameWithManyHoldersGrownSecond", true, 4, true, 35},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        RelationTwins twins(false, 120);
        const std::vector<std::uint8_t> extras = twins.extras(RelationTwins::Order::Ascending, 0);
        const std::uint8_t grown = extras.back();
        std::vector<Step> steps = {{Separate, grown, grown}};
        if (c.manyHolders) {
            for (std::size_t i = 0; i + 1 < extras.size(); ++i) {
                steps.push_back({Separate, extras[i], extras[i]});
                steps.push_back({Include, kM1, extras[i]});
            }
            steps.push_back({Include, kM1, grown});
        }
        for (std::size_t i = 0; i + 2 < extras.size(); i += 2) {
            const std::uint8_t shared = extras[i];
            const std::uint8_t merged = extras[i + 1];
            steps.push_back({Separate, shared, shared});
            steps.push_back({Include, shared, grown});
            steps.push_back({Separate, merged, merged});
            steps.push_back(c.grownSecond ? Step{Join, merged, grown} : Step{Join, grown, merged});
            if (c.excludeEvery != 0 && (i / 2) % static_cast<std::size_t>(c.excludeEvery) == 0) {
                steps.push_back({Exclude, shared, grown});
                steps.push_back({Separate, shared, shared});
            }
        }
        for (std::size_t i = 0; i < steps.size(); ++i) {
            ASSERT_EQ(twins.step(steps[i].code, steps[i].a, steps[i].b), "") << "step " << i;
            ASSERT_EQ(twins.holdersDiffer(), "") << "step " << i;
        }
        std::mt19937 random(c.seed);
        std::uniform_int_distribution<std::size_t> anyExtra(0, extras.size() - 1);
        std::uniform_int_distribution<int> byte(0, 255);
        std::uniform_int_distribution<int> percent(0, 99);
        for (int i = 0; i < 300; ++i) {
            const std::uint8_t extra = extras[anyExtra(random)];
            const auto code = static_cast<std::uint8_t>(byte(random) % 4);
            const int roll = percent(random);
            std::string differs;
            if (roll < 50) {
                differs = twins.step(code, extra, percent(random) < 50 ? grown : extras[anyExtra(random)]);
            } else if (roll < 75) {
                differs = twins.step(code, percent(random) < 50 ? kM1 : grown, extra);
            } else if (roll < 90) {
                differs = twins.step(percent(random) < 50 ? Separate : Include, extra, extra);
            } else {
                differs =
                    twins.step(static_cast<std::uint8_t>(byte(random)), extra, static_cast<std::uint8_t>(byte(random)));
            }
            ASSERT_EQ(differs, "") << "random step " << i;
            ASSERT_EQ(twins.holdersDiffer(), "") << "random step " << i;
        }
    }
}

// Random relations and edits, each name's holders visited after every step: the order of the few
// holders of a name is read from their ranks when asked, so every move that a relation makes
// must show there.
TEST(GroupIndex, VisitsEachNamesHoldersInListOrderThroughRandomSteps) {
    struct RandomCase {
        const char* name;
        std::uint32_t seed;
        std::size_t extra;
        int editPercent;
    };
    const RandomCase cases[] = {
        {"sixMenus", 41, 0, 10},
        {"sixtySixMenus", 42, 60, 0},
        {"sixtySixMenusAndEdits", 43, 60, 30},
        {"manyMenus", 44, 120, 5},
    };
    for (const RandomCase& c : cases) {
        SCOPED_TRACE(c.name);
        RelationTwins twins(false, c.extra);
        std::mt19937 random(c.seed);
        std::uniform_int_distribution<int> byte(0, 255);
        std::uniform_int_distribution<int> percent(0, 99);
        std::uniform_int_distribution<int> edit(RelationTwins::Reset + 1, RelationTwins::Kinds - 1);
        for (int i = 0; i < 1000; ++i) {
            const int kind = percent(random) < c.editPercent ? edit(random) : byte(random) % RelationTwins::Reset;
            ASSERT_EQ(twins.step(static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(byte(random)),
                                 static_cast<std::uint8_t>(byte(random))),
                      "")
                << "step " << i;
            ASSERT_EQ(twins.holdersDiffer(), "") << "step " << i;
        }
    }
}

}  // namespace
