// ActionStates: layers of states over an ActionCollection, a layer bound to a stateful GAction of modes,
// and the hints that tell a person why an action is off.
#include "gtk/ActionStates.h"

#include <algorithm>
#include <istream>
#include <set>
#include <utility>

#include "gtk/FileWatch.h"
#include "gtk/GioSupport.h"

namespace quorvel::gtk {

// A layer's binding to a stateful action of a map's GActionGroup, told of its state by the group's
// action-state-changed signal for that name, so that it follows an action replaced in the map.
struct ActionStates::Binding {
    ActionStates* owner = nullptr;
    std::string layer;
    std::string actionName;
    GWeakRef mapRef{};
    gulong handler = 0;
    bool boolean = false;  // a boolean action: false is offState, true onState
    std::string offState;
    std::string onState;

    Binding() = default;
    ~Binding() {
        if (const ObjectRef<GActionMap> map = lockMap(mapRef)) {
            g_signal_handler_disconnect(map.get(), handler);
        }
        g_weak_ref_clear(&mapRef);
    }
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;
    Binding(Binding&&) = delete;
    Binding& operator=(Binding&&) = delete;

    // The layer's state that the action's state `value` stands for; false for a state of
    // another type.
    bool stateOf(GVariant* value, std::string& state) const {
        if (value == nullptr) {
            return false;
        }
        if (boolean) {
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) == FALSE) {
                return false;
            }
            state = g_variant_get_boolean(value) != FALSE ? onState : offState;
            return true;
        }
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) == FALSE) {
            return false;
        }
        state = g_variant_get_string(value, nullptr);
        return true;
    }

    // The action's state for the layer's state `state`, floating.
    GVariant* valueOf(const std::string& state) const {
        return boolean ? g_variant_new_boolean(state == onState ? TRUE : FALSE) : g_variant_new_string(state.c_str());
    }

    // The layer's state that the action of `group` shows now; false when it is gone or its state
    // is of another type.
    bool shownBy(GActionGroup* group, std::string& state) const {
        GVariant* const value = g_action_group_get_action_state(group, actionName.c_str());
        const bool known = stateOf(value, state);
        if (value != nullptr) {
            g_variant_unref(value);
        }
        return known;
    }

    static void stateChanged(GActionGroup* /*group*/, const gchar* name, GVariant* value, gpointer data) {
        auto* const self = static_cast<Binding*>(data);
        std::string state;
        if (!self->stateOf(value, state)) {
            warnOf(self->layer, std::string("does not follow the action \"") + name + "\": its state is not " +
                                    (self->boolean ? "a boolean" : "a string"));
            return;
        }
        // The layer's own copy: a handler told of the change may bind again, which ends this binding.
        const std::string layer = self->layer;
        self->owner->followAction(layer, state);
    }
};

