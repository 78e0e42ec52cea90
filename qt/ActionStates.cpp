// ActionStates: layers of states over an ActionCollection as a QObject, bound to QActionGroups, reloaded live.
#include "qt/ActionStates.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QMessageLogger>
#include <QTimer>
#include <algorithm>
#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "qt/DeviceBuffer.h"

namespace quorvel::qt {

namespace {

// Debounces the several events of one save (truncate, write; or write, rename, delete) into one
// reload, so that a file caught half-written is not read.
constexpr int kReloadDelayMsecs = 100;

std::vector<std::string> toNames(const QStringList& names) {
    std::vector<std::string> out;
    for (const QString& name : names) {
        std::string each = name.toStdString();
        if (std::find(out.begin(), out.end(), each) == out.end()) {
            out.push_back(std::move(each));
        }
    }
    return out;
}

QStringList toStrings(const std::vector<std::string>& names) {
    QStringList out;
    for (const std::string& name : names) {
        out << QString::fromStdString(name);
    }
    return out;
}

// The state a checked action of a bound group stands for.
QString stateName(const QAction* action) {
    const QString data = action->data().toString();
    return data.isEmpty() ? action->objectName() : data;
}

bool isWatchable(const QString& path) { return !path.isEmpty() && !path.startsWith(QLatin1Char(':')); }

}  // namespace

ActionStates::ActionStates(ActionCollection& collection, QObject* parent)
    : QObject(parent),
      actions(collection),
      enabling(collection.members(), &ActionElement::setEnabled),
      showing(collection.members(), &ActionElement::setVisible) {}

ActionStates::~ActionStates() = default;

bool ActionStates::addLayer(const QString& layer, const QString& path, Target target) {
    return addLayer(layer, path, target, warningSink());
}

bool ActionStates::addLayer(const QString& layer, const QString& path, Target target,
                            const actionGroup::DiagnosticSink& sink) {
    // As ActionCollection's path form: a file that cannot be opened reads as an empty device,
    // which the reader reports as unreadable under the same path.
    QFile file(path);
    static_cast<void>(file.open(QIODevice::ReadOnly));
    if (!addLayerInfo(layer, target, path, sink)) {
        return false;
    }
    const bool clean = read(layer, file, path, false).clean;
    if (watcher != nullptr) {
        watch(path);
    }
    return clean;
}

bool ActionStates::addLayer(const QString& layer, QIODevice& device, const QString& name, Target target,
                            const actionGroup::DiagnosticSink& sink) {
    if (!addLayerInfo(layer, target, QString(), sink)) {
        return false;
    }
    return read(layer, device, name, false).clean;
}

QStringList ActionStates::layers() const { return order; }

Target ActionStates::target(const QString& layer) const {
    const LayerInfo* const found = info(layer);
    return found != nullptr ? found->target : Target::Enabled;
}

QStringList ActionStates::states(const QString& layer) const {
    const LayerInfo* const found = info(layer);
    return found != nullptr ? toStrings(layersOf(found->target).active(layer.toStdString())) : QStringList();
}

QString ActionStates::explain(const QString& name) const {
    QStringList lines;
    for (const Target kind : {Target::Enabled, Target::Visible}) {
        const Layers::Explanation explanation = layersOf(kind).explain(name.toStdString());
        if (!explanation.grouped) {
            continue;
        }
        const char* const word =
            kind == Target::Enabled ? (explanation.on ? "enabled" : "disabled") : (explanation.on ? "shown" : "hidden");
        lines << name + QStringLiteral(": ") + QLatin1String(word);
        // The layers' lines as the library writes them; its own first line says "on" or "off",
        // which the property's word replaces.
        const std::string text = explanation.text();
        const QString reasons = QString::fromStdString(text.substr(text.find('\n') + 1));
        lines << reasons.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    if (lines.isEmpty()) {
        lines << name + QStringLiteral(": in no group");
    }
    return lines.join(QLatin1Char('\n'));
}

bool ActionStates::bind(const QString& layer, QActionGroup* group) {
    const auto found = layerInfo.find(layer);
    if (found == layerInfo.end() || group == nullptr) {
        return false;
    }
    LayerInfo& bound = found->second;
    for (const QMetaObject::Connection& connection : bound.bindings) {
        disconnect(connection);
    }
    bound.bindings.clear();
    bound.group = group;
    // A user's click arrives as triggered, a check made in code as toggled; an action unchecked
    // by a user in an ExclusiveOptional group only as triggered.
    bound.bindings.push_back(connect(group, &QActionGroup::triggered, this, [this, layer] { followGroup(layer); }));
    for (QAction* const action : group->actions()) {
        bound.bindings.push_back(connect(action, &QAction::toggled, this, [this, layer] { followGroup(layer); }));
    }
    followGroup(layer);
    return true;
}

void ActionStates::setWatching(bool on) {
    if (on == isWatching()) {
        return;
    }
    if (!on) {
        delete watcher;
        watcher = nullptr;
        delete reloadTimer;
        reloadTimer = nullptr;
        pendingPaths.clear();
        return;
    }
    watcher = new QFileSystemWatcher(this);
    reloadTimer = new QTimer(this);
    reloadTimer->setSingleShot(true);
    reloadTimer->setInterval(kReloadDelayMsecs);
    connect(reloadTimer, &QTimer::timeout, this, &ActionStates::reloadPending);
    connect(watcher, &QFileSystemWatcher::fileChanged, this, &ActionStates::fileChanged);
    // A save by rename replaces the file: the folder tells when it is back.
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) {
        for (const QString& layer : order) {
            const QString& path = layerInfo.at(layer).path;
            if (isWatchable(path) && QFileInfo(path).absolutePath() == folder && !watcher->files().contains(path) &&
                QFileInfo::exists(path)) {
                fileChanged(path);
            }
        }
    });
    for (const QString& layer : order) {
        watch(layerInfo.at(layer).path);
    }
}

