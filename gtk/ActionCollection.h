// ActionCollection: the actions of GActionMaps under their prefixes, and tags, as one collection with groups.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

#include "actionGroup/Diagnostic.h"
#include "actionGroup/MemberCollection.h"
#include "gtk/ActionElement.h"

namespace quorvel::gtk {

/// The GLib log domain of the adapter's diagnostics.
inline constexpr const char* kLogDomain = "quorvel";

/// The default sink of applyActionFile: every diagnostic (malformed lines, unreadable files, read
/// errors, and statements naming no member or an empty name) as a warning through
/// g_log_structured in the domain "quorvel", with the diagnostic's text as MESSAGE, its source as
/// CODE_FILE and its line as CODE_LINE.
actionGroup::DiagnosticSink logSink();

/// A MemberCollection of ActionElements that owns the elements and hands their members to the
/// collection and its group manager. The actions and maps stay GLib's: an element whose map or
/// action is gone stays a member by its name, and switching it does nothing.
class ActionCollection {
public:
    /// The underlying collection of members.
    using Collection = actionGroup::MemberCollection<ActionElement>;

    /// An empty collection whose elements keep their actions (ActionLookup::Kept).
    ActionCollection() = default;

    /// An empty collection whose elements find their actions as `lookup` says.
    explicit ActionCollection(ActionLookup lookup) : finding(lookup) {}
    ~ActionCollection() = default;

    // The members point at the elements owned here, so the collection is neither copied nor moved.
    ActionCollection(const ActionCollection&) = delete;
    ActionCollection& operator=(const ActionCollection&) = delete;
    ActionCollection(ActionCollection&&) = delete;
    ActionCollection& operator=(ActionCollection&&) = delete;

    /// Adds the action `name` of `map` as the member "prefix.name" ("win.cut", as GtkBuilder and
    /// action-name spell it), or "name" for an empty prefix. False, adding nothing, for a null map,
    /// an action the map does not hold and a member name already present (a warning in the
    /// "quorvel" domain when that name is another action's).
    bool addAction(GActionMap* map, const std::string& name, const std::string& prefix);

    /// Adds every action the map lists as a GActionGroup (a GSimpleActionGroup, a registered
    /// GApplication, a GtkApplicationWindow), as addAction does, in the order listed; returns
    /// how many were added. A map that is no GActionGroup adds none.
    int addActions(GActionMap* map, const std::string& prefix);

    /// Adds a tag, a member without action; false, adding nothing, for an empty or present name.
    bool addTag(const std::string& name);

    /// True when a member has that name.
    bool contains(const std::string& name) const { return collection.contains(name); }

    /// The element of that name, or null; never throws.
    ActionElement* element(const std::string& name);

    /// True when `prefix` names `map` as GTK programs name actions ("win.mode"): "win" for a
    /// GtkApplicationWindow, "app" for a GApplication, and any prefix under which this collection
    /// holds one of the map's actions (a group inserted on a widget as "doc"). False for an empty
    /// prefix and a null map.
    bool isPrefixOf(const std::string& prefix, GActionMap* map) const;

    /// Applies the relations of the action file at `location` whose two names are members: a path
    /// or a URI (resource:///..., file:///...), opened as one GFile; a location that starts with a
    /// scheme ("name:") is a URI, so a file so named is given as "./name:...". Diagnostics go to
    /// logSink(). True when none was reported.
    bool applyActionFile(const std::string& location) { return applyActionFile(location, logSink()); }

    /// As applyActionFile(location), the diagnostics going to `sink`; true when the sink was given none.
    bool applyActionFile(const std::string& location, const actionGroup::DiagnosticSink& sink);

    /// Applies the relations read from `stream` (not owned; read with blocking reads until it
    /// ends) as the location form does, `name` standing in the diagnostics. A read that fails is
    /// reported as a read error; a null stream reads as an empty, unreadable file. True when the
    /// sink was given no diagnostic.
    bool applyActionFile(GInputStream* stream, const std::string& name,
                         const actionGroup::DiagnosticSink& sink = logSink());

    /// Enables every element that shares a group with the member of that name and disables every
    /// other grouped element, whatever the order of the groups; elements in no group keep their
    /// state. False, changing nothing, when there is no member of that name.
    bool activate(const std::string& name) { return collection.activateRelated(name); }

    /// The collection itself: relations, groups, printing and logging.
    Collection& members() { return collection; }

private:
    ActionLookup finding = ActionLookup::Kept;
    std::vector<std::unique_ptr<ActionElement>> elements;
    Collection collection;  // after `elements`, so that it is destroyed first
};

}  // namespace quorvel::gtk
