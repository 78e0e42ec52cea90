// CommandModel: the actions a QML program offers, filtered as typed, each with its state, its hint and the states it is
// on in.
#include "qml/CommandModel.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlContext>
#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "qml/Layer.h"
#include "qml/Quorvel.h"
#include "qtcore/Tag.h"

namespace quorvel::qml {

namespace {

using Layers = actionGroup::ActionStates<qt::Tag>;

// The properties of an action whose change a row shows.
constexpr std::array<const char*, 3> kWatched{"text", "shortcut", "enabled"};

// The name the layers know the action by, as its attached Quorvel object gives it, without
// making one for an action that never asked: it would warn of a name no file relates.
QString nameOf(const QObject* action) {
    // The attached object holds the name the action goes by, so it wins over the action's id.
    if (const auto* const attached = qobject_cast<ActionState*>(qmlAttachedPropertiesObject<Quorvel>(action, false))) {
        return attached->name();
    }
    // With no attached object the name falls back to the action's id in its QML context; an object
    // made outside QML has no context and gets an empty name.
    const QQmlContext* const context = qmlContext(action);
    return context != nullptr ? context->nameForObject(action) : QString();
}

// The text as a person reads it: without the '&' that marks a mnemonic, "&&" standing for '&'.
QString textOf(const QObject* action) {
    // For "Save && &Quit" the doubled sign puts one '&' out and the index skips its second half,
    // then the single '&' before Q is dropped, which leaves "Save & Quit". An '&' at the very end
    // is dropped too.
    const QString given = action->property("text").toString();
    QString out;
    out.reserve(given.size());
    for (qsizetype i = 0; i < given.size(); ++i) {
        if (given.at(i) == QLatin1Char('&')) {
            if (i + 1 < given.size() && given.at(i + 1) == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += given.at(i);
    }
    return out;
}

// A QML Action's shortcut is a sequence, its text or a StandardKey.
QString shortcutOf(const QObject* action) {
    // An object without the property gives an invalid variant, which takes the default branch and
    // ends as an empty string. A StandardKey arrives as a plain int and is resolved to the
    // platform's own keys.
    const QVariant given = action->property("shortcut");
    QKeySequence sequence;
    switch (given.typeId()) {
        case QMetaType::QKeySequence: sequence = given.value<QKeySequence>(); break;
        case QMetaType::QString: sequence = QKeySequence::fromString(given.toString()); break;
        case QMetaType::Int: sequence = QKeySequence(static_cast<QKeySequence::StandardKey>(given.toInt())); break;
        default: break;
    }
    return sequence.toString(QKeySequence::NativeText);
}

// The text itself is the lookup key, passed as UTF-8; where no installed translator knows it,
// QCoreApplication::translate() returns it unchanged.
QString translated(const QString& text) { return QCoreApplication::translate("quorvel", text.toUtf8().constData()); }

}  // namespace

CommandModel::CommandModel(QObject* parent) : QAbstractListModel(parent) {
    // Changes told before completion are skipped, since componentComplete() calls follow() anyway.
    // Passing `this` as context ends the connection with the model.
    connect(&ActionStates::registry(), &StatesRegistry::changed, this, [this] {
        if (complete) {
            follow();
        }
    });
}

CommandModel::~CommandModel() = default;

QQmlListProperty<QObject> CommandModel::actions() {
    // The callbacks are static and get no data pointer, so each finds its model again through
    // list->object.
    return {this,
            nullptr,
            &CommandModel::appendAction,
            &CommandModel::actionCount,
            &CommandModel::actionAt,
            &CommandModel::clearActions};
}

// Before completion the choice is only stored, and componentComplete() acts on it. Null hands the
// choice back to ActionStates::followedBy().
void CommandModel::setStates(ActionStates* states) {
    if (states == givenStates) {
        return;
    }
    givenStates = states;
    if (complete) {
        follow();
    }
}

void CommandModel::setFilter(const QString& filter) {
    if (filter == filterText) {
        return;
    }
    filterText = filter;
    // The rows are brought up to date at once, not through schedule(), so that a handler of
    // filterChanged() already sees the filtered list.
    refilter();
    emit filterChanged();
}

QVariantMap CommandModel::get(int row) const {
    QVariantMap out;
    if (row < 0 || row >= count()) {
        return out;
    }
    const QModelIndex at = index(row);
    const QHash<int, QByteArray> names = roleNames();
    for (auto each = names.cbegin(); each != names.cend(); ++each) {
        // Only roles from Qt::UserRole up go into the map; Qt's built-in ones, such as display and
        // toolTip, lie below it and are left out.
        if (each.key() >= Qt::UserRole) {
            out.insert(QString::fromUtf8(each.value()), data(at, each.key()));
        }
    }
    return out;
}

// Works from the action and not from a row, so it also answers for an action that the filter hides
// or that was never given to the model.
bool CommandModel::runnable(QObject* action) const {
    return action != nullptr && enabledOf(action, heldOf(nameOf(action)));
}

// True means that the followed object has a layer of this name, not that something changed. False
// means that nothing is followed or no layer has the name.
bool CommandModel::switchLayer(const QString& layer, const QString& state) {
    if (followed == nullptr) {
        return false;
    }
    QQmlListProperty<Layer> all = followed->layers();
    for (qsizetype i = 0; i < all.count(&all); ++i) {
        Layer* const each = all.at(&all, i);
        if (each != nullptr && each->name() == layer) {
            // A state that is already active is left as it is, along with any others active beside
            // it; otherwise the layer is given a list holding this state alone.
            if (!each->active().contains(state)) {
                each->setActive({state});
            }
            return true;
        }
    }
    return false;
}

// A flat list: a valid parent is a row, and rows have no children.
int CommandModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant CommandModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const Row& row = rows.at(index.row());
    // The action may be destroyed before the queued settle() drops its row. Until then the row
    // answers with the text and name it stored, a null action, and nothing for the other roles.
    const QObject* const action = row.action.data();
    if (role == Qt::DisplayRole || role == TextRole) {
        return action != nullptr ? textOf(action) : row.text;
    }
    if (role == NameRole) {
        return row.name;
    }
    if (role == ActionRole) {
        return QVariant::fromValue(row.action.data());
    }
    if (action == nullptr) {
        return {};
    }
    if (role == ShortcutRole) {
        return shortcutOf(action);
    }
    const ActionStates::HeldName* const layers = heldOf(row.name);
    const bool enabled = enabledOf(action, layers);
    if (role == EnabledRole) {
        return enabled;
    }
    // What a row says of why it is off is said of a disabled action alone.
    const QList<ActionStates::BlockingLayer> blocking =
        enabled || layers == nullptr ? QList<ActionStates::BlockingLayer>() : layers->blocking;
    switch (role) {
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
        // A non-empty `blocking` is only ever copied from `layers`, so the pointer is not null
        // where it is dereferenced here.
        case HintRole: return blocking.isEmpty() ? QString() : hintOf(*layers);
        // One inner list for each blocking layer, holding the states that would allow the action,
        // by translated label or, without one, by raw name. A layer with no such state adds
        // nothing, so this list can be shorter than the one for LayersRole.
        case OnInRole: {
            QVariantList out;
            for (const ActionStates::BlockingLayer& layer : blocking) {
                QStringList states;
                for (qsizetype i = 0; i < layer.enabledBy.size(); ++i) {
                    const QString& label = layer.labels.value(i);
                    states << (label.isEmpty() ? layer.enabledBy.at(i) : translated(label));
                }
                if (!states.isEmpty()) {
                    out << states;
                }
            }
            return out;
        }
        case LayersRole:
        case StatesRole: {
            QStringList out;
            for (const ActionStates::BlockingLayer& layer : blocking) {
                // Both roles give one entry per blocking layer, so entry i of one belongs to entry
                // i of the other. A layer without an allowing state gives an empty string, which
                // keeps them aligned. Such a pair has the form switchLayer() takes.
                out << (role == LayersRole ? layer.layer : layer.enabledBy.value(0));
            }
            return out;
        }
        default: return {};
    }
}

QHash<int, QByteArray> CommandModel::roleNames() const {
    // Qt's default names are kept and the model's own are added, so that views using display or
    // toolTip go on working.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert({{TextRole, "text"},
                  {NameRole, "name"},
                  {ShortcutRole, "shortcut"},
                  {EnabledRole, "enabled"},
                  {HintRole, "hint"},
                  {OnInRole, "onIn"},
                  {LayersRole, "layers"},
                  {StatesRole, "states"},
                  {ActionRole, "action"}});
    return names;
}

