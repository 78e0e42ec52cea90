// Quorvel: the attached properties through which an Action or Item reads the state its name is given.
#include "qml/Quorvel.h"

#include <QMessageLogger>
#include <QMetaMethod>
#include <QQmlContext>
#include <QTimer>

namespace quorvel::qml {

Q_LOGGING_CATEGORY(lcQml, "quorvel.qml")

ActionState::ActionState(QObject* attachee) : QObject(attachee), object(attachee) {
    connect(&ActionStates::registry(), &StatesRegistry::changed, this, &ActionState::follow);
    follow();
    if (attachee != nullptr && attachee->parent() == nullptr) {
        // The root of a component made later gets its parent once QML has made it: the nearest
        // layers are looked for again then.
        QMetaObject::invokeMethod(this, &ActionState::follow, Qt::QueuedConnection);
    }
}

QString ActionState::name() const {
    if (!givenName.isEmpty() || object == nullptr) {
        return givenName;
    }
    return idName();
}

const QString& ActionState::idName() const {
    // QML names an object by its id, which its context knows; once QML has made the object its
    // context and id stay.
    if (!idKnown && object != nullptr) {
        if (const QQmlContext* const context = qmlContext(object.data())) {
            id = followed != nullptr ? followed->idOf(object.data(), context) : context->nameForObject(object.data());
            idKnown = true;
        }
    }
    return id;
}

void ActionState::setName(const QString& name) {
    if (name == givenName) {
        return;
    }
    givenName = name;
    heldIn = nullptr;
    emit nameChanged();
    refresh();
}

void ActionState::setStates(ActionStates* states) {
    if (states == givenStates) {
        return;
    }
    givenStates = states;
    emit statesChanged();
    follow();
}

void ActionState::follow() {
    ActionStates* const chosen = givenStates != nullptr ? givenStates.data() : ActionStates::followedBy(object.data());
    if (chosen != followed) {
        disconnect(following);
        disconnect(followingHints);
        disconnect(followingEnd);
        followed = chosen;
        heldIn = nullptr;
        if (chosen != nullptr) {
            following = connect(chosen, &ActionStates::updated, this, &ActionState::refresh);
            followingHints = connect(chosen, &ActionStates::hintsChanged, this, &ActionState::refresh);
            // Gone, the layers given stand for null, as the registry's notice during their
            // destructor still finds them there; by `destroyed` every pointer to them is null.
            followingEnd = connect(chosen, &QObject::destroyed, this, &ActionState::follow);
        }
        if (givenStates == nullptr) {
            emit statesChanged();
        }
    }
    refresh();
}

QString ActionState::reason() const {
    if (whyStale) {
        why = reasonNow();
        whyStale = false;
    }
    return why;
}

QString ActionState::hint() const {
    if (hintStale) {
        hinted = hintNow();
        hintStale = false;
    }
    return hinted;
}

QString ActionState::reasonNow() const {
    return followed != nullptr && followed->isLoaded() ? followed->explain(name()) : QString();
}

QString ActionState::hintNow() const {
    if (followed == nullptr || !followed->isLoaded()) {
        return {};
    }
    const QString now = name();
    return followed->relates(now) ? followed->hint(now) : QString();
}

void ActionState::connectNotify(const QMetaMethod& signal) {
    if (signal == QMetaMethod::fromSignal(&ActionState::reasonChanged)) {
        static_cast<void>(reason());
    } else if (signal == QMetaMethod::fromSignal(&ActionState::hintChanged)) {
        static_cast<void>(hint());
    }
    QObject::connectNotify(signal);
}

void ActionState::refresh() {
    const bool loaded = followed != nullptr && followed->isLoaded();
    if (loaded && (heldIn != followed.data() || heldVersion != followed->namesVersion())) {
        held = followed->heldOf(name());
        heldIn = followed.data();
        heldVersion = followed->namesVersion();
    }
    const bool nowRelated = loaded && held != nullptr;
    // A name no layer relates is given what leaves the object as it is.
    const bool nowEnabled = !nowRelated || ActionStates::isEnabled(held);
    const bool nowVisible = !nowRelated || ActionStates::isVisible(held);
    const bool relatedChanges = nowRelated != related;
    const bool enabledChanges = nowEnabled != enabled;
    const bool visibleChanges = nowVisible != visible;
    related = nowRelated;
    enabled = nowEnabled;
    visible = nowVisible;
    // The texts cost far more than the states: made now only for a listener, which must hear
    // whether they changed; otherwise when next read.
    static const QMetaMethod reasonSignal = QMetaMethod::fromSignal(&ActionState::reasonChanged);
    static const QMetaMethod hintSignal = QMetaMethod::fromSignal(&ActionState::hintChanged);
    bool reasonChanges = false;
    if (isSignalConnected(reasonSignal)) {
        const QString nowWhy = reasonNow();
        reasonChanges = nowWhy != why;
        why = nowWhy;
        whyStale = false;
    } else {
        whyStale = true;
    }
    bool hintChanges = false;
    if (isSignalConnected(hintSignal)) {
        const QString nowHint = nowRelated ? followed->hint(name()) : QString();
        hintChanges = nowHint != hinted;
        hinted = nowHint;
        hintStale = false;
    } else {
        hintStale = true;
    }
    if (relatedChanges) {
        emit relatedChanged();
    }
    if (enabledChanges) {
        emit enabledChanged();
    }
    if (visibleChanges) {
        emit visibleChanged();
    }
    if (reasonChanges) {
        emit reasonChanged();
    }
    if (hintChanges) {
        emit hintChanged();
    }
    if (loaded && !nowRelated && !checkPending) {
        // Checked once the event loop is back: while QML makes the object, its id and
        // Quorvel.name may not be there yet.
        checkPending = true;
        QTimer::singleShot(0, this, &ActionState::checkName);
    }
}

void ActionState::checkName() {
    checkPending = false;
    const QString now = name();
    if (followed == nullptr || !followed->isLoaded() || followed->relates(now)) {
        return;
    }
    const QQmlContext* const context = object != nullptr ? qmlContext(object.data()) : nullptr;
    const QByteArray file = context != nullptr ? context->baseUrl().toString().toUtf8() : QByteArray();
    if (now.isEmpty()) {
        if (!warnedUnnamed) {
            warnedUnnamed = true;
            QMessageLogger(file.constData(), 0, nullptr).warning(lcQml).noquote()
                << QStringLiteral(
                       "%1: an object reads Quorvel's state without Quorvel.name or an id; it keeps its own state")
                       .arg(QString::fromUtf8(file));
        }
        return;
    }
    if (now != warnedName) {
        warnedName = now;
        QMessageLogger(file.constData(), 0, nullptr).warning(lcQml).noquote()
            << QStringLiteral("%1: no layer's file relates the name \"%2\"; the object keeps its own state")
                   .arg(QString::fromUtf8(file), now);
    }
}

ActionState* Quorvel::qmlAttachedProperties(QObject* object) { return new ActionState(object); }

}  // namespace quorvel::qml
