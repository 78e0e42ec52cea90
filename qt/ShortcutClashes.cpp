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

// The action's shortcuts that are not empty, as portable text, each once.
std::vector<QString> textsOf(const QList<QKeySequence>& shortcuts) {
    std::vector<QString> texts;
    for (const QKeySequence& key : shortcuts) {
        if (key.isEmpty()) {
            continue;
        }
        QString text = key.toString(QKeySequence::PortableText);
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) {
            texts.push_back(std::move(text));
        }
    }
    return texts;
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
        if (action == nullptr || !action->isEnabled() || !action->isVisible()) {
            continue;
        }
        const std::vector<QString> texts = textsOf(action->shortcuts());
        if (texts.empty()) {
            continue;
        }
        if (const QWidget* const window = windowOf(action)) {
            for (const QString& text : texts) {
                holders[{window, text}] << QString::fromStdString(name);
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
    // A destroyed action says nothing, nor one whose shortcuts were all taken away (the filter
    // lets its change pass unheard): the few actions having a shared key are read again, so that
    // a pair is made of actions as they are now. A recount may leave the key alone.
    std::vector<Held*> sharing;
    for (const Key* const key : shared) {
        sharing.insert(sharing.end(), key->having.begin(), key->having.end());
    }
    for (Held* const each : sharing) {
        recount(*each);
    }
    std::map<std::pair<const QWidget*, QString>, QStringList> holders;
    std::unordered_map<const Held*, const QWidget*> windows;
    for (const Key* const key : shared) {
        std::map<std::string, const Held*> byName;
        for (const Held* const each : key->having) {
            if (each->counted) {
                for (const std::string& name : each->names) {
                    byName.emplace(name, each);
                }
            }
        }
        for (const auto& [name, each] : byName) {
            auto window = windows.find(each);
            if (window == windows.end()) {
                window = windows.emplace(each, windowOf(each->action.data())).first;
            }
            if (window->second != nullptr) {
                holders[{window->second, key->text}] << QString::fromStdString(name);
            }
        }
    }
    return tell(holders);
}

bool ShortcutClashes::eventFilter(QObject* watched, QEvent* event) {
    // Every change of an action's state or shortcuts comes as ActionChanged. An action without
    // shortcuts counts under none now; one that lost its last is found by the check when it
    // matters, so most actions' changes need not be heard of.
    if (event->type() == QEvent::ActionChanged) {
        // Installed on actions alone; a checked cast would cost every switch of every action.
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-static-cast-downcast)
        if (!static_cast<const QAction*>(watched)->shortcuts().isEmpty()) {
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
    changed.clear();
    shared.clear();
    byText.clear();
    for (auto& entry : held) {
        recount(entry.second);
    }
    memberCount = members.getMemberMap().size();
    scanned = true;
}

void ShortcutClashes::recount(Held& each) {
    const QAction* const action = each.action.data();
    QList<QKeySequence> shortcuts = action != nullptr ? action->shortcuts() : QList<QKeySequence>();
    const bool counts = action != nullptr && action->isEnabled() && action->isVisible();
    if (each.counted && (!counts || shortcuts != each.shortcuts)) {
        count(each, false);
    }
    if (shortcuts != each.shortcuts) {
        for (Key* const key : std::exchange(each.keys, {})) {
            key->having.erase(std::find(key->having.begin(), key->having.end(), &each));
        }
        for (QString& text : textsOf(shortcuts)) {
            Key& key = byText[text];
            key.text = std::move(text);
            key.having.push_back(&each);
            each.keys.push_back(&key);
        }
        each.shortcuts = std::move(shortcuts);
    }
    if (!each.counted && counts && !each.keys.empty()) {
        count(each, true);
    }
}

// Counts the action's names under each of its keys, or takes them out.
void ShortcutClashes::count(Held& each, bool on) {
    for (Key* const key : each.keys) {
        key->counted = on ? key->counted + each.names.size() : key->counted - each.names.size();
        if (key->counted >= 2) {
            shared.insert(key);
        } else {
            shared.erase(key);
        }
    }
    each.counted = on;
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
