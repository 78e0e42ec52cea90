// Fuzzes GroupManager and MemberCollection: bytes as relations, activations, resets, removals;
// then the same bytes as relations and callers' edits, the indexed manager against plain scans.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "actionGroup/Group.h"
#include "actionGroup/GroupManager.h"
#include "actionGroup/Member.h"
#include "actionGroup/MemberCollection.h"
#include "actionGroup/Menu.h"
#include "fuzz/FuzzCheck.h"
#include "tests/support/RelationTwins.h"

using quorvel::actionGroup::Group;
using quorvel::actionGroup::GroupManager;
using quorvel::actionGroup::Member;
using quorvel::actionGroup::MemberCollection;
using quorvel::actionGroup::Menu;
using quorvel::fuzz::checkList;
using quorvel::fuzz::namesOf;
using quorvel::fuzz::registerMenu;
using quorvel::fuzz::require;
using quorvel::fuzz::stateOf;

namespace {

constexpr int menuCount = 6;
const std::array<const char*, menuCount> menuNames = {"m0", "m1", "m10", "m2", "m3", "x y"};

enum Step {
    Join,
    Separate,
    Include,
    Exclude,
    Activate,
    DeactivateAll,
    Reset,
    Remove,
    Add,
    Assign,
    Verbosity,
    StepKinds
};

const std::array<const char*, 4> operatorTexts = {"+", "-", "*", "%"};

using Groups = quorvel::fuzz::GroupList;

bool anyGroup(const Groups& groups, const Member<Menu>& member) {
    return std::any_of(groups.begin(), groups.end(), [&](const Group<Menu>* group) { return group->contains(member); });
}

const Group<Menu>* firstGroup(const Groups& groups, const Member<Menu>& member) {
    for (const Group<Menu>* group : groups) {
        if (group->contains(member)) {
            return group;
        }
    }
    return nullptr;
}

// The fuzzed world: six menus, two collections that hold them, and what the checks expect.
struct World {
    std::vector<std::unique_ptr<Menu>> menus;
    std::vector<Member<Menu>> handles;
    std::array<MemberCollection<Menu>, 2> collections;
    std::array<std::ostringstream, 2> logs;
    std::array<int, 2> logOf = {0, 1};  // the index of the stream each collection reports to
    std::array<bool, 2> verbose = {true, true};

    World() {
        for (const char* name : menuNames) {
            menus.push_back(std::make_unique<Menu>(name, "no action", true));
            handles.emplace_back(menus.back().get());
        }
        for (int c = 0; c < 2; ++c) {
            for (const Member<Menu>& handle : handles) {
                collections[c].add(handle);
            }
            collections[c].setLog(&logs[c]);
            collections[c].setVerbose(true);
        }
    }

