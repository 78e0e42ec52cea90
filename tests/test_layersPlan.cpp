// ActionStates<T>: the update from a kept plan against the update that decides afresh, call for call.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "actionGroup/Group.h"
#include "actionGroup/GroupManager.h"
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
using quorvel::actionGroup::Group;
using quorvel::actionGroup::GroupManager;
using quorvel::actionGroup::Member;
using quorvel::actionGroup::MemberCollection;
using quorvel::actionGroup::Relation;
using Manager = GroupManager<Lamp>;

/// A string buffer that runs `onFlush` whenever its stream is flushed (each std::endl).
class FlushingBuffer : public std::stringbuf {
public:
    std::function<void()> onFlush;

protected:
    int sync() override {
        if (onFlush) {
            onFlush();
        }
        return std::stringbuf::sync();
    }
};

/// How a world's layers are reached.
enum class Managers {
    Kept,       ///< A layer's manager handed out only when a step works through it.
    HandedOut,  ///< Every layer's manager handed out as the layer is added.
    ListsOut    ///< As HandedOut, and every layer's list handed out at each line logged.
};

/// A collection of lamps and layers over it. An update logs its line before it decides, so in a
/// world of Managers::ListsOut every update over some layer finds a list out that may still be
/// edited and decides afresh: the reference for the others, which plan.
class World {
public:
    World(Managers kind, int lampCount) : managers(kind), states(collection, nullptr, &Lamp::isOn) {
        Member<Lamp>::setNameMethod(&Lamp::name);
        Member<Lamp>::setStateMethod(&Lamp::set);
        collection.setLog(&log);
        collection.setVerbose(true);
        if (kind == Managers::ListsOut) {
            buffer.onFlush = [this] {
                for (const std::string& layer : states.layerNames()) {
                    static_cast<void>(states.groupManager(layer)->getGroups());
                }
            };
        }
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
        if (added && managers != Managers::Kept) {
            states.groupManager(layer);
        }
        return added;
    }

    /// The calls made and the log written since the last look, the collection's number left out.
    std::pair<std::vector<std::string>, std::string> take() {
        std::string text = buffer.str();
        for (std::size_t at = text.find("ID("); at != std::string::npos; at = text.find("ID(", at + 3)) {
            text.erase(at + 3, text.find(')', at) - at - 3);
        }
        std::pair<std::vector<std::string>, std::string> seen{calls, text};
        calls.clear();
        buffer.str("");
        return seen;
    }

    /// A list that the layer's manager handed out, kept for edits in later steps: good until
    /// that manager next changes its groups itself (the contract of getGroups()).
    void holdList(const std::string& layer) {
        heldList = &states.groupManager(layer)->getGroups();
        heldLayer = layer;
    }

    /// The step changes the layer's groups through its manager: a list held from it is done.
    void managerChanges(const std::string& layer) {
        if (heldList != nullptr && layer == heldLayer) {
            heldList = nullptr;
        }
    }

    Managers managers;
    FlushingBuffer buffer;
    std::ostream log{&buffer};
    std::vector<std::string> calls;
    Manager::GroupList* heldList = nullptr;
    std::string heldLayer;
    std::function<void()> hook;
    MemberCollection<Lamp> collection;
    std::map<std::string, std::unique_ptr<Lamp>> lamps;
    ActionStates<Lamp> states;
};