namespace {

// The targets a string action's state hint lists, when it is an array of strings.
std::vector<std::string> hintedTargets(GActionGroup* group, const std::string& name) {
    std::vector<std::string> targets;
    GVariant* hint = nullptr;
    if (g_action_group_query_action(group, name.c_str(), nullptr, nullptr, nullptr, &hint, nullptr) == FALSE ||
        hint == nullptr) {
        return targets;
    }
    if (g_variant_is_of_type(hint, G_VARIANT_TYPE_STRING_ARRAY) != FALSE) {
        gsize count = 0;
        const gchar** const strings = g_variant_get_strv(hint, &count);
        targets.assign(strings, strings + count);
        g_free(static_cast<gpointer>(strings));
    }
    g_variant_unref(hint);
    return targets;
}

// Calls every handler of `handlers` connected when the call begins and still connected when its
// turn comes, in the order connected, each from its own copy: a handler may disconnect any.
template <typename Handlers, typename... Args>
void callEach(const Handlers& handlers, const Args&... args) {
    std::vector<gulong> ids;
    ids.reserve(handlers.size());
    for (const auto& entry : handlers) {
        ids.push_back(entry.first);
    }
    for (const gulong id : ids) {
        const auto found = handlers.find(id);
        if (found != handlers.end()) {
            const auto call = found->second;
            call(args...);
        }
    }
}

// The hints of an explained member, translated, one a line.
template <typename Explanation, typename Translate>
std::string joinedHints(const Explanation& explanation, const Translate& translate) {
    std::string text;
    for (const std::string& each : actionGroup::ActionStates<ActionElement>::hintsOf(explanation, translate)) {
        text += (text.empty() ? "" : "\n") + each;
    }
    return text;
}

// A label as a person reads it: "_Edit" is "Edit", "__" an underscore.
std::string withoutMnemonic(const std::string& label) {
    std::string out;
    for (std::size_t at = 0; at < label.size(); ++at) {
        if (label[at] == '_' && at + 1 < label.size()) {
            ++at;
        }
        out += label[at];
    }
    return out;
}

// True when a menu's or a widget's action name ("win.mode") names the map's action "mode".
bool namesAction(const std::string& action, const std::string& actionName) {
    const std::size_t dot = action.find('.');
    return action == actionName ||
           (dot != std::string::npos && action.compare(dot + 1, std::string::npos, actionName) == 0);
}

void labelMenu(ActionStates& states, GMenuModel* menu, int& labelled) {
    for (int item = 0; item < g_menu_model_get_n_items(menu); ++item) {
        GVariant* const target = g_menu_model_get_item_attribute_value(menu, item, G_MENU_ATTRIBUTE_TARGET, nullptr);
        GVariant* const action =
            g_menu_model_get_item_attribute_value(menu, item, G_MENU_ATTRIBUTE_ACTION, G_VARIANT_TYPE_STRING);
        GVariant* const label =
            g_menu_model_get_item_attribute_value(menu, item, G_MENU_ATTRIBUTE_LABEL, G_VARIANT_TYPE_STRING);
        if (target != nullptr && action != nullptr && label != nullptr &&
            g_variant_is_of_type(target, G_VARIANT_TYPE_STRING) != FALSE &&
            states.labelState(g_variant_get_string(action, nullptr), g_variant_get_string(target, nullptr),
                              g_variant_get_string(label, nullptr))) {
            ++labelled;
        }
        for (GVariant* const value : {target, action, label}) {
            if (value != nullptr) {
                g_variant_unref(value);
            }
        }
        GMenuLinkIter* const links = g_menu_model_iterate_item_links(menu, item);
        GMenuModel* linked = nullptr;
        while (g_menu_link_iter_get_next(links, nullptr, &linked) != FALSE) {
            labelMenu(states, linked, labelled);
            g_object_unref(linked);
        }
        g_object_unref(links);
    }
}

}  // namespace

ActionStates::ActionStates(ActionCollection& collection)
    : held(collection), layered(collection.members(), &ActionElement::setEnabled) {}

ActionStates::~ActionStates() = default;

bool ActionStates::addLayer(const std::string& layer, const std::string& location,
                            const actionGroup::DiagnosticSink& sink) {
    // As ActionCollection's location form: a file that cannot be opened reads as an empty stream,
    // which the reader reports as unreadable under the same location.
    const ObjectRef<GInputStream> stream = openLocation(location);
    return addRead(layer, stream.get(), location, Source{location, sink});
}

bool ActionStates::addLayer(const std::string& layer, GInputStream* stream, const std::string& name,
                            const actionGroup::DiagnosticSink& sink) {
    return addRead(layer, stream, name, Source{std::string(), sink});
}

bool ActionStates::addRead(const std::string& layer, GInputStream* stream, const std::string& name, Source source) {
    if (!layered.addLayer(layer)) {
        return false;
    }
    const actionGroup::DiagnosticSink sink = source.sink;
    sources[layer] = std::move(source);
    const bool clean = read(layer, stream, name, sink);
    watchPaths();
    layered.update();
    announceUpdate();
    return clean;
}

bool ActionStates::removeLayer(const std::string& layer) {
    if (!hasLayer(layer)) {
        return false;
    }
    // Gone from this object before the update, so that a handler it runs sees it gone.
    bindings.erase(layer);
    programStates.erase(layer);
    shownStates.erase(layer);
    sources.erase(layer);
    watchPaths();
    layered.removeLayer(layer);
    announceUpdate();
    return true;
}

