// The activations' plans against the plain algorithm: kept from one activation to the next, and
// made afresh after every kind of change to the groups, edits through a handed-out list included.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/Group.h"
#include "actionGroup/GroupManager.h"
#include "support/PlainActivation.h"
#include "support/ScanManager.h"

// Outside the anonymous namespace: Member<Probe> needs its stream output.
namespace planProbes {

/// An element that writes every switch it gets into one shared record.
class Probe {
public:
    explicit Probe(std::string probeName) : label(std::move(probeName)) {}
    std::string name() const { return label; }
    void rename(std::string newName) { label = std::move(newName); }
    void set(bool on) { calls().emplace_back(this, on); }
    friend std::ostream& operator<<(std::ostream& os, const Probe& probe) { return os << "probe " << probe.label; }

    static std::vector<std::pair<Probe*, bool>>& calls() {
        static std::vector<std::pair<Probe*, bool>> made;
        return made;
    }

private:
    std::string label;
};

}  // namespace planProbes

namespace {

using planProbes::Probe;
using quorvel::actionGroup::Group;
using quorvel::actionGroup::GroupManager;
using quorvel::actionGroup::Member;
using Manager = GroupManager<Probe>;
using Switches = std::vector<std::pair<Probe*, bool>>;

// The plain algorithm's switches as the state methods hear them: a handle without element hears none.
Switches heard(const Switches& plain) {
    Switches calls;
    for (const auto& call : plain) {
        if (call.first != nullptr) {
            calls.push_back(call);
        }
    }
    return calls;
}

std::string nameOf(const Member<Probe>& member) { return member.get() == nullptr ? "" : member.getName(); }

/// Probes of a few names, two distinct probes sharing a name and a handle without element; a
/// manager whose plans are checked after each step, and a second one to assign from.
class PlanWorld {
public:
    explicit PlanWorld(std::uint32_t seed) : random(seed) {
        Member<Probe>::setNameMethod(&Probe::name);
        Member<Probe>::setStateMethod(&Probe::set);
        for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "c"}) {
            owned.push_back(std::make_unique<Probe>(name));
            handles.emplace_back(owned.back().get());
        }
        handles.emplace_back(nullptr);
        logTo(manager);
    }

    // Assignment takes the source's log stream and switch over: this gives them back.
    void logTo(Manager& target) {
        target.setLog(&log);
        target.setVerbose(true);
    }

    int pick(int bound) { return static_cast<int>(random() % static_cast<std::uint32_t>(bound)); }
    const Member<Probe>& any() { return handles[static_cast<std::size_t>(pick(static_cast<int>(handles.size())))]; }

    void relate(Manager& target, int statements) {
        for (int i = 0; i < statements; ++i) {
            target.applyStatement(pick(4), any(), any());
        }
    }

    // One of a caller's edits of the list, as the contract of getGroups() allows them.
    void edit(Manager::GroupList& groups) {
        const int kind = pick(6);
        if (kind == 0 || groups.empty()) {
            auto fresh = std::make_unique<Group<Probe>>();
            fresh->add(any());
            groups.push_back(nullptr);
            groups.back() = fresh.release();
            return;
        }
        const auto chosen = std::next(groups.begin(), pick(static_cast<int>(groups.size())));
        switch (kind) {
            case 1:
                delete *chosen;
                groups.erase(chosen);
                break;
            case 2: (*chosen)->add(any()); break;
            case 3:
                if (quorvel::actionGroup::RemoveGroup<Probe>()(*chosen, any())) {
                    groups.erase(chosen);
                }
                break;
            case 4: groups.splice(groups.begin(), groups, chosen); break;
            default: groups.reverse(); break;
        }
    }

    // The three activations of these members against the plain algorithm, each state call in its
    // order (no log lines: expectPlainActivations checks those).
    void expectPlainActivationsOf(const Member<Probe>& member, const std::vector<Member<Probe>>& several) {
        EXPECT_EQ(made([&] { manager.activateExclusive(member); }),
                  heard(quorvel::test::plainExclusive(manager, member)));
        EXPECT_EQ(made([&] { manager.activateRelated(member); }),
                  heard(quorvel::test::plainRelated(manager, {member})));
        EXPECT_EQ(made([&] { manager.activateRelated(several); }),
                  heard(quorvel::test::plainRelated(manager, several)));
    }

    // The three activations, each twice (the second from the plan the first kept), against the
    // plain algorithm: every state call in its order, and the log lines.
    void expectPlainActivations() {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            const Member<Probe> member = any();
            std::vector<Member<Probe>> several;
            for (int n = pick(4); n > 0; --n) {
                several.push_back(any());
            }
            const Switches exclusive = heard(quorvel::test::plainExclusive(manager, member));
            const Switches related = heard(quorvel::test::plainRelated(manager, {member}));
            const Switches relatedSeveral = heard(quorvel::test::plainRelated(manager, several));
            std::string names;
            for (std::size_t i = 0; i < several.size(); ++i) {
                names += (i == 0 ? "" : ", ") + nameOf(several[i]);
            }
            log.str("");
            EXPECT_EQ(made([&] { manager.activateExclusive(member); }), exclusive);
            EXPECT_EQ(made([&] { manager.activateRelated(member); }), related);
            EXPECT_EQ(made([&] { manager.activateRelated(several); }), relatedSeveral);
            EXPECT_EQ(log.str(), "GM ACTION: exlusive activation of: " + nameOf(member) +
                                     "\nGM ACTION: related activation of: " + nameOf(member) +
                                     "\nGM ACTION: related activation of: " + names + "\n");
        }
    }

    template <typename Activation>
    static Switches made(const Activation& activation) {
        Probe::calls().clear();
        activation();
        return Probe::calls();
    }

    std::mt19937 random;
    std::vector<std::unique_ptr<Probe>> owned;
    std::vector<Member<Probe>> handles;
    std::ostringstream log;
    Manager manager;
};