bool ActionStates::setStates(const QString& layer, const QStringList& names) { return changeStates(layer, names); }

bool ActionStates::addState(const QString& layer, const QString& name) {
    return changeStates(layer, states(layer) << name);
}

bool ActionStates::clearStates(const QString& layer) { return changeStates(layer, QStringList()); }

void ActionStates::update() {
    enabling.update();
    showing.update();
    emit actionsUpdated();
}

bool ActionStates::reload(const QString& layer) {
    const LayerInfo* const found = info(layer);
    if (found == nullptr || found->path.isEmpty()) {
        return false;
    }
    QFile file(found->path);
    static_cast<void>(file.open(QIODevice::ReadOnly));
    const auto [clean, replaced] = read(layer, file, found->path, true);
    if (replaced) {
        layersOf(found->target).update();
        emit actionsUpdated();
    } else {
        QMessageLogger(qPrintable(found->path), 0, nullptr).warning(lcActionFile).noquote()
            << QStringLiteral("%1#Reload failed: the relations of layer \"%2\" stay as they were")
                   .arg(found->path, layer);
    }
    emit reloaded(layer, clean && replaced);
    return replaced;
}

const ActionStates::LayerInfo* ActionStates::info(const QString& layer) const {
    const auto found = layerInfo.find(layer);
    return found != layerInfo.end() ? &found->second : nullptr;
}

bool ActionStates::addLayerInfo(const QString& layer, Target target, const QString& path,
                                const actionGroup::DiagnosticSink& sink) {
    if (layer.isEmpty() || hasLayer(layer) || !layersOf(target).addLayer(layer.toStdString())) {
        return false;
    }
    LayerInfo made;
    made.target = target;
    made.path = path;
    made.sink = sink;
    layerInfo.emplace(layer, std::move(made));
    order << layer;
    return true;
}

ActionStates::ReadResult ActionStates::read(const QString& layer, QIODevice& device, const QString& name,
                                            bool replacing) {
    const LayerInfo& found = layerInfo.at(layer);
    Layers& layers = layersOf(found.target);
    const std::string layerName = layer.toStdString();
    const std::string source = name.toStdString();
    bool replaced = false;
    const bool clean = readDevice(device, actions.readTimeout(), found.sink,
                                  [&](std::istream& input, const actionGroup::DiagnosticSink& counting) {
                                      if (replacing) {
                                          replaced = layers.replaceActionFile(layerName, input, source, counting);
                                      } else {
                                          layers.applyActionFile(layerName, input, source, counting);
                                      }
                                  });
    if (!replacing) {
        layers.update();
        emit actionsUpdated();
    }
    return {clean, replaced};
}

bool ActionStates::changeStates(const QString& layer, const QStringList& names) {
    const LayerInfo* const found = info(layer);
    if (found == nullptr) {
        return false;
    }
    Layers& layers = layersOf(found->target);
    const std::string layerName = layer.toStdString();
    const std::vector<std::string> wanted = toNames(names);
    if (wanted == layers.active(layerName)) {
        return true;
    }
    if (!layers.setActive(layerName, wanted)) {
        return false;
    }
    checkBoundAction(layer);
    emit statesChanged(layer, states(layer));
    emit actionsUpdated();
    return true;
}

void ActionStates::checkBoundAction(const QString& layer) {
    QActionGroup* const group = layerInfo.at(layer).group.data();
    if (group == nullptr || syncing) {
        return;
    }
    const QStringList now = states(layer);
    QAction* matching = nullptr;
    if (now.size() == 1) {
        const QList<QAction*> choices = group->actions();
        const auto found = std::find_if(choices.begin(), choices.end(),
                                        [&now](const QAction* action) { return stateName(action) == now.front(); });
        matching = found != choices.end() ? *found : nullptr;
    }
    syncing = true;
    if (matching != nullptr) {
        matching->setChecked(true);
    } else if (QAction* const checked = group->checkedAction()) {
        checked->setChecked(false);
    }
    syncing = false;
}

void ActionStates::followGroup(const QString& layer) {
    const QActionGroup* const group = layerInfo.at(layer).group.data();
    if (group == nullptr || syncing) {
        return;
    }
    // Scanned, not checkedAction(): while a check moves, the old action is unchecked before the
    // group names the new one, and the layer would pass through "no state".
    const QList<QAction*> choices = group->actions();
    const auto found =
        std::find_if(choices.begin(), choices.end(), [](const QAction* action) { return action->isChecked(); });
    const QAction* const checked = found != choices.end() ? *found : nullptr;
    syncing = true;
    changeStates(layer, checked != nullptr ? QStringList{stateName(checked)} : QStringList());
    syncing = false;
}

void ActionStates::watch(const QString& path) {
    if (!isWatchable(path)) {
        return;
    }
    if (QFileInfo::exists(path)) {
        watcher->addPath(path);
    }
    watcher->addPath(QFileInfo(path).absolutePath());
}

void ActionStates::fileChanged(const QString& path) {
    // Watched again from scratch: after a save by rename the watch may still hold the old file.
    watcher->removePath(path);
    if (QFileInfo::exists(path)) {
        watcher->addPath(path);
    }
    if (!pendingPaths.contains(path)) {
        pendingPaths << path;
    }
    reloadTimer->start();
}

void ActionStates::reloadPending() {
    const QStringList paths = std::exchange(pendingPaths, QStringList());
    for (const QString& layer : QStringList(order)) {
        if (paths.contains(layerInfo.at(layer).path)) {
            reload(layer);
        }
    }
}

}  // namespace quorvel::qt
