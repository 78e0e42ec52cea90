// ActionStates: layers of states over an ActionCollection, a layer bound to a stateful GAction of modes,
// and the hints that tell a person why an action is off.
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

class FileWatch;

/// Named layers of states over the actions and tags of an ActionCollection: each layer has its
/// relations (an action file) and its active states (a mode, "hasSelection"), and switches the
/// enabled state of its actions (a GAction has no other property to switch; a menu item hides a
/// disabled one with hidden-when="action-disabled"). An action is enabled when, in each layer whose
/// groups hold it, it shares a group with one of the layer's active states; an action that no
/// layer groups keeps its state. A handler given to onStatesChanged, onUpdated,
/// connectHintChanged or connectReloaded may call any member of this object but must not destroy
/// it; a sink must not remove or reload the layer whose file it hears of.
class ActionStates {
public:
    /// What reading a layer's file afresh did.
    enum class ReloadResult {
        Replaced,                 ///< The relations were replaced; the file read clean.
        ReplacedWithDiagnostics,  ///< The relations were replaced; some lines were reported.
        Kept,                     ///< The file could not be read whole: the old relations stay.
        Refused,                  ///< Nothing read: no such layer, or a layer read from a stream.
    };

    /// Told that a layer's active states changed, with the states now.
    using StatesHandler = std::function<void(const std::string& layer, const std::vector<std::string>& states)>;

    /// Told that the hint of an action (or tag) changed, with its name and its hint now.
    using HintHandler = std::function<void(const std::string& name, const std::string& hint)>;

    /// Told that a layer's file was read afresh: `clean` when the relations were replaced and no
    /// diagnostic was reported, `result` what the reading did.
    using ReloadHandler = std::function<void(const std::string& layer, bool clean, ReloadResult result)>;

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
    /// diagnostics and in explain(). Such a layer is never reloaded.
    bool addLayer(const std::string& layer, GInputStream* stream, const std::string& name,
                  const actionGroup::DiagnosticSink& sink = logSink());

    /// Removes the layer with its relations, states, declared states and binding, and applies the
    /// rule: its actions follow the other layers, and those no layer groups any more keep the state
    /// they have. False for no such layer.
    bool removeLayer(const std::string& layer);

    /// Reads the layer's file afresh from its location, as a change on disk does, with the sink it
    /// was added with: only when the file read whole do its relations replace the layer's, and the
    /// rule is applied again; otherwise the old relations stay and a warning ("LOCATION#Reload
    /// failed: the relations of layer "mode" stay as they were") says so. The connectReloaded
    /// handlers are told either way. Refused, reading nothing, for no such layer and a layer read
    /// from a stream.
    ReloadResult tryReload(const std::string& layer);

    /// As tryReload; true when the relations were replaced.
    bool reload(const std::string& layer) {
        const ReloadResult result = tryReload(layer);
        return result == ReloadResult::Replaced || result == ReloadResult::ReplacedWithDiagnostics;
    }

    /// Calls `handler` after each reading of a layer's file afresh (reload, tryReload, the watch),
    /// until disconnect(id) with the id returned (never 0); any number, in the order connected.
    gulong connectReloaded(ReloadHandler handler);

    /// Watches the file of each layer added from a location that is a local file (not a resource,
    /// not a stream) with GFileMonitor, on the thread-default main context of this call: once the
    /// events of a change have settled, a file written in place, saved by rename over it (as
    /// editors save), or whose folder was removed or renamed away and made again, is read afresh
    /// as tryReload does. A file gone with its folder is read too (and its relations stay); the
    /// folder is then waited for, with one warning ("PATH#Watching paused: the folder FOLDER is
    /// gone; watching resumes when it is made again"), and its file is read again once it is back.
    void setWatching(bool on);

    /// True while watching.
    bool isWatching() const { return watch != nullptr; }

    /// The layers' names, in the order added.
    std::vector<std::string> layers() const { return layered.layerNames(); }

    /// True when the collection has a member of that name ("win.cut").
    bool holds(const std::string& name) const { return held.contains(name); }

    /// True when a layer has that name.
    bool hasLayer(const std::string& layer) const { return layered.hasLayer(layer); }

    /// The layer's active states, in the order set; none for no such layer.
    std::vector<std::string> states(const std::string& layer) const { return layered.active(layer); }

    /// Why the action (or tag) of that name is enabled or disabled: "win.cut: disabled" or
    /// "win.cut: enabled", then a line per layer that groups it ("  selection: not allowed
    /// (selection.txt:1)"), "NAME: in no group", or "NAME: no such member"; no line feed at the end.
    std::string explain(const std::string& name) const;

