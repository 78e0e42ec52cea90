// ActionElement: a GAction found by name in its GActionMap, kept while the map holds it, or a tag, as the
// element of quorvel's members.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <ostream>
#include <string>

namespace quorvel::gtk {

/// How an element finds its action when it switches it.
enum class ActionLookup {
    /// Looked up by name once, and kept until the map (a GActionGroup) tells that an action of
    /// that name was added, removed or replaced, or until the map is disposed; a map that is no
    /// GActionGroup is looked up at each switch.
    Kept,
    /// Looked up by name at each switch, for a map that changes its actions without telling.
    EachSwitch,
};

/// The element of a member: an action of a GActionMap, or a tag, an element without action (a
/// mode, say) that only keeps its state. The map is held by a weak reference and the action by its
/// unprefixed name, found by that name (see ActionLookup): a map's add_action with a present name
/// replaces the action object, and the new one is switched. A GSimpleAction is switched with
/// g_simple_action_set_enabled; any other GAction (a GPropertyAction, one of a program's own) has
/// no way to be disabled from outside and only keeps the state. The element is named once, when
/// made, so that it keeps its place in sorted groups whatever becomes of the action.
class ActionElement {
public:
    /// An element for the action `actionName` of `map` (neither owned), named `name` ("win.cut"),
    /// at first in the action's enabled state. Registers the element's methods with
    /// Member<ActionElement> first (once). The map's actions are used on one thread.
    ActionElement(GActionMap* map, std::string actionName, std::string name, ActionLookup lookup = ActionLookup::Kept);

    /// A tag named `name`, enabled. Registers the element's methods first (once).
    explicit ActionElement(std::string name);

    ~ActionElement();

    // The weak reference is registered at its own address, so the element stays where it is made.
    ActionElement(const ActionElement&) = delete;
    ActionElement& operator=(const ActionElement&) = delete;
    ActionElement(ActionElement&&) = delete;
    ActionElement& operator=(ActionElement&&) = delete;

    /// The name the element was made with; it never changes.
    std::string name() const { return elementName; }

    /// The action's name in its map, without prefix ("cut"); empty for a tag.
    const std::string& actionName() const { return unprefixed; }

    /// Enables or disables the action that the map holds under actionName() now, when it is a
    /// GSimpleAction; a tag, a map that is gone or an action it lacks only keeps the state.
    /// Never throws.
    void setEnabled(bool on);

    /// The enabled state last given (at first the action's own).
    bool isEnabled() const { return enabled; }

    /// The action the map holds under actionName() now; null for a tag, a map that is gone and
    /// an action the map lacks. Not owned: valid while the map holds it.
    GAction* action() const;

    /// True while the map lives; false for a tag.
    bool hasMap() const;

    /// True when the element is an action of `map` (not owned), which lives.
    bool belongsTo(GActionMap* map) const;

    /// True for an element made without action.
    bool isTag() const { return tag; }

    /// Writes "GAction(name)=<true>" or "=<false>", "Tag(name)=<...>" for a tag, and
    /// "GAction(name)=<no map>" or "GAction(name)=<no action>" when the map or its action is gone.
    friend std::ostream& operator<<(std::ostream& os, const ActionElement& element);

    /// Registers name and setEnabled with Member<ActionElement>; thread-safe, and done only once.
    static void registerMethods();

private:
    class MapTracker;
    friend class MapTracker;

    GSimpleAction* switched() const;
    void forget();

    // What a switch reads first, side by side.
    bool enabled = true;
    bool tag = false;
    mutable bool resolved = false;
    mutable GSimpleAction* kept = nullptr;  // a reference of its own, while `resolved`
    std::shared_ptr<MapTracker> tracker;    // null for a tag and when looked up at each switch
    mutable GWeakRef mapRef{};
    std::string unprefixed;
    std::string elementName;
};

}  // namespace quorvel::gtk
