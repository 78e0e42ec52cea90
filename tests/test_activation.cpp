// The activations and the layers' update against the plain algorithm, on random groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "actionGroup/GroupManager.h"
#include "actionGroup/MemberCollection.h"
#include "support/PlainActivation.h"

// Outside the anonymous namespace: Member<Recorder> needs its stream output.
namespace recorderElements {

/// An element that writes every switch it gets into one shared record, then runs the shared hook.
class Recorder {
public:
    explicit Recorder(std::string recorderName, bool initially = true)
        : label(std::move(recorderName)), state(initially) {}
    std::string name() const { return label; }
    void set(bool on) {
        record().emplace_back(this, on);
        state = on;
        if (hook()) {
            hook()(*this);
        }
    }
    bool isOn() const { return state; }
    friend std::ostream& operator<<(std::ostream& os, const Recorder& recorder) { return os << recorder.label; }

    static std::vector<std::pair<Recorder*, bool>>& record() {
        static std::vector<std::pair<Recorder*, bool>> calls;
        return calls;
    }

    /// Run after each switch while set.
    static std::function<void(Recorder&)>& hook() {
        static std::function<void(Recorder&)> each;
        return each;
    }

private:
    std::string label;
    bool state;
};

}  // namespace recorderElements

namespace {

using quorvel::actionGroup::ActionStates;
using quorvel::actionGroup::GroupManager;
using quorvel::actionGroup::Member;
using quorvel::actionGroup::MemberCollection;
using recorderElements::Recorder;
using Switches = std::vector<std::pair<Recorder*, bool>>;

/// A random collection of up to 40 elements, some sharing a name, and random relations.
class RandomWorld {
public:
    explicit RandomWorld(std::uint32_t seed) : random(seed) {
        Member<Recorder>::setNameMethod(&Recorder::name);
        Member<Recorder>::setStateMethod(&Recorder::set);
        const int count = 1 + pick(40);
        for (int i = 0; i < count; ++i) {
            // A few names twice: distinct elements that compare equal.
            owned.push_back(std::make_unique<Recorder>("e" + std::to_string(pick(count + 3)), pick(2) == 0));
            handles.emplace_back(owned.back().get());
            if (!collection.contains(handles.back().getName())) {
                collection.add(handles.back());
            }
        }
    }

    int pick(int bound) { return static_cast<int>(random() % static_cast<std::uint32_t>(bound)); }
    const Member<Recorder>& any() { return handles[static_cast<std::size_t>(pick(static_cast<int>(handles.size())))]; }

    void relate(GroupManager<Recorder>& manager, int statements) {
        for (int i = 0; i < statements; ++i) {
            manager.applyStatement(pick(4), any(), any());
        }
    }

    std::vector<Member<Recorder>> someActive() {
        std::vector<Member<Recorder>> active;
        for (int n = pick(4); n > 0; --n) {
            active.push_back(any());
        }
        return active;
    }

    std::mt19937 random;
    std::vector<std::unique_ptr<Recorder>> owned;
    std::vector<Member<Recorder>> handles;
    MemberCollection<Recorder> collection;
};

Switches recorded(const std::function<void()>& activation) {
    Recorder::record().clear();
    activation();
    return Recorder::record();
}

TEST(ActivationAgainstThePlainAlgorithm, ExclusiveAndRelated) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        RandomWorld world(seed);
        GroupManager<Recorder> manager;
        world.relate(manager, world.pick(60));
        if (seed % 2 == 0) {
            // Through the list itself, which the index of names no longer follows: the groups are asked.
            static_cast<void>(manager.getGroups());
        }
        const Member<Recorder> member = world.any();
        EXPECT_EQ(recorded([&] { manager.activateExclusive(member); }), quorvel::test::plainExclusive(manager, member));
        EXPECT_EQ(recorded([&] { manager.activateRelated(member); }),
                  quorvel::test::plainRelated(manager, std::vector<Member<Recorder>>{member}));
        const std::vector<Member<Recorder>> active = world.someActive();
        EXPECT_EQ(recorded([&] { manager.activateRelated(active); }), quorvel::test::plainRelated(manager, active));
    }
}

TEST(ActivationAgainstThePlainAlgorithm, LayersUpdate) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        RandomWorld world(seed);
        ActionStates<Recorder> states(world.collection);
        std::vector<quorvel::test::PlainLayer<Recorder>> plain;
        const int layers = 1 + world.pick(4);
        for (int l = 0; l < layers; ++l) {
            const std::string name = "layer" + std::to_string(l);
            ASSERT_TRUE(states.addLayer(name));
            world.relate(*states.groupManager(name), world.pick(30));
            if ((seed + static_cast<std::uint32_t>(l)) % 2 == 0) {
                static_cast<void>(states.groupManager(name)->getGroups());
            }
            std::vector<std::string> activeNames;
            std::vector<Member<Recorder>> active;
            for (const Member<Recorder>& member : world.someActive()) {
                // Active members are named; the collection's member of that name is the one that counts.
                activeNames.push_back(member.getName());
                active.push_back(world.collection.find(member.getName()));
            }
            Recorder::record().clear();
            ASSERT_TRUE(states.setActive(name, activeNames));
            plain.push_back({states.groupManager(name), active});
        }
        EXPECT_EQ(recorded([&] { states.update(); }), quorvel::test::plainLayers(plain));
    }
}

