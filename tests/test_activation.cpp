// The activations and the layers' update against the plain algorithm, on random groups.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "actionGroup/GroupManager.h"
#include "actionGroup/MemberCollection.h"
#include "support/PlainActivation.h"

// Outside the anonymous namespace: Member<Recorder> needs its stream output.
namespace recorderElements {

/// An element that writes every switch it gets into one shared record.
class Recorder {
public:
    explicit Recorder(std::string recorderName) : label(std::move(recorderName)) {}
    std::string name() const { return label; }
    void set(bool on) { record().emplace_back(this, on); }
    friend std::ostream& operator<<(std::ostream& os, const Recorder& recorder) { return os << recorder.label; }

    static std::vector<std::pair<Recorder*, bool>>& record() {
        static std::vector<std::pair<Recorder*, bool>> calls;
        return calls;
    }

private:
    std::string label;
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
            owned.push_back(std::make_unique<Recorder>("e" + std::to_string(pick(count + 3))));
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

}  // namespace
