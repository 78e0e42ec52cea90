// ActionElement: a QAction, or a tag without one, as the element of quorvel's members.
#pragma once

#include <QAction>
#include <QPointer>
#include <ostream>
#include <string>

namespace quorvel::qt {

/// The element of a member: a QAction held through QPointer and switched with setEnabled, or a
/// tag, an element without action (a mode, say) that only keeps its state. Either way it is named
/// once, when made, so that a renamed or destroyed action keeps its place in sorted groups.
class ActionElement {
public:
    /// An element for the action (not owned), named by its objectName as it is now.
    /// Registers the element's methods with Member<ActionElement> first (once).
    explicit ActionElement(QAction* action);

    /// An element for the action (not owned) named `name`, whatever its objectName (a menu's
    /// action, named after its menu). Registers the element's methods first (once).
    ActionElement(QAction* action, std::string name);

    /// A tag named `name`, enabled. Registers the element's methods first (once).
    explicit ActionElement(std::string name);

    /// The name the element was made with; it never changes. A reference to the element's own,
    /// so that the library compares it where it stands.
    const std::string& name() const { return elementName; }

    /// Enables or disables the action while it lives; a tag, or an action Qt has destroyed,
    /// only keeps the state.
    void setEnabled(bool on);

    /// The enabled state last given (at first the action's own); Qt's answer for a hidden action,
    /// or one in a disabled QActionGroup, does not change it.
    bool isEnabled() const { return enabled; }

    /// Shows or hides the action while it lives; a tag, or an action Qt has destroyed, only
    /// keeps the state.
    void setVisible(bool on);

    /// The visibility last given (at first the action's own).
    bool isVisible() const { return visible; }

    /// The action; null for a tag and for an action Qt has destroyed.
    QAction* action() const { return target.data(); }

    /// True for an element made without action.
    bool isTag() const { return tag; }

    /// Writes "QAction(name)=<true>" or "=<false>", "Tag(name)=<...>" for a tag, and
    /// "QAction(name)=<destroyed>" once Qt has destroyed the action.
    friend std::ostream& operator<<(std::ostream& os, const ActionElement& element);

    /// Registers name and setEnabled with Member<ActionElement>; thread-safe, and done only once.
    static void registerMethods();

private:
    QPointer<QAction> target;
    std::string elementName;
    bool tag = false;
    bool enabled = true;
    bool visible = true;
};

}  // namespace quorvel::qt
