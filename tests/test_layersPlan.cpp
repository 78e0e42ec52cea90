// ActionStates<T>: the update from a kept plan against the update that decides afresh, call for call.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "actionGroup/MemberCollection.h"

// Outside the anonymous namespace: Member<Lamp> needs its stream output.
namespace planElements {

/// An element that writes each switch to its world's record and may run the world's hook then.
class Lamp {
public:
    Lamp(std::string lampName, std::vector<std::string>& record, std::function<void()>& onSwitch)
        : label(std::move(lampName)), calls(record), hook(onSwitch) {}
    const std::string& name() const { return label; }
    void set(bool state) {
        on = state;
        calls.push_back(label + (state ? " on" : " off"));
        if (hook) {
            hook();
        }
    }
    bool isOn() const { return on; }
    friend std::ostream& operator<<(std::ostream& os, const Lamp& lamp) { return os << lamp.label; }

private:
    std::string label;
    bool on = true;
    std::vector<std::string>& calls;
    std::function<void()>& hook;
};

}  // namespace planElements

namespace {

using planElements::Lamp;
using quorvel::actionGroup::ActionStates;
using quorvel::actionGroup::Member;
using quorvel::actionGroup::MemberCollection;
using quorvel::actionGroup::Relation;

/// A collection of lamps and layers over it. The twin hands every layer's manager out as it adds
/// the layer, which has each of its updates decide afresh; the other keeps its plans.
class World {
public:
    World(bool twin, int lampCount) : handsOut(twin), states(collection, nullptr, &Lamp::isOn) {
        Member<Lamp>::setNameMethod(&Lamp::name);
        Member<Lamp>::setStateMethod(&Lamp::set);
        collection.setLog(&log);
        collection.setVerbose(true);
        for (int i = 0; i < lampCount; ++i) {
            addLamp("m" + std::to_string(i));
        }
    }

    void addLamp(const std::string& name) {
        auto lamp = std::make_unique<Lamp>(name, calls, hook);
        collection.add(Member<Lamp>(lamp.get()));
        lamps[name] = std::move(lamp);
    }

    // The lamp is destroyed once the collection has let it go: a switch of it afterwards is a
    // use after free.
    void removeLamp(const std::string& name) {
        collection.remove(collection.find(name));
        lamps.erase(name);
    }

    bool addLayer(const std::string& layer) {
        const bool added = states.addLayer(layer);
        if (added && handsOut) {
            states.groupManager(layer);
        }
        return added;
    }

    /// The calls made and the log written since the last look, the collection's number left out.
    std::pair<std::vector<std::string>, std::string> take() {
        std::string text = log.str();
        for (std::size_t at = text.find("ID("); at != std::string::npos; at = text.find("ID(", at + 3)) {
            text.erase(at + 3, text.find(')', at) - at - 3);
        }
        std::pair<std::vector<std::string>, std::string> seen{calls, text};
        calls.clear();
        log.str("");
        return seen;
    }

    bool handsOut;
    std::ostringstream log;
    std::vector<std::string> calls;
    std::function<void()> hook;
    MemberCollection<Lamp> collection;
    std::map<std::string, std::unique_ptr<Lamp>> lamps;
    ActionStates<Lamp> states;
};

/// One random step, made the same way in both worlds; its answer, as text.
using Step = std::function<std::string(World&)>;

/// Random steps over a few lamps and layers.
class Steps {
public:
    explicit Steps(std::uint32_t seed) : random(seed) {}

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    std::string lamp() { return "m" + std::to_string(pick(kLamps + 2)); }  // two names never added first
    std::string layer() { return "layer" + std::to_string(pick(4)); }
    std::vector<std::string> names() {
        std::vector<std::string> chosen;
        for (int n = pick(4); n > 0; --n) {
            chosen.push_back(lamp());
        }
        return chosen;
    }

    /// A step of any kind but a nested one.
    Step plain() {
        const std::string layer = this->layer();
        const std::string a = lamp();
        const std::string b = lamp();
        const std::vector<std::string> chosen = names();
        const int relation = pick(4);
        const int line = pick(100);
        switch (pick(13)) {
            case 0:
            case 1:
                return [=](World& world) {
                    const Member<Lamp>* first = world.collection.tryFind(a);
                    const Member<Lamp>* second = world.collection.tryFind(b);
                    if (first == nullptr || second == nullptr) {
                        return std::string("no member");
                    }
                    const Member<Lamp> left = *first;
                    const Member<Lamp> right = *second;
                    return std::to_string(
                        world.states.applyStatement(layer, static_cast<Relation>(relation), left, right, "f", line));
                };
            case 2:
                return [=](World& world) {
                    std::istringstream file(a + " <+> " + b + "\n" + b + " <%> " + a + "\n" + a + " <*> " + b + "\n");
                    if (relation == 0) {
                        return std::to_string(static_cast<int>(world.states.replaceRelations(layer, file, "r")));
                    }
                    return std::to_string(world.states.applyActionFile(layer, file, "a"));
                };
            case 3:
            case 4:
            case 5: return [=](World& world) { return std::to_string(world.states.setActive(layer, chosen)); };
            case 6:
                return [=](World& world) {
                    return std::to_string(world.states.setActive({{layer, chosen}, {"layer" + b.substr(1, 1), {a}}}));
                };
            case 7: return [=](World& world) { return std::to_string(world.states.addActive(layer, a)); };
            case 8: return [=](World& world) { return std::to_string(world.states.clearActive(layer)); };
            case 9:
                return [=](World& world) {
                    if (!world.collection.contains(a)) {
                        world.addLamp(a);  // again, or for the first time
                        return std::string("added");
                    }
                    world.removeLamp(a);
                    return std::string("removed");
                };
            case 10:
                return [=](World& world) {
                    return world.states.hasLayer(layer) ? std::to_string(world.states.removeLayer(layer))
                                                        : std::to_string(world.addLayer(layer));
                };
            default:
                return [](World& world) {
                    world.states.update();
                    world.states.update();
                    return std::string("updated");
                };
        }
    }