TEST(Plans, MatchThePlainAlgorithmAfterEveryKindOfChange) {
    enum Change { Relation, Reset, CopyAssign, MoveAssign, Edit, EditAfterActivating, Removal, ReadOnly, Changes };
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        PlanWorld world(seed);
        world.relate(world.manager, world.pick(12));
        for (int step = 0; step < 40; ++step) {
            const int change = world.pick(Changes);
            SCOPED_TRACE("step " + std::to_string(step) + ", change " + std::to_string(change));
            switch (change) {
                case Relation: world.relate(world.manager, 1 + world.pick(3)); break;
                case Reset: world.manager.reset(); break;
                case CopyAssign: {
                    Manager source;
                    world.relate(source, world.pick(12));
                    world.manager = source;
                    world.logTo(world.manager);
                    break;
                }
                case MoveAssign: {
                    Manager source;
                    world.relate(source, world.pick(12));
                    world.manager = std::move(source);
                    world.logTo(world.manager);
                    break;
                }
                case Edit: world.edit(world.manager.getGroups()); break;
                case EditAfterActivating: {
                    // The reference stays good for edits until the manager next changes the list
                    // itself: activations made meanwhile must not trust a plan kept across it.
                    Manager::GroupList& groups = world.manager.getGroups();
                    world.expectPlainActivations();
                    world.edit(groups);
                    break;
                }
                case Removal: world.manager.removeFromGroups(world.any()); break;
                default: static_cast<void>(world.manager.getGroups().size()); break;
            }
            world.expectPlainActivations();
            if (testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

// Activations repeated with no change between them decide from what the plan kept for the same
// members: more lists of members than are kept, in turn, with the handle without element and
// the empty list among them, and an element in no group renamed between two activations to a
// grouped name and back, which must decide afresh each time.
TEST(Plans, KeptDecisionsMatchThePlainAlgorithm) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        PlanWorld world(seed);
        world.relate(world.manager, 4 + world.pick(12));
        Probe loose("loose");
        const Member<Probe> looseHandle(&loose);
        std::vector<std::vector<Member<Probe>>> lists = {{}, {world.handles.back()}, {looseHandle}};
        while (lists.size() < 9) {
            std::vector<Member<Probe>> several;
            for (int n = 1 + world.pick(3); n > 0; --n) {
                several.push_back(world.any());
            }
            lists.push_back(several);
        }
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE(round);
            const auto& several = lists[static_cast<std::size_t>(world.pick(static_cast<int>(lists.size())))];
            const Member<Probe> member = several.empty() ? looseHandle : several.front();
            if (world.pick(4) == 0) {
                loose.rename(world.pick(2) == 0 ? "loose" : nameOf(world.any()));
            }
            world.expectPlainActivationsOf(member, several);
            world.expectPlainActivationsOf(member, several);
            if (testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

// Each group as the numbers of its probes, in list order.
template <typename List>
std::string describe(const List& groups, const std::vector<std::unique_ptr<Probe>>& owned) {
    std::string out;
    for (const auto* group : groups) {
        out += "{";
        for (const Member<Probe>& member : *group) {
            std::size_t at = 0;
            while (at < owned.size() && owned[at].get() != member.get()) {
                ++at;
            }
            out += " " + (at == owned.size() ? std::string("-") : std::to_string(at));
        }
        out += " }";
    }
    return out;
}

// A manager assigned over while its index and plan still describe the groups it held: the next
// relation and activation, with no getGroups() between, must see the new groups only.
TEST(Plans, AssignedJustAfterARelationThenRelatedAgain) {
    for (const bool moved : {false, true}) {
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(std::string(moved ? "move" : "copy") + " " + std::to_string(seed));
            PlanWorld world(seed);
            quorvel::test::ScanManager<Probe> plain;
            Manager source;
            world.logTo(source);
            for (int i = 0; i < 10; ++i) {
                const int code = world.pick(4);
                const Member<Probe> a = world.any();
                const Member<Probe> b = world.any();
                source.applyStatement(code, a, b);
                plain.applyStatement(code, a, b);
            }
            world.relate(world.manager, 8);
            world.manager.activateRelated(world.any());  // a plan kept for the groups about to go
            world.manager.join(world.handles[0], world.handles[1]);
            if (moved) {
                world.manager = std::move(source);
            } else {
                world.manager = source;
            }
            const Member<Probe> a = world.any();
            const Member<Probe> b = world.any();
            world.manager.join(a, b);
            plain.join(a, b);
            EXPECT_EQ(describe(std::as_const(world.manager).getGroups(), world.owned),
                      describe(plain.getGroups(), world.owned));
            world.expectPlainActivations();
        }
    }
}

// The generation and the list handed out, as a caller sees them: each kind of change moves the
// generation to a number not answered before, reads and activations leave it; a list handed out
// stays out until the manager next changes its groups itself. Each case runs with no list out
// and with one handed out before it.
TEST(Plans, GenerationMovesWithEveryChangeAndNoRead) {
    enum class List { Kept, Out, Back };  // after the case: as before, handed out, given back
    struct Case {
        const char* name;
        std::function<void(PlanWorld&)> make;
        bool moves;
        List list;
    };
    const Case cases[] = {
        {"join", [](PlanWorld& w) { w.manager.join(w.handles[0], w.handles[4]); }, true, List::Back},
        {"join of two already together", [](PlanWorld& w) { w.manager.join(w.handles[0], w.handles[1]); }, true,
         List::Back},
        {"separate", [](PlanWorld& w) { w.manager.separate(w.handles[0], w.handles[2]); }, true, List::Back},
        {"include", [](PlanWorld& w) { w.manager.include(w.handles[3], w.handles[2]); }, true, List::Back},
        {"exclude", [](PlanWorld& w) { w.manager.exclude(w.handles[2], w.handles[3]); }, true, List::Back},
        {"exclude of a member not there", [](PlanWorld& w) { w.manager.exclude(w.handles[5], w.handles[2]); }, true,
         List::Back},
        {"a statement of an action file",
         [](PlanWorld& w) {
             std::istringstream file("a <+> e\n");
             w.manager.applyActionFile({{"a", w.handles[0]}, {"e", w.handles[4]}}, file, "f");
         },
         true, List::Back},
        {"reset", [](PlanWorld& w) { w.manager.reset(); }, true, List::Back},
        {"copy assignment",
         [](PlanWorld& w) {
             Manager other;
             other.join(w.handles[4], w.handles[5]);
             w.manager = other;
         },
         true, List::Back},
        {"move assignment",
         [](PlanWorld& w) {
             Manager other;
             other.join(w.handles[4], w.handles[5]);
             w.manager = std::move(other);
         },
         true, List::Back},
        {"moved from by construction", [](PlanWorld& w) { const Manager taken(std::move(w.manager)); }, true,
         List::Kept},
        {"moved from by assignment",
         [](PlanWorld& w) {
             Manager taken;
             taken = std::move(w.manager);
         },
         true, List::Kept},
        {"removeFromGroups", [](PlanWorld& w) { w.manager.removeFromGroups(w.handles[2]); }, true, List::Back},
        {"removeFromGroups of a member in none", [](PlanWorld& w) { w.manager.removeFromGroups(w.handles[7]); }, true,
         List::Back},
        {"the list handed out", [](PlanWorld& w) { static_cast<void>(w.manager.getGroups()); }, true, List::Out},
        {"the list read", [](PlanWorld& w) { static_cast<void>(std::as_const(w.manager).getGroups().size()); }, false,
         List::Kept},
        {"activations",
         [](PlanWorld& w) {
             for (int twice = 0; twice < 2; ++twice) {  // the second from a plan where one is kept
                 w.manager.activateRelated(w.handles[0]);
                 w.manager.activateRelated(std::vector<Member<Probe>>{w.handles[2], w.handles[4]});
                 w.manager.activateExclusive(w.handles[3]);
                 w.manager.deactivateAll();
             }
         },
         false, List::Kept},
        {"other reads",
         [](PlanWorld& w) {
             std::ostringstream printed;
             printed << w.manager;
             w.manager.forEachGroupHolding(w.handles[0], [](const Group<Probe>*) {});
             const Manager copy(w.manager);
             w.manager.setVerbose(false);
             w.manager.setLog(nullptr);
         },
         false, List::Kept},
        {"self-assignment",
         [](PlanWorld& w) {
             Manager& self = w.manager;
             w.manager = self;
         },
         false, List::Kept},
    };
    for (const Case& each : cases) {
        for (const bool handedOut : {false, true}) {
            SCOPED_TRACE(std::string(each.name) + (handedOut ? ", a list out before" : ""));
            PlanWorld world(1);
            world.manager.join(world.handles[0], world.handles[1]);
            world.manager.join(world.handles[2], world.handles[3]);
            world.manager.activateRelated(world.handles[0]);
            std::set<std::uint64_t> answered{world.manager.getGeneration()};
            if (handedOut) {
                static_cast<void>(world.manager.getGroups());
                EXPECT_TRUE(answered.insert(world.manager.getGeneration()).second);
            }
            EXPECT_EQ(world.manager.isListHandedOut(), handedOut);
            const std::uint64_t before = world.manager.getGeneration();
            each.make(world);
            if (each.moves) {
                EXPECT_TRUE(answered.insert(world.manager.getGeneration()).second) << world.manager.getGeneration();
            } else {
                EXPECT_EQ(world.manager.getGeneration(), before);
            }
            const bool out = each.list == List::Out || (each.list == List::Kept && handedOut);
            EXPECT_EQ(world.manager.isListHandedOut(), out);
        }
    }
}

}  // namespace
