// ModesWindow: a main window whose Mode menu enables the File, Edit and View actions of each mode.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QString>

#include "qt/ActionCollection.h"

class QActionGroup;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace quorvel::examples {

/// A text viewer with File, Edit, View and Mode menus and a toolbar. The modes (Browse, Edit,
/// Review) are exclusive; choosing one enables exactly the actions that :/qt-modes/modes.txt
/// relates to it and names it in the status bar.
class ModesWindow : public QMainWindow {
public:
    /// The window in Browse mode.
    explicit ModesWindow(QWidget* parent = nullptr);

    /// Switches to the mode of that tag ("browse", "edit" or "review"), as choosing it in the Mode
    /// menu does; false, changing nothing, for any other name.
    bool setMode(const QString& tag);

    /// The tag of the current mode.
    QString mode() const { return currentMode; }

    /// The window's actions and the modes' tags, related by modes.txt.
    quorvel::qt::ActionCollection& actionCollection() { return collection; }

    /// The window with the named menu ("edit", say) open over it, as the user would see it.
    QImage grabWithMenu(const QString& menuName);

private:
    QMenu* addMenuOf(const char* name, const QString& title);
    void addModes(QMenu* menu);

    quorvel::qt::ActionCollection collection;
    QActionGroup* modes = nullptr;
    QLabel* modeLabel = nullptr;
    QPlainTextEdit* text = nullptr;
    QString currentMode;
};

}  // namespace quorvel::examples