void CommandModel::classBegin() {}

void CommandModel::componentComplete() {
    // Set first, so that from here on a registry change or a new `states` value is followed at
    // once.
    complete = true;
    follow();
    // Fills the rows directly, so that they are there when completion ends and not only after the
    // queued settle().
    refilter();
}

void CommandModel::actionChanged() { schedule(); }

void CommandModel::appendAction(QQmlListProperty<QObject>* list, QObject* action) {
    auto* const model = qobject_cast<CommandModel*>(list->object);
    if (action == nullptr) {
        return;
    }
    model->given.append(QPointer<QObject>(action));
    const QMetaObject* const type = action->metaObject();
    // The notify signals are known only at run time, so the connection is made between
    // meta-methods. It needs actionChanged() to stay a slot without parameters under exactly this
    // name, or the lookup finds nothing.
    const QMetaMethod changed = model->metaObject()->method(model->metaObject()->indexOfSlot("actionChanged()"));
    for (const char* const property : kWatched) {
        // A property the object lacks has index -1, which gives an invalid QMetaProperty without a
        // notify signal, so objects of other types are accepted and simply not watched for it.
        const QMetaProperty watched = type->property(type->indexOfProperty(property));
        if (watched.hasNotifySignal()) {
            connect(action, watched.notifySignal(), model, changed);
        }
    }
    // A destroyed action leaves a null QPointer in `given`; the scheduled refilter() skips it and
    // its row goes.
    connect(action, &QObject::destroyed, model, &CommandModel::schedule);
    if (model->complete) {
        model->schedule();
    }
    emit model->actionsChanged();
}

