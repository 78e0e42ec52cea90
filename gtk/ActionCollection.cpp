// ActionCollection: the actions of GActionMaps under their prefixes, and tags, as one collection with groups.
#include "gtk/ActionCollection.h"

#include <algorithm>
#include <istream>
#include <string>
#include <utility>

#include "actionGroup/OwnedElements.h"
#include "gtk/GioSupport.h"

namespace quorvel::gtk {

actionGroup::DiagnosticSink logSink() {
    return actionGroup::DiagnosticSink(
        [](const actionGroup::Diagnostic& diagnostic) {
            const std::string line = std::to_string(diagnostic.line);
            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): GLib's structured log takes its fields so
            g_log_structured(kLogDomain, G_LOG_LEVEL_WARNING, "CODE_FILE", diagnostic.source.c_str(), "CODE_LINE",
                             line.c_str(), "MESSAGE", "%s", diagnostic.text().c_str());
        },
        actionGroup::SkippedKinds::Reported);
}

bool ActionCollection::addAction(GActionMap* map, const std::string& name, const std::string& prefix) {
    if (map == nullptr || name.empty() || g_action_map_lookup_action(map, name.c_str()) == nullptr) {
        return false;
    }
    const std::string memberName = prefix.empty() ? name : prefix + "." + name;
    if (const ActionElement* const present = element(memberName)) {
        // Adding the same action again is harmless; a second action under a taken name would
        // stay outside every group, enabled in every mode, so it is told.
        if (present->action() != g_action_map_lookup_action(map, name.c_str())) {
            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): GLib's structured log takes its fields so
            g_log_structured(kLogDomain, G_LOG_LEVEL_WARNING, "MESSAGE",
                             "Action not added: the name \"%s\" is a member already", memberName.c_str());
        }
        return false;
    }
    return actionGroup::addOwnedElement(collection, elements,
                                        std::make_unique<ActionElement>(map, name, memberName, finding));
}

int ActionCollection::addActions(GActionMap* map, const std::string& prefix) {
    if (map == nullptr || !G_IS_ACTION_GROUP(map)) {
        return 0;
    }
    gchar** const names = g_action_group_list_actions(G_ACTION_GROUP(map));
    int added = 0;
    for (gchar** name = names; name != nullptr && *name != nullptr; ++name) {
        if (addAction(map, *name, prefix)) {
            ++added;
        }
    }
    g_strfreev(names);
    return added;
}

bool ActionCollection::addTag(const std::string& name) {
    return !name.empty() && actionGroup::addOwnedElement(collection, elements, std::make_unique<ActionElement>(name));
}

ActionElement* ActionCollection::element(const std::string& name) {
    const actionGroup::Member<ActionElement>* const member = collection.tryFind(name);
    return member != nullptr ? member->get() : nullptr;
}

bool ActionCollection::isPrefixOf(const std::string& prefix, GActionMap* map) const {
    if (prefix.empty() || map == nullptr) {
        return false;
    }
    // GTK's own prefixes, known by type name: the adapter does not link GTK.
    const GType window = g_type_from_name("GtkApplicationWindow");
    if ((prefix == "win" && window != 0 && g_type_is_a(G_OBJECT_TYPE(map), window) != FALSE) ||
        (prefix == "app" && G_IS_APPLICATION(map))) {
        return true;
    }
    return std::any_of(elements.begin(), elements.end(), [&prefix, map](const std::unique_ptr<ActionElement>& each) {
        return each->name() == prefix + "." + each->actionName() && each->belongsTo(map);
    });
}

bool ActionCollection::applyActionFile(const std::string& location, const actionGroup::DiagnosticSink& sink) {
    // A file that cannot be opened reads as an empty stream, which the reader reports as an
    // unreadable file under the same location.
    const ObjectRef<GInputStream> stream = openLocation(location);
    return applyActionFile(stream.get(), location, sink);
}

bool ActionCollection::applyActionFile(GInputStream* stream, const std::string& name,
                                       const actionGroup::DiagnosticSink& sink) {
    return readStream(stream, sink, [this, &name](std::istream& input, const actionGroup::DiagnosticSink& counting) {
        collection.applyActionFile(input, name, counting);
    });
}

}  // namespace quorvel::gtk
