// Menu: the named, switchable element of the demonstration.
#pragma once

#include <ostream>
#include <string>

namespace quorvel::actionGroup {

/// A named item with an on/off state and an action text; printed as "Menu(name)=<state>".
class Menu {
public:
    /// Makes a menu; the fields are set through the setters, name, state, action in that order.
    Menu(std::string name, std::string action, bool state);

    /// A copy of the name.
    std::string getName() const { return name; }

    /// Renames the menu; not while handles on it are stored in a group.
    void setName(std::string newName);
    /// Switches the menu on (true) or off.
    void setState(bool on);
    /// Replaces the action text, which is stored only.
    void setAction(std::string newAction);

    /// Writes "Menu(", the name, ")=<", "true" or "false", ">"; no newline, no action text.
    friend std::ostream& operator<<(std::ostream& os, const Menu& menu);

private:
    std::string name;
    bool state = false;
    std::string action;
};

}  // namespace quorvel::actionGroup
