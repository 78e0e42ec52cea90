// CommandPalette: every action of the layers' collection in a filtered list, with why a disabled one is off and how to
// turn it on.
#pragma once

#include <QFrame>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include "qt/ActionStates.h"

class QAbstractItemModel;
class QAction;
class QLabel;
class QLineEdit;
class QListView;

namespace quorvel::qt {

/// A popup that lists the actions of an ActionStates' collection as they are when it opens, and
/// follows each update while open: each action's text and shortcut and, for a disabled one,
/// greyed, its hint and the states it is on in. Typing filters by the action's text (without
/// '&') and its name, whatever the case; Up and Down move; Enter triggers an enabled action; on a
/// disabled one whose every blocking layer was marked switchable it asks whether to switch those
/// layers, and a second Enter switches them and triggers it (Escape goes back); otherwise it says
/// why the action cannot be run. Escape closes. Everything is reachable by the keyboard; each
/// item's accessible description is its hint.
///
/// The palette's slots and the actions' triggered() may destroy it; a slot run by a switch may
/// also change the layers, and the action is then triggered only when it came out enabled.
class CommandPalette : public QFrame {
    Q_OBJECT

public:
    /// The data of the list's model beside Qt::DisplayRole (the text, without '&'),
    /// Qt::ToolTipRole and Qt::AccessibleDescriptionRole (the hint).
    enum Role {
        NameRole = Qt::UserRole + 1,  ///< The action's member name.
        ShortcutRole,                 ///< Its shortcut as the platform writes it; empty for none.
        EnabledRole,                  ///< True for an action that can be triggered now.
        HintRole,                     ///< For a disabled action, its translated hint.
        OnInRole,                     ///< For a disabled action, "on in: ..." with the states' labels.
    };
    Q_ENUM(Role)

    /// A palette over the actions of `states` (not owned: while it lives, its actions are listed),
    /// a popup window over `parent`, hidden until open().
    explicit CommandPalette(ActionStates& states, QWidget* parent = nullptr);
    ~CommandPalette() override;

    CommandPalette(const CommandPalette&) = delete;
    CommandPalette& operator=(const CommandPalette&) = delete;
    CommandPalette(CommandPalette&&) = delete;
    CommandPalette& operator=(CommandPalette&&) = delete;

    /// Marks the layer as one the person may switch to reach an action (a mode), or not (a
    /// selection: the default for every layer).
    void setSwitchable(const QString& layer, bool switchable);

    /// True when the layer was marked switchable.
    bool isSwitchable(const QString& layer) const { return switchable.contains(layer); }

    /// The filter as typed.
    QString filterText() const;

    /// The names of the actions listed, in the order shown.
    QStringList listed() const;

    /// The name of the action the list stands on; empty when it lists none.
    QString current() const;

    /// What the palette says last: a question, or why an action cannot be run; empty for nothing.
    QString message() const;

    /// The list's model, one row per listed action.
    QAbstractItemModel* model() const;

public slots:
    /// Shows the palette over its parent's window with an empty filter, listing the actions as
    /// they are now, the filter focused.
    void open();

    /// Puts `text` in the filter, as typing it does.
    void setFilterText(const QString& text);

signals:
    /// The palette triggered the action of that name, after switching `switched` (each layer
    /// to its one state) when it was disabled; empty when nothing was switched.
    void triggered(const QString& name, const QMap<QString, QString>& switched);

protected:
    /// Takes the filter's keys that move, run and close (Up, Down, Page Up, Page Down, Enter,
    /// Escape); every other key types.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Model;
    class Delegate;

    void refresh();
    void filterChanged();
    void fit();
    void move(int by);
    void runCurrent();
    void confirm();
    void cancelQuestion();
    void say(const QString& text);
    QString hint(const ActionStates::HeldAction& held) const;

    QPointer<ActionStates> states;
    QSet<QString> switchable;
    QLineEdit* filter = nullptr;
    QListView* list = nullptr;
    QLabel* said = nullptr;
    Model* rows = nullptr;
    // The action a question waits on, and the state of each layer its answer switches to.
    QString asked;
    QPointer<QAction> askedAction;
    QMap<QString, QString> askedStates;
};

}  // namespace quorvel::qt
