// CommandPalette: a GTK 4 window that lists every action with its state, why it is off and how to turn it on.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gtk/ActionCollection.h"
#include "gtk/ActionStates.h"

namespace quorvel::gtk {

/// A command palette over the actions of a collection, in a modal window over `parent`: a search
/// entry above a list of every action (tags and actions that take a parameter left out), filtered
/// by the action's text (without mnemonic underscores) and its name, case-insensitively. A row
/// shows the action's text and accelerator and, for a disabled action, greyed, its hint and the
/// states that would turn it on ("On in: Edit mode"). Up and Down move while typing, Enter runs the
/// selected action and Escape closes. On a disabled action whose every blocking layer was given to
/// allowSwitching(), Enter asks to switch those layers first, then switches them and runs it; where
/// a blocking layer was not, Enter only says why. The list is made at present(); texts for people
/// go through g_dgettext in the current text domain. An action run from the palette, or a handler
/// of the layers it switches, may close or destroy the parent window, but must not destroy the
/// palette object.
class CommandPalette {
public:
    /// A palette over the actions of `collection` and the layers of `states` (neither owned; both
    /// must outlive this object), shown over `parent` and destroyed with it; hidden until present().
    CommandPalette(GtkWindow* parent, ActionCollection& collection, ActionStates& states);

    /// Destroys the palette's window when it is still there.
    ~CommandPalette();

    CommandPalette(const CommandPalette&) = delete;
    CommandPalette& operator=(const CommandPalette&) = delete;
    CommandPalette(CommandPalette&&) = delete;
    CommandPalette& operator=(CommandPalette&&) = delete;

    /// Takes the text of each action from the items of `menu`, its sections and submenus that name
    /// it without a target (the first such item's label, mnemonic included); actions named by no
    /// menu are shown by their name. The listed order follows the menus, then the names.
    void addMenu(GMenuModel* menu);

    /// Lets Enter switch `layer` (a mode the person chooses; not a selection, which they make) to
    /// a state that turns on an action it blocks: the first of the layer's declared states that
    /// would, in byte order.
    void allowSwitching(const std::string& layer);

    /// Lists the actions as they are now, empties the filter and shows the palette.
    void present();

    /// Hides the palette.
    void close();

    /// Puts `text` in the search entry, as typing it does: the rows shown are those whose text or
    /// name holds it, the first selected.
    void search(const std::string& text);

    /// The palette's window; null once it is destroyed (with its parent).
    GtkWindow* window() const { return shown; }

    /// The rows as filtered, each a GObject with the properties "text" (as the menu gives it),
    /// "name" ("win.cut"), "shortcut" (the accelerator's label), "enabled", "hint" and "on-in"
    /// (the states that would turn it on, for people). Not owned; null once the window is gone.
    GListModel* items() const { return G_LIST_MODEL(selected); }

    /// The selected row's position in items(), GTK_INVALID_LIST_POSITION for none.
    guint selectedPosition() const;

private:
    using Explanation = actionGroup::ActionStates<ActionElement>::Explanation;
    struct Switch {
        std::string layer;
        std::string state;
    };

    static void windowDestroyed(GtkWidget* window, gpointer data);
    static gboolean keyPressed(GtkEventControllerKey* keys, guint keyval, guint keycode, GdkModifierType modifiers,
                               gpointer data);
    static void setupRow(GtkSignalListItemFactory* factory, GtkListItem* item, gpointer data);
    static void bindRow(GtkSignalListItemFactory* factory, GtkListItem* item, gpointer data);

    void makeList();
    void makeEntry();
    void makeQuestion();
    std::string hintOf(const Explanation& explanation) const;
    std::string onInOf(const Explanation& explanation) const;
    std::string textOf(const std::string& name) const;
    void refresh();
    void filterChanged();
    void move(int step);
    void run(guint position);
    bool switchesFor(const Explanation& explanation, std::vector<Switch>& switches) const;
    void ask(const std::string& name, std::vector<Switch> switches);
    void confirm();
    void cancel();
    void say(const std::string& message);
    static void trigger(GAction* action);

    ActionCollection& actions;
    ActionStates& layers;
    std::set<std::string> switchable;
    std::map<std::string, std::string> texts;  // by action name, from the menus
    std::vector<std::string> menuOrder;
    std::map<std::string, Explanation> explained;  // as listed at present()
    std::string pendingName;                       // the action a confirmation is about
    std::vector<Switch> pendingSwitches;

    GtkWindow* shown = nullptr;  // GTK's; this and the widgets below cleared when the window goes
    GtkWidget* entry = nullptr;
    GtkWidget* list = nullptr;
    GtkWidget* question = nullptr;  // the confirmation: its label, then its buttons
    GtkWidget* questionLabel = nullptr;
    GtkWidget* switchButton = nullptr;
    GtkWidget* message = nullptr;
    GListStore* store = nullptr;
    GtkStringFilter* filter = nullptr;
    GtkSingleSelection* selected = nullptr;
};

}  // namespace quorvel::gtk
