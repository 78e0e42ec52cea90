// CommandModel: the actions a QML program offers, filtered as typed, each with its state, its hint and the states it is
// on in.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlListProperty>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "qml/ActionStates.h"

namespace quorvel::qml {

/// A list model of the program's actions (`actions`, QML Actions or any object with `text`,
/// `shortcut`, `enabled` and `trigger()`), in the order given, keeping those whose text (without
/// '&') or name holds `filter`, whatever the case. The layers asked are `states`, or those
/// ActionStates::followedBy() finds for the model. The rows follow the layers, the actions' texts, shortcuts
/// and enabled states at the next turn of the event loop, and the filter at once; get() and
/// data() answer as things are now.
class CommandModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QQmlListProperty<QObject> actions READ actions NOTIFY actionsChanged)
    Q_PROPERTY(quorvel::qml::ActionStates* states READ states WRITE setStates NOTIFY statesChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    /// The roles beside Qt::DisplayRole (the text), Qt::ToolTipRole and
    /// Qt::AccessibleDescriptionRole (the hint); in QML each by the name in parentheses.
    enum Role {
        TextRole = Qt::UserRole + 1,  ///< (text) The action's text without '&'.
        NameRole,                     ///< (name) Its Quorvel.name, else its id.
        ShortcutRole,                 ///< (shortcut) Its shortcut as the platform writes it; empty for none.
        EnabledRole,                  ///< (enabled) True when it is enabled and the layers show it.
        HintRole,                     ///< (hint) Why a disabled one is off, translated, a line a text; else empty.
        OnInRole,                     ///< (onIn) Per blocking layer with such states, those that would allow it:
                                      ///< each its label, translated, else its name.
        LayersRole,                   ///< (layers) The names of the layers that disable or hide it.
        StatesRole,                   ///< (states) Per blocking layer, the first state that would allow it, or "".
        ActionRole,                   ///< (action) The action.
    };
    Q_ENUM(Role)

    /// No actions; the layers are followed once the object is complete.
    explicit CommandModel(QObject* parent = nullptr);
    ~CommandModel() override;

    CommandModel(const CommandModel&) = delete;
    CommandModel& operator=(const CommandModel&) = delete;
    CommandModel(CommandModel&&) = delete;
    CommandModel& operator=(CommandModel&&) = delete;

    /// The actions offered, in the order given.
    QQmlListProperty<QObject> actions();

    /// The layers asked: `states` as set, else ActionStates::followedBy() the model; null for none.
    ActionStates* states() const { return followed; }
    /// Sets `states`; null stands for none given again.
    void setStates(ActionStates* states);

    /// What a listed action's text or name holds, whatever the case; empty lists every action.
    QString filter() const { return filterText; }
    /// Sets filter() and lists the actions that match it at once.
    void setFilter(const QString& filter);

    /// How many actions are listed.
    int count() const { return static_cast<int>(rows.size()); }

    /// Every role of the row by its name, as things are now; empty for no such row.
    Q_INVOKABLE QVariantMap get(int row) const;

    /// True when `action` is enabled and the layers show it: what triggering it needs.
    Q_INVOKABLE bool runnable(QObject* action) const;

    /// Makes `state` the one active state of `layer` of the layers asked, unless it is active
    /// already; the program's own binding of the layer's active states stays, and stands again
    /// at its next change. False for no such layer.
    Q_INVOKABLE bool switchLayer(const QString& layer, const QString& state);

    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void classBegin() override;
    void componentComplete() override;

signals:
    void actionsChanged();
    void statesChanged();
    void filterChanged();
    void countChanged();

private slots:
    void actionChanged();

private:
    // A listed action; the name and text as they were when it was listed, for the filter.
    struct Row {
        QPointer<QObject> action;
        QString name;
        QString text;
    };

    static void appendAction(QQmlListProperty<QObject>* list, QObject* action);
    static qsizetype actionCount(QQmlListProperty<QObject>* list);
    static QObject* actionAt(QQmlListProperty<QObject>* list, qsizetype index);
    static void clearActions(QQmlListProperty<QObject>* list);

    void follow();
    void statesUpdated();
    void schedule();
    void settle();
    void refilter();
    bool moveTo(const QList<Row>& now);
    const ActionStates::HeldName* heldOf(const QString& name) const;
    QString hintOf(const ActionStates::HeldName& held) const;
    bool enabledOf(const QObject* action, const ActionStates::HeldName* held) const;

    QList<QPointer<QObject>> given;
    QList<Row> rows;
    QString filterText;
    QPointer<ActionStates> givenStates;
    QPointer<ActionStates> followed;
    QMetaObject::Connection following;
    bool complete = false;
    bool pending = false;
    // What the layers say of every name, made when first asked after a change.
    mutable QHash<QString, ActionStates::HeldName> held;
    mutable bool heldFresh = false;
};

}  // namespace quorvel::qml
