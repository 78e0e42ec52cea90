// ModesWindow: a main window whose Mode menu and text selection switch the File, Edit and View actions.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QString>

#include "qt/ActionCollection.h"
#include "qt/ActionStates.h"
#include "qt/CommandPalette.h"

class QAction;
class QActionGroup;
class QLabel;
class QPlainTextEdit;

namespace quorvel::examples {

/// A text viewer with File, Edit, View and Mode menus and a toolbar, its actions switched by three
/// layers of states: the mode (Browse, Edit, Review; the Mode menu, bound to the layer) enables
/// the actions :/qt-modes/modes.txt relates to it, a selection in the text enables those of
/// selection.txt, and the review-only actions of review-only.txt are shown in Review alone. A
/// disabled action's tooltip, status tip and accessible description say, in the person's language,
/// what would enable it; its menu item is reached by the keyboard.
/// Ctrl+Shift+P opens a command palette of every action, from which a mode is switched to reach an
/// action it enables.
class ModesWindow : public QMainWindow {
    Q_OBJECT

public:
    /// The window in Browse mode, nothing selected.
    explicit ModesWindow(QWidget* parent = nullptr);

    /// Switches to the mode of that tag ("browse", "edit" or "review"), as choosing it in the Mode
    /// menu does; false, changing nothing, for any other name.
    bool setMode(const QString& tag);

    /// The tag of the current mode.
    QString mode() const { return currentMode; }

    /// The window's actions, menus and tags.
    quorvel::qt::ActionCollection& actionCollection() { return collection; }

    /// The layers "mode", "selection" and "reviewOnly" over them.
    quorvel::qt::ActionStates& actionStates() { return *states; }

    /// The command palette that Ctrl+Shift+P opens.
    quorvel::qt::CommandPalette& commandPalette() { return *palette; }

    /// The window with the named menu ("editMenu", say) open over it and, when given, the named
    /// action of that menu highlighted, as the user would see it.
    QImage grabWithMenu(const QString& menuName, const QString& actionName = QString());

    /// The window with the tooltip of the named action's toolbar button shown, as resting the
    /// mouse on it shows it; the window alone for an action not on the toolbar.
    QImage grabWithToolTip(const QString& actionName);

    /// The window with the command palette open over it, `filter` typed.
    QImage grabWithPalette(const QString& filter);

private:
    void modeChanged(const QString& tag);

    quorvel::qt::ActionCollection collection;
    quorvel::qt::ActionStates* states = nullptr;
    quorvel::qt::CommandPalette* palette = nullptr;
    QActionGroup* modes = nullptr;
    QLabel* modeLabel = nullptr;
    QPlainTextEdit* text = nullptr;
    QString currentMode;
};

}  // namespace quorvel::examples