    std::vector<bool> states() const {
        std::vector<bool> now;
        for (const auto& menu : menus) {
            now.push_back(stateOf(*menu));
        }
        return now;
    }
};

void runStep(World& world, std::uint8_t opByte, std::uint8_t argByte) {
    const int kind = opByte % StepKinds;
    const int t = (opByte / StepKinds) % 2;
    const int a = argByte % menuCount;
    const int b = (argByte / menuCount) % menuCount;
    MemberCollection<Menu>& mc = world.collections[t];
    GroupManager<Menu>& gm = mc.getGroupManager();
    Groups& groups = gm.getGroups();
    const Member<Menu>& ma = world.handles[a];
    const Member<Menu>& mb = world.handles[b];
    const std::string na = menuNames[a];
    const std::string nb = menuNames[b];

    std::string report;
    const std::string mcPrefix = "MC: ID(" + std::to_string(mc.getId()) + ") ";
    const std::vector<bool> before = world.states();
    std::vector<bool> after = before;
    const bool bGroupedBefore = anyGroup(groups, mb);
    const int reportedTo = world.verbose[t] ? world.logOf[t] : -1;
    const bool present = mc.getMemberMap().count(na) == 1;
    world.logs[0].str("");
    world.logs[1].str("");

    switch (kind) {
        case Join:
        case Separate:
        case Include:
        case Exclude:
            report = "GM ACTION: " + na + "<" + operatorTexts[kind] + ">" + nb + "\n";
            if (kind == Join) {
                gm.join(ma, mb);
                require(std::any_of(groups.begin(), groups.end(),
                                    [&](const Group<Menu>* g) { return g->contains(ma) && g->contains(mb); }),
                        "after join(a, b) one group holds both");
            } else if (kind == Separate) {
                gm.separate(ma, mb);
                require(anyGroup(groups, ma) && anyGroup(groups, mb), "after separate(a, b) both are grouped");
                if (a == b) {
                    require(std::any_of(groups.begin(), groups.end(),
                                        [&](const Group<Menu>* g) { return g->size() == 1 && g->contains(ma); }),
                            "after separate(a, a) a has a one-member group");
                }
            } else if (kind == Include) {
                gm.include(ma, mb);
                if (a != b && bGroupedBefore) {
                    require(firstGroup(groups, mb)->contains(ma), "after include(a, b) the group of b holds a");
                } else if (a != b) {
                    require(!anyGroup(groups, mb), "include(a, b) gives b no group");
                    require(std::any_of(groups.begin(), groups.end(),
                                        [&](const Group<Menu>* g) { return g->size() == 1 && g->contains(ma); }),
                            "include(a, b) without a group of b gives a a one-member group");
                }
                require(anyGroup(groups, ma), "after include(a, b) a is grouped");
            } else {
                gm.exclude(ma, mb);
                if (a != b || !bGroupedBefore) {
                    require(anyGroup(groups, mb), "after exclude(a, b) b is grouped");
                }
                if (a != b && bGroupedBefore) {
                    require(!firstGroup(groups, mb)->contains(ma), "after exclude(a, b) the group of b lacks a");
                }
            }
            break;
        case Activate:
            report = "GM ACTION: exlusive activation of: " + na + "\n";
            gm.activateExclusive(ma);
            for (int k = 0; k < menuCount; ++k) {
                for (const Group<Menu>* group : groups) {
                    if (group->contains(world.handles[k])) {
                        after[k] = group->contains(ma);  // the last group in list order wins
                    }
                }
            }
            break;
        case DeactivateAll:
            report = "GM ACTION: deactivate all!\n";
            gm.deactivateAll();
            for (int k = 0; k < menuCount; ++k) {
                if (anyGroup(groups, world.handles[k])) {
                    after[k] = false;
                }
            }
            break;
        case Reset:
            report = "GM ACTION: reset\n";
            gm.reset();
            require(groups.empty(), "reset leaves no group");
            break;
        case Remove: {
            report = mcPrefix + "Removing " + na + "\n";
            const auto groupsBefore = namesOf(groups);
            try {
                mc.remove(ma);
                require(present, "remove of an absent member throws");
            } catch (const std::domain_error& error) {
                require(!present && std::string(error.what()) == "#Error: Member not found in collection!",
                        "remove throws \"#Error: Member not found in collection!\" for an absent member only");
            }
            // Relations need no membership, so a failed removal leaves a grouped non-member grouped.
            require(!present || !anyGroup(groups, ma), "a removed member is in no group");
            require(present || namesOf(groups) == groupsBefore, "a failed removal leaves the groups alone");
            require(mc.getMemberMap().count(na) == 0, "a removed member is not in the map");
            break;
        }
        case Add: {
            report = mcPrefix + "Adding " + na + "\n";
            const auto groupsBefore = namesOf(groups);
            try {
                mc.add(ma);
                require(!present, "add of a present member throws");
            } catch (const std::domain_error& error) {
                require(present && std::string(error.what()) == "#Error: Already member in collection!",
                        "add throws \"#Error: Already member in collection!\" for a present member only");
            }
            require(mc.getMemberMap().count(na) == 1, "an added member is in the map");
            require(namesOf(groups) == groupsBefore, "add leaves the groups alone");
            break;
        }
        case Assign: {
            const int s = (argByte % 2 == 0) ? 1 - t : t;
            report = mcPrefix + "Creating a Copy!\n";
            MemberCollection<Menu>& source = world.collections[s];
            mc = source;
            require(mc.getMemberMap().size() == source.getMemberMap().size(), "a copy has the source's members");
            require(namesOf(groups) == namesOf(source.getGroupManager().getGroups()), "a copy has the source's groups");
            if (s != t) {
                world.logOf[t] = world.logOf[s];
                world.verbose[t] = world.verbose[s];
            }
            break;
        }
        default:
            world.verbose[t] = !world.verbose[t];
            mc.setVerbose(world.verbose[t]);
            break;
    }

    // A report goes to the stream the collection reported to before the step, when its switch was on.
    std::array<std::string, 2> want;
    if (kind != Verbosity && reportedTo >= 0) {
        want[reportedTo] = report;
    }
    require(world.logs[0].str() == want[0] && world.logs[1].str() == want[1],
            "each action writes its one report line before its checks, to its own log only");

    for (int k = 0; k < menuCount; ++k) {
        require(stateOf(*world.menus[k]) == after[k],
                "activation sets grouped members by the last group holding them; others keep their state");
    }
    for (MemberCollection<Menu>& collection : world.collections) {
        checkList(collection.getGroupManager().getGroups());
    }
    for (const Group<Menu>* group : world.collections[0].getGroupManager().getGroups()) {
        const Groups& other = world.collections[1].getGroupManager().getGroups();
        require(std::find(other.begin(), other.end(), group) == other.end(), "two collections never share a group");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerMenu();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        World world;
        for (std::size_t i = 0; i + 1 < size; i += 2) {
            runStep(world, data[i], data[i + 1]);
        }
    } catch (const std::exception&) {
        require(false, "no step throws but the collection's own errors");
    }
    if (size > 0) {
        // With the second bit of the first byte, 64 extra menus, each given a group that "m1"
        // is then included into, so that the steps meet a name held by many groups.
        using Twins = quorvel::test::RelationTwins;
        const bool manyHolders = (data[0] & 2U) != 0;
        Twins twins(data[0] % 2 == 1, manyHolders ? 64 : 0);
        std::vector<std::array<std::uint8_t, 3>> steps;
        if (manyHolders) {
            const auto order = static_cast<Twins::Order>((data[0] >> 2U) % 3);
            for (const std::uint8_t extra : twins.extras(Twins::Order::Ascending, 0)) {
                steps.push_back({Twins::Relation + 1, extra, extra});  // separate: a group of its own
            }
            for (const std::uint8_t extra : twins.extras(order, data[0])) {
                steps.push_back({Twins::Relation + 2, 1, extra});  // include "m1"
            }
        }
        for (std::size_t i = 1; i + 2 < size; i += 3) {
            steps.push_back({data[i], data[i + 1], data[i + 2]});
        }
        for (const auto& step : steps) {
            const std::string differs = twins.step(step[0], step[1], step[2]);
            if (!differs.empty()) {
                std::fprintf(stderr, "%s\n", differs.c_str());
            }
            require(differs.empty(), "the indexed manager gives the groups, order and log of plain scans");
        }
    }
    return 0;
}
