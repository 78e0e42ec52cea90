// WidgetHints: the hint of each action shown by the GTK 4 widgets that activate it, as tooltip and accessible
// description.
#include "gtk/WidgetHints.h"

#include <functional>

namespace quorvel::gtk {

namespace {

// The tooltip a widget had when first followed, kept on the widget itself (an empty text for none).
constexpr const char* kOwnTooltip = "quorvel-own-tooltip";

// Visits a parent before its children. The next sibling is read only after a child's visit, so
// `visit` must not remove or move widgets.
void eachWidget(GtkWidget* root, const std::function<void(GtkWidget*)>& visit) {
    visit(root);
    for (GtkWidget* child = gtk_widget_get_first_child(root); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
        eachWidget(child, visit);
    }
}

// Empty both for a widget that is not actionable and for one with no action name; widgets() drops
// either.
std::string actionOf(GtkWidget* widget) {
    const char* const name =
        GTK_IS_ACTIONABLE(widget) ? gtk_actionable_get_action_name(GTK_ACTIONABLE(widget)) : nullptr;
    return name != nullptr ? name : std::string();
}

}  // namespace

WidgetHints::WidgetHints(ActionStates& states, GtkWidget* root) : hinted(states) {
    g_weak_ref_init(&rootRef, root);
    // The tree is walked anew at each change, so no widget pointer is kept between signals.
    handler = hinted.connectHintChanged([this](const std::string& name, const std::string& hint) {
        for (GtkWidget* const widget : widgets()) {
            if (actionOf(widget) == name) {
                show(widget, hint);
            }
        }
    });
    refresh();
}

WidgetHints::~WidgetHints() {
    // The handler captures `this` and reads rootRef, so it goes before the weak reference is
    // cleared.
    hinted.disconnect(handler);
    g_weak_ref_clear(&rootRef);
}

void WidgetHints::refresh() {
    for (GtkWidget* const widget : widgets()) {
        const std::string action = actionOf(widget);
        // The cast holds because widgets() returns only widgets with a non-empty action name,
        // which actionOf() gives for actionables alone.
        GVariant* const target = gtk_actionable_get_action_target_value(GTK_ACTIONABLE(widget));
        const char* const label = GTK_IS_BUTTON(widget) ? gtk_button_get_label(GTK_BUTTON(widget)) : nullptr;
        // A button with target 'edit' and label "Edit mode" names the state "edit" so; a button
        // without a label text names none.
        if (target != nullptr && g_variant_is_of_type(target, G_VARIANT_TYPE_STRING) != FALSE && label != nullptr) {
            hinted.labelState(action, g_variant_get_string(target, nullptr), label);
        }
        show(widget, hinted.hint(action));
    }
}

std::vector<GtkWidget*> WidgetHints::widgets() const {
    std::vector<GtkWidget*> found;
    // A strong reference, which keeps the root alive during the walk and is dropped below; the
    // widgets returned are borrowed.
    GtkWidget* const root = GTK_WIDGET(g_weak_ref_get(&rootRef));
    if (root == nullptr) {
        return found;
    }
    eachWidget(root, [this, &found](GtkWidget* widget) {
        const std::string action = actionOf(widget);
        if (!action.empty() && hinted.holds(action)) {
            found.push_back(widget);
        }
    });
    g_object_unref(root);
    return found;
}

void WidgetHints::show(GtkWidget* widget, const std::string& hint) const {
    // Saved once, before the first hint overwrites it: with own tooltip "Cut", a later call would
    // otherwise save the hint as the widget's own. The empty text marks "saved, had none", as null
    // means not yet saved.
    if (g_object_get_data(G_OBJECT(widget), kOwnTooltip) == nullptr) {
        const char* const own = gtk_widget_get_tooltip_text(widget);
        g_object_set_data_full(G_OBJECT(widget), kOwnTooltip, g_strdup(own != nullptr ? own : ""), g_free);
    }
    const std::string own = static_cast<const char*>(g_object_get_data(G_OBJECT(widget), kOwnTooltip));
    const std::string& text = hint.empty() ? own : hint;
    gtk_widget_set_tooltip_text(widget, text.empty() ? nullptr : text.c_str());
    // Neither a hint nor an own tooltip: the description is removed, not set to an empty text.
    if (text.empty()) {
        gtk_accessible_reset_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION);
    } else {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): GTK's accessible properties are set so
        gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, text.c_str(), -1);
    }
}

}  // namespace quorvel::gtk