    /// A setter whose switches a state method interrupts, at its `countdown`th call, with a plain
    /// step or a throw.
    Step nested() {
        const std::string layer = this->layer();
        const std::vector<std::string> chosen = names();
        const int countdown = 1 + pick(8);
        const bool throwing = pick(4) == 0;
        const Step inner = plain();
        return [=](World& world) {
            int left = countdown;
            std::string answer;
            world.hook = [&] {
                if (--left != 0) {
                    return;
                }
                if (throwing) {
                    throw std::runtime_error("refused");
                }
                answer = inner(world);
            };
            std::string outer;
            try {
                outer = std::to_string(world.states.setActive(layer, chosen));
            } catch (const std::runtime_error&) {
                outer = "threw, applied " + std::to_string(world.states.isApplied());
            }
            world.hook = nullptr;
            return outer + ", inner " + answer;
        };
    }

    static constexpr int kLamps = 10;

private:
    std::mt19937 random;
};

// Random worlds, the same steps in both: every answer, every state call in its order and every
// log line the same, whether the update kept a plan or decided afresh; each step is followed by
// updates with nothing changed, which switch from the plan kept.
TEST(LayersPlan, SwitchesAsTheUpdateThatDecidesAfresh) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        World planned(false, Steps::kLamps);
        World twin(true, Steps::kLamps);
        Steps steps(seed);
        for (World* world : {&planned, &twin}) {
            for (int l = 0; l < 3; ++l) {
                ASSERT_TRUE(world->addLayer("layer" + std::to_string(l)));
            }
        }
        for (int round = 0; round < 60; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const Step step = steps.pick(5) == 0 ? steps.nested() : steps.plain();
            const std::string answer = step(planned);
            ASSERT_EQ(answer, step(twin));
            const auto seen = planned.take();
            ASSERT_EQ(seen, twin.take()) << answer;
            for (World* world : {&planned, &twin}) {
                world->states.update();
            }
            ASSERT_EQ(planned.take(), twin.take());
            ASSERT_EQ(planned.states.isApplied(), twin.states.isApplied());
        }
        // Whatever came between, the states are the rule's.
        for (const auto& [name, lamp] : planned.lamps) {
            const auto explanation = planned.states.explain(name);
            if (explanation.grouped) {
                EXPECT_EQ(lamp->isOn(), explanation.on) << name;
            }
        }
    }
}

// A kept plan followed by each kind of change alone, then updates with nothing changed: the
// switches follow the change.
TEST(LayersPlan, EveryKindOfChangeReachesTheNextUpdate) {
    struct Case {
        const char* change;
        std::function<void(World&)> make;
    };
    const Case cases[] = {
        {"relation",
         [](World& w) {
             w.states.applyStatement("layer0", Relation::Join, w.collection.find("m0"), w.collection.find("m5"), "f",
                                     1);
         }},
        {"active names", [](World& w) { w.states.setActive("layer1", {"m6"}); }},
        {"removal", [](World& w) { w.removeLamp("m1"); }},
        {"removal, then added again",
         [](World& w) {
             w.removeLamp("m4");
             w.addLamp("m4");
         }},
        {"active member removed, then added again",
         [](World& w) {
             w.removeLamp("m2");
             w.states.update();
             w.states.update();
             w.addLamp("m2");
         }},
        {"relations replaced",
         [](World& w) {
             std::istringstream file("m7 <+> m8\n");
             w.states.replaceRelations("layer1", file, "r");
         }},
        {"layer removed", [](World& w) { w.states.removeLayer("layer0"); }},
        {"layer added with relations",
         [](World& w) {
             w.addLayer("layer9");
             std::istringstream file("m3 <+> m9\n");
             w.states.applyActionFile("layer9", file, "n");
             w.states.setActive("layer9", {"m9"});
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.change);
        World planned(false, Steps::kLamps);
        World twin(true, Steps::kLamps);
        for (World* world : {&planned, &twin}) {
            world->addLayer("layer0");
            world->addLayer("layer1");
            std::istringstream first("m0 <+> m1\nm1 <+> m2\nm3 <+> m4\n");
            world->states.applyActionFile("layer0", first, "l0");
            std::istringstream second("m2 <+> m6\nm4 <*> m6\nm7 <+> m3\n");
            world->states.applyActionFile("layer1", second, "l1");
            world->states.setActive({{"layer0", {"m2", "m3"}}, {"layer1", {"m2"}}});
            world->states.update();
            world->states.update();  // from the plan
            each.make(*world);
            world->states.update();
            world->states.update();
        }
        EXPECT_EQ(planned.take(), twin.take());
        EXPECT_TRUE(planned.states.isApplied());
    }
}

}  // namespace
