// ModesWindow: a GtkApplicationWindow whose mode and text selection switch its menu and header-bar actions.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gtk/ActionCollection.h"
#include "gtk/ActionStates.h"
#include "gtk/CommandPalette.h"

namespace quorvel::examples {

/// A text viewer with File, Edit, View and Mode menus (from menus.ui) and a header bar of buttons,
/// its window actions switched by two layers of states: the mode (Browse, Edit, Review; the
/// stateful action win.mode, bound to the layer) enables the actions modes.txt relates to it, and
/// a selection in the text enables those of selection.txt. Every button's tooltip says why its
/// action is as it is, and Ctrl+Shift+P (win.palette) opens a command palette of every action,
/// which may switch the mode to run one. The window is GTK's: it lives until it is closed or the
/// object goes.
class ModesWindow {
public:
    /// The window of `application` (registered: its menu bar is set on it) in Browse mode,
    /// nothing selected; not shown yet.
    explicit ModesWindow(GtkApplication* application);

    /// Destroys the window when it is still there.
    ~ModesWindow();

    ModesWindow(const ModesWindow&) = delete;
    ModesWindow& operator=(const ModesWindow&) = delete;
    ModesWindow(ModesWindow&&) = delete;
    ModesWindow& operator=(ModesWindow&&) = delete;

    /// The window; null once it is closed.
    GtkWindow* window() const { return shown; }

    /// Switches to the mode of that tag ("browse", "edit" or "review"), as the Mode menu and the
    /// mode buttons do; false, changing nothing, for any other name.
    bool setMode(const std::string& tag);

    /// The tag of the current mode, as win.mode holds it.
    std::string mode() const;

    /// Selects the text from `start` to `end` (characters), or nothing when they are equal.
    void select(int start, int end);

    /// The window's actions and tags.
    quorvel::gtk::ActionCollection& actionCollection() { return collection; }

    /// The layers "mode" and "selection" over them.
    quorvel::gtk::ActionStates& actionStates() { return states; }

    /// The command palette over the window's actions; the mode is a layer it may switch.
    quorvel::gtk::CommandPalette& palette() { return *commandPalette; }

    /// The header bar's buttons and the actions they name ("win.cut"), in bar order.
    const std::vector<std::pair<GtkWidget*, std::string>>& buttons() const { return barButtons; }

    /// Opens the menu-bar menu whose label is `label` ("Edit"), as a click does; false when there
    /// is none.
    bool openMenu(const std::string& label);

    /// Closes the open menu-bar menu, if any.
    void closeMenu();

    /// The window as drawn, with the open menu or the palette over it, rendered by the window's own renderer;
    /// null before the window is drawn. Owned by the caller.
    GdkTexture* render() const;

private:
    static void windowDestroyed(GtkWidget* window, gpointer data);
    void explainButtons();
    GtkWidget* openPopover() const;

    quorvel::gtk::ActionCollection collection;
    quorvel::gtk::ActionStates states{collection};
    GtkWindow* shown = nullptr;  // GTK's; this and the widgets below cleared when the window goes
    GtkWidget* textView = nullptr;
    GtkTextBuffer* text = nullptr;
    GtkWidget* modeLabel = nullptr;
    std::vector<std::pair<GtkWidget*, std::string>> barButtons;
    std::unique_ptr<quorvel::gtk::CommandPalette> commandPalette;
};

}  // namespace quorvel::examples
