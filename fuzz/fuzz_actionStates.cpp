// Fuzzes ActionStates: bytes as relations, reloads, active members, removed and re-added members
// and layers; after every update each grouped element shows what explain() says of it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "actionGroup/Member.h"
#include "actionGroup/MemberCollection.h"
#include "actionGroup/Menu.h"
#include "fuzz/FuzzCheck.h"

using quorvel::actionGroup::ActionStates;
using quorvel::actionGroup::Member;
using quorvel::actionGroup::MemberCollection;
using quorvel::actionGroup::Menu;
using quorvel::fuzz::registerMenu;
using quorvel::fuzz::require;
using quorvel::fuzz::stateOf;

namespace {

constexpr std::size_t menuCount = 6;
const std::array<const char*, menuCount> menuNames = {"cut", "copy", "edit", "view", "sel", "x y"};
const std::array<const char*, 3> layerNames = {"mode", "selection", "other"};
const std::array<const char*, 4> operatorTexts = {"<+>", "<->", "<*>", "<%>"};

enum Step {
    Statement,
    SetActive,
    AddActive,
    ClearActive,
    Remove,
    AddAgain,
    Replace,
    ToggleLayer,
    Update,
    SetSeveral,
    StepKinds
};

/// The bytes, read one at a time; zero once they run out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    bool more() const { return at < size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

/// The menus, the collection that holds some of them and the layers over it.
class World {
public:
    World() : states(collection) {
        for (std::size_t i = 0; i < menuCount; ++i) {
            addMenu(i);
        }
        for (const char* layer : layerNames) {
            states.addLayer(layer);
        }
    }

    void step(Bytes& bytes) {
        const auto kind = static_cast<Step>(bytes.next() % StepKinds);
        const std::string layer = layerNames.at(bytes.next() % layerNames.size());
        const std::size_t a = bytes.next() % menuCount;
        const std::size_t b = bytes.next() % menuCount;
        bool updated = false;
        switch (kind) {
            case Statement:
                if (collection.contains(menuNames.at(a)) && collection.contains(menuNames.at(b))) {
                    states.applyStatement(layer, static_cast<int>(bytes.next() % 5), collection.find(menuNames.at(a)),
                                          collection.find(menuNames.at(b)), "fuzz", 1);
                }
                break;
            case SetActive: updated = states.setActive(layer, {menuNames.at(a), menuNames.at(b)}); break;
            case AddActive: {
                // A name already active adds nothing and does not update, though relations may have
                // changed since the last update.
                const std::vector<std::string> before = states.active(layer);
                const bool wasActive = std::find(before.begin(), before.end(), menuNames.at(a)) != before.end();
                updated = states.addActive(layer, menuNames.at(a)) && !wasActive;
                break;
            }
            case ClearActive: updated = states.clearActive(layer); break;
            case Remove:
                // The element is destroyed at once: the layers must never reach it again.
                if (collection.contains(menuNames.at(a))) {
                    collection.remove(collection.find(menuNames.at(a)));
                    menus.at(a).reset();
                }
                break;
            case AddAgain:
                if (!collection.contains(menuNames.at(a))) {
                    addMenu(a);
                }
                break;
            case Replace: {
                std::ostringstream file;
                const int lines = bytes.next() % 4;
                for (int line = 0; line < lines; ++line) {
                    file << menuNames.at(bytes.next() % menuCount) << ' ' << operatorTexts.at(bytes.next() % 4) << ' '
                         << menuNames.at(bytes.next() % menuCount) << '\n';
                }
                std::istringstream input(file.str());
                states.replaceActionFile(layer, input, "fuzz.txt");
                break;
            }
            case ToggleLayer:
                if (states.hasLayer(layer)) {
                    updated = states.removeLayer(layer);
                } else {
                    states.addLayer(layer);
                }
                break;
            case Update:
                states.update();
                updated = true;
                break;
            case SetSeveral:
                updated = states.setActive(std::map<std::string, std::vector<std::string>>{
                    {layer, {menuNames.at(a)}}, {layerNames.at(b % layerNames.size()), {menuNames.at(b)}}});
                break;
            case StepKinds: break;
        }
        if (updated) {
            checkAgreement();
        }
    }

private:
    void addMenu(std::size_t i) {
        menus.at(i) = std::make_unique<Menu>(menuNames.at(i), "", true);
        collection.add(Member<Menu>(menus.at(i).get()));
    }

    /// Every grouped member's element shows the state that explain() gives it.
    void checkAgreement() {
        require(states.isApplied(), "an update that made every switch leaves the layers applied");
        for (std::size_t i = 0; i < menuCount; ++i) {
            const auto explanation = states.explain(menuNames.at(i));
            require(explanation.member == collection.contains(menuNames.at(i)), "explain knows the members");
            if (explanation.grouped) {
                require(menus.at(i) != nullptr, "a grouped member's element is alive");
                require(stateOf(*menus.at(i)) == explanation.on, "a grouped element shows what explain says");
            }
        }
    }

    std::array<std::unique_ptr<Menu>, menuCount> menus;
    MemberCollection<Menu> collection;
    ActionStates<Menu> states;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    registerMenu();
    Bytes bytes(data, size);
    World world;
    while (bytes.more()) {
        world.step(bytes);
    }
    return 0;
}