    /// Makes the layer follow the stateful action `actionName` of `map` (held by a weak
    /// reference, and by the action's name: an action replaced in the map is followed the same;
    /// "win.mode" names the action "mode" where "win" is a prefix of the map, as
    /// ActionCollection::isPrefixOf tells, while a prefix that names no group of the map is refused
    /// with a warning in the "quorvel" domain),
    /// whose state is a string ("s", as win.mode with a parameter of type "s" for radio menu items
    /// and toggle buttons): that string is the layer's one state, the empty string no state.
    /// Setting the layer's states asks the action to change its state to the one state, or "";
    /// an action state that names no member is undone, with a warning.
    /// The action's state as it is now wins. Its targets, where its state hint is an array of
    /// strings (g_simple_action_set_state_hint), are declared states of the layer, without
    /// labels (labelStates gives them those of a menu). False, binding nothing, for no such layer, a map that
    /// is no GActionGroup, or an action it lacks or whose state is not a string; binding again
    /// replaces the layer's binding.
    bool bind(const std::string& layer, GActionMap* map, const std::string& actionName);

    /// Makes a two-state layer follow the stateful action `actionName` of `map` whose state is a
    /// boolean ("b", as win.read-only of a check menu item or a toggle button without target), as
    /// bind(layer, map, actionName) does a string action: the action's false is the layer's one
    /// state `offState`, its true `onState` (both declared states of the layer). Toggling the
    /// action switches the layer; setting the layer to {offState} or {onState} sets the action,
    /// and any other states (none, both, another) are refused with a warning. The action's state
    /// as it is now wins. False, binding nothing, for no such layer, two states that are not two
    /// different members, a map that is no GActionGroup, or an action it lacks or whose state is
    /// not a boolean; binding again replaces the layer's binding.
    bool bind(const std::string& layer, GActionMap* map, const std::string& actionName, const std::string& offState,
              const std::string& onState);

    /// Ends the layer's binding: the action and the layer no longer follow each other, and the
    /// states its action showed are no longer declared for it (those of its files and the
    /// program's stay). False for no such layer and for a layer not bound.
    bool unbind(const std::string& layer);

    /// Makes `names` the layer's active states and applies the rule; false, changing nothing,
    /// for no such layer or a name that is not a member. Nothing is told when nothing changed. A
    /// bound layer takes what its action can show: one state or none, one its state hint lists
    /// (where it lists any), and one the action takes; otherwise the answer is false, with a
    /// warning in the "quorvel" domain, and the layer holds the action's state.
    bool setStates(const std::string& layer, const std::vector<std::string>& names);

    /// Adds one active state to the layer; false, changing nothing, for no such layer or member.
    bool addState(const std::string& layer, const std::string& name);

    /// Leaves the layer without active states; false for no such layer.
    bool clearStates(const std::string& layer) { return setStates(layer, {}); }

    /// Applies the rule of every layer to the actions again (after relations changed in code).
    void update();

    /// What a person reads of why the action (or tag) of that name is disabled: the library's
    /// hints (the files' "#:" texts, or "Available in ..." made from the states' labels), each
    /// text translated with g_dgettext in textDomain(), joined by "\n"; empty for an enabled
    /// action, one in no group and no member. explain() is the developer's text, this the user's.
    std::string hint(const std::string& name) const;

    /// Makes `domain` the gettext domain the hints are translated in; empty, the default, for
    /// the current text domain (textdomain(NULL)) at each translation. The hints are made again
    /// and each change told, so a program that changed its language calls this again.
    void setTextDomain(const std::string& domain);

    /// The domain given to setTextDomain; empty for the current text domain.
    const std::string& textDomain() const { return hintDomain; }

    /// Calls `handler` after the hint of an action (not a tag) changed, in name order when several
    /// did, nothing when nothing changed, until disconnect(id) with the id returned, never 0. Any
    /// number of handlers are called, in the order connected; a change that a handler makes is
    /// told at once, and what was still to be told of the change before it no longer is.
    gulong connectHintChanged(HintHandler handler);

    /// Stops the handler of that id (of connectHintChanged, connectStatesChanged or
    /// connectUpdated), at once: during a notice too, it is not called after. False when no
    /// handler has that id.
    bool disconnect(gulong id);

