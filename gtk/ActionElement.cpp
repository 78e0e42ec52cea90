// ActionElement: a GAction found by name in its GActionMap, kept while the map holds it, or a tag, as the
// element of quorvel's members.
#include "gtk/ActionElement.h"

#include <map>
#include <mutex>
#include <utility>

#include "actionGroup/Member.h"
#include "actionGroup/OwnedElements.h"
#include "gtk/GioSupport.h"

namespace quorvel::gtk {

// The elements of one map, told when the map adds, removes or replaces an action of their name (a
// GActionGroup's action-added and action-removed, which add_action emits both of for a replaced
// one) and when the map is disposed, so that each keeps its action only while the map holds it.
// One per map, on the map's qdata, shared by the elements of every collection over it.
class ActionElement::MapTracker {
public:
    // The map's tracker, made when it has none.
    static std::shared_ptr<MapTracker> of(GActionMap* map) {
        if (auto* const present = static_cast<std::weak_ptr<MapTracker>*>(g_object_get_qdata(G_OBJECT(map), quark()))) {
            if (std::shared_ptr<MapTracker> alive = present->lock()) {
                return alive;
            }
        }
        auto made = std::make_shared<MapTracker>(map);
        made->self = made;
        g_object_set_qdata(G_OBJECT(map), quark(), &made->self);
        return made;
    }

    explicit MapTracker(GActionMap* tracked)
        : map(tracked),
          added(g_signal_connect(tracked, "action-added", G_CALLBACK(&MapTracker::changed), this)),
          removed(g_signal_connect(tracked, "action-removed", G_CALLBACK(&MapTracker::changed), this)) {
        g_object_weak_ref(G_OBJECT(map), &MapTracker::disposed, this);
    }

    ~MapTracker() {
        if (map != nullptr) {
            g_signal_handler_disconnect(map, added);
            g_signal_handler_disconnect(map, removed);
            g_object_weak_unref(G_OBJECT(map), &MapTracker::disposed, this);
            g_object_set_qdata(G_OBJECT(map), quark(), nullptr);
        }
    }

    MapTracker(const MapTracker&) = delete;
    MapTracker& operator=(const MapTracker&) = delete;
    MapTracker(MapTracker&&) = delete;
    MapTracker& operator=(MapTracker&&) = delete;

    void enter(const std::string& name, ActionElement* element) { elements.emplace(name, element); }

    void leave(const std::string& name, ActionElement* element) {
        const auto [first, last] = elements.equal_range(name);
        for (auto each = first; each != last; ++each) {
            if (each->second == element) {
                elements.erase(each);
                return;
            }
        }
    }

private:
    static GQuark quark() { return g_quark_from_static_string("quorvel-gtk-map-tracker"); }

    static void changed(GActionGroup* /*group*/, const gchar* name, gpointer data) {
        const auto [first, last] = static_cast<MapTracker*>(data)->elements.equal_range(name);
        for (auto each = first; each != last; ++each) {
            each->second->forget();
        }
    }

    static void disposed(gpointer data, GObject* /*map*/) {
        auto* const self = static_cast<MapTracker*>(data);
        self->map = nullptr;
        for (const auto& entry : self->elements) {
            entry.second->forget();
        }
    }

    GActionMap* map;
    gulong added;
    gulong removed;
    std::weak_ptr<MapTracker> self;  // what the map's qdata points at
    std::multimap<std::string, ActionElement*> elements;
};

ActionElement::ActionElement(GActionMap* map, std::string actionName, std::string name, ActionLookup lookup)
    : unprefixed(std::move(actionName)), elementName(std::move(name)) {
    g_weak_ref_init(&mapRef, map);
    if (GAction* const present = action()) {
        enabled = g_action_get_enabled(present) != FALSE;
    }
    // Only a GActionGroup tells of its actions' changes; any other map is asked at each switch.
    if (lookup == ActionLookup::Kept && map != nullptr && G_IS_ACTION_GROUP(map)) {
        tracker = MapTracker::of(map);
        tracker->enter(unprefixed, this);
    }
    registerMethods();
}

ActionElement::ActionElement(std::string name) : tag(true), elementName(std::move(name)) {
    g_weak_ref_init(&mapRef, nullptr);
    registerMethods();
}

ActionElement::~ActionElement() {
    if (tracker != nullptr) {
        tracker->leave(unprefixed, this);
    }
    forget();
    g_weak_ref_clear(&mapRef);
}

void ActionElement::setEnabled(bool on) {
    enabled = on;
    if (GSimpleAction* const present = switched()) {
        g_simple_action_set_enabled(present, on ? TRUE : FALSE);
    }
}

GSimpleAction* ActionElement::switched() const {
    if (tracker == nullptr) {
        GAction* const present = action();
        return present != nullptr && G_IS_SIMPLE_ACTION(present) ? G_SIMPLE_ACTION(present) : nullptr;
    }
    // Once the map is disposed, its weak reference is cleared first: the action found is none.
    if (!resolved) {
        GAction* const present = action();
        // A reference of its own: the element never switches a freed action, whatever the map's
        // disposal does before it tells.
        kept = present != nullptr && G_IS_SIMPLE_ACTION(present) ? G_SIMPLE_ACTION(g_object_ref(present)) : nullptr;
        resolved = true;
    }
    return kept;
}

void ActionElement::forget() {
    resolved = false;
    if (GSimpleAction* const was = std::exchange(kept, nullptr)) {
        g_object_unref(was);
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

bool ActionElement::belongsTo(GActionMap* map) const { return !tag && map != nullptr && lockMap(mapRef).get() == map; }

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
