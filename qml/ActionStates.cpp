// ActionStates: layers of states in QML, over the names of their action files, for actions that bind to them.
#include "qml/ActionStates.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QIODevice>
#include <QQmlContext>
#include <QQmlError>
#include <QQmlInfo>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <algorithm>
#include <ios>
#include <istream>
#include <map>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "actionGroup/Diagnostic.h"
#include "actionGroup/ParseClusters.h"
#include "qtcore/DeviceBuffer.h"
#include "qtcore/Explain.h"
#include "qtcore/FileWatch.h"
#include "qtcore/Tag.h"
#include "qtcore/TagCollection.h"

namespace quorvel::qml {

Q_LOGGING_CATEGORY(lcActionFile, "quorvel.actionfile")

namespace {

// An item's parent item, read through QML's own property so that the module needs no Qt Quick;
// null for any other object.
const QObject* parentItemOf(const QObject* node) {
    return node->inherits("QQuickItem") ? node->property("parent").value<QObject*>() : nullptr;
}

// What the engine prints of an error, as it prints it, in lcActionFile.
void printInCategory(const QQmlError& error) {
    const QByteArray file = error.url().toString().toUtf8();
    QMessageLogger(file.constData(), error.line(), nullptr).warning(lcActionFile).noquote().nospace()
        << error.toString();
}

// A warning of an action file at `at`, followed by `errors`, through the QML engine as qmlWarning
// gives it, so that its listeners hear each with its file and line; what the engine would print
// goes to lcActionFile rather than the default category.
void warnOfFile(const QObject* at, const QString& text, const QList<QQmlError>& errors = {}) {
    QQmlEngine* const engine = qmlEngine(at);
    if (engine == nullptr) {
        QMessageLogger().warning(lcActionFile).noquote() << text;
        std::for_each(errors.begin(), errors.end(), printInCategory);
        return;
    }
    if (!engine->outputWarningsToStandardError()) {
        qmlWarning(at, errors).noquote() << text;
        return;
    }
    QList<QQmlError> told;
    {
        engine->setOutputWarningsToStandardError(false);
        const auto printing = qScopeGuard([engine] { engine->setOutputWarningsToStandardError(true); });
        const QMetaObject::Connection hearing =
            QObject::connect(engine, &QQmlEngine::warnings, [&told](const QList<QQmlError>& each) { told << each; });
        const auto deaf = qScopeGuard([&hearing] { QObject::disconnect(hearing); });
        qmlWarning(at, errors).noquote() << text;
    }
    std::for_each(told.begin(), told.end(), printInCategory);
}

using Layers = actionGroup::ActionStates<qt::Tag>;

std::vector<std::string> toNames(const QStringList& names) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names) {
        out.push_back(name.toStdString());
    }
    return out;
}

// What one read of a source gave: its bytes, to its end or to the failure it ended in.
struct SourceBytes {
    QByteArray bytes;
    bool failed = false;
};

// Reads `device` once, as the reader would, to its end or its failure.
SourceBytes readOnce(QIODevice& device, int waitMsecs) {
    qt::DeviceBuffer buffer(device, waitMsecs);
    SourceBytes read;
    try {
        for (auto each = buffer.sgetc(); each != std::streambuf::traits_type::eof(); each = buffer.snextc()) {
            read.bytes.append(std::streambuf::traits_type::to_char_type(each));
        }
    } catch (const std::ios_base::failure&) {
        // The buffer tells it, below.
    }
    read.failed = buffer.hasFailed();
    return read;
}

