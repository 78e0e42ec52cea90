// StatementRecord against the plain record it stands for: a map from each name to copies of its
// statements' places and hints, in the order applied.
#include "actionGroup/StatementRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using quorvel::actionGroup::detail::StatementRecord;

struct Plain {
    std::map<std::string, std::vector<std::pair<std::string, int>>> places;
    std::map<std::string, std::vector<std::string>> hints;

    void add(const std::string& name, const std::string& source, int line, const std::string& hint) {
        places[name].emplace_back(source, line);
        if (!hint.empty()) {
            hints[name].push_back(hint);
        }
    }
    void forget(const std::string& name) {
        places.erase(name);
        hints.erase(name);
    }
};

std::vector<std::pair<std::string, int>> placesOf(const StatementRecord& record, const std::string& name) {
    std::vector<std::pair<std::string, int>> out;
    record.forEachPlace(name, [&out](std::string_view source, int line) { out.emplace_back(source, line); });
    return out;
}

std::vector<std::string> hintsOf(const StatementRecord& record, const std::string& name) {
    std::vector<std::string> out;
    record.forEachHint(name, [&out](std::string_view hint) { out.emplace_back(hint); });
    return out;
}

void expectSame(const StatementRecord& record, const Plain& plain, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        SCOPED_TRACE("name '" + name + "'");
        const auto places = plain.places.find(name);
        const auto hints = plain.hints.find(name);
        EXPECT_EQ(placesOf(record, name), places == plain.places.end() ? decltype(places->second)() : places->second);
        EXPECT_EQ(hintsOf(record, name), hints == plain.hints.end() ? std::vector<std::string>() : hints->second);
    }
}

// Random statements over pools of names, sources and hints, with names forgotten and records
// swapped between: every name's places and hints as the plain record has them, also names never
// recorded. The pools are chosen to catch what a packed table gets wrong: names that are
// prefixes of each other and the empty name (where one name's characters end), more names than
// the first table holds (its growth), a source left and come back to, one hint under many names.
TEST(StatementRecord, KeepsWhatThePlainRecordKeeps) {
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::vector<std::string> sources;
        std::vector<std::string> hints;
        int forgetEvery;  // 0: never
    };
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i) {
        many.push_back("m" + std::to_string(i));
    }
    const Case cases[] = {
        {"prefixes and the empty name", {"m1", "m10", "m100", "", "m", "m1 "}, {"a.txt"}, {"", "Select first"}, 0},
        {"more names than the first table holds", many, {"a.txt", "b.txt"}, {"", "", "Hint"}, 0},
        {"sources left and come back to", {"a", "b", "c"}, {"one", "two", "one", "three"}, {""}, 0},
        {"names forgotten and recorded again", {"a", "b", "c", "d"}, {"f"}, {"", "x", "y"}, 3},
        {"many names forgotten", many, {"s"}, {"", "h"}, 2},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(seed);
            std::mt19937 random(seed);
            const auto pick = [&random](const std::vector<std::string>& pool) {
                return pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
            };
            StatementRecord record;
            Plain plain;
            std::vector<std::string> asked = each.names;
            asked.emplace_back("never recorded");
            for (int step = 1; step <= 400; ++step) {
                if (each.forgetEvery != 0 && step % each.forgetEvery == 0) {
                    const std::string name = pick(asked);
                    record.forget(name);
                    plain.forget(name);
                    continue;
                }
                const std::string name = pick(each.names);
                const std::string source = pick(each.sources);
                const std::string hint = pick(each.hints);
                record.add(name, source, step, hint);
                plain.add(name, source, step, hint);
            }
            expectSame(record, plain, asked);
            // Swapped out and back, what it holds goes with it.
            StatementRecord other;
            other.swap(record);
            expectSame(other, plain, asked);
            expectSame(record, Plain(), asked);
            // Recorded into after the swap, with the source of its last statement asked again.
            const std::string lateSource = pick(each.sources);
            other.add("late", lateSource, 0, "late hint");
            plain.add("late", lateSource, 0, "late hint");
            asked.emplace_back("late");
            record.swap(other);
            expectSame(record, plain, asked);
        }
    }
}

}  // namespace
