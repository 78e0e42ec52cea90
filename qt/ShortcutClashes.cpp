// ShortcutClashes: the pairs of held actions of one window that share a shortcut, followed as actions change.
#include "qt/ShortcutClashes.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QList>
#include <QWidget>
#include <algorithm>

namespace quorvel::qt {

namespace {

// The window whose shortcuts the action takes part in: that of the nearest widget above it, or of
// the first widget showing it; a popup (a menu) stands for the window it opens from.
const QWidget* windowOf(const QAction* action) {
    const QWidget* widget = nullptr;
    for (const QObject* up = action->parent(); up != nullptr && widget == nullptr; up = up->parent()) {
        widget = qobject_cast<const QWidget*>(up);
    }
    const QList<QObject*> showing = action->associatedObjects();
    for (auto shown = showing.begin(); shown != showing.end() && widget == nullptr; ++shown) {
        widget = qobject_cast<const QWidget*>(*shown);
    }
    const QWidget* window = widget != nullptr ? widget->window() : nullptr;
    while (window != nullptr && window->windowType() == Qt::Popup && window->parentWidget() != nullptr) {
        window = window->parentWidget()->window();
    }
    return window;
}

// The shortcuts an action counts under now: its non-empty ones, each once, while it lives and is
// enabled and visible.
std::vector<QString> keysOf(const QAction* action) {
    std::vector<QString> keys;
    if (action == nullptr || !action->isEnabled() || !action->isVisible()) {
        return keys;
    }
    for (const QKeySequence& key : action->shortcuts()) {
        if (key.isEmpty()) {
            continue;
        }
        QString text = key.toString(QKeySequence::PortableText);
        if (std::find(keys.begin(), keys.end(), text) == keys.end()) {
            keys.push_back(std::move(text));
        }
    }
    return keys;
}

}  // namespace

ShortcutClashes::ShortcutClashes(ActionCollection::Collection& collection)
    : members(collection),
      removalHook(std::make_shared<ActionCollection::Collection::RemovalHook>(
          [this](const actionGroup::Member<ActionElement>& /*removed*/) { scanned = false; })) {
    members.attach(removalHook);
}

ShortcutClashes::~ShortcutClashes() {
    for (auto& [object, each] : held) {
        if (QAction* const action = each.action.data()) {
            action->removeEventFilter(this);
        }
    }
}

QStringList ShortcutClashes::walk() {
    // The names of the enabled and visible actions holding each key, by window, in name order.
    std::map<std::pair<const QWidget*, QString>, QStringList> holders;
    for (const auto& [name, member] : members.getMemberMap()) {
        const QAction* const action = member.get()->action();
        const std::vector<QString> keys = keysOf(action);
        if (keys.empty()) {
            continue;
        }
        if (const QWidget* const window = windowOf(action)) {
            for (const QString& key : keys) {
                holders[{window, key}] << QString::fromStdString(name);
            }
        }
    }
    return tell(holders);
}

QStringList ShortcutClashes::check() {
    if (!scanned || members.getMemberMap().size() != memberCount) {
        rescan();
    }
    for (const QObject* const object : std::exchange(changed, {})) {
        const auto found = held.find(object);
        if (found != held.end()) {
            recount(found->second);
        }
    }
    for (const QObject* const object : unfiltered) {
        recount(held.at(object));
    }
    // An action destroyed says nothing: the few holders of a shared key are read again, so that a
    // pair is made of actions as they are now. A recount may leave the key alone.
    std::vector<Held*> sharing;
    for (const QString& key : shared) {
        for (const auto& entry : byKey.at(key)) {
            sharing.push_back(entry.second);
        }
    }
    for (Held* const each : sharing) {
        recount(*each);
    }
    std::map<std::pair<const QWidget*, QString>, QStringList> holders;
    std::unordered_map<const Held*, const QWidget*> windows;
    for (const QString& key : shared) {
        for (const auto& [name, each] : byKey.at(key)) {
            auto window = windows.find(each);
            if (window == windows.end()) {
                window = windows.emplace(each, windowOf(each->action.data())).first;
            }
            if (window->second != nullptr) {
                holders[{window->second, key}] << QString::fromStdString(name);
            }
        }
    }
    return tell(holders);
}

bool ShortcutClashes::eventFilter(QObject* watched, QEvent* event) {
    // Every change of an action's state or shortcuts comes as ActionChanged. Most actions have no
    // shortcut and never counted: nothing of theirs can clash, and the check need not hear of them.
    if (event->type() == QEvent::ActionChanged) {
        const auto* const action = static_cast<const QAction*>(watched);
        if (!action->shortcuts().isEmpty() || counting.count(watched) != 0) {
            changed.push_back(watched);
        }
    } else if (event->type() == QEvent::ThreadChange) {
        scanned = false;  // its events leave this thread
    }
    return false;
}

void ShortcutClashes::rescan() {
    std::unordered_map<const QObject*, Held> now;
    for (const auto& [name, member] : members.getMemberMap()) {
        if (QAction* const action = member.get()->action()) {
            Held& each = now[action];
            each.object = action;
            each.action = action;
            each.names.push_back(name);
        }
    }
    for (auto& [object, each] : held) {
        QAction* const action = each.action.data();
        if (action != nullptr && now.count(object) == 0) {
            action->removeEventFilter(this);
        }
    }
    unfiltered.clear();
    for (auto& [object, each] : now) {
        const auto before = held.find(object);
        const bool filtered = before != held.end() && !before->second.action.isNull();
        if (each.action->thread() != thread()) {
            unfiltered.push_back(object);
            if (filtered) {
                each.action->removeEventFilter(this);
            }
        } else if (!filtered) {
            each.action->installEventFilter(this);
        }
    }
    held.swap(now);
    counting.clear();
    changed.clear();
    byKey.clear();
    shared.clear();
    for (auto& entry : held) {
        recount(entry.second);
    }
    memberCount = members.getMemberMap().size();
    scanned = true;
}

void ShortcutClashes::recount(Held& each) {
    std::vector<QString> keys = keysOf(each.action.data());
    if (keys == each.keys) {
        return;
    }
    count(each, -1);
    each.keys = std::move(keys);
    count(each, +1);
    if (each.keys.empty()) {
        counting.erase(each.object);
    } else {
        counting.insert(each.object);
    }
}

// Adds (by +1) or takes out (by -1) the action's names under each of its keys.
void ShortcutClashes::count(Held& each, int by) {
    for (const QString& key : each.keys) {
        Holders& names = byKey[key];
        for (const std::string& name : each.names) {
            if (by > 0) {
                names.emplace(name, &each);
            } else {
                names.erase(name);
            }
        }
        if (names.size() >= 2) {
            shared.insert(key);
        } else {
            shared.erase(key);
            if (names.empty()) {
                byKey.erase(key);
            }
        }
    }
}

QStringList ShortcutClashes::tell(const std::map<std::pair<const QWidget*, QString>, QStringList>& holders) {
    QStringList warnings;
    std::set<std::pair<QString, QString>> now;
    for (const auto& [where, names] : holders) {
        for (qsizetype first = 0; first < names.size(); ++first) {
            for (qsizetype second = first + 1; second < names.size(); ++second) {
                const std::pair<QString, QString> pair{names[first], names[second]};
                if (now.insert(pair).second && told.count(pair) == 0) {
                    warnings << QStringLiteral("%1 and %2 share the shortcut %3 and are both enabled and visible")
                                    .arg(pair.first, pair.second, where.second);
                }
            }
        }
    }
    told.swap(now);
    return warnings;
}

}  // namespace quorvel::qt
