// FileWatch: the live watch over the action files of an adapter's layers.
#include "qtcore/FileWatch.h"

#include <QFileInfo>
#include <utility>

namespace quorvel::qt {

namespace {

// Debounces the several events of one save (truncate, write; or write, rename, delete) into one
// reload, so that a file caught half-written is not read.
constexpr int kSettleMsecs = 100;

// The nearest folder at or above `folder` that exists.
QString nearestFolder(QString folder) {
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder) {
            break;
        }
        folder = up;
    }
    return folder;
}

}  // namespace

FileWatch::FileWatch(Changed changedPaths, Paused pausedPath, QObject* parent)
    : QObject(parent), changed(std::move(changedPaths)), paused(std::move(pausedPath)) {
    settling.setSingleShot(true);
    settling.setInterval(kSettleMsecs);
    connect(&settling, &QTimer::timeout, this, &FileWatch::tellPending);
    connect(&watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::fileChanged);
    // A save by rename replaces the file, a checkout may replace its folder: the folders tell
    // when they are back.
    connect(&watcher, &QFileSystemWatcher::directoryChanged, this, [this] { refresh(true); });
}

bool FileWatch::isWatchable(const QString& path) { return !path.isEmpty() && !path.startsWith(QLatin1Char(':')); }

void FileWatch::setPaths(const QStringList& paths) {
    watched.clear();
    for (const QString& path : paths) {
        if (isWatchable(path) && !watched.contains(path)) {
            watched << path;
        }
    }
    for (const QString& path : watcher.files()) {
        if (!watched.contains(path)) {
            watcher.removePath(path);
        }
    }
    for (auto waiting = waitingForFolder.begin(); waiting != waitingForFolder.end();) {
        waiting = watched.contains(*waiting) ? std::next(waiting) : waitingForFolder.erase(waiting);
    }
    refresh(false);
}

// Watches each file, its folder and the folder above it; a folder that is gone is waited for from
// the nearest folder above it that exists. A watched file gone with its folder is told as changed;
// with `tellReturned`, so is a file that is back (saved by rename, its folder made again) and not
// watched yet.
void FileWatch::refresh(bool tellReturned) {
    QStringList folders;
    QStringList toTell;
    const QStringList watchedFiles = watcher.files();
    for (const QString& path : std::as_const(watched)) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!QFileInfo(folder).isDir()) {
            if (!waitingForFolder.contains(path)) {
                waitingForFolder.insert(path);
                paused(path, QStringLiteral(
                                 "%1#Watching paused: the folder %2 is gone; watching resumes when it is made again")
                                 .arg(path, folder));
            }
            folders << nearestFolder(folder);
            // Gone from its path with the folder: told as changed, and no longer watched, since a
            // folder renamed away takes the file's watch along.
            if (watchedFiles.contains(path)) {
                toTell << path;
            }
            continue;
        }
        waitingForFolder.remove(path);
        // A folder is not told when it is renamed away itself; the folder above it is.
        const QString above = QFileInfo(folder).absolutePath();
        folders << folder;
        if (above != folder) {
            folders << above;
        }
        if (QFileInfo::exists(path) && !watchedFiles.contains(path)) {
            if (tellReturned) {
                toTell << path;
            } else {
                watcher.addPath(path);
            }
        }
    }
    folders.removeDuplicates();
    for (const QString& folder : watcher.directories()) {
        if (!folders.contains(folder)) {
            watcher.removePath(folder);
        }
    }
    const QStringList watchedFolders = watcher.directories();
    for (const QString& folder : std::as_const(folders)) {
        if (!watchedFolders.contains(folder)) {
            watcher.addPath(folder);
        }
    }
    for (const QString& path : std::as_const(toTell)) {
        fileChanged(path);
    }
}

void FileWatch::fileChanged(const QString& path) {
    // Watched again from scratch: after a save by rename the watch may still hold the old file.
    watcher.removePath(path);
    if (QFileInfo::exists(path)) {
        watcher.addPath(path);
    }
    if (!pending.contains(path)) {
        pending << path;
    }
    settling.start();
}

void FileWatch::tellPending() {
    const QStringList paths = std::exchange(pending, QStringList());
    // Copied: the callback may destroy this watch.
    const Changed tell = changed;
    tell(paths);
}

}  // namespace quorvel::qt
