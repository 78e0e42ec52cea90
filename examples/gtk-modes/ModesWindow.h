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
#include "gtk/WidgetHints.h"

namespace quorvel::examples {

/// A text viewer with File, Edit, View and Mode menus (from menus.ui) and a header bar of buttons,
/// its window actions switched by two layers of states: the mode (Browse, Edit, Review; the
/// stateful action win.mode, bound to the layer) enables the actions modes.txt relates to it, and
/// a selection in the text enables those of selection.txt. Every disabled button's tooltip and
/// accessible description say why, in the words of the files' "#:" hints, translated in the
/// program's text domain. Ctrl+Shift+P (win.palette) opens a command palette of every action,
/// which may switch the mode to run one. The window is GTK's: it lives until it is closed or the object goes.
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

    /// Opens the menu-bar menu whose label is `label` ("Edit", or "_Edit" as menus.ui spells it),
    /// as a click does; false when there is none.
    bool openMenu(const std::string& label);

    /// Closes the open menu-bar menu and the popover of showTooltip or showReasons, if any.
    void closeMenu();

    /// Shows the tooltip of the header-bar button of `action` ("win.comment") as hovering it would,
    /// in a popover under it that stays until closeMenu(), so that a picture can hold it (a
    /// tooltip shows only under the pointer); false when no such button has a tooltip.
    bool showTooltip(const std::string& action);

    /// Every disabled action of the menus with its hint, one a line ("Cut: Select some text
    /// first"), in the program's language; a line that says so when none is disabled.
    std::string reasons();

    /// Shows reasons() in a popover over the status line that takes the focus, as F1 and Help,
    /// Why is it off? do: the keyboard's way to what the disabled buttons' tooltips say.
    void showReasons();

    /// The window as drawn, with the open menu, the shown tooltip or the palette over it, rendered by the window's own
    /// renderer; null before the window is drawn. Owned by the caller.
    GdkTexture* render() const;

private:
    static void windowDestroyed(GtkWidget* window, gpointer data);
    void showMode(const std::string& tag);
    GtkWidget* openMenuPopover() const;
    GtkWidget* popUp(GtkWidget* anchor, const std::string& shownText, GtkPositionType side, bool closesByItself);

    quorvel::gtk::ActionCollection collection;
    quorvel::gtk::ActionStates states{collection};
    std::unique_ptr<quorvel::gtk::WidgetHints> hints;  // after `states`, which it listens to
    GtkWindow* shown = nullptr;                        // GTK's; this and the widgets below cleared when the window goes
    GtkWidget* textView = nullptr;
    GtkTextBuffer* text = nullptr;
    GtkWidget* modeLabel = nullptr;
    GtkWidget* callout = nullptr;   // the popover of showTooltip or showReasons, a child of its anchor
    GMenuModel* menubar = nullptr;  // the application's menu bar, from menus.ui
    std::vector<std::pair<GtkWidget*, std::string>> barButtons;
    std::unique_ptr<quorvel::gtk::CommandPalette> commandPalette;
};

}  // namespace quorvel::examples
