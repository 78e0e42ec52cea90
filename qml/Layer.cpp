// Layer: one layer of an ActionStates in QML, its relations read from an action file and its active states.
#include "qml/Layer.h"

#include <QDir>
#include <QQmlContext>

namespace quorvel::qml {

namespace {

// True for a source written as a URL ("qrc:/...", "file:///..."): a scheme of two characters or more
// before the first ':', which no path of the platform has (":/..." is a resource path).
bool isUrl(const QString& given) {
    const qsizetype colon = given.indexOf(QLatin1Char(':'));
    if (colon < 2) {
        return false;
    }
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar each = given.at(i);
        const bool allowed = each.isLetter() || (i > 0 && (each.isDigit() || each == QLatin1Char('+') ||
                                                           each == QLatin1Char('-') || each == QLatin1Char('.')));
        if (!allowed || each.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

// The URL as the QML file that made the layer means it: a URL as written; a resource path or an
// absolute path as it stands; any other path relative to that file. A path is never parsed as a
// URL, so that "#", "?" and "%" stay parts of the file's name.
QUrl resolved(const QObject* owner, const QString& given) {
    if (isUrl(given)) {
        const QUrl url(given);
        const QQmlContext* const context = qmlContext(owner);
        return context != nullptr ? context->resolvedUrl(url) : url;
    }
    QUrl path;
    if (given.startsWith(QLatin1String(":/"))) {
        path.setScheme(QStringLiteral("qrc"));
        path.setPath(given.mid(1), QUrl::DecodedMode);
        return path;
    }
    if (QDir::isAbsolutePath(given)) {
        return QUrl::fromLocalFile(given);
    }
    path.setPath(given, QUrl::DecodedMode);
    const QQmlContext* const context = qmlContext(owner);
    return context != nullptr ? context->resolvedUrl(path) : path;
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
        return QLatin1Char(':') + url.path(QUrl::FullyDecoded);
    }
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

QUrl Layer::location() const { return resolved(this, sourceName); }

void Layer::setRead(bool clean) {
    lastClean = clean;
    emit read(clean);
}

}  // namespace quorvel::qml