qsizetype CommandModel::actionCount(QQmlListProperty<QObject>* list) {
    return qobject_cast<CommandModel*>(list->object)->given.size();
}

QObject* CommandModel::actionAt(QQmlListProperty<QObject>* list, qsizetype index) {
    return qobject_cast<CommandModel*>(list->object)->given.value(index).data();
}

void CommandModel::clearActions(QQmlListProperty<QObject>* list) {
    auto* const model = qobject_cast<CommandModel*>(list->object);
    for (const QPointer<QObject>& action : std::as_const(model->given)) {
        if (action != nullptr) {
            // Drops every connection from this action to the model, the property ones and
            // destroyed() alike, so that an action taken off the list no longer schedules work.
            action->disconnect(model);
        }
    }
    model->given.clear();
    if (model->complete) {
        model->schedule();
    }
    emit model->actionsChanged();
}

// An explicitly given object wins over the one found by followedBy(). When the choice stays the
// same nothing is reconnected or announced, so this may be called on every registry change.
void CommandModel::follow() {
    ActionStates* const chosen = givenStates != nullptr ? givenStates.data() : ActionStates::followedBy(this);
    if (chosen == followed) {
        return;
    }
    // The old connection goes before the new one is made, or updates of the object left behind
    // would still refresh the rows.
    disconnect(following);
    followed = chosen;
    if (chosen != nullptr) {
        following = connect(chosen, &ActionStates::updated, this, &CommandModel::statesUpdated);
    }
    emit statesChanged();
    statesUpdated();
}

void CommandModel::statesUpdated() {
    // Only marks the cached names as stale; heldOf() fetches them again when next asked. A read
    // that comes before the queued settle() therefore already sees the new states.
    heldFresh = false;
    schedule();
}

void CommandModel::schedule() {
    // A mode's switch changes many actions at once: the rows are told once, when it is over.
    if (!pending) {
        // Until settle() clears this flag further calls do nothing, so ten property changes in one
        // handler lead to one queued pass.
        pending = true;
        QMetaObject::invokeMethod(this, &CommandModel::settle, Qt::QueuedConnection);
    }
}

void CommandModel::settle() {
    // Cleared before the work, so that a change made by a handler during refilter() or
    // dataChanged() queues another pass and is not lost.
    pending = false;
    refilter();
    if (!rows.isEmpty()) {
        // Every row is told, with no list of roles, because a state or hint can change while the
        // set of rows stays the same.
        emit dataChanged(index(0), index(count() - 1));
    }
}

void CommandModel::refilter() {
    QList<Row> now;
    // An empty or blank filter becomes an empty string, which every text contains, so all the
    // actions still there are kept.
    const QString wanted = filterText.trimmed();
    for (const QPointer<QObject>& action : std::as_const(given)) {
        if (action == nullptr) {
            continue;
        }
        Row row{action, nameOf(action), textOf(action)};
        if (row.text.contains(wanted, Qt::CaseInsensitive) || row.name.contains(wanted, Qt::CaseInsensitive)) {
            now << std::move(row);
        }
    }
    const int before = count();
    // moveTo() gets the new rows by const reference and touches nothing when it returns false, so
    // they are still whole for the reset.
    if (!moveTo(now)) {
        beginResetModel();
        rows = std::move(now);
        endResetModel();
    }
    if (count() != before) {
        emit countChanged();
    }
}