// The bytes of one read of a source as a device, read as often as needed, each time as the
// source was: to their end, or to its failure. So a source that reads once (a named pipe) tells
// each pass what it told the first.
class Replay : public QIODevice {
public:
    explicit Replay(const SourceBytes& read) : source(read) {
        static_cast<void>(open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    }

protected:
    qint64 readData(char* into, qint64 most) override {
        const qint64 left = source.bytes.size() - at;
        if (left == 0) {
            if (source.failed) {
                setErrorString(QStringLiteral("the source failed while it was read"));
                return -1;
            }
            return 0;
        }
        const qint64 taken = std::min(left, most);
        std::copy_n(source.bytes.constData() + at, taken, into);
        at += taken;
        return taken;
    }

    qint64 writeData(const char* /*data*/, qint64 /*size*/) override { return -1; }

private:
    const SourceBytes& source;
    qint64 at = 0;
};

// The count of the names' versions of every ActionStates: no two share one, so that a reader
// that keeps a version never takes another's layers for those it read.
quint64& namesEver() {
    static quint64 versions = 0;
    return versions;
}

// The completed ActionStates, oldest first.
QList<QPointer<ActionStates>>& completed() {
    static QList<QPointer<ActionStates>> all;
    return all;
}

}  // namespace

// The names are tags of a collection of their own; the two kinds of layers are the library's,
// over that collection, as the widgets adapter keeps them.
struct ActionStates::Core {
    qt::TagCollection names;
    // Each with its reader, so that a name its layers leave is given back its state from before
    // them, and the elements hold what explain() says: heldOf()'s readers read them.
    Layers enabling{names.members(), &qt::Tag::setEnabled, &qt::Tag::isEnabled};
    Layers showing{names.members(), &qt::Tag::setVisible, &qt::Tag::isVisible};
    std::vector<Layer*> taken;  // the layers read, in order; one left out (no name, a name taken) is not

    bool holds(const Layer* layer) const { return std::find(taken.begin(), taken.end(), layer) != taken.end(); }

    Layers& of(Layer::Target target) { return target == Layer::Visible ? showing : enabling; }
};

ActionStates::ActionStates(QObject* parent) : QObject(parent) {
    static quint64 making = 0;
    made = ++making;
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

ActionStates::~ActionStates() {
    completed().removeAll(QPointer<ActionStates>(this));
    completed().removeAll(QPointer<ActionStates>());
    emit registry().changed();
}

QQmlListProperty<Layer> ActionStates::layers() {
    return {this,
            nullptr,
            &ActionStates::appendLayer,
            &ActionStates::layerCount,
            &ActionStates::layerAt,
            &ActionStates::clearLayers};
}

void ActionStates::setWatching(bool on) {
    if (on == isWatching()) {
        return;
    }
    if (on) {
        // At the first layer reading the file, as its other diagnostics.
        const auto paused = [this](const QString& path, const QString& warning) {
            for (const QPointer<Layer>& layer : std::as_const(layerList)) {
                if (layer != nullptr && layer->path() == path) {
                    warnOfFile(layer.data(), warning);
                    return;
                }
            }
        };
        watch = std::make_unique<qt::FileWatch>([this](const QStringList& paths) { reloadChanged(paths); }, paused);
        watchFiles();
    } else {
        watch.reset();
    }
    emit watchingChanged();
}

bool ActionStates::relates(const QString& name) const { return core != nullptr && core->names.contains(name); }

bool ActionStates::isEnabled(const QString& name) const {
    if (core == nullptr) {
        return true;
    }
    const Layers::Explanation explanation = core->enabling.explain(name.toStdString());
    return !explanation.grouped || explanation.on;
}

bool ActionStates::isVisible(const QString& name) const {
    if (core == nullptr) {
        return true;
    }
    const Layers::Explanation explanation = core->showing.explain(name.toStdString());
    return !explanation.grouped || explanation.on;
}

QString ActionStates::explain(const QString& name) const {
    return core != nullptr ? qt::explainMember(name, core->enabling, core->showing)
                           : name + QStringLiteral(": in no group");
}

QString ActionStates::hint(const QString& name) const {
    if (core == nullptr) {
        return {};
    }
    const Layers::Translate translate = [](const std::string& id) {
        return QCoreApplication::translate("quorvel", id.c_str()).toStdString();
    };
    const std::string id = name.toStdString();
    QStringList lines;
    for (const Layers* const layers : {&core->enabling, &core->showing}) {
        for (const std::string& text : Layers::hintsOf(layers->explain(id), translate)) {
            const QString line = QString::fromStdString(text);
            if (!lines.contains(line)) {
                lines << line;
            }
        }
    }
    return lines.join(QLatin1Char('\n'));
}

bool ActionStates::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange) {
        emit hintsChanged();
    }
    return QObject::eventFilter(watched, event);
}

