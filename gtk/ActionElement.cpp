// ActionElement: a GAction found by name in its GActionMap at each switch, or a tag, as the element of quorvel's
// members.
#include "gtk/ActionElement.h"

#include <utility>

#include "actionGroup/Member.h"
#include "actionGroup/OwnedElements.h"
#include "gtk/GioSupport.h"

namespace quorvel::gtk {

ActionElement::ActionElement(GActionMap* map, std::string actionName, std::string name)
    : unprefixed(std::move(actionName)), elementName(std::move(name)) {
    g_weak_ref_init(&mapRef, map);
    if (GAction* const present = action()) {
        enabled = g_action_get_enabled(present) != FALSE;
    }
    registerMethods();
}

ActionElement::ActionElement(std::string name) : elementName(std::move(name)), tag(true) {
    g_weak_ref_init(&mapRef, nullptr);
    registerMethods();
}

ActionElement::~ActionElement() { g_weak_ref_clear(&mapRef); }

void ActionElement::setEnabled(bool on) {
    enabled = on;
    GAction* const present = action();
    if (present != nullptr && G_IS_SIMPLE_ACTION(present)) {
        g_simple_action_set_enabled(G_SIMPLE_ACTION(present), on ? TRUE : FALSE);
    }
}

GAction* ActionElement::action() const {
    if (tag) {
        return nullptr;
    }
    const ObjectRef<GActionMap> map = lockMap(mapRef);
    return map != nullptr ? g_action_map_lookup_action(map.get(), unprefixed.c_str()) : nullptr;
}

bool ActionElement::hasMap() const { return !tag && lockMap(mapRef) != nullptr; }

std::ostream& operator<<(std::ostream& os, const ActionElement& element) {
    os << (element.tag ? "Tag(" : "GAction(") << element.elementName << ")=<";
    if (!element.tag && !element.hasMap()) {
        return os << "no map>";
    }
    if (!element.tag && element.action() == nullptr) {
        return os << "no action>";
    }
    return os << (element.isEnabled() ? "true" : "false") << ">";
}

void ActionElement::registerMethods() {
    // Elements may be made on several threads; the registration is process-wide.
    actionGroup::registerMethodsOnce<ActionElement>(&ActionElement::name, &ActionElement::setEnabled);
}

}  // namespace quorvel::gtk
