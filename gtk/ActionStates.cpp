// ActionStates: layers of states over an ActionCollection, a layer bound to a stateful GAction of modes.
#include "gtk/ActionStates.h"

#include <algorithm>
#include <istream>
#include <utility>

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

    static void stateChanged(GActionGroup* /*group*/, const gchar* /*name*/, GVariant* value, gpointer data) {
        auto* const self = static_cast<Binding*>(data);
        self->owner->followAction(self->layer, g_variant_get_string(value, nullptr));
    }
};

namespace {

// The string state of the group's action `name`; false when it has none.
bool stringState(GActionGroup* group, const std::string& name, std::string& state) {
    GVariant* const value = g_action_group_get_action_state(group, name.c_str());
    if (value == nullptr) {
        return false;
    }
    const bool isString = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) != FALSE;
    if (isString) {
        state = g_variant_get_string(value, nullptr);
    }
    g_variant_unref(value);
    return isString;
}

}  // namespace

ActionStates::ActionStates(ActionCollection& collection) : layered(collection.members(), &ActionElement::setEnabled) {}

ActionStates::~ActionStates() = default;

bool ActionStates::addLayer(const std::string& layer, const std::string& location,
                            const actionGroup::DiagnosticSink& sink) {
    // As ActionCollection's location form: a file that cannot be opened reads as an empty stream,
    // which the reader reports as unreadable under the same location.
    const ObjectRef<GInputStream> stream = openLocation(location);
    return addLayer(layer, stream.get(), location, sink);
}

bool ActionStates::addLayer(const std::string& layer, GInputStream* stream, const std::string& name,
                            const actionGroup::DiagnosticSink& sink) {
    if (!layered.addLayer(layer)) {
        return false;
    }
    const bool clean = read(layer, stream, name, sink);
    layered.update();
    announceUpdate();
    return clean;
}

std::string ActionStates::explain(const std::string& name) const {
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
    std::string state;
    if (!hasLayer(layer) || map == nullptr || !G_IS_ACTION_GROUP(map) ||
        !stringState(G_ACTION_GROUP(map), actionName, state)) {
        return false;
    }
    auto made = std::make_unique<Binding>();
    made->owner = this;
    made->layer = layer;
    made->actionName = actionName;
    g_weak_ref_init(&made->mapRef, map);
    const std::string signal = "action-state-changed::" + actionName;
    made->handler = g_signal_connect(map, signal.c_str(), G_CALLBACK(&Binding::stateChanged), made.get());
    bindings[layer] = std::move(made);
    followAction(layer, state);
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
    if (!layered.setActive(layer, wanted)) {
        return false;
    }
    setBoundState(layer);
    if (statesChanged) {
        statesChanged(layer, layered.active(layer));
    }
    announceUpdate();
    return true;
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

void ActionStates::announceUpdate() {
    if (updated) {
        updated();
    }
}

void ActionStates::followAction(const std::string& layer, const std::string& state) {
    if (syncing) {
        return;
    }
    syncing = true;
    // A state that names no member leaves the layer as it is.
    setStates(layer, state.empty() ? std::vector<std::string>() : std::vector<std::string>{state});
    syncing = false;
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
    const std::string& name = found->second->actionName;
    std::string present;
    if (!stringState(group, name, present)) {
        return;  // the action is gone from the map, or its state is no longer a string
    }
    const std::vector<std::string> now = layered.active(layer);
    const std::string state = now.size() == 1 ? now.front() : std::string();
    if (state == present) {
        return;
    }
    GVariant* const value = g_variant_ref_sink(g_variant_new_string(state.c_str()));
    syncing = true;
    g_action_group_change_action_state(group, name.c_str(), value);
    syncing = false;
    g_variant_unref(value);
}

}  // namespace quorvel::gtk