ActionStates::ReloadResult ActionStates::tryReload(const std::string& layer) {
    const auto found = sources.find(layer);
    if (found == sources.end() || found->second.location.empty()) {
        return ReloadResult::Refused;
    }
    // Copies: the sink is the program's, and a handler told below may remove the layer.
    const std::string location = found->second.location;
    const actionGroup::DiagnosticSink sink = found->second.sink;
    const ObjectRef<GInputStream> stream = openLocation(location);
    bool replaced = false;
    const bool clean =
        readStream(stream.get(), sink, [&](std::istream& input, const actionGroup::DiagnosticSink& counting) {
            replaced = layered.replaceActionFile(layer, input, location, counting);
        });
    const ReloadResult result =
        !replaced ? ReloadResult::Kept : (clean ? ReloadResult::Replaced : ReloadResult::ReplacedWithDiagnostics);
    if (replaced) {
        declareLayerStates(layer);
        layered.update();
        announceUpdate();
    } else {
        const std::string message =
            location + "#Reload failed: the relations of layer \"" + layer + "\" stay as they were";
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): GLib's structured log takes its fields so
        g_log_structured(kLogDomain, G_LOG_LEVEL_WARNING, "CODE_FILE", location.c_str(), "MESSAGE", "%s",
                         message.c_str());
    }
    callEach(reloadHandlers, layer, result == ReloadResult::Replaced, result);
    return result;
}

gulong ActionStates::connectReloaded(ReloadHandler handler) {
    reloadHandlers.emplace(++lastHandlerId, std::move(handler));
    return lastHandlerId;
}

void ActionStates::setWatching(bool on) {
    if (on == isWatching()) {
        return;
    }
    if (!on) {
        watch.reset();
        return;
    }
    const auto paused = [](const std::string& path, const std::string& warning) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): GLib's structured log takes its fields so
        g_log_structured(kLogDomain, G_LOG_LEVEL_WARNING, "CODE_FILE", path.c_str(), "MESSAGE", "%s", warning.c_str());
    };
    watch =
        std::make_unique<FileWatch>([this](const std::vector<std::string>& paths) { reloadChanged(paths); }, paused);
    watchPaths();
}

void ActionStates::watchPaths() {
    if (watch == nullptr) {
        return;
    }
    std::vector<std::string> paths;
    for (const std::string& layer : layered.layerNames()) {
        const auto found = sources.find(layer);
        if (found != sources.end()) {
            paths.push_back(FileWatch::localPath(found->second.location));
        }
    }
    watch->setPaths(paths);
}

void ActionStates::reloadChanged(const std::vector<std::string>& paths) {
    for (const std::string& layer : layered.layerNames()) {
        const auto found = sources.find(layer);
        if (found != sources.end() &&
            std::find(paths.begin(), paths.end(), FileWatch::localPath(found->second.location)) != paths.end()) {
            tryReload(layer);
        }
    }
}

