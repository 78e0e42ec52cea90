// ActionElement: a QAction, or a tag without one, as the element of quorvel's members.
#include "qt/ActionElement.h"

#include <mutex>
#include <utility>

#include "actionGroup/Member.h"

namespace quorvel::qt {

ActionElement::ActionElement(QAction* action)
    : target(action),
      elementName(action != nullptr ? action->objectName().toStdString() : std::string()),
      enabled(action == nullptr || action->isEnabled()) {
    registerMethods();
}

ActionElement::ActionElement(std::string name) : elementName(std::move(name)), tag(true) { registerMethods(); }

void ActionElement::setEnabled(bool on) {
    enabled = on;
    if (QAction* const action = target.data()) {
        action->setEnabled(on);
    }
}

bool ActionElement::isEnabled() const {
    const QAction* const action = target.data();
    return action != nullptr ? action->isEnabled() : enabled;
}

std::ostream& operator<<(std::ostream& os, const ActionElement& element) {
    os << (element.tag ? "Tag(" : "QAction(") << element.elementName << ")=<";
    if (!element.tag && element.target.isNull()) {
        return os << "destroyed>";
    }
    return os << (element.isEnabled() ? "true" : "false") << ">";
}

void ActionElement::registerMethods() {
    // Elements may be made on several threads (each with its own actions); the registration is
    // process-wide, so it happens once.
    static std::once_flag registered;
    std::call_once(registered, [] {
        actionGroup::Member<ActionElement>::setNameMethod(&ActionElement::name);
        actionGroup::Member<ActionElement>::setStateMethod(&ActionElement::setEnabled);
    });
}

}  // namespace quorvel::qt
