// GroupManager's index of names: seeded random relations and callers' edits, against plain scans.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "tests/support/RelationTwins.h"

namespace {

using quorvel::test::RelationTwins;

struct Case {
    const char* name;
    std::uint32_t seed;
    bool withNull;  // a handle without element among the operands; nothing is reported then
    int steps;
    int editPercent;  // the share of steps that are not relations
};

const Case kCases[] = {
    {"relationsOnly", 1, false, 4000, 0},   {"fewEdits", 2, false, 4000, 10},      {"manyEdits", 3, false, 4000, 50},
    {"withANullHandle", 4, true, 4000, 20}, {"editsAndFiles", 5, false, 4000, 35},
};

TEST(GroupIndex, GivesTheGroupsOrderAndLogOfPlainScansThroughRandomRelationsAndEdits) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RelationTwins twins(c.withNull);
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

}  // namespace
