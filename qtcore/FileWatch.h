// FileWatch: the live watch over the action files of an adapter's layers, debounced, surviving a save
// by rename and a folder removed and made again.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace quorvel::qt {

/// Watches a set of files and their folders and tells, once the events of one save have settled,
/// which of them changed. A file saved by rename is watched again. A folder that is gone (removed,
/// or renamed away) is waited for from the nearest folder above it that exists (`paused` hears of
/// each such file once while it waits); when it is made again, its files are watched again, and
/// one that is back is told as changed.
class FileWatch : public QObject {
    Q_OBJECT

public:
    /// Hears the files whose changes have settled, in the order they changed; it may destroy the
    /// watch.
    using Changed = std::function<void(const QStringList& paths)>;
    /// Hears a watched file whose folder is gone, with the warning to give at it.
    using Paused = std::function<void(const QString& path, const QString& warning)>;

    /// A watch of no file yet, telling `changed` and `paused`.
    FileWatch(Changed changed, Paused paused, QObject* parent = nullptr);

    /// True for a path that can be watched: a file's, not empty, not a resource's.
    static bool isWatchable(const QString& path);

    /// Watches these files from now on (those that cannot be watched are left out); a file
    /// already watched stays so, and none of them is told as changed.
    void setPaths(const QStringList& paths);

private:
    void refresh(bool tellReturned);
    void fileChanged(const QString& path);
    void tellPending();

    Changed changed;
    Paused paused;
    QFileSystemWatcher watcher;
    QTimer settling;
    QStringList watched;
    QStringList pending;
    QSet<QString> waitingForFolder;  // watched files whose folder is gone
};

}  // namespace quorvel::qt