/// One random step, made the same way in every world; its answer, as text.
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
        const int kind = pick(19);
        if (kind >= 13) {
            return throughManager(kind - 13, layer, a, b, chosen, relation, line);
        }
        switch (kind) {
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
                    world.managerChanges(layer);
                    return std::to_string(
                        world.states.applyStatement(layer, static_cast<Relation>(relation), left, right, "f", line));
                };
            case 2:
                return [=](World& world) {
                    std::istringstream file(a + " <+> " + b + "\n" + b + " <%> " + a + "\n" + a + " <*> " + b + "\n");
                    world.managerChanges(layer);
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
                    if (!world.states.hasLayer(layer)) {
                        return std::to_string(world.addLayer(layer));
                    }
                    world.managerChanges(layer);  // the manager goes with the layer
                    return std::to_string(world.states.removeLayer(layer));
                };
            default:
                return [](World& world) {
                    world.states.update();
                    world.states.update();
                    return std::string("updated");
                };
        }
    }

    /// A step through the layer's manager, handed out for it: a relation, reset, assignment,
    /// activation, removeFromGroups, or a list handed out and edited, also in a later step.
    static Step throughManager(int kind, const std::string& layer, const std::string& a, const std::string& b,
                               const std::vector<std::string>& chosen, int relation, int choice) {
        return [=](World& world) {
            Manager* manager = world.states.groupManager(layer);
            const Member<Lamp>* first = world.collection.tryFind(a);
            const Member<Lamp>* second = world.collection.tryFind(b);
            if (manager == nullptr || first == nullptr || second == nullptr) {
                return std::string("nothing to work on");
            }
            const Member<Lamp> left = *first;
            const Member<Lamp> right = *second;
            switch (kind) {
                case 0:
                    world.managerChanges(layer);
                    manager->applyStatement(relation, left, right);
                    return std::string("related");
                case 1: return changeWhole(world, *manager, layer, b, left, right, relation);
                case 2: activate(world, *manager, left, chosen, relation); return std::string("activated");
                case 3:
                    world.managerChanges(layer);
                    manager->removeFromGroups(left);
                    return std::string("removed from groups");
                default:
                    if (world.heldList == nullptr || relation == 0) {
                        world.holdList(layer);
                        return std::string("list held from " + layer);
                    }
                    return edit(world, *world.heldList, left, static_cast<std::size_t>(choice));
            }
        };
    }

    // Reset, assignment from another layer's manager, or from a manager of its own moved in.
    static std::string changeWhole(World& world, Manager& manager, const std::string& layer, const std::string& b,
                                   const Member<Lamp>& left, const Member<Lamp>& right, int relation) {
        world.managerChanges(layer);
        if (relation == 0) {
            manager.reset();
            return "reset";
        }
        const Manager* other = world.states.groupManager("layer" + b.substr(1, 1));
        if (relation == 1 && other != nullptr) {
            manager = *other;
            return "copied";
        }
        Manager fresh;
        fresh.setLog(manager.getLog());
        fresh.setVerbose(manager.isLogging());
        fresh.join(left, right);
        if (const Member<Lamp>* m0 = world.collection.tryFind("m0")) {
            fresh.include(*m0, right);
        }
        manager = std::move(fresh);
        return "moved";
    }

    static void activate(World& world, Manager& manager, const Member<Lamp>& left,
                         const std::vector<std::string>& chosen, int relation) {
        if (relation == 0) {
            manager.activateExclusive(left);
        } else if (relation == 1) {
            manager.activateRelated(left);
        } else if (relation == 2) {
            std::vector<Member<Lamp>> several;
            for (const std::string& name : chosen) {
                if (const Member<Lamp>* member = world.collection.tryFind(name)) {
                    several.push_back(*member);
                }
            }
            manager.activateRelated(several);
        } else {
            manager.deactivateAll();
        }
    }

    // One edit of a list held, as the contract of getGroups() allows it.
    static std::string edit(World& world, Manager::GroupList& groups, const Member<Lamp>& member, std::size_t kind) {
        if (kind % 5 == 0 || groups.empty()) {
            auto fresh = std::make_unique<Group<Lamp>>();
            fresh->add(member);
            if (const Member<Lamp>* m0 = world.collection.tryFind("m0")) {
                fresh->add(*m0);
            }
            groups.push_back(nullptr);
            groups.back() = fresh.release();
            return "group added";
        }
        const auto chosen = std::next(groups.begin(), static_cast<std::ptrdiff_t>(kind % groups.size()));
        switch (kind % 5) {
            case 1:
                delete *chosen;
                groups.erase(chosen);
                return "group deleted";
            case 2: (*chosen)->add(member); return "member added";
            case 3:
                if (quorvel::actionGroup::RemoveGroup<Lamp>()(*chosen, member)) {
                    groups.erase(chosen);
                }
                return "member taken out";
            default: groups.splice(groups.begin(), groups, chosen); return "group moved first";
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

// Random worlds, the same steps in all three: every answer, every state call in its order and
// every log line the same, whether the update kept a plan (with the layers' managers handed out
// from the start, or only once a step works through one) or decided afresh; each step is followed
// by updates with nothing changed, which switch from the plan kept.
TEST(LayersPlan, SwitchesAsTheUpdateThatDecidesAfresh) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        World afresh(Managers::ListsOut, Steps::kLamps);
        World kept(Managers::Kept, Steps::kLamps);
        World handedOut(Managers::HandedOut, Steps::kLamps);
        Steps steps(seed);
        for (World* world : {&afresh, &kept, &handedOut}) {
            for (int l = 0; l < 3; ++l) {
                ASSERT_TRUE(world->addLayer("layer" + std::to_string(l)));
            }
        }
        for (int round = 0; round < 60; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const Step step = steps.pick(5) == 0 ? steps.nested() : steps.plain();
            const std::string answer = step(afresh);
            const auto seen = afresh.take();
            for (World* world : {&kept, &handedOut}) {
                ASSERT_EQ(step(*world), answer);
                ASSERT_EQ(world->take(), seen) << answer;
            }
            for (World* world : {&afresh, &kept, &handedOut}) {
                world->states.update();
            }
            const auto updated = afresh.take();
            for (World* world : {&kept, &handedOut}) {
                ASSERT_EQ(world->take(), updated);
                ASSERT_EQ(world->states.isApplied(), afresh.states.isApplied());
            }
        }
        // Whatever came between, the states are the rule's.
        for (const auto& [name, lamp] : handedOut.lamps) {
            const auto explanation = handedOut.states.explain(name);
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
        {"relation through the manager",
         [](World& w) { w.states.groupManager("layer0")->join(w.collection.find("m0"), w.collection.find("m5")); }},
        {"relation through the manager that changes nothing",
         [](World& w) { w.states.groupManager("layer0")->join(w.collection.find("m0"), w.collection.find("m1")); }},
        {"reset", [](World& w) { w.states.groupManager("layer1")->reset(); }},
        {"copy assignment", [](World& w) { *w.states.groupManager("layer1") = *w.states.groupManager("layer0"); }},
        {"move assignment",
         [](World& w) {
             Manager fresh;
             fresh.join(w.collection.find("m6"), w.collection.find("m8"));
             *w.states.groupManager("layer0") = std::move(fresh);
         }},
        {"moved from",
         [](World& w) {
             const Manager taken(std::move(*w.states.groupManager("layer1")));
             static_cast<void>(taken);
         }},
        {"removeFromGroups",
         [](World& w) { w.states.groupManager("layer0")->removeFromGroups(w.collection.find("m1")); }},
        {"activations through the manager",
         [](World& w) {
             w.states.groupManager("layer0")->activateRelated(w.collection.find("m3"));
             w.states.groupManager("layer1")->activateExclusive(w.collection.find("m6"));
         }},
        {"list edited",
         [](World& w) {
             Manager::GroupList& groups = w.states.groupManager("layer0")->getGroups();
             groups.front()->add(w.collection.find("m8"));
         }},
        {"list edited after later updates",
         [](World& w) {
             Manager::GroupList& groups = w.states.groupManager("layer1")->getGroups();
             w.states.update();
             w.states.update();
             groups.splice(groups.begin(), groups, std::prev(groups.end()));
             delete groups.back();
             groups.pop_back();
             w.states.update();
             groups.front()->add(w.collection.find("m9"));
         }},
        {"list edited, then given back by a relation",
         [](World& w) {
             Manager* manager = w.states.groupManager("layer0");
             manager->getGroups().front()->remove(w.collection.find("m0"));
             w.states.update();
             manager->join(w.collection.find("m8"), w.collection.find("m9"));
             w.states.update();
             w.states.update();
         }},
        {"list only read", [](World& w) { static_cast<void>(w.states.groupManager("layer0")->getGroups().size()); }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.change);
        World afresh(Managers::ListsOut, Steps::kLamps);
        World planned(Managers::Kept, Steps::kLamps);
        World twin(Managers::HandedOut, Steps::kLamps);
        for (World* world : {&afresh, &planned, &twin}) {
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
        const auto seen = afresh.take();
        EXPECT_EQ(planned.take(), seen);
        EXPECT_EQ(twin.take(), seen);
        EXPECT_TRUE(twin.states.isApplied());
    }
}

// The update switches from a kept plan where a layer's manager was handed out, and decides afresh
// while a list handed out may still be edited. Seen through an edit of the groups that nobody is
// told of (made through the list that the const getGroups() gives to be read only): an update
// from a plan does not walk the groups, so it shows only once they change.
TEST(LayersPlan, HandedOutManagersKeepAPlan) {
    struct Case {
        const char* name;
        Managers managers;
        std::function<void(World&)> relate;  // the groups {m0 m1 m2} and {m4 m5} of layer0
        bool planned;
    };
    const auto throughTheLayers = [](World& w) {
        std::istringstream file("m0 <+> m1\nm1 <+> m2\nm4 <+> m5\n");
        w.states.applyActionFile("layer0", file, "l0");
    };
    const auto throughTheManager = [](World& w) {
        Manager& manager = *w.states.groupManager("layer0");
        manager.join(w.collection.find("m0"), w.collection.find("m1"));
        manager.join(w.collection.find("m1"), w.collection.find("m2"));
        manager.join(w.collection.find("m4"), w.collection.find("m5"));
    };
    const Case cases[] = {
        {"relations through the layers", Managers::Kept, throughTheLayers, true},
        {"relations through the manager", Managers::HandedOut, throughTheManager, true},
        {"a list edited, given back by a relation", Managers::HandedOut,
         [&](World& w) {
             throughTheManager(w);
             Manager& manager = *w.states.groupManager("layer0");
             manager.getGroups().back()->add(w.collection.find("m6"));
             manager.exclude(w.collection.find("m6"), w.collection.find("m5"));
         },
         true},
        {"a list still out", Managers::HandedOut,
         [&](World& w) {
             throughTheManager(w);
             static_cast<void>(w.states.groupManager("layer0")->getGroups());
         },
         false},
        {"a removal from the collection", Managers::HandedOut,
         [&](World& w) {
             throughTheManager(w);
             w.removeLamp("m7");  // the layers take it out of the groups through the list
         },
         true},
        {"a list still out, then a removal", Managers::HandedOut,
         [&](World& w) {
             throughTheManager(w);
             static_cast<void>(w.states.groupManager("layer0")->getGroups());
             w.removeLamp("m7");
         },
         false},
        {"the reference world", Managers::ListsOut, throughTheManager, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        World world(each.managers, Steps::kLamps);
        world.addLayer("layer0");
        each.relate(world);
        ASSERT_TRUE(world.states.setActive("layer0", {"m0"}));
        world.states.update();  // the plan made, where one is kept
        const Manager& manager = *world.states.groupManager("layer0");
        std::as_const(manager).getGroups().front()->add(world.collection.find("m3"));
        world.take();
        world.states.update();
        const std::vector<std::string> grouped{"m0 on", "m1 on", "m2 on", "m4 off", "m5 off"};
        const std::vector<std::string> walked{"m0 on", "m1 on", "m2 on", "m3 on", "m4 off", "m5 off"};
        EXPECT_EQ(world.take().first, each.planned ? grouped : walked);
        // A change that the manager makes itself reaches the next update.
        world.states.groupManager("layer0")->join(world.collection.find("m8"), world.collection.find("m9"));
        world.states.update();
        EXPECT_EQ(world.take().first, (std::vector<std::string>{"m0 on", "m1 on", "m2 on", "m3 on", "m4 off", "m5 off",
                                                                "m8 off", "m9 off"}));
    }
}

// Layers added one by one, each with its relations and then its active members, as a program
// that opens a panel at a time does: each update plans the new layer's part alone, and keeps the
// groups found for the other layers' active members while the collection stands. Against the
// world that decides afresh at every update, every state call in its order and every log line
// the same, over random relations, whatever each case brings in between; only lookups that read
// are made, so that the collection's map is never handed out, but where a case hands it out.
TEST(LayersPlan, LayersAddedOneByOneSwitchAsDecidedAfresh) {
    struct Case {
        const char* name;
        // Run after layer `l` is added, related and given its active members.
        std::function<void(World&, Steps&, int l)> between;
    };
    const auto member = [](World& w, const std::string& name) { return std::as_const(w.collection).tryFind(name); };
    const auto relate = [member](World& w, const std::string& layer, int relation, const std::string& a,
                                 const std::string& b) {
        const Member<Lamp>* first = member(w, a);
        const Member<Lamp>* second = member(w, b);
        return first != nullptr && second != nullptr &&
               w.states.applyStatement(layer, relation, *first, *second, "f", 1);
    };
    const auto name = [](int l) { return "layer" + std::to_string(l); };
    const Case cases[] = {
        {"nothing", [](World&, Steps&, int) {}},
        {"an update with nothing changed", [](World& w, Steps&, int) { w.states.update(); }},
        {"a relation in an earlier layer",
         [&](World& w, Steps& steps, int l) {
             relate(w, name(steps.pick(l + 1)), steps.pick(4), steps.lamp(), steps.lamp());
         }},
        {"an earlier layer's active members set",
         [&](World& w, Steps& steps, int l) {
             std::vector<std::string> chosen;
             for (const std::string& each : steps.names()) {
                 if (member(w, each) != nullptr) {
                     chosen.push_back(each);
                 }
             }
             w.states.setActive(name(steps.pick(l + 1)), chosen);
         }},
        {"an earlier layer removed",
         [&](World& w, Steps& steps, int l) {
             if (steps.pick(3) == 0) {
                 w.states.removeLayer(name(steps.pick(l + 1)));
             }
         }},
        {"an earlier layer's relations replaced",
         [&](World& w, Steps& steps, int l) {
             std::istringstream file(steps.lamp() + " <+> " + steps.lamp() + "\n" + steps.lamp() + " <*> " +
                                     steps.lamp());
             w.states.replaceRelations(name(steps.pick(l + 1)), file, "r");
         }},
        {"a relation through an earlier layer's manager",
         [&](World& w, Steps& steps, int l) {
             const Member<Lamp>* first = member(w, steps.lamp());
             const Member<Lamp>* second = member(w, steps.lamp());
             if (Manager* manager = w.states.groupManager(name(steps.pick(l + 1)));
                 manager != nullptr && first != nullptr && second != nullptr) {
                 manager->join(*first, *second);
             }
         }},
        {"an active member removed, later added again",
         [&](World& w, Steps& steps, int l) {
             const std::string lamp = "m" + std::to_string(l % Steps::kLamps);
             if (const Member<Lamp>* held = member(w, lamp); held != nullptr && steps.pick(2) == 0) {
                 w.collection.remove(Member<Lamp>(*held));
                 w.lamps.erase(lamp);
             } else if (held == nullptr) {
                 w.addLamp(lamp);
             }
         }},
        {"a lamp added that later relations name",
         [&](World& w, Steps&, int l) {
             const std::string lamp = "m" + std::to_string(Steps::kLamps + l % 2);
             if (member(w, lamp) == nullptr) {
                 w.addLamp(lamp);
             }
         }},
        {"the map handed out", [](World& w, Steps&, int) { static_cast<void>(w.collection.getMemberMap()); }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(seed);
            World afresh(Managers::ListsOut, Steps::kLamps);
            World kept(Managers::Kept, Steps::kLamps);
            Steps steps(seed);
            for (int l = 0; l < 12; ++l) {
                SCOPED_TRACE("layer " + std::to_string(l));
                // The random choices of one step are drawn once and made in both worlds.
                std::vector<std::pair<int, std::pair<std::string, std::string>>> relations;
                for (int n = 1 + steps.pick(4); n > 0; --n) {
                    relations.push_back({steps.pick(4), {steps.lamp(), steps.lamp()}});
                }
                const std::vector<std::string> active{steps.lamp(), steps.lamp()};
                const std::uint32_t betweenSeed = seed * 100 + static_cast<std::uint32_t>(l);
                for (World* world : {&afresh, &kept}) {
                    ASSERT_TRUE(world->addLayer(name(l)));
                    for (const auto& [relation, pair] : relations) {
                        relate(*world, name(l), relation, pair.first, pair.second);
                    }
                    std::vector<std::string> present;
                    for (const std::string& lamp : active) {
                        if (member(*world, lamp) != nullptr) {
                            present.push_back(lamp);
                        }
                    }
                    ASSERT_TRUE(world->states.setActive(name(l), present));
                    Steps betweenSteps(betweenSeed);
                    each.between(*world, betweenSteps, l);
                    world->states.update();
                }
                const auto seen = afresh.take();
                ASSERT_EQ(kept.take(), seen);
                ASSERT_EQ(kept.states.isApplied(), afresh.states.isApplied());
            }
        }
    }
}

}  // namespace
