// ShortcutClashes: the pairs of held actions of one window that share a shortcut, followed as actions change.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qt/ActionCollection.h"

class QAction;
class QEvent;

namespace quorvel::qt {

/// The warnings of ActionStates' shortcut check: each pair of enabled and visible actions of one
/// window, held by the collection's members, that have come to share a non-empty shortcut, told
/// once until the pair has cleared. check() reads only the actions that changed since it last
/// ran (every held action hears of its own changes through an event filter); walk() reads every
/// held action, and both answer the same. Internal to the adapter, not installed.
class ShortcutClashes : public QObject {
public:
    /// Follows the actions of `members` (not owned; it must outlive this object).
    explicit ShortcutClashes(ActionCollection::Collection& members);
    ~ShortcutClashes() override;

    ShortcutClashes(const ShortcutClashes&) = delete;
    ShortcutClashes& operator=(const ShortcutClashes&) = delete;
    ShortcutClashes(ShortcutClashes&&) = delete;
    ShortcutClashes& operator=(ShortcutClashes&&) = delete;

    /// The warnings of the pairs that clash now and did not at the last call, in the order of
    /// their window and shortcut, then of their names; the pairs clashing now are kept.
    QStringList check();

    /// As check(), found by reading every held action.
    QStringList walk();

    /// The pairs clashing as of the last call, each by its two names in name order.
    const std::set<std::pair<QString, QString>>& clashing() const { return told; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Key;

    // A held action, its shortcuts as last read and whether it counts under them.
    struct Held {
        const QObject* object = nullptr;  // the action's address, its key in `held`
        QPointer<QAction> action;
        std::vector<std::string> names;  // its members' names, in name order
        QList<QKeySequence> shortcuts;
        std::vector<Key*> keys;  // those of its shortcuts that are not empty, each once
        bool counted = false;    // live, enabled and visible, with a key
    };

    // A shortcut, the held actions that have it, and how many names count under it now.
    struct Key {
        QString text;  // as portable text
        std::vector<Held*> having;
        std::size_t counted = 0;
    };

    void rescan();
    void recount(Held& each);
    void count(Held& each, bool on);
    QStringList tell(const std::map<std::pair<const QWidget*, QString>, QStringList>& holders);

    ActionCollection::Collection& members;
    std::shared_ptr<ActionCollection::Collection::RemovalHook> removalHook;
    bool scanned = false;                           // `held` follows the members
    std::size_t memberCount = 0;                    // as of the last scan
    std::unordered_map<const QObject*, Held> held;  // every live action a member holds
    std::vector<const QObject*> changed;            // heard of since the last check, maybe twice
    std::vector<const QObject*> unfiltered;         // in another thread: read at every check
    std::map<QString, Key> byText;
    std::set<Key*> shared;  // the shortcuts under which two names count or more
    std::set<std::pair<QString, QString>> told;
};

}  // namespace quorvel::qt