// Rounds of setters, relations, removals from the collection and removed layers, each update's
// switches against the plain rule with the states given back; then updates that a state method
// interrupts with a setter or a removal, or fails, judged by the states the elements end with.
TEST(ActivationAgainstThePlainAlgorithm, LayersOverRoundsWithRemovalsReentranceAndFailures) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        RandomWorld world(seed);
        ActionStates<Recorder> states(world.collection, nullptr, &Recorder::isOn);
        quorvel::test::PlainStates<Recorder> plain(&Recorder::isOn);
        std::vector<std::string> layers;
        for (int l = 1 + world.pick(3); l > 0; --l) {
            layers.push_back("layer" + std::to_string(l));
            ASSERT_TRUE(states.addLayer(layers.back()));
            world.relate(*states.groupManager(layers.back()), world.pick(30));
        }
        std::map<const Recorder*, bool> initial;
        for (const auto& element : world.owned) {
            initial[element.get()] = element->isOn();
        }
        std::set<const Recorder*> removed;
        // The plain rule's layers as the real ones stand now, active names looked up in the collection.
        const auto plainLayers = [&] {
            std::vector<quorvel::test::PlainLayer<Recorder>> now;
            for (const std::string& layer : layers) {
                std::vector<Member<Recorder>> active;
                for (const std::string& name : states.active(layer)) {
                    if (const Member<Recorder>* member = world.collection.tryFind(name)) {
                        active.push_back(*member);
                    }
                }
                now.push_back({states.groupManager(layer), active});
            }
            return now;
        };
        const auto someNames = [&] {
            std::vector<std::string> names;
            for (const Member<Recorder>& member : world.someActive()) {
                if (world.collection.contains(member.getName())) {
                    names.push_back(member.getName());
                }
            }
            return names;
        };
        const auto removeOne = [&] {
            const std::string name = world.any().getName();
            if (!world.collection.contains(name)) {
                return;
            }
            for (const std::string& layer : layers) {
                for (const auto* group : std::as_const(*states.groupManager(layer)).getGroups()) {
                    const auto held = group->find(world.collection.find(name));
                    if (held != group->end()) {
                        plain.forget(held->get());
                        removed.insert(held->get());
                    }
                }
            }
            plain.forget(world.collection.find(name).get());
            removed.insert(world.collection.find(name).get());
            world.collection.remove(world.collection.find(name));
            for (const std::string& layer : layers) {
                for (const auto* group : std::as_const(*states.groupManager(layer)).getGroups()) {
                    for (const auto& element : *group) {
                        ASSERT_NE(element.getName(), name);
                    }
                }
            }
        };
        for (int round = 0; round < 12 && !layers.empty(); ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const std::string& layer = layers[static_cast<std::size_t>(world.pick(static_cast<int>(layers.size())))];
            switch (world.pick(5)) {
                case 0: removeOne(); continue;
                case 1: world.relate(*states.groupManager(layer), world.pick(6)); break;
                case 2:
                    if (world.pick(3) == 0) {
                        const std::string gone = layer;
                        layers.erase(std::find(layers.begin(), layers.end(), gone));
                        const auto want = plain.update(plainLayers());
                        EXPECT_EQ(recorded([&] { ASSERT_TRUE(states.removeLayer(gone)); }), want);
                        continue;
                    }
                    break;
                default: break;
            }
            // The plain rule decides on the layers as the setter leaves them, before the switches.
            std::vector<std::string> names;
            for (const std::string& name : someNames()) {
                if (std::find(names.begin(), names.end(), name) == names.end()) {
                    names.push_back(name);
                }
            }
            std::vector<quorvel::test::PlainLayer<Recorder>> next = plainLayers();
            const auto at = std::find(layers.begin(), layers.end(), layer) - layers.begin();
            next[static_cast<std::size_t>(at)].active.clear();
            for (const std::string& name : names) {
                next[static_cast<std::size_t>(at)].active.push_back(world.collection.find(name));
            }
            const auto want = plain.update(next);
            EXPECT_EQ(recorded([&] { ASSERT_TRUE(states.setActive(layer, names)); }), want);
        }
        // Interrupted and failed updates: the states the elements end with.
        for (int round = 0; round < 6 && !layers.empty(); ++round) {
            SCOPED_TRACE("interrupted round " + std::to_string(round));
            const std::string layer = layers[static_cast<std::size_t>(world.pick(static_cast<int>(layers.size())))];
            const int kind = world.pick(3);
            int countdown = 1 + world.pick(6);
            const std::vector<std::string> nested = someNames();
            Recorder::hook() = [&](Recorder&) {
                if (--countdown != 0) {
                    return;
                }
                if (kind == 0) {
                    ASSERT_TRUE(states.setActive(layer, nested));
                } else if (kind == 1) {
                    removeOne();
                } else {
                    throw std::runtime_error("refused");
                }
            };
            try {
                ASSERT_TRUE(states.setActive(layer, someNames()));
            } catch (const std::runtime_error&) {
                EXPECT_FALSE(states.isApplied());
                Recorder::hook() = nullptr;
                states.update();
            }
            Recorder::hook() = nullptr;
            EXPECT_TRUE(states.isApplied());
            std::set<const Recorder*> grouped;
            for (const auto& [element, on] : quorvel::test::plainLayers(plainLayers())) {
                grouped.insert(element);
                EXPECT_EQ(element->isOn(), on) << element->name();
            }
            for (const auto& element : world.owned) {
                if (grouped.count(element.get()) == 0 && removed.count(element.get()) == 0) {
                    EXPECT_EQ(element->isOn(), initial.at(element.get())) << element->name();
                }
            }
        }
    }
}

}  // namespace