bool ActionStates::reload(const QString& layer) {
    if (core == nullptr) {
        return false;
    }
    const auto found = std::find_if(core->taken.begin(), core->taken.end(),
                                    [&layer](const Layer* each) { return each->name() == layer; });
    if (found == core->taken.end()) {
        return false;
    }
    Layer& reloading = **found;
    bool clean = false;
    const bool taken = read(reloading, true, clean);
    reloading.setRead(clean);
    if (!taken) {
        warnOfFile(&reloading, QStringLiteral("%1#Reload failed: the relations of layer \"%2\" stay as they were")
                                   .arg(reloading.path(), layer));
        return false;
    }
    core->of(reloading.target()).update();
    announce();
    return true;
}

ActionStates* ActionStates::first(const QQmlEngine* engine) {
    ActionStates* chosen = nullptr;
    for (const QPointer<ActionStates>& each : std::as_const(completed())) {
        if (each != nullptr && (engine == nullptr || qmlEngine(each.data()) == engine) &&
            (chosen == nullptr || each->made < chosen->made)) {
            chosen = each.data();
        }
    }
    return chosen;
}

ActionStates* ActionStates::followedBy(const QObject* object) {
    const QList<QPointer<ActionStates>>& all = completed();
    if (object == nullptr || std::all_of(all.begin(), all.end(), [](const auto& each) { return each == nullptr; })) {
        return nullptr;
    }
    // The first made of those declared in `holder`, or null.
    const auto heldBy = [](const QObject* holder) {
        ActionStates* chosen = nullptr;
        for (const QPointer<ActionStates>& each : std::as_const(completed())) {
            if (each != nullptr && (each->parent() == holder || each.data() == holder) &&
                (chosen == nullptr || each->made < chosen->made)) {
                chosen = each.data();
            }
        }
        return chosen;
    };
    // Level by level, as an item's parent item and its QObject parent may differ: the nearest
    // level that holds some ActionStates decides.
    const auto nearestFrom = [&heldBy](const QObject* start) -> ActionStates* {
        std::vector<const QObject*> level{start};
        std::vector<const QObject*> seen{start};
        while (!level.empty()) {
            ActionStates* chosen = nullptr;
            for (const QObject* node : level) {
                ActionStates* const held = heldBy(node);
                if (held != nullptr && (chosen == nullptr || held->made < chosen->made)) {
                    chosen = held;
                }
            }
            if (chosen != nullptr) {
                return chosen;
            }
            std::vector<const QObject*> next;
            for (const QObject* node : level) {
                for (const QObject* up : {parentItemOf(node), static_cast<const QObject*>(node->parent())}) {
                    if (up != nullptr && std::find(seen.begin(), seen.end(), up) == seen.end()) {
                        seen.push_back(up);
                        next.push_back(up);
                    }
                }
            }
            level = std::move(next);
        }
        return nullptr;
    };
    if (ActionStates* const near = nearestFrom(object)) {
        return near;
    }
    for (const QQmlContext* context = qmlContext(object); context != nullptr; context = context->parentContext()) {
        const QObject* const contextObject = context->contextObject();
        if (contextObject == nullptr || contextObject == object) {
            continue;
        }
        if (ActionStates* const near = nearestFrom(contextObject)) {
            return near;
        }
    }
    return first(qmlEngine(object));
}

const qt::Tag* ActionStates::heldOf(const QString& name) const {
    return core != nullptr ? core->names.element(name) : nullptr;
}

bool ActionStates::isEnabled(const qt::Tag* held) { return held == nullptr || held->isEnabled(); }

bool ActionStates::isVisible(const qt::Tag* held) { return held == nullptr || held->isVisible(); }

