// Quorvel: the attached properties through which an Action or Item reads the state its name is given.
#include "qml/Quorvel.h"

#include <QMessageLogger>
#include <QQmlContext>
#include <QTimer>

namespace quorvel::qml {

Q_LOGGING_CATEGORY(lcQml, "quorvel.qml")

ActionState::ActionState(QObject* attachee) : QObject(attachee), object(attachee) {
    connect(&ActionStates::registry(), &StatesRegistry::changed, this, &ActionState::follow);
    follow();
}

QString ActionState::name() const {
    if (!givenName.isEmpty() || object == nullptr) {
        return givenName;
    }
    // QML names an object by its id, which its context knows.
    const QQmlContext* const context = qmlContext(object.data());
    return context != nullptr ? context->nameForObject(object.data()) : QString();
}

void ActionState::setName(const QString& name) {
    if (name == givenName) {
        return;
    }
    givenName = name;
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
    ActionStates* const chosen = givenStates != nullptr
                                     ? givenStates.data()
                                     : ActionStates::latest(object != nullptr ? qmlEngine(object.data()) : nullptr);
    if (chosen != followed) {
        disconnect(following);
        disconnect(followingHints);
        disconnect(followingEnd);
        followed = chosen;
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

void ActionState::refresh() {
    const QString now = name();
    const bool loaded = followed != nullptr && followed->isLoaded();
    const bool nowRelated = loaded && followed->relates(now);
    // A name no layer relates is given what leaves the object as it is.
    const bool nowEnabled = !nowRelated || followed->isEnabled(now);
    const bool nowVisible = !nowRelated || followed->isVisible(now);
    const QString nowWhy = loaded ? followed->explain(now) : QString();
    const QString nowHint = nowRelated ? followed->hint(now) : QString();
    const bool relatedChanges = nowRelated != related;
    const bool enabledChanges = nowEnabled != enabled;
    const bool visibleChanges = nowVisible != visible;
    const bool reasonChanges = nowWhy != why;
    const bool hintChanges = nowHint != hinted;
    related = nowRelated;
    enabled = nowEnabled;
    visible = nowVisible;
    why = nowWhy;
    hinted = nowHint;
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
