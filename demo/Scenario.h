// Scenario: the demonstration's scripted walk through collections, groups and action files.
#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "actionGroup/Member.h"
#include "actionGroup/MemberCollection.h"
#include "actionGroup/Menu.h"

namespace quorvel::demo {

/// Holds the scenario's objects, which live until the end of the entry point and are destroyed
/// in the reverse order of their making. The eleventh menu is the scenario's own; the entry
/// point deletes it with deleteMenu after its ten menus.
class Scenario {
public:
    using Menus = std::vector<actionGroup::Member<actionGroup::Menu>>;

    /// The ten handles m0..m9 and the log stream for the collections' reports.
    Scenario(const Menus& menus, std::ostream& log);

    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;
    Scenario(Scenario&&) = delete;
    Scenario& operator=(Scenario&&) = delete;
    ~Scenario() = default;

    /// Runs the five numbered steps, narrating on std::cout.
    void run();

    /// Deletes the eleventh menu; its handles are only destroyed afterwards, never used.
    void deleteMenu();

private:
    const Menus& menus;
    std::ostream& log;
    actionGroup::MemberCollection<actionGroup::Menu> mc;
    actionGroup::Menu* eleventh = nullptr;
    std::optional<actionGroup::Member<actionGroup::Menu>> eleventhHandle;
    std::optional<actionGroup::Member<actionGroup::Menu>> removedFromMc;
    std::optional<actionGroup::MemberCollection<actionGroup::Menu>> mc2;
    std::optional<actionGroup::Member<actionGroup::Menu>> removedFromMc2;
};

}  // namespace quorvel::demo