    /// Declares the program's own states of the layer, each with its label for people (a message
    /// id, translated as the hints are; empty for none), in place of those it declared before;
    /// they and their labels stand over those the files and the bound action give. False for no
    /// such layer.
    bool declareStates(const std::string& layer, const std::map<std::string, std::string>& labels);

    /// The layer's declared states with their labels (empty for none): those of its files ("#:
    /// NAME = TEXT"), its bound action's targets and the program's; none for no such layer.
    std::map<std::string, std::string> stateLabels(const std::string& layer) const {
        return layered.stateLabels(layer);
    }

    /// Declares `target` a state of each layer bound to the action `action` ("win.mode", or
    /// "mode" as the map names it), with `label` as a menu item or a button shows it (mnemonic
    /// underscores are taken out), used where neither the layer's files nor declareStates label
    /// it. False when no layer is bound to that action.
    bool labelState(const std::string& action, const std::string& target, const std::string& label);

    /// Calls labelState for every item of `menu` (its sections and submenus too) that has an
    /// action and a string target, with the item's label; returns how many were labelled.
    int labelStates(GMenuModel* menu);

    /// Calls `handler` after a layer's active states changed (replacing any handler before).
    void onStatesChanged(StatesHandler handler) { statesChanged = std::move(handler); }

    /// Calls `handler` after the rule was applied to the actions (replacing any handler before).
    void onUpdated(std::function<void()> handler) { updated = std::move(handler); }

    /// Calls `handler` after a layer's active states changed, after the onStatesChanged handler,
    /// until disconnect(id) with the id returned (never 0); any number, in the order connected.
    gulong connectStatesChanged(StatesHandler handler);

    /// Calls `handler` after the rule was applied to the actions, after the onUpdated handler,
    /// until disconnect(id) with the id returned (never 0); any number, in the order connected.
    gulong connectUpdated(std::function<void()> handler);

    /// Every action and tag held, in name order: its state and, for a disabled one, each layer
    /// that blocks it with the states that would allow it (enabledBy, their labels) and its hints.
    std::vector<actionGroup::ActionStates<ActionElement>::Explanation> explainAll() const {
        return layered.explainAll();
    }

private:
    using Layers = actionGroup::ActionStates<ActionElement>;
    struct Binding;

    // Where a layer's relations came from: its location (empty for a stream) and its sink.
    struct Source {
        std::string location;
        actionGroup::DiagnosticSink sink;
    };

    bool addRead(const std::string& layer, GInputStream* stream, const std::string& name, Source source);
    bool read(const std::string& layer, GInputStream* stream, const std::string& name,
              const actionGroup::DiagnosticSink& sink);
    bool attach(const std::string& layer, GActionMap* map, std::unique_ptr<Binding> made, const std::string& state);
    bool actionNamed(GActionMap* map, const std::string& given, std::string& name) const;
    void watchPaths();
    void reloadChanged(const std::vector<std::string>& paths);
    void announceUpdate();
    bool applyStates(const std::string& layer, const std::vector<std::string>& wanted);
    void followAction(const std::string& layer, const std::string& state);
    bool showOnBoundAction(const std::string& layer, const std::vector<std::string>& wanted);
    static void warnOf(const std::string& layer, const std::string& what);
    void setBoundState(const std::string& layer);
    void declareLayerStates(const std::string& layer);
    void refreshHints();
    std::map<std::string, std::string> currentHints() const;
    Layers::Translate translator() const;

    ActionCollection& held;
    Layers layered;
    std::map<std::string, std::unique_ptr<Binding>> bindings;
    StatesHandler statesChanged;
    std::function<void()> updated;
    std::string hintDomain;
    // By layer: the states the program declared, and those its bound action and its menus and
    // buttons show, with the labels they give.
    std::map<std::string, std::map<std::string, std::string>> programStates;
    std::map<std::string, std::map<std::string, std::string>> shownStates;
    std::map<gulong, HintHandler> hintHandlers;
    std::map<gulong, StatesHandler> statesHandlers;
    std::map<gulong, std::function<void()>> updateHandlers;
    std::map<gulong, ReloadHandler> reloadHandlers;
    std::map<std::string, Source> sources;  // by layer
    std::unique_ptr<FileWatch> watch;       // made while watching
    gulong lastHandlerId = 0;
    std::map<std::string, std::string> toldHints;  // the hints last told, by name; empty ones left out
    bool hintsKnown = false;                       // false while no handler keeps toldHints up to date
    unsigned long hintsMade = 0;                   // counts the times the hints were made again
    bool syncing = false;  // while a layer and its action are made to agree, neither echoes the other
};

}  // namespace quorvel::gtk
