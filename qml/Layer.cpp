// Layer: one layer of an ActionStates in QML, its relations read from an action file and its active states.
#include "qml/Layer.h"

#include <QQmlContext>

namespace quorvel::qml {

namespace {

// The URL as the QML file that made the layer means it: a resource path as it stands, anything
// else relative to that file, as QML resolves a url.
QUrl resolved(const QObject* owner, const QString& given) {
    if (given.startsWith(QLatin1String(":/"))) {
        return {QStringLiteral("qrc") + given};
    }
    const QUrl url(given);
    const QQmlContext* const context = qmlContext(owner);
    return context != nullptr ? context->resolvedUrl(url) : url;
}

}  // namespace

Layer::Layer(QObject* parent) : QObject(parent) {}

void Layer::setName(const QString& name) {
    if (name != layerName) {
        layerName = name;
        emit definitionChanged();
    }
}

void Layer::setSource(const QString& source) {
    if (source != sourceName) {
        sourceName = source;
        emit definitionChanged();
    }
}

void Layer::setTarget(Target target) {
    if (target != switched) {
        switched = target;
        emit definitionChanged();
    }
}

void Layer::setActive(const QStringList& names) {
    if (names != activeNames) {
        activeNames = names;
        emit activeChanged();
    }
}

void Layer::setLabels(const QVariantMap& labels) {
    if (labels != stateLabels) {
        stateLabels = labels;
        emit labelsChanged();
    }
}

QString Layer::path() const {
    const QUrl url = location();
    if (url.scheme() == QLatin1String("qrc")) {
        return QLatin1Char(':') + url.path();
    }
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

QUrl Layer::location() const { return resolved(this, sourceName); }

void Layer::setRead(bool clean) {
    lastClean = clean;
    emit read(clean);
}

}  // namespace quorvel::qml
