// FuzzCheck: the harnesses' shared helpers: an aborting check and a menu's state read back.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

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

}  // namespace quorvel::fuzz
