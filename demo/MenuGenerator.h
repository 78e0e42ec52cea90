// MenuGenerator: makes the demonstration's menus m0, m1, ... one per call.
#pragma once

#include <memory>

#include "actionGroup/Member.h"
#include "actionGroup/Menu.h"
#include "utils/intToString.h"

namespace quorvel::demo {

/// Each call makes a new Menu "m<count>" ("no action", on) on the free store and returns a
/// handle on it. The caller owns the menu (through the handle's get()) and deletes it.
class MenuGenerator {
public:
    /// The next menu's handle; throws std::domain_error when Menu's methods are not registered.
    actionGroup::Member<actionGroup::Menu> operator()() {
        auto menu = std::make_unique<actionGroup::Menu>("m" + utils::intToString(count), "no action", true);
        ++count;
        actionGroup::Member<actionGroup::Menu> handle(menu.get());
        // The handle is made, so the menu passes to the caller.
        static_cast<void>(menu.release());
        return handle;
    }

private:
    int count = 0;
};

}  // namespace quorvel::demo
