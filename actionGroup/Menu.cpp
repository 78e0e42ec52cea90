// Menu: the named, switchable element of the demonstration.
#include "actionGroup/Menu.h"

#include <utility>

namespace quorvel::actionGroup {

Menu::Menu(std::string initialName, std::string initialAction, bool initialState) {
    setName(std::move(initialName));
    setState(initialState);
    setAction(std::move(initialAction));
}

void Menu::setName(std::string newName) { name = std::move(newName); }

void Menu::setState(bool on) { state = on; }

void Menu::setAction(std::string newAction) { action = std::move(newAction); }

std::ostream& operator<<(std::ostream& os, const Menu& menu) {
    return os << "Menu(" << menu.name << ")=<" << (menu.state ? "true" : "false") << ">";
}

}  // namespace quorvel::actionGroup