QString ActionStates::idOf(const QObject* object, const QQmlContext* context) const {
    // Past a few objects of one context, its ids are indexed once by the names the files relate,
    // each a lookup in the context; a scan costs as many steps as the context has ids.
    constexpr int kScansBeforeIndex = 8;
    if (core == nullptr) {
        return context->nameForObject(object);
    }
    auto found = contextIds.find(context);
    if (found == contextIds.end()) {
        found = contextIds.insert(context, ContextIds());
        connect(context, &QObject::destroyed, this, [this, context] { contextIds.remove(context); });
    }
    ContextIds& ids = *found;
    if (ids.version != namesMade) {
        ids = ContextIds{namesMade, 0, false, {}};
    }
    if (!ids.indexed && ++ids.scans > kScansBeforeIndex) {
        for (const auto& [name, member] : core->names.members().getMemberMap()) {
            static_cast<void>(member);
            const QString id = QString::fromStdString(name);
            if (const QObject* const named = context->objectForName(id)) {
                ids.ids.insert(named, id);
            }
        }
        ids.indexed = true;
    }
    if (ids.indexed) {
        const auto id = ids.ids.constFind(object);
        // Checked again, so that an object made where a destroyed one was is never taken for it.
        if (id != ids.ids.constEnd() && context->objectForName(*id) == object) {
            return *id;
        }
    }
    return context->nameForObject(object);
}

ActionStates* ActionStates::latest(const QQmlEngine* engine) {
    const QList<QPointer<ActionStates>>& all = completed();
    for (auto each = all.crbegin(); each != all.crend(); ++each) {
        if (*each != nullptr && (engine == nullptr || qmlEngine(each->data()) == engine)) {
            return each->data();
        }
    }
    return nullptr;
}

StatesRegistry& ActionStates::registry() {
    static StatesRegistry the;
    return the;
}

void ActionStates::classBegin() {}

void ActionStates::componentComplete() {
    complete = true;
    // An engine whose uiLanguage is set has its translators changed by the program, or by
    // QQmlApplicationEngine, which the application's LanguageChange tells as well; a program may
    // set the language before it installs them, so the hints are read again at both.
    if (const QQmlEngine* const engine = qmlEngine(this)) {
        connect(engine, &QJSEngine::uiLanguageChanged, this, &ActionStates::hintsChanged);
    }
    rebuild();
    completed().append(QPointer<ActionStates>(this));
    emit registry().changed();
}

void ActionStates::appendLayer(QQmlListProperty<Layer>* list, Layer* layer) {
    qobject_cast<ActionStates*>(list->object)->addLayer(layer);
}

qsizetype ActionStates::layerCount(QQmlListProperty<Layer>* list) {
    return qobject_cast<ActionStates*>(list->object)->layerList.size();
}

Layer* ActionStates::layerAt(QQmlListProperty<Layer>* list, qsizetype index) {
    return qobject_cast<ActionStates*>(list->object)->layerList.value(index).data();
}

void ActionStates::clearLayers(QQmlListProperty<Layer>* list) {
    auto* const states = qobject_cast<ActionStates*>(list->object);
    for (const QPointer<Layer>& layer : std::as_const(states->layerList)) {
        if (layer != nullptr) {
            layer->disconnect(states);
        }
    }
    states->layerList.clear();
    if (states->complete) {
        states->rebuild();
    }
}

void ActionStates::addLayer(Layer* layer) {
    if (layer == nullptr) {
        return;
    }
    layerList.append(QPointer<Layer>(layer));
    connect(layer, &Layer::definitionChanged, this, [this] {
        if (complete) {
            rebuild();
        }
    });
    connect(layer, &Layer::activeChanged, this, [this, layer] {
        if (core != nullptr && core->holds(layer)) {
            applyActive(*layer);
            announce();
        }
    });
    connect(layer, &Layer::labelsChanged, this, [this, layer] {
        if (core != nullptr && core->holds(layer)) {
            declareLabels(*layer);
            emit hintsChanged();
        }
    });
    connect(layer, &QObject::destroyed, this, [this] {
        layerList.removeAll(QPointer<Layer>());
        if (complete) {
            rebuild();
        }
    });
    if (complete) {
        rebuild();
    }
}