// The rows told as the rows removed and inserted, so that a view keeps the delegates of those
// that stay: both lists keep the order of the actions given. False, changing nothing, where the
// actions given changed otherwise (one given twice, one gone), for a reset.
bool CommandModel::moveTo(const QList<Row>& now) {
    // Maps each action to its place in `given`, the common measure by which old and new rows are
    // compared. A null or repeated action has no single place, hence the early return.
    QHash<const QObject*, qsizetype> order;
    for (const QPointer<QObject>& action : std::as_const(given)) {
        if (action == nullptr || order.contains(action.data())) {
            return false;
        }
        order.insert(action.data(), order.size());
    }
    const auto rank = [&order](const Row& row) { return order.value(row.action.data(), -1); };
    // A shown row whose action is no longer in `given` has rank -1 and cannot be placed.
    if (std::any_of(rows.cbegin(), rows.cend(), [&rank](const Row& row) { return rank(row) < 0; })) {
        return false;
    }
    qsizetype at = 0;
    qsizetype next = 0;
    while (at < rows.size() || next < now.size()) {
        // A list that is used up counts as order.size(), above any real rank, so what is left of
        // the other list is removed or inserted. With A B C D given, rows A B D and new rows A C
        // D: A matches, B (1) is below C (2) and is removed, C is below D (3) and is inserted at
        // row 1, D matches.
        const qsizetype old = at < rows.size() ? rank(rows.at(at)) : order.size();
        const qsizetype wanted = next < now.size() ? rank(now.at(next)) : order.size();
        if (old < wanted) {
            qsizetype end = at + 1;
            // Takes the whole run of rows to remove, so that views get one signal pair for it.
            // `at` stays put afterwards, as the next old row has moved into that place.
            while (end < rows.size() && rank(rows.at(end)) < wanted) {
                ++end;
            }
            beginRemoveRows(QModelIndex(), static_cast<int>(at), static_cast<int>(end - 1));
            rows.remove(at, end - at);
            endRemoveRows();
        } else if (wanted < old) {
            qsizetype end = next + 1;
            while (end < now.size() && rank(now.at(end)) < old) {
                ++end;
            }
            // The last row is inclusive: two rows inserted at 1 are announced as 1 to 2. The
            // announcement must come before `rows` changes and endInsertRows() after it, as Qt's
            // model contract asks.
            beginInsertRows(QModelIndex(), static_cast<int>(at), static_cast<int>(at + end - next - 1));
            for (qsizetype i = next; i < end; ++i) {
                rows.insert(at + i - next, now.at(i));
            }
            endInsertRows();
            at += end - next;
            next = end;
        } else {
            rows[at] = now.at(next);  // the name or the text may have changed
            ++at;
            ++next;
        }
    }
    return true;
}

// heldNames() builds its list afresh at each call, so it is kept here by name until
// statesUpdated() marks it stale. The pointer returned leads into that cache: use it at once and
// do not store it, since the next refill clears the hash. Null means that nothing is followed or
// no file relates the name.
const ActionStates::HeldName* CommandModel::heldOf(const QString& name) const {
    if (!heldFresh) {
        held.clear();
        if (followed != nullptr) {
            const QList<ActionStates::HeldName> all = followed->heldNames();
            held.reserve(all.size());
            for (const ActionStates::HeldName& each : all) {
                held.insert(each.name, each);
            }
        }
        heldFresh = true;
    }
    const auto found = held.constFind(name);
    return found != held.constEnd() ? &found.value() : nullptr;
}

// The one place a row's hint is made: the library's hints of the layers that keep the action
// off or hidden, each text translated in context "quorvel".
QString CommandModel::hintOf(const ActionStates::HeldName& layers) const {
    // Rebuilds the library's own explanation from the blocking layers, so that the choice and
    // wording of the hints stay with hintsOf() and are not repeated here.
    Layers::Explanation explanation;
    explanation.name = layers.name.toStdString();
    explanation.member = true;
    explanation.grouped = !layers.blocking.isEmpty();
    for (const ActionStates::BlockingLayer& blocking : layers.blocking) {
        Layers::LayerReason reason;
        reason.layer = blocking.layer.toStdString();
        for (qsizetype i = 0; i < blocking.enabledBy.size(); ++i) {
            reason.enabledBy.push_back(blocking.enabledBy.at(i).toStdString());
            if (!blocking.labels.value(i).isEmpty()) {
                // The non-empty value(i) just tested proves that index i exists, so at(i) cannot
                // go out of range.
                reason.enabledByLabels.push_back(blocking.labels.at(i).toStdString());
            }
        }
        for (const QString& hint : blocking.hints) {
            reason.hints.push_back(hint.toStdString());
        }
        explanation.layers.push_back(std::move(reason));
    }
    const std::vector<std::string> hints = Layers::hintsOf(explanation, [](const std::string& id) {
        return translated(QString::fromStdString(id)).toStdString();
    });
    QStringList out;
    for (const std::string& hint : hints) {
        out << QString::fromStdString(hint);
    }
    return out.join(QLatin1Char('\n'));
}

bool CommandModel::enabledOf(const QObject* action, const ActionStates::HeldName* layers) const {
    const QVariant own = action->property("enabled");
    // An object without an `enabled` property counts as enabled, and a name the layers do not
    // relate counts as visible.
    return (!own.isValid() || own.toBool()) && (layers == nullptr || layers->visible);
}

}  // namespace quorvel::qml
