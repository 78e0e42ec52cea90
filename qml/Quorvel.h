// Quorvel: the attached properties through which an Action or Item reads the state its name is given.
#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

#include "qml/ActionStates.h"

namespace quorvel::qml {

/// The logging category ("quorvel.qml") of the module's own warnings: a name no layer's file relates.
Q_DECLARE_LOGGING_CATEGORY(lcQml)

/// What the layers give one object's name, attached as Quorvel.enabled, Quorvel.visible,
/// Quorvel.reason (the developer's text) and Quorvel.hint (the person's, translated); each
/// notifies when it changes, and only then, so that a binding (`enabled: Quorvel.enabled`,
/// `ToolTip.text: Quorvel.hint`, `Accessible.description: Quorvel.hint`) follows the layers. The name is Quorvel.name,
/// or the object's id when that is not set; the layers are Quorvel.states, or those
/// ActionStates::followedBy() finds: the nearest ActionStates among the object's QML ancestors,
/// else the first its engine made that is still there. A name that no layer's file relates is
/// warned of once, in lcQml, and given enabled and visible, so that the object keeps its own
/// state. The id is looked for once (an id never changes once QML has made the object); the
/// reason and the hint are made only while something reads them or listens to their change.
class ActionState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(quorvel::qml::ActionStates* states READ states WRITE setStates NOTIFY statesChanged)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(QString reason READ reason NOTIFY reasonChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY hintChanged)
    Q_PROPERTY(bool related READ isRelated NOTIFY relatedChanged)

public:
    /// The state of `object`'s name, attached to it (and its child).
    explicit ActionState(QObject* object);

    /// The name asked about: Quorvel.name, else the object's id, else empty.
    QString name() const;
    /// Sets Quorvel.name; an empty name stands for the id again.
    void setName(const QString& name);

    /// The layers followed: Quorvel.states, else ActionStates::followedBy() the object.
    ActionStates* states() const { return followed; }
    /// Sets Quorvel.states; null, or layers given that went away, stand for none given again.
    void setStates(ActionStates* states);

    /// The enabled state the layers give the name; true when they do not group it.
    bool isEnabled() const { return enabled; }
    /// The visibility the layers give the name; true when they do not group it.
    bool isVisible() const { return visible; }
    /// ActionStates::explain() of the name.
    QString reason() const;
    /// ActionStates::hint() of the name: why it is off, for people, in their language; empty
    /// while it is on. Follows a change of state, a reload, labels and the language.
    QString hint() const;
    /// True when some layer's file relates the name.
    bool isRelated() const { return related; }

signals:
    void nameChanged();
    void statesChanged();
    void enabledChanged();
    void visibleChanged();
    void reasonChanged();
    void hintChanged();
    void relatedChanged();

protected:
    /// Makes the reason or the hint afresh for their first listener, which hears each change
    /// from then on.
    void connectNotify(const QMetaMethod& signal) override;

private:
    void follow();
    void refresh();
    void checkName();
    const QString& idName() const;
    QString reasonNow() const;
    QString hintNow() const;

    QPointer<QObject> object;
    QString givenName;
    mutable QString id;  // the object's id, looked for once
    mutable bool idKnown = false;
    const qt::Tag* held = nullptr;  // where `followed` keeps the name's state
    const ActionStates* heldIn = nullptr;
    quint64 heldVersion = 0;        // followed's namesVersion() when `held` was looked up
    mutable bool whyStale = false;  // `why` not made since the last change, as nothing listened
    mutable bool hintStale = false;
    QPointer<ActionStates> givenStates;
    QPointer<ActionStates> followed;
    QMetaObject::Connection following;
    QMetaObject::Connection followingHints;
    QMetaObject::Connection followingEnd;
    bool enabled = true;
    bool visible = true;
    bool related = false;
    mutable QString why;
    mutable QString hinted;
    QString warnedName;  // the name last warned of, so that each is warned of once
    bool warnedUnnamed = false;
    bool checkPending = false;
};

/// The attaching type: `Quorvel.name: "editCut"` and `enabled: Quorvel.enabled` on any object.
class Quorvel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Quorvel is only used through its attached properties")
    QML_ATTACHED(quorvel::qml::ActionState)

public:
    /// The attached ActionState of `object`, made with it as parent.
    static ActionState* qmlAttachedProperties(QObject* object);
};

}  // namespace quorvel::qml
