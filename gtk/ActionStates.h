// ActionStates: layers of states over an ActionCollection, a layer bound to a stateful GAction of modes.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "actionGroup/Diagnostic.h"
#include "gtk/ActionCollection.h"
#include "gtk/ActionElement.h"

namespace quorvel::gtk {

/// Named layers of states over the actions and tags of an ActionCollection: each layer has its
/// relations (an action file) and its active states (a mode, "hasSelection"), and switches the
/// enabled state of its actions (a GAction has no other property to switch; a menu item hides a
/// disabled one with hidden-when="action-disabled"). An action is enabled when, in each layer whose
/// groups hold it, it shares a group with one of the layer's active states; an action that no
/// layer groups keeps its state. A handler given to onStatesChanged or onUpdated may call any
/// member of this object but must not destroy it.
class ActionStates {
public:
    /// Told that a layer's active states changed, with the states now.
    using StatesHandler = std::function<void(const std::string& layer, const std::vector<std::string>& states)>;

    /// Layers over `collection` (not owned; it must outlive this object).
    explicit ActionStates(ActionCollection& collection);

    /// Ends every binding of a layer to an action.
    ~ActionStates();

    ActionStates(const ActionStates&) = delete;
    ActionStates& operator=(const ActionStates&) = delete;
    ActionStates(ActionStates&&) = delete;
    ActionStates& operator=(ActionStates&&) = delete;

    /// Adds a layer, its relations read from `location` (a path or a URI, resource:///...
    /// included, as ActionCollection reads one), diagnostics to `sink`, and applies the rule.
    /// False, adding nothing, for an empty or present layer name; otherwise the layer is added and
    /// the answer is whether its file read clean.
    bool addLayer(const std::string& layer, const std::string& location,
                  const actionGroup::DiagnosticSink& sink = logSink());

    /// As above, the relations read from `stream` (not owned); `name` stands for the file in
    /// diagnostics and in explain().
    bool addLayer(const std::string& layer, GInputStream* stream, const std::string& name,
                  const actionGroup::DiagnosticSink& sink = logSink());

    /// The layers' names, in the order added.
    std::vector<std::string> layers() const { return layered.layerNames(); }

    /// True when a layer has that name.
    bool hasLayer(const std::string& layer) const { return layered.hasLayer(layer); }

    /// The layer's active states, in the order set; none for no such layer.
    std::vector<std::string> states(const std::string& layer) const { return layered.active(layer); }

    /// Why the action (or tag) of that name is enabled or disabled: "win.cut: disabled" or
    /// "win.cut: enabled", then a line per layer that groups it ("  selection: not allowed
    /// (selection.txt:1)"), or "NAME: in no group"; no line feed at the end.
    std::string explain(const std::string& name) const;

    /// Makes the layer follow the stateful action `actionName` of `map` (held by a weak
    /// reference, and by the action's name: an action replaced in the map is followed the same),
    /// whose state is a string ("s", as win.mode with a parameter of type "s" for radio menu items
    /// and toggle buttons): that string is the layer's one state, the empty string no state.
    /// Setting the layer's states asks the action to change its state to the one state, or "".
    /// The action's state as it is now wins. False, binding nothing, for no such layer, a map that
    /// is no GActionGroup, or an action it lacks or whose state is not a string; binding again
    /// replaces the layer's binding.
    bool bind(const std::string& layer, GActionMap* map, const std::string& actionName);

    /// Makes `names` the layer's active states and applies the rule; false, changing nothing,
    /// for no such layer or a name that is not a member. Nothing is told when nothing changed.
    bool setStates(const std::string& layer, const std::vector<std::string>& names);

    /// Adds one active state to the layer; false, changing nothing, for no such layer or member.
    bool addState(const std::string& layer, const std::string& name);

    /// Leaves the layer without active states; false for no such layer.
    bool clearStates(const std::string& layer) { return setStates(layer, {}); }

    /// Applies the rule of every layer to the actions again (after relations changed in code).
    void update();

    /// Calls `handler` after a layer's active states changed (replacing any handler before).
    void onStatesChanged(StatesHandler handler) { statesChanged = std::move(handler); }

    /// Calls `handler` after the rule was applied to the actions (replacing any handler before).
    void onUpdated(std::function<void()> handler) { updated = std::move(handler); }

    /// Every action and tag held, in name order: its state and, for a disabled one, each layer
    /// that blocks it with the states that would allow it (enabledBy, their labels) and its hints.
    std::vector<actionGroup::ActionStates<ActionElement>::Explanation> explainAll() const {
        return layered.explainAll();
    }

    /// The layer's declared states, each with its label for people (empty for none), in byte
    /// order; none for no such layer.
    std::map<std::string, std::string> stateLabels(const std::string& layer) const {
        return layered.stateLabels(layer);
    }

private:
    using Layers = actionGroup::ActionStates<ActionElement>;
    struct Binding;

    bool read(const std::string& layer, GInputStream* stream, const std::string& name,
              const actionGroup::DiagnosticSink& sink);
    void announceUpdate();
    void followAction(const std::string& layer, const std::string& state);
    void setBoundState(const std::string& layer);

    Layers layered;
    std::map<std::string, std::unique_ptr<Binding>> bindings;
    StatesHandler statesChanged;
    std::function<void()> updated;
    bool syncing = false;  // while a layer and its action are made to agree, neither echoes the other
};

}  // namespace quorvel::gtk
