// FileWatch: the live watch over the action files of the GTK adapter's layers, with GFileMonitor,
// settled, surviving a save by rename and a folder removed or renamed away and made again.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gtk/GioSupport.h"

namespace quorvel::gtk {

/// Watches a set of files through monitors of their folders, on the thread-default main context of
/// its making, and tells, once the events of a change have settled, which files changed: one whose
/// identity, size or modification time differs from when it was last told (or first watched),
/// exists where it did not or is gone. A folder that is gone is waited for from the nearest folder
/// above it that exists (`paused` hears of each such file once while it waits). Internal to the
/// adapter, not installed.
class FileWatch {
public:
    /// Hears the files whose changes have settled, in the order watched; it may destroy the watch.
    using Changed = std::function<void(const std::vector<std::string>& paths)>;
    /// Hears a watched file whose folder is gone, with the warning to give at it.
    using Paused = std::function<void(const std::string& path, const std::string& warning)>;

    FileWatch(Changed changed, Paused paused);
    ~FileWatch();

    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;
    FileWatch(FileWatch&&) = delete;
    FileWatch& operator=(FileWatch&&) = delete;

    /// The absolute path of a location (a path, a file:// URI) that is a local file; empty for any
    /// other (a resource, an invalid URI, the empty location).
    static std::string localPath(const std::string& location);

    /// Watches these files from now on (empty ones are left out); a file already watched stays so,
    /// and none of them is told as changed.
    void setPaths(const std::vector<std::string>& paths);

private:
    // What tells one state of a file from another; `exists` false for a missing file.
    struct Stamp {
        bool exists = false;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        long long seconds = 0;
        long long nanoseconds = 0;
        bool operator==(const Stamp& other) const;
        bool operator!=(const Stamp& other) const { return !(*this == other); }
    };

    static Stamp stampOf(const std::string& path);
    static void heard(GFileMonitor* monitor, GFile* file, GFile* other, GFileMonitorEvent event, gpointer data);
    static gboolean settledFor(gpointer data);
    void restartSettling();
    void stopSettling();
    void watchFolders();
    void settled();

    Changed changed;
    Paused paused;
    GMainContext* context;
    GSource* settling = nullptr;
    std::vector<std::string> watched;
    std::map<std::string, Stamp> stamps;                      // by watched file, as last told
    std::map<std::string, ObjectRef<GFileMonitor>> monitors;  // by folder
    std::set<std::string> waitingForFolder;                   // watched files whose folder is gone
};

}  // namespace quorvel::gtk
