// FuzzCheck: the harnesses' shared helpers: an aborting check, menu registration and state,
// and the group list's names and invariants.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "actionGroup/Group.h"
#include "actionGroup/Member.h"
#include "actionGroup/Menu.h"

namespace quorvel::fuzz {

/// Aborts with the broken property, so that libFuzzer records the input as a crash.
inline void require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "quorvel fuzz: violated: %s\n", property);
        std::abort();
    }
}

/// A menu's state, read from its printed form "Menu(name)=<true>" (Menu has no state getter).
inline bool stateOf(const actionGroup::Menu& menu) {
    std::ostringstream printed;
    printed << menu;
    const std::string text = printed.str();
    const std::string on = "=<true>";
    return text.size() >= on.size() && text.compare(text.size() - on.size(), on.size(), on) == 0;
}

/// Registers Menu's two methods with Member<Menu>.
inline void registerMenu() {
    actionGroup::Member<actionGroup::Menu>::setNameMethod(&actionGroup::Menu::getName);
    actionGroup::Member<actionGroup::Menu>::setStateMethod(&actionGroup::Menu::setState);
}

using GroupList = std::list<actionGroup::Group<actionGroup::Menu>*>;

/// The members' names of each group, in list order.
inline std::vector<std::vector<std::string>> namesOf(const GroupList& groups) {
    std::vector<std::vector<std::string>> names;
    for (const auto* group : groups) {
        names.emplace_back();
        for (const auto& member : *group) {
            names.back().push_back(member.getName());
        }
    }
    return names;
}

/// No null or empty group in the list, and every group's members in ascending name order.
inline void checkList(const GroupList& groups) {
    for (const auto* group : groups) {
        require(group != nullptr, "no null group in the list");
        require(!group->empty(), "no empty group in the list");
        std::string previous;
        bool first = true;
        for (const auto& member : *group) {
            const std::string name = member.getName();
            require(first || previous < name, "a group's members are in ascending name order");
            previous = name;
            first = false;
        }
    }
}

}  // namespace quorvel::fuzz