void ActionStates::rebuild() {
    // A read's handler may change a layer (its source, say), which asks for another rebuild: that
    // one waits for this one's end, so that no layer is taken twice in one Core.
    if (rebuilding) {
        rebuildAgain = true;
        return;
    }
    const QScopedValueRollback<bool> guard(rebuilding, true);
    do {
        rebuildAgain = false;
        buildCore();
    } while (rebuildAgain);
    announce();
}

void ActionStates::buildCore() {
    // Made afresh: the names of the files read before may be gone, and a layer may have moved
    // from one kind to the other.
    core = std::make_unique<Core>();
    namesMade = ++namesEver();
    std::vector<std::pair<QPointer<Layer>, bool>> outcomes;
    for (const QPointer<Layer>& layer : std::as_const(layerList)) {
        if (layer == nullptr) {
            continue;
        }
        const std::string name = layer->name().toStdString();
        const Layers& other = layer->target() == Layer::Enabled ? core->showing : core->enabling;
        if (other.hasLayer(name) || !core->of(layer->target()).addLayer(name)) {
            qmlWarning(layer.data()).noquote()
                << QStringLiteral("Layer without a name, or with the name of another: \"%1\"; it is left out")
                       .arg(layer->name());
            continue;
        }
        core->taken.push_back(layer.data());
        declareLabels(*layer);
        bool clean = false;
        read(*layer, false, clean);
        outcomes.emplace_back(layer, clean);
    }
    for (Layer* const layer : core->taken) {
        applyActive(*layer);
    }
    core->enabling.update();
    core->showing.update();
    if (watch != nullptr) {
        watchFiles();
    }
    // Told once every layer is in; a handler that changes a layer has the layers built again,
    // which tell their own reads.
    for (const auto& [layer, clean] : outcomes) {
        if (rebuildAgain) {
            return;
        }
        if (layer != nullptr) {
            layer->setRead(clean);
        }
    }
}

bool ActionStates::read(Layer& layer, bool replacing, bool& clean) {
    const QString path = layer.path();
    const std::string source = path.toStdString();
    const std::string layerName = layer.name().toStdString();
    // As the widgets adapter reads a path: a file that cannot be opened reads as an empty
    // device, which the reader reports as unreadable under the same path.
    QFile file(path);
    static_cast<void>(file.open(QIODevice::ReadOnly));
    const int timeout = core->names.readTimeout();
    // Read once, each pass reading the same bytes: a source may not be read twice (a pipe).
    const SourceBytes once = readOnce(file, timeout);
    // First the names: every name a statement of the file relates becomes one, so that the
    // statements apply; a name the file does not relate stays unknown, and is warned of where
    // an action asks for it.
    const actionGroup::DiagnosticSink silent([](const actionGroup::Diagnostic&) {});
    namesMade = ++namesEver();
    Replay names(once);
    qt::readDevice(names, timeout, silent, [this](std::istream& input, const actionGroup::DiagnosticSink& sink) {
        actionGroup::ParseClusters reader(input, std::string(), sink);
        for (const actionGroup::ParseClusters::ActionToken& statement : reader) {
            core->names.addTag(QString::fromStdString(statement.left));
            core->names.addTag(QString::fromStdString(statement.right));
        }
    });
    QList<QQmlError> errors;
    const QUrl location = layer.location();
    const actionGroup::DiagnosticSink collect(
        [&errors, &location](const actionGroup::Diagnostic& diagnostic) {
            QQmlError error;
            error.setUrl(location);
            error.setLine(diagnostic.line > 0 ? diagnostic.line : -1);
            error.setDescription(QString::fromStdString(diagnostic.text()));
            error.setMessageType(QtWarningMsg);
            errors << error;
        },
        actionGroup::SkippedKinds::Reported);
    Layers& layers = core->of(layer.target());
    bool taken = !replacing;
    Replay statements(once);
    qt::readDevice(statements, timeout, collect, [&](std::istream& input, const actionGroup::DiagnosticSink& sink) {
        if (replacing) {
            taken = layers.replaceActionFile(layerName, input, source, sink);
        } else {
            layers.applyActionFile(layerName, input, source, sink);
        }
    });
    if (!errors.isEmpty()) {
        // One message at the layer, followed by one at each line of the file, so that an editor
        // links both.
        const QString counted = errors.size() == 1 ? QStringLiteral("Layer \"%1\": %2 diagnostic in %3")
                                                   : QStringLiteral("Layer \"%1\": %2 diagnostics in %3");
        warnOfFile(&layer, counted.arg(layer.name()).arg(errors.size()).arg(path), errors);
    }
    clean = errors.isEmpty() && taken;
    return taken;
}