std::string ActionStates::explain(const std::string& name) const {
    if (!holds(name)) {
        return name + ": no such member";
    }
    const Layers::Explanation explanation = layered.explain(name);
    if (!explanation.grouped) {
        return name + ": in no group";
    }
    // The layers' lines as the library writes them; its own first line says "on" or "off",
    // which the property's word replaces.
    std::string text = explanation.text();
    text = name + (explanation.on ? ": enabled" : ": disabled") + text.substr(text.find('\n'));
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

bool ActionStates::bind(const std::string& layer, GActionMap* map, const std::string& actionName) {
    auto made = std::make_unique<Binding>();
    if (!hasLayer(layer) || map == nullptr || !G_IS_ACTION_GROUP(map) ||
        !actionNamed(map, actionName, made->actionName)) {
        return false;
    }
    std::string state;
    if (!made->shownBy(G_ACTION_GROUP(map), state)) {
        return false;
    }
    std::map<std::string, std::string>& shown = shownStates[layer];
    for (const std::string& target : hintedTargets(G_ACTION_GROUP(map), made->actionName)) {
        shown.emplace(target, std::string());
    }
    return attach(layer, map, std::move(made), state);
}

bool ActionStates::bind(const std::string& layer, GActionMap* map, const std::string& actionName,
                        const std::string& offState, const std::string& onState) {
    auto made = std::make_unique<Binding>();
    made->boolean = true;
    made->offState = offState;
    made->onState = onState;
    if (!hasLayer(layer) || offState == onState || !holds(offState) || !holds(onState) || map == nullptr ||
        !G_IS_ACTION_GROUP(map) || !actionNamed(map, actionName, made->actionName)) {
        return false;
    }
    std::string state;
    if (!made->shownBy(G_ACTION_GROUP(map), state)) {
        return false;
    }
    std::map<std::string, std::string>& shown = shownStates[layer];
    shown.emplace(offState, std::string());
    shown.emplace(onState, std::string());
    return attach(layer, map, std::move(made), state);
}

bool ActionStates::attach(const std::string& layer, GActionMap* map, std::unique_ptr<Binding> made,
                          const std::string& state) {
    made->owner = this;
    made->layer = layer;
    g_weak_ref_init(&made->mapRef, map);
    const std::string signal = "action-state-changed::" + made->actionName;
    made->handler = g_signal_connect(map, signal.c_str(), G_CALLBACK(&Binding::stateChanged), made.get());
    bindings[layer] = std::move(made);
    declareLayerStates(layer);
    followAction(layer, state);
    return true;
}

// The map's name of the action `given` names: itself when the map holds an action so named, else
// "win.mode" is "mode" where "win" is a prefix of the map. False, with a warning, for a prefix that
// names no group of the map.
bool ActionStates::actionNamed(GActionMap* map, const std::string& given, std::string& name) const {
    const std::size_t dot = given.find('.');
    if (dot == std::string::npos || g_action_group_has_action(G_ACTION_GROUP(map), given.c_str()) != FALSE) {
        name = given;
        return true;
    }
    const std::string prefix = given.substr(0, dot);
    if (!held.isPrefixOf(prefix, map)) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): GLib's structured log takes its fields so
        g_log_structured(kLogDomain, G_LOG_LEVEL_WARNING, "MESSAGE",
                         R"(No layer bound to the action "%s": the prefix "%s" names no action group of the map)",
                         given.c_str(), prefix.c_str());
        return false;
    }
    name = given.substr(dot + 1);
    return true;
}

bool ActionStates::unbind(const std::string& layer) {
    if (bindings.erase(layer) == 0) {
        return false;
    }
    shownStates.erase(layer);
    declareLayerStates(layer);
    return true;
}

bool ActionStates::setStates(const std::string& layer, const std::vector<std::string>& names) {
    std::vector<std::string> wanted;
    for (const std::string& name : names) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end()) {
            wanted.push_back(name);
        }
    }
    if (!hasLayer(layer)) {
        return false;
    }
    if (wanted == layered.active(layer)) {
        return true;
    }
    return showOnBoundAction(layer, wanted) && applyStates(layer, wanted);
}

bool ActionStates::addState(const std::string& layer, const std::string& name) {
    std::vector<std::string> now = states(layer);
    now.push_back(name);
    return setStates(layer, now);
}

void ActionStates::update() {
    layered.update();
    announceUpdate();
}

bool ActionStates::read(const std::string& layer, GInputStream* stream, const std::string& name,
                        const actionGroup::DiagnosticSink& sink) {
    return readStream(stream, sink, [&](std::istream& input, const actionGroup::DiagnosticSink& counting) {
        layered.applyActionFile(layer, input, name, counting);
    });
}

std::string ActionStates::hint(const std::string& name) const {
    return joinedHints(layered.explain(name), translator());
}

void ActionStates::setTextDomain(const std::string& domain) {
    hintDomain = domain;
    refreshHints();
}

gulong ActionStates::connectHintChanged(HintHandler handler) {
    if (!hintsKnown) {
        toldHints = currentHints();
        hintsKnown = true;
    }
    hintHandlers.emplace(++lastHandlerId, std::move(handler));
    return lastHandlerId;
}

bool ActionStates::disconnect(gulong id) {
    const bool found = hintHandlers.erase(id) + statesHandlers.erase(id) + updateHandlers.erase(id) != 0;
    if (hintHandlers.empty()) {
        hintsKnown = false;
    }
    return found;
}

bool ActionStates::declareStates(const std::string& layer, const std::map<std::string, std::string>& labels) {
    if (!hasLayer(layer)) {
        return false;
    }
    programStates[layer] = labels;
    declareLayerStates(layer);
    return true;
}

bool ActionStates::labelState(const std::string& action, const std::string& target, const std::string& label) {
    std::vector<std::string> bound;
    for (const auto& [layer, binding] : bindings) {
        if (namesAction(action, binding->actionName)) {
            shownStates[layer][target] = withoutMnemonic(label);
            bound.push_back(layer);
        }
    }
    // Declared after the loop: a hint's handler, told of the change, may bind again.
    for (const std::string& layer : bound) {
        declareLayerStates(layer);
    }
    return !bound.empty();
}

