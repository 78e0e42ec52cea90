// Test elements: Menu registered with Member<Menu>, a second element type, and owners for both.
#pragma once

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "actionGroup/Member.h"
#include "actionGroup/Menu.h"

namespace quorvel::test {

/// A menu's state, read from its printed form "Menu(name)=<true>": Menu has no state getter.
inline bool isOn(const actionGroup::Menu& menu) {
    std::ostringstream printed;
    printed << menu;
    const std::string text = printed.str();
    const std::string on = "=<true>";
    return text.size() >= on.size() && text.compare(text.size() - on.size(), on.size(), on) == 0;
}

/// Registers Menu's two methods with Member<Menu>; idempotent.
inline void registerMenu() {
    actionGroup::Member<actionGroup::Menu>::setNameMethod(&actionGroup::Menu::getName);
    actionGroup::Member<actionGroup::Menu>::setStateMethod(&actionGroup::Menu::setState);
}

/// A second element type, unlike Menu in every name, for checks that the templates do not
/// depend on Menu.
class Widget {
public:
    explicit Widget(std::string label) : text(std::move(label)) {}
    std::string label() const { return text; }
    void enable(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }
    friend std::ostream& operator<<(std::ostream& os, const Widget& widget) {
        return os << "Widget<" << widget.text << (widget.enabled ? ":on" : ":off") << ">";
    }

private:
    std::string text;
    bool enabled = true;
};

inline void registerWidget() {
    actionGroup::Member<Widget>::setNameMethod(&Widget::label);
    actionGroup::Member<Widget>::setStateMethod(&Widget::enable);
}

/// Owns elements for a test and hands out handles on them; registers the element type first.
template <typename T>
class Elements;

template <>
class Elements<actionGroup::Menu> {
public:
    Elements() { registerMenu(); }
    actionGroup::Member<actionGroup::Menu> make(const std::string& name, bool state = true) {
        owned.push_back(std::make_unique<actionGroup::Menu>(name, "no action", state));
        return actionGroup::Member<actionGroup::Menu>(owned.back().get());
    }

private:
    std::vector<std::unique_ptr<actionGroup::Menu>> owned;
};

template <>
class Elements<Widget> {
public:
    Elements() { registerWidget(); }
    actionGroup::Member<Widget> make(const std::string& name, bool state = true) {
        owned.push_back(std::make_unique<Widget>(name));
        owned.back()->enable(state);
        return actionGroup::Member<Widget>(owned.back().get());
    }

private:
    std::vector<std::unique_ptr<Widget>> owned;
};

}  // namespace quorvel::test