void ActionStates::applyActive(Layer& layer) {
    if (core->of(layer.target()).setActive(layer.name().toStdString(), toNames(layer.active()))) {
        return;
    }
    QStringList unknown;
    for (const QString& each : layer.active()) {
        if (!core->names.contains(each)) {
            unknown << QLatin1Char('"') + each + QLatin1Char('"');
        }
    }
    qmlWarning(&layer).noquote() << QStringLiteral(
                                        "Layer \"%1\": no layer's file relates %2; its active states stay as they were")
                                        .arg(layer.name(), unknown.join(QStringLiteral(", ")));
}

void ActionStates::declareLabels(const Layer& layer) {
    std::map<std::string, std::string> labels;
    const QVariantMap given = layer.labels();
    for (auto each = given.cbegin(); each != given.cend(); ++each) {
        labels.emplace(each.key().toStdString(), each.value().toString().toStdString());
    }
    core->of(layer.target()).declareStates(layer.name().toStdString(), labels);
}

void ActionStates::announce() {
    ++updates;
    emit updated();
}

void ActionStates::watchFiles() {
    QStringList paths;
    for (const QPointer<Layer>& layer : std::as_const(layerList)) {
        if (layer != nullptr) {
            paths << layer->path();
        }
    }
    watch->setPaths(paths);
}

void ActionStates::reloadChanged(const QStringList& paths) {
    for (const QPointer<Layer>& layer : QList<QPointer<Layer>>(layerList)) {
        if (layer != nullptr && paths.contains(layer->path())) {
            reload(layer->name());
        }
    }
}

QList<ActionStates::HeldName> ActionStates::heldNames() const {
    QList<HeldName> out;
    if (core == nullptr) {
        return out;
    }
    const auto blockingIn = [](const Layers& kind, const Layers::Explanation& explanation, QList<BlockingLayer>& into) {
        if (!explanation.grouped || explanation.on) {
            return;
        }
        for (const Layers::LayerReason& reason : explanation.layers) {
            if (reason.allowed()) {
                continue;
            }
            const std::map<std::string, std::string> labels = kind.stateLabels(reason.layer);
            BlockingLayer blocking{QString::fromStdString(reason.layer), {}, {}, {}};
            for (const std::string& state : reason.enabledBy) {
                const auto label = labels.find(state);
                blocking.enabledBy << QString::fromStdString(state);
                blocking.labels << (label != labels.end() ? QString::fromStdString(label->second) : QString());
            }
            for (const std::string& hint : reason.hints) {
                blocking.hints << QString::fromStdString(hint);
            }
            into << blocking;
        }
    };
    // Both kinds explain the members of the one collection, in its order.
    const std::vector<Layers::Explanation> enabling = core->enabling.explainAll();
    const std::vector<Layers::Explanation> showing = core->showing.explainAll();
    out.reserve(static_cast<qsizetype>(enabling.size()));
    for (std::size_t i = 0; i < enabling.size() && i < showing.size(); ++i) {
        HeldName held;
        held.name = QString::fromStdString(enabling[i].name);
        held.enabled = !enabling[i].grouped || enabling[i].on;
        held.visible = !showing[i].grouped || showing[i].on;
        blockingIn(core->enabling, enabling[i], held.blocking);
        blockingIn(core->showing, showing[i], held.blocking);
        out << held;
    }
    return out;
}

}  // namespace quorvel::qml
