// ActionCollection: the named QActions under a widget, and tags, as one collection with groups.
#pragma once

#include <QIODevice>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

#include "actionGroup/Diagnostic.h"
#include "actionGroup/MemberCollection.h"
#include "qt/ActionElement.h"

namespace quorvel::qt {

/// The logging category ("quorvel.actionfile") of the diagnostics that go to qWarning.
Q_DECLARE_LOGGING_CATEGORY(lcActionFile)

/// The default sink of applyActionFile: every diagnostic (malformed lines, unreadable files, read
/// errors, and statements naming no member or an empty name) as a qWarning in lcActionFile, with
/// the diagnostic's text; the message context carries the file and line, for a message pattern
/// with %{file} and %{line}.
actionGroup::DiagnosticSink warningSink();

/// A MemberCollection of ActionElements that owns the elements and hands their members to the
/// collection and its group manager. The actions stay Qt's: an action Qt destroys stays a member
/// by its name, and switching it does nothing.
class ActionCollection {
public:
    /// The underlying collection of members.
    using Collection = actionGroup::MemberCollection<ActionElement>;

    /// An empty collection.
    ActionCollection();
    ~ActionCollection() = default;

    // The members point at the elements owned here, so the collection is neither copied nor moved.
    ActionCollection(const ActionCollection&) = delete;
    ActionCollection& operator=(const ActionCollection&) = delete;
    ActionCollection(ActionCollection&&) = delete;
    ActionCollection& operator=(ActionCollection&&) = delete;

    /// Adds the action as a member named by its objectName; false, adding nothing, for null, for
    /// an action without objectName, for a name already present (a qWarning in lcActionFile when
    /// that name is another action's) and for an action held already under another name (renamed
    /// since it was added; a qWarning in lcActionFile): one action is one member.
    bool addAction(QAction* action);

    /// Adds every named QAction among the descendants of root (findChildren), as addAction does,
    /// then the menuAction() of every named QMenu among them whose action has no objectName, under
    /// the menu's objectName; returns how many were added.
    int addActions(const QObject* root);

    /// Adds a tag, a member without action; false, adding nothing, for an empty or present name.
    bool addTag(const QString& name);

    /// True when a member has that name.
    bool contains(const QString& name) const;

    /// The element of that name, or null; never throws.
    ActionElement* element(const QString& name);

    /// Applies the relations of the action file at path (a file name or a resource, ":/...") whose
    /// two names are members; diagnostics go to warningSink(). True when none was reported.
    bool applyActionFile(const QString& path);

    /// As applyActionFile(path), with the diagnostics going to sink; true when the sink was given none.
    bool applyActionFile(const QString& path, const actionGroup::DiagnosticSink& sink);

    /// As applyActionFile(path), each diagnostic that the default reports handed to `handler`.
    bool applyActionFile(const QString& path, actionGroup::DiagnosticSink::Handler handler);

    /// Applies the relations read from an open device (a QBuffer, a file, a process, a socket, a
    /// network reply) as the path form does, `name` standing in the diagnostics. A sequential
    /// device is read until it ends (a finished process, a closed connection, a finished reply,
    /// or readChannelFinished, a file's or pipe's end of file), waiting for more data as long as
    /// readTimeout() allows; a device that fails, ends in an error, is destroyed meanwhile, or
    /// stays silent longer, is reported as a read error. True when the sink was given no diagnostic.
    /// The wait runs the event loop: the collection itself must not be destroyed from it.
    bool applyActionFile(QIODevice& device, const QString& name, const actionGroup::DiagnosticSink& sink);

    /// The longest silence, in milliseconds, that applyActionFile waits for on a sequential
    /// device; negative: no limit. 30000 at first.
    int readTimeout() const { return readTimeoutMsecs; }

    /// Sets readTimeout().
    void setReadTimeout(int msecs) { readTimeoutMsecs = msecs; }

    /// Enables every element that shares a group with the member of that name and disables every
    /// other grouped element, whatever the order of the groups; elements in no group keep their
    /// state. False, changing nothing, when there is no member of that name.
    bool activate(const QString& name);

    /// The collection itself: relations, groups, printing and logging.
    Collection& members() { return collection; }

private:
    bool addNamedAction(QAction* action, const QString& name);

    int readTimeoutMsecs = 30000;
    std::vector<std::unique_ptr<ActionElement>> elements;
    // The element holding each action added; an entry whose element no longer holds it stands
    // for an action Qt destroyed, whose address a new action may have taken.
    std::unordered_map<const QAction*, const ActionElement*> byAction;
    Collection collection;  // after `elements`, so that it is destroyed first
};

}  // namespace quorvel::qt
