// WidgetHints: the hint of each action shown by the GTK 4 widgets that activate it, as tooltip and accessible
// description.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "gtk/ActionStates.h"

namespace quorvel::gtk {

/// Keeps the tooltip and the accessible description (GTK_ACCESSIBLE_PROPERTY_DESCRIPTION) of
/// every GtkActionable under a widget whose action name is a member ("win.cut") equal to that
/// action's hint, from every change on: what a mouse user reads over a disabled button, a screen
/// reader reads too. Where the hint is empty (the action is enabled) the widget's own tooltip, as
/// it was when first followed, is back, and its description with it. A toggle button of a bound
/// mode action with a string target labels that state with its own label (labelState). Menu
/// items are no widgets of the tree until their menu is built and take no tooltip.
class WidgetHints {
public:
    /// Follows the widgets under `root`, itself included (held by a weak reference), for the
    /// hints of `states` (not owned; it must outlive this object), and sets every text now.
    WidgetHints(ActionStates& states, GtkWidget* root);

    /// Stops following; the widgets keep the texts last set.
    ~WidgetHints();

    WidgetHints(const WidgetHints&) = delete;
    WidgetHints& operator=(const WidgetHints&) = delete;
    WidgetHints(WidgetHints&&) = delete;
    WidgetHints& operator=(WidgetHints&&) = delete;

    /// Looks at the widgets under the root again, after widgets were added or given another
    /// action, and sets every text.
    void refresh();

    /// The widgets followed, in the tree's order (depth first): each actionable under the root
    /// whose action name is a member. None once the root is gone.
    std::vector<GtkWidget*> widgets() const;

private:
    void show(GtkWidget* widget, const std::string& hint) const;

    ActionStates& hinted;
    mutable GWeakRef rootRef{};
    gulong handler = 0;
};

}  // namespace quorvel::gtk
