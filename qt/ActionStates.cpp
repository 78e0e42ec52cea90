// ActionStates: layers of states over an ActionCollection as a QObject, bound to QActionGroups, reloaded live.
#include "qt/ActionStates.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QMessageLogger>
#include <QMetaMethod>
#include <algorithm>
#include <cstddef>
#include <istream>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "qt/MenuAccess.h"
#include "qt/ShortcutClashes.h"
#include "qt/StdString.h"
#include "qtcore/DeviceBuffer.h"
#include "qtcore/Explain.h"
#include "qtcore/FileWatch.h"

namespace quorvel::qt {

namespace {

// The names as the library's, each once, in the order given. A few names (a mode, a selection)
// are told apart by looking back over those taken, more through a set.
std::vector<std::string> toNames(const QStringList& names) {
    constexpr qsizetype kFew = 8;
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(names.size()));
    if (names.size() <= kFew) {
        for (const QString& name : names) {
            std::string each = stdString(name);
            if (std::find(out.begin(), out.end(), each) == out.end()) {
                out.push_back(std::move(each));
            }
        }
        return out;
    }
    std::unordered_set<std::string> seen;
    for (const QString& name : names) {
        std::string each = stdString(name);
        if (seen.insert(each).second) {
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

// The label a group's action gives its state: its text as a person reads it.
QString labelOf(const QAction* action) {
    QString text = action->text();
    for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0 && at < text.size();
         at = text.indexOf(QLatin1Char('&'), at + 1)) {
        text.remove(at, 1);  // "&&" leaves one '&', which the next search steps over
    }
    return text;
}

// The tooltip the program gave the action; empty where Qt makes it from the text.
QString ownToolTip(const QAction* action) {
    QAction plain;
    plain.setText(action->text());
    return action->toolTip() == plain.toolTip() ? QString() : action->toolTip();
}

}  // namespace

// Holds the layers through a call that may run the program's slots and sinks, and tells afterwards
// whether this object outlived it; once it is gone, the caller returns without touching it.
class ActionStates::Alive {
public:
    explicit Alive(ActionStates& states) : keep(states.engine), self(&states) {}
    bool gone() const { return self.isNull(); }

private:
    std::shared_ptr<Engine> keep;
    QPointer<ActionStates> self;
};

ActionStates::Engine::Engine(ActionCollection& collection)
    : enabling(collection.members(), &ActionElement::setEnabled, &ActionElement::isEnabled),
      showing(collection.members(), &ActionElement::setVisible, &ActionElement::isVisible) {}

ActionStates::ActionStates(ActionCollection& collection, QObject* parent)
    : QObject(parent),
      actions(collection),
      engine(std::make_shared<Engine>(collection)),
      clashes(std::make_unique<ShortcutClashes>(collection.members())) {
    // The application hears of a new translator or language before any widget does.
    if (QCoreApplication* const application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
}

ActionStates::~ActionStates() {
    stopDescribing(this);
    restoreTips();
}

bool ActionStates::addLayer(const QString& layer, const QString& path, Target target) {
    return tryAddLayer(layer, path, target) == AddResult::Added;
}

bool ActionStates::addLayer(const QString& layer, const QString& path, Target target,
                            const actionGroup::DiagnosticSink& sink) {
    return tryAddLayer(layer, path, target, sink) == AddResult::Added;
}

bool ActionStates::addLayer(const QString& layer, QIODevice& device, const QString& name, Target target,
                            const actionGroup::DiagnosticSink& sink) {
    return tryAddLayer(layer, device, name, target, sink) == AddResult::Added;
}

ActionStates::AddResult ActionStates::tryAddLayer(const QString& layer, const QString& path, Target target,
                                                  const actionGroup::DiagnosticSink& sink) {
    // As ActionCollection's path form: a file that cannot be opened reads as an empty device,
    // which the reader reports as unreadable under the same path.
    QFile file(path);
    static_cast<void>(file.open(QIODevice::ReadOnly));
    return addReadLayer(layer, file, path, target, path, sink);
}

ActionStates::AddResult ActionStates::tryAddLayer(const QString& layer, QIODevice& device, const QString& name,
                                                  Target target, const actionGroup::DiagnosticSink& sink) {
    return addReadLayer(layer, device, name, target, QString(), sink);
}

QStringList ActionStates::layers() const { return order; }

Target ActionStates::target(const QString& layer) const {
    const LayerInfo* const found = info(layer);
    return found != nullptr ? found->target : Target::Enabled;
}

QStringList ActionStates::states(const QString& layer) const {
    const LayerInfo* const found = info(layer);
    return found != nullptr ? toStrings(layersOf(found->target).active(stdString(layer))) : QStringList();
}

QString ActionStates::explain(const QString& name) const {
    if (!actions.contains(name)) {
        return name + QStringLiteral(": no such member");
    }
    return explainMember(name, layersOf(Target::Enabled), layersOf(Target::Visible));
}

QString ActionStates::hint(const QString& name) const {
    const Layers::Translate translate = [](const std::string& id) {
        return stdString(QCoreApplication::translate("quorvel", id.c_str()));
    };
    const std::vector<std::string> hints =
        Layers::hintsOf(layersOf(Target::Enabled).explain(stdString(name)), translate);
    return toStrings(hints).join(QLatin1Char('\n'));
}

bool ActionStates::declareStates(const QString& layer, const QMap<QString, QString>& labels) {
    const auto found = layerInfo.find(layer);
    if (found == layerInfo.end()) {
        return false;
    }
    found->second.declared = labels;
    if (declareLayer(layer)) {
        refreshHints();
    }
    return true;
}

QMap<QString, QString> ActionStates::stateLabels(const QString& layer) const {
    const LayerInfo* const found = info(layer);
    QMap<QString, QString> out;
    if (found != nullptr) {
        for (const auto& [state, label] : layersOf(found->target).stateLabels(stdString(layer))) {
            out.insert(QString::fromStdString(state), QString::fromStdString(label));
        }
    }
    return out;
}

void ActionStates::showHints(HintsIn where) {
    if (where == hintsIn) {
        return;
    }
    hintsIn = where;
    if (where == HintsIn::Nowhere) {
        stopDescribing(this);
        restoreTips();
        refreshHints();
        return;
    }
    describeMenuItems(this, [this](const QAction* action) { return describe(action); });
    for (const auto& [name, hint] : known) {
        showTips(name, hint);
    }
    // The menus of every held action, so that an item the keyboard cannot reach now can be reached
    // once it is disabled.
    for (const auto& [name, member] : actions.members().getMemberMap()) {
        if (QAction* const action = member.get()->action()) {
            showInMenus(action);
        }
    }
    refreshHints();
}

bool ActionStates::bind(const QString& layer, QActionGroup* group) {
    if (group == nullptr || !hasLayer(layer)) {
        return false;
    }
    unbindGroup(layer);
    LayerInfo& bound = layerInfo.at(layer);
    bound.group = group;
    // A user's click arrives as triggered, a check made in code as toggled; an action unchecked
    // by a user in an ExclusiveOptional group only as triggered. A changed text relabels its state.
    bound.bindings.push_back(connect(group, &QActionGroup::triggered, this, [this, layer] { followGroup(layer); }));
    for (QAction* const action : group->actions()) {
        bound.bindings.push_back(connect(action, &QAction::toggled, this, [this, layer] { followGroup(layer); }));
        bound.bindings.push_back(connect(action, &QAction::changed, this, [this, layer] {
            if (declareLayer(layer)) {
                refreshHints();
            }
        }));
    }
    // Declared before the layer follows the group, so that the update it may make tells the hints
    // with the group's labels.
    declareLayer(layer);
    const Alive alive(*this);
    followGroup(layer);
    if (!alive.gone()) {
        refreshHints();
    }
    return true;
}

bool ActionStates::unbind(const QString& layer) {
    if (!unbindGroup(layer)) {
        return false;
    }
    if (declareLayer(layer)) {
        refreshHints();
    }
    return true;
}

void ActionStates::setWatching(bool on) {
    if (on == isWatching()) {
        return;
    }
    if (!on) {
        watch.reset();
        return;
    }
    const auto paused = [](const QString& path, const QString& warning) {
        QMessageLogger(qPrintable(path), 0, nullptr).warning(lcActionFile).noquote() << warning;
    };
    watch = std::make_unique<FileWatch>([this](const QStringList& paths) { reloadChanged(paths); }, paused);
    watchPaths();
}

QList<ActionStates::HeldAction> ActionStates::heldActions() const {
    const std::vector<Layers::Explanation> enabling = engine->enabling.explainAll();
    const std::vector<Layers::Explanation> showing = engine->showing.explainAll();
    // Each list explains the members of the collection's map in its order, one by one.
    // Each layer's labels looked up once, not at each action it blocks.
    std::map<std::string, std::map<std::string, std::string>> labelsByLayer;
    const auto blockingOf = [&labelsByLayer](const Layers& kind, const Layers::Explanation& explanation,
                                             QList<BlockingLayer>& out) {
        if (!explanation.grouped || explanation.on) {
            return;
        }
        for (const Layers::LayerReason& reason : explanation.layers) {
            if (reason.allowed()) {
                continue;
            }
            auto layerLabels = labelsByLayer.find(reason.layer);
            if (layerLabels == labelsByLayer.end()) {
                layerLabels = labelsByLayer.emplace(reason.layer, kind.stateLabels(reason.layer)).first;
            }
            const std::map<std::string, std::string>& labels = layerLabels->second;
            BlockingLayer blocking{
                QString::fromStdString(reason.layer), toStrings(reason.enabledBy), {}, toStrings(reason.hints)};
            for (const std::string& state : reason.enabledBy) {
                const auto label = labels.find(state);
                blocking.labels << (label != labels.end() ? QString::fromStdString(label->second) : QString());
            }
            out << blocking;
        }
    };
    QList<HeldAction> out;
    std::size_t i = 0;
    for (const auto& [name, member] : actions.members().getMemberMap()) {
        const ActionElement* const element = member.get();
        if (i >= enabling.size() || i >= showing.size()) {
            break;
        }
        if (!element->isTag()) {
            HeldAction held{
                QString::fromStdString(name), element->action(), element->isEnabled(), element->isVisible(), {}};
            blockingOf(engine->enabling, enabling[i], held.blocking);
            blockingOf(engine->showing, showing[i], held.blocking);
            out << held;
        }
        ++i;
    }
    return out;
}

bool ActionStates::setStates(const QString& layer, const QStringList& names) { return changeStates(layer, names); }

bool ActionStates::addState(const QString& layer, const QString& name) {
    return changeStates(layer, states(layer) << name);
}

bool ActionStates::clearStates(const QString& layer) { return changeStates(layer, QStringList()); }

bool ActionStates::setLayerStates(const QMap<QString, QStringList>& byLayer) {
    using Chosen = std::map<std::string, std::vector<std::string>>;
    Chosen enabled;
    Chosen shown;
    // Checked whole before the first update, so that a refusal changes nothing.
    for (auto each = byLayer.begin(); each != byLayer.end(); ++each) {
        const LayerInfo* const found = info(each.key());
        std::vector<std::string> wanted = toNames(each.value());
        const auto isMember = [this](const std::string& name) { return actions.members().contains(name); };
        if (found == nullptr || !canShow(*found, wanted) || !std::all_of(wanted.begin(), wanted.end(), isMember)) {
            return false;
        }
        (found->target == Target::Visible ? shown : enabled).emplace(stdString(each.key()), std::move(wanted));
    }
    const Alive alive(*this);
    for (const auto& [kind, chosen] : {std::pair<Target, const Chosen&>{Target::Enabled, enabled},
                                       std::pair<Target, const Chosen&>{Target::Visible, shown}}) {
        if (!chosen.empty()) {
            layersOf(kind).setActive(chosen);
            if (alive.gone()) {
                return true;
            }
        }
    }
    for (auto each = byLayer.begin(); each != byLayer.end(); ++each) {
        settleGroupAndSignal(each.key(), alive);
        if (alive.gone()) {
            return true;
        }
    }
    announceUpdate();
    return true;
}

bool ActionStates::removeLayer(const QString& layer) {
    if (!hasLayer(layer)) {
        return false;
    }
    unbindGroup(layer);
    const Target kind = layerInfo.at(layer).target;
    // Gone from this object before the update, so that a slot it runs sees it gone.
    layerInfo.erase(layer);
    order.removeOne(layer);
    watchPaths();
    const Alive alive(*this);
    layersOf(kind).removeLayer(stdString(layer));
    if (!alive.gone()) {
        announceUpdate();
    }
    return true;
}

void ActionStates::update() {
    const Alive alive(*this);
    engine->enabling.update();
    if (alive.gone()) {
        return;
    }
    engine->showing.update();
    if (!alive.gone()) {
        announceUpdate();
    }
}

bool ActionStates::reload(const QString& layer) {
    const ReloadResult result = tryReload(layer);
    return result == ReloadResult::Replaced || result == ReloadResult::ReplacedWithDiagnostics;
}

ActionStates::ReloadResult ActionStates::tryReload(const QString& layer) {
    const LayerInfo* const found = info(layer);
    if (found == nullptr || found->path.isEmpty()) {
        return ReloadResult::Refused;
    }
    const QString path = found->path;
    const Target target = found->target;
    QFile file(path);
    static_cast<void>(file.open(QIODevice::ReadOnly));
    const Alive alive(*this);
    const auto [clean, replaced] = read(layer, file, path, true);
    const ReloadResult result =
        !replaced ? ReloadResult::Kept : (clean ? ReloadResult::Replaced : ReloadResult::ReplacedWithDiagnostics);
    if (alive.gone()) {
        return result;
    }
    if (replaced) {
        declareLayer(layer);
        layersOf(target).update();
        if (alive.gone()) {
            return result;
        }
        announceUpdate();
        if (alive.gone()) {
            return result;
        }
    } else {
        QMessageLogger(qPrintable(path), 0, nullptr).warning(lcActionFile).noquote()
            << QStringLiteral("%1#Reload failed: the relations of layer \"%2\" stay as they were").arg(path, layer);
    }
    emit reloaded(layer, result == ReloadResult::Replaced, result);
    return result;
}

const ActionStates::LayerInfo* ActionStates::info(const QString& layer) const {
    const auto found = layerInfo.find(layer);
    return found != layerInfo.end() ? &found->second : nullptr;
}

ActionStates::AddResult ActionStates::addReadLayer(const QString& layer, QIODevice& device, const QString& name,
                                                   Target target, const QString& path,
                                                   const actionGroup::DiagnosticSink& sink) {
    if (layer.isEmpty() || hasLayer(layer) || !layersOf(target).addLayer(stdString(layer))) {
        return AddResult::Refused;
    }
    LayerInfo made;
    made.target = target;
    made.path = path;
    made.sink = sink;
    layerInfo.emplace(layer, std::move(made));
    order << layer;
    const Alive alive(*this);
    const AddResult result =
        read(layer, device, name, false).clean ? AddResult::Added : AddResult::AddedWithDiagnostics;
    if (alive.gone()) {
        return result;
    }
    declareLayer(layer);
    watchPaths();
    layersOf(target).update();
    if (!alive.gone()) {
        announceUpdate();
    }
    return result;
}

ActionStates::ReadResult ActionStates::read(const QString& layer, QIODevice& device, const QString& name,
                                            bool replacing) {
    // Copied: the sink is the program's, and may destroy this object while it hears a diagnostic.
    const actionGroup::DiagnosticSink sink = layerInfo.at(layer).sink;
    Layers& layers = layersOf(layerInfo.at(layer).target);
    const std::string layerName = stdString(layer);
    const std::string source = stdString(name);
    bool replaced = false;
    const bool clean = readDevice(device, actions.readTimeout(), sink,
                                  [&](std::istream& input, const actionGroup::DiagnosticSink& counting) {
                                      if (replacing) {
                                          replaced = layers.replaceActionFile(layerName, input, source, counting);
                                      } else {
                                          layers.applyActionFile(layerName, input, source, counting);
                                      }
                                  });
    return {clean, replaced};
}

bool ActionStates::changeStates(const QString& layer, const QStringList& names) {
    const LayerInfo* const found = info(layer);
    if (found == nullptr) {
        return false;
    }
    const std::vector<std::string> wanted = toNames(names);
    if (!canShow(*found, wanted)) {
        return false;
    }
    Layers& layers = layersOf(found->target);
    const std::string layerName = stdString(layer);
    // A failed update leaves the layers not applied: the same states again retry it.
    if (wanted == layers.active(layerName) && layers.isApplied()) {
        return true;
    }
    const Alive alive(*this);
    if (!layers.setActive(layerName, wanted)) {
        return false;
    }
    if (!alive.gone()) {
        settle(layer, alive);
    }
    return true;
}

bool ActionStates::canShow(const LayerInfo& layer, const std::vector<std::string>& wanted) {
    const QActionGroup* const group = layer.group.data();
    if (group == nullptr || wanted.empty()) {
        return true;
    }
    // A bound layer has the group's one state, or none.
    const QList<QAction*> choices = group->actions();
    const QString state = QString::fromStdString(wanted.front());
    return wanted.size() == 1 && std::any_of(choices.begin(), choices.end(),
                                             [&state](const QAction* action) { return stateName(action) == state; });
}

// After a layer's states changed: its group shows them, then the signals tell them. `alive` is the
// caller's, held over the whole call.
void ActionStates::settle(const QString& layer, const Alive& alive) {
    settleGroupAndSignal(layer, alive);
    if (!alive.gone()) {
        announceUpdate();
    }
}

void ActionStates::settleGroupAndSignal(const QString& layer, const Alive& alive) {
    checkBoundAction(layer);
    if (!alive.gone()) {
        announceStates(layer);
    }
}

// statesChanged, when the states differ from those it last told: a call made from a slot during
// an update has told its own, which are the layer's now.
void ActionStates::announceStates(const QString& layer) {
    const auto found = layerInfo.find(layer);
    if (found == layerInfo.end()) {
        return;
    }
    const QStringList now = states(layer);
    if (now == found->second.announced) {
        return;
    }
    found->second.announced = now;
    emit statesChanged(layer, now);
}

void ActionStates::announceUpdate() {
    warnOfShortcutClashes();
    const Alive alive(*this);
    emit actionsUpdated();
    if (!alive.gone()) {
        refreshHints();
    }
}

void ActionStates::warnOfShortcutClashes() {
    for (const QString& warning : clashes->check()) {
        QMessageLogger().warning(lcActionFile).noquote() << warning;
    }
}

void ActionStates::checkBoundAction(const QString& layer) {
    const LayerInfo* const found = info(layer);
    QActionGroup* const group = found != nullptr ? found->group.data() : nullptr;
    if (group == nullptr || syncing.contains(layer)) {
        return;
    }
    const QStringList now = states(layer);
    QAction* matching = nullptr;
    if (now.size() == 1) {
        const QList<QAction*> choices = group->actions();
        const auto match = std::find_if(choices.begin(), choices.end(),
                                        [&now](const QAction* action) { return stateName(action) == now.front(); });
        matching = match != choices.end() ? *match : nullptr;
    }
    QAction* const checked = group->checkedAction();
    if (checked == matching) {
        return;
    }
    // Every other layer bound to the group follows the check; this one has the state already.
    syncing.insert(layer);
    const Alive alive(*this);
    if (matching != nullptr) {
        matching->setChecked(true);
    } else {
        checked->setChecked(false);
    }
    if (!alive.gone()) {
        syncing.remove(layer);
    }
}

void ActionStates::followGroup(const QString& layer) {
    const LayerInfo* const found = info(layer);
    const QActionGroup* const group = found != nullptr ? found->group.data() : nullptr;
    if (group == nullptr || syncing.contains(layer)) {
        return;
    }
    // Scanned, not checkedAction(): while a check moves, the old action is unchecked before the
    // group names the new one, and the layer would pass through "no state".
    const QList<QAction*> choices = group->actions();
    const auto match =
        std::find_if(choices.begin(), choices.end(), [](const QAction* action) { return action->isChecked(); });
    const QAction* const checked = match != choices.end() ? *match : nullptr;
    syncing.insert(layer);
    const Alive alive(*this);
    changeStates(layer, checked != nullptr ? QStringList{stateName(checked)} : QStringList());
    if (alive.gone()) {
        return;
    }
    syncing.remove(layer);
    // A slot may have set the layer otherwise (refusing the pick): once the slots have returned,
    // the group shows the layer's state. Not while the check moves (the old action unchecked,
    // the group naming none yet): a check made then would leave two actions checked, and the
    // new action's toggled comes after.
    const LayerInfo* const now = info(layer);
    const QActionGroup* const bound = now != nullptr ? now->group.data() : nullptr;
    if (bound != nullptr && bound->checkedAction() == checked) {
        checkBoundAction(layer);
    }
}

void ActionStates::watchPaths() {
    if (watch == nullptr) {
        return;
    }
    QStringList paths;
    for (const QString& layer : std::as_const(order)) {
        paths << layerInfo.at(layer).path;
    }
    watch->setPaths(paths);
}

void ActionStates::reloadChanged(const QStringList& paths) {
    const Alive alive(*this);
    for (const QString& layer : QStringList(order)) {
        const LayerInfo* const found = info(layer);
        if (found != nullptr && paths.contains(found->path)) {
            tryReload(layer);
            if (alive.gone()) {
                return;
            }
        }
    }
}

bool ActionStates::unbindGroup(const QString& layer) {
    const auto found = layerInfo.find(layer);
    if (found == layerInfo.end()) {
        return false;
    }
    LayerInfo& bound = found->second;
    for (const QMetaObject::Connection& connection : bound.bindings) {
        disconnect(connection);
    }
    bound.bindings.clear();
    return !std::exchange(bound.group, nullptr).isNull();
}

// Tells the layers the states the layer's bound group shows and those the program declared, with
// their labels: the program's, else the files', else the group's action text. True when that
// changed what the layers were told.
bool ActionStates::declareLayer(const QString& layer) {
    LayerInfo& found = layerInfo.at(layer);
    Layers& layers = layersOf(found.target);
    const std::string layerName = stdString(layer);
    std::map<std::string, std::string> labels;
    if (const QActionGroup* const group = found.group.data()) {
        // Nothing declared for a moment, so that the labels left are the files' own.
        layers.declareStates(layerName, {});
        const std::map<std::string, std::string> files = layers.stateLabels(layerName);
        for (const QAction* const action : group->actions()) {
            std::string state = stdString(stateName(action));
            const auto labelled = files.find(state);
            labels[std::move(state)] =
                labelled != files.end() && !labelled->second.empty() ? labelled->second : stdString(labelOf(action));
        }
    }
    for (auto each = found.declared.begin(); each != found.declared.end(); ++each) {
        std::string& label = labels[stdString(each.key())];
        if (!each.value().isEmpty()) {
            label = stdString(each.value());
        }
    }
    layers.declareStates(layerName, labels);
    if (labels == found.told) {
        return false;
    }
    found.told = std::move(labels);
    return true;
}

bool ActionStates::followsHints() const {
    static const QMetaMethod changed = QMetaMethod::fromSignal(&ActionStates::hintChanged);
    return hintsIn != HintsIn::Nowhere || isSignalConnected(changed);
}

// Tells each hint that changed since last told: the action's tips (when shown), hintChanged, and
// assistive technology. The first time, after nobody followed them, only learns them.
void ActionStates::refreshHints() {
    if (!followsHints()) {
        known.clear();
        hintsKnown = false;
        return;
    }
    const bool telling = std::exchange(hintsKnown, true);
    // The members now and those that had a hint (a removed member has none any more).
    QStringList names;
    for (const auto& entry : actions.members().getMemberMap()) {
        names << QString::fromStdString(entry.first);
    }
    for (const auto& entry : known) {
        if (!actions.contains(entry.first)) {
            names << entry.first;
        }
    }
    const Alive alive(*this);
    for (const QString& name : std::as_const(names)) {
        const QString now = hint(name);
        const auto found = known.find(name);
        if (now == (found != known.end() ? found->second : QString())) {
            continue;
        }
        if (now.isEmpty()) {
            known.erase(found);
        } else {
            known[name] = now;
        }
        showTips(name, now);
        if (telling) {
            emit hintChanged(name, now);
            if (alive.gone()) {
                return;
            }
        }
        const ActionElement* const element = actions.element(name);
        if ((telling || hintsIn != HintsIn::Nowhere) && element != nullptr && element->action() != nullptr) {
            announceDescriptionChanged(element->action());
        }
    }
}

void ActionStates::showTips(const QString& name, const QString& hint) {
    const ActionElement* const element = hintsIn == HintsIn::Tips ? actions.element(name) : nullptr;
    QAction* const action = element != nullptr ? element->action() : nullptr;
    if (action == nullptr) {
        return;
    }
    const auto own = ownTips.find(name);
    if (hint.isEmpty()) {
        if (own != ownTips.end()) {
            action->setToolTip(own->second.toolTip);
            action->setStatusTip(own->second.statusTip);
            ownTips.erase(own);
        }
        return;
    }
    if (own == ownTips.end()) {
        ownTips.emplace(name, OwnTips{action, ownToolTip(action), action->statusTip()});
    }
    action->setToolTip(hint);
    action->setStatusTip(hint);
    showInMenus(action);
}

void ActionStates::showInMenus(const QAction* action) {
    const QList<QObject*> shown = action->associatedObjects();
    for (QObject* const each : shown) {
        auto* const menu = qobject_cast<QMenu*>(each);
        if (menu == nullptr || std::any_of(shownMenus.begin(), shownMenus.end(),
                                           [menu](const ShownMenu& made) { return made.menu == menu; })) {
            continue;
        }
        shownMenus.push_back({menu, menu->toolTipsVisible()});
        menu->setToolTipsVisible(true);
        reachDisabledItems(menu);
    }
}

void ActionStates::restoreTips() {
    for (const auto& [name, own] : std::exchange(ownTips, {})) {
        if (!own.action.isNull()) {
            own.action->setToolTip(own.toolTip);
            own.action->setStatusTip(own.statusTip);
        }
    }
    for (const ShownMenu& made : std::exchange(shownMenus, {})) {
        if (!made.menu.isNull()) {
            made.menu->setToolTipsVisible(made.toolTipsVisible);
            stopReachingDisabled(made.menu);
        }
    }
}

std::optional<QString> ActionStates::describe(const QAction* action) const {
    for (const auto& [name, member] : actions.members().getMemberMap()) {
        if (member.get()->action() == action) {
            return hint(QString::fromStdString(name));
        }
    }
    return std::nullopt;
}

bool ActionStates::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange) {
        refreshHints();
    }
    return false;
}

void ActionStates::connectNotify(const QMetaMethod& signal) {
    // Only learnt here: Qt may call this with its own lock held, so nothing is signalled nor asked
    // of QObject.
    if (signal != QMetaMethod::fromSignal(&ActionStates::hintChanged) || hintsKnown) {
        return;
    }
    for (const auto& entry : actions.members().getMemberMap()) {
        const QString name = QString::fromStdString(entry.first);
        QString now = hint(name);
        if (!now.isEmpty()) {
            known[name] = std::move(now);
        }
    }
    hintsKnown = true;
}

}  // namespace quorvel::qt
