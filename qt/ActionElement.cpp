// ActionElement: a QAction, or a tag without one, as the element of quorvel's members.
#include "qt/ActionElement.h"

#include <utility>

#include "actionGroup/Member.h"
#include "actionGroup/OwnedElements.h"

namespace quorvel::qt {

// Each element keeps its name and the enabled and visible states last asked for beside a QPointer
// to the action, so the setters record first and reach the QAction only while it lives.
ActionElement::ActionElement(QAction* action)
    : ActionElement(action, action != nullptr ? action->objectName().toStdString() : std::string()) {}

// A null action starts enabled and visible but is no tag, so it prints as destroyed.
ActionElement::ActionElement(QAction* action, std::string name)
    : target(action),
      elementName(std::move(name)),
      enabled(action == nullptr || action->isEnabled()),
      visible(action == nullptr || action->isVisible()) {
    registerMethods();
}

ActionElement::ActionElement(std::string name) : elementName(std::move(name)), tag(true) { registerMethods(); }

void ActionElement::setEnabled(bool on) {
    // Stored before the call, as QAction signals from within it and a slot may read isEnabled().
    enabled = on;
    if (QAction* const action = target.data()) {
        action->setEnabled(on);
    }
}

void ActionElement::setVisible(bool on) {
    visible = on;
    if (QAction* const action = target.data()) {
        action->setVisible(on);
    }
}

std::ostream& operator<<(std::ostream& os, const ActionElement& element) {
    os << (element.tag ? "Tag(" : "QAction(") << element.elementName << ")=<";
    // A tag's target is null too, hence the tag test first.
    if (!element.tag && element.target.isNull()) {
        return os << "destroyed>";
    }
    // The recorded state, which can differ from QAction::isEnabled().
    return os << (element.isEnabled() ? "true" : "false") << ">";
}

void ActionElement::registerMethods() {
    // Elements may be made on several threads; the registration is process-wide.
    actionGroup::registerMethodsOnce<ActionElement>(&ActionElement::name, &ActionElement::setEnabled);
}

}  // namespace quorvel::qt