int ActionStates::labelStates(GMenuModel* menu) {
    int labelled = 0;
    if (menu != nullptr) {
        labelMenu(*this, menu, labelled);
    }
    return labelled;
}

void ActionStates::announceUpdate() {
    refreshHints();
    if (updated) {
        updated();
    }
    callEach(updateHandlers);
}

bool ActionStates::applyStates(const std::string& layer, const std::vector<std::string>& wanted) {
    if (!layered.setActive(layer, wanted)) {
        return false;
    }
    const std::vector<std::string> now = layered.active(layer);
    if (statesChanged) {
        statesChanged(layer, now);
    }
    callEach(statesHandlers, layer, now);
    announceUpdate();
    return true;
}

gulong ActionStates::connectStatesChanged(StatesHandler handler) {
    statesHandlers.emplace(++lastHandlerId, std::move(handler));
    return lastHandlerId;
}

gulong ActionStates::connectUpdated(std::function<void()> handler) {
    updateHandlers.emplace(++lastHandlerId, std::move(handler));
    return lastHandlerId;
}

void ActionStates::followAction(const std::string& layer, const std::string& state) {
    if (syncing) {
        return;
    }
    syncing = true;
    const bool followed =
        setStates(layer, state.empty() ? std::vector<std::string>() : std::vector<std::string>{state});
    syncing = false;
    if (!followed && hasLayer(layer)) {
        // A target that names no member: the action goes back to what the layer holds.
        warnOf(layer, "does not follow its action to \"" + state + "\", which names no member");
        setBoundState(layer);
    }
}

bool ActionStates::showOnBoundAction(const std::string& layer, const std::vector<std::string>& wanted) {
    const auto found = bindings.find(layer);
    if (found == bindings.end() || syncing) {
        return true;
    }
    const ObjectRef<GActionMap> map = lockMap(found->second->mapRef);
    const Binding& binding = *found->second;
    const std::string name = binding.actionName;
    std::string present;
    if (map == nullptr || !binding.shownBy(G_ACTION_GROUP(map.get()), present)) {
        return true;  // the action is gone, or its state is of another type: the layer goes on alone
    }
    GActionGroup* const group = G_ACTION_GROUP(map.get());
    if (binding.boolean &&
        (wanted.size() != 1 || (wanted.front() != binding.offState && wanted.front() != binding.onState))) {
        warnOf(layer, "is bound to the boolean action \"" + name + "\", which shows \"" + binding.offState +
                          "\" or \"" + binding.onState + "\"");
        return false;
    }
    if (wanted.size() > 1) {
        warnOf(layer, "is bound to the action \"" + name +
                          "\", which shows one state: " + std::to_string(wanted.size()) + " were given");
        return false;
    }
    if (std::any_of(wanted.begin(), wanted.end(), [this](const std::string& state) { return !holds(state); })) {
        return false;
    }
    const std::string state = wanted.empty() ? std::string() : wanted.front();
    const std::vector<std::string> targets = hintedTargets(group, name);
    if (!state.empty() && !targets.empty() && std::find(targets.begin(), targets.end(), state) == targets.end()) {
        warnOf(layer, "is not set to \"" + state + "\": its action \"" + name + "\" does not list it");
        return false;
    }
    if (state != present) {
        GVariant* const value = g_variant_ref_sink(binding.valueOf(state));
        syncing = true;
        g_action_group_change_action_state(group, name.c_str(), value);
        syncing = false;
        g_variant_unref(value);
        // The binding may be gone: a handler of the action's change may have bound or removed the layer.
        const auto still = bindings.find(layer);
        if (still == bindings.end() || !still->second->shownBy(group, present)) {
            return true;
        }
    }
    if (present == state) {
        return true;
    }
    // The action refused the state or took another: the layer shows what the action shows.
    warnOf(layer, "is not set to \"" + state + "\": its action \"" + name + "\" holds \"" + present + "\"");
    const std::vector<std::string> shown =
        present.empty() ? std::vector<std::string>() : std::vector<std::string>{present};
    if (shown != layered.active(layer)) {
        applyStates(layer, shown);  // nothing is told when the layer holds the action's state already
    }
    return false;
}

void ActionStates::warnOf(const std::string& layer, const std::string& what) {
    const std::string message = "Layer \"" + layer + "\" " + what;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): GLib's structured log takes its fields so
    g_log_structured(kLogDomain, G_LOG_LEVEL_WARNING, "MESSAGE", "%s", message.c_str());
}

void ActionStates::setBoundState(const std::string& layer) {
    const auto found = bindings.find(layer);
    if (found == bindings.end() || syncing) {
        return;
    }
    const ObjectRef<GActionMap> map = lockMap(found->second->mapRef);
    if (map == nullptr) {
        return;
    }
    GActionGroup* const group = G_ACTION_GROUP(map.get());
    const Binding& binding = *found->second;
    const std::string name = binding.actionName;
    std::string present;
    if (!binding.shownBy(group, present)) {
        return;  // the action is gone from the map, or its state is no longer of its type
    }
    const std::vector<std::string> now = layered.active(layer);
    const std::string state = now.size() == 1 ? now.front() : std::string();
    if (state == present || (binding.boolean && state != binding.offState && state != binding.onState)) {
        return;
    }
    GVariant* const value = g_variant_ref_sink(binding.valueOf(state));
    syncing = true;
    g_action_group_change_action_state(group, name.c_str(), value);
    syncing = false;
    g_variant_unref(value);
}

void ActionStates::declareLayerStates(const std::string& layer) {
    // The program's labels first, then those the files give (the library joins both); a label
    // that a menu or a button shows is for the states that neither labels.
    std::map<std::string, std::string> declared = programStates[layer];
    layered.declareStates(layer, declared);
    const std::map<std::string, std::string> labelled = layered.stateLabels(layer);
    for (const auto& [state, label] : shownStates[layer]) {
        const auto known = labelled.find(state);
        std::string& kept = declared[state];
        if (kept.empty() && (known == labelled.end() || known->second.empty())) {
            kept = label;
        }
    }
    layered.declareStates(layer, declared);
    refreshHints();
}

std::map<std::string, std::string> ActionStates::currentHints() const {
    std::map<std::string, std::string> now;
    const Layers::Translate translate = translator();
    for (const Layers::Explanation& explanation : layered.explainAll()) {
        // A tag has no widget to show a hint: only actions are told.
        const ActionElement* const element = held.element(explanation.name);
        std::string text =
            element != nullptr && !element->isTag() ? joinedHints(explanation, translate) : std::string();
        if (!text.empty()) {
            now.emplace(explanation.name, std::move(text));
        }
    }
    return now;
}

void ActionStates::refreshHints() {
    const unsigned long made = ++hintsMade;
    if (hintHandlers.empty()) {
        hintsKnown = false;
        return;
    }
    const std::map<std::string, std::string> now = currentHints();
    std::set<std::string> names;
    for (const auto& entry : toldHints) {
        names.insert(entry.first);
    }
    for (const auto& entry : now) {
        names.insert(entry.first);
    }
    for (const std::string& name : names) {
        const auto before = toldHints.find(name);
        const auto after = now.find(name);
        const std::string text = after != now.end() ? after->second : std::string();
        if ((before != toldHints.end() ? before->second : std::string()) == text) {
            continue;
        }
        if (text.empty()) {
            toldHints.erase(name);
        } else {
            toldHints[name] = text;
        }
        std::vector<gulong> ids;
        ids.reserve(hintHandlers.size());
        for (const auto& entry : hintHandlers) {
            ids.push_back(entry.first);
        }
        for (const gulong id : ids) {
            // A handler that changed the states had the hints made again and every change since
            // the last told told by that call: what is left here is no longer true.
            if (made != hintsMade) {
                return;
            }
            const auto handler = hintHandlers.find(id);
            if (handler != hintHandlers.end()) {
                const HintHandler call = handler->second;  // its own copy: it may disconnect itself
                call(name, text);
            }
        }
    }
}

ActionStates::Layers::Translate ActionStates::translator() const {
    const std::string domain = hintDomain;
    return [domain](const std::string& id) -> std::string {
        if (id.empty()) {
            return id;  // the empty message id is the catalogue's header
        }
        return g_dgettext(domain.empty() ? nullptr : domain.c_str(), id.c_str());
    };
}

}  // namespace quorvel::gtk
