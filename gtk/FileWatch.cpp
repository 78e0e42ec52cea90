// FileWatch: the live watch over the action files of the GTK adapter's layers.
#include "gtk/FileWatch.h"

#include <glib/gstdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace quorvel::gtk {

namespace {

// Settles the several events of one save (truncate, write; or write, rename over, delete) into one
// reading, so that a file caught half-written is not read.
constexpr guint kSettleMsecs = 100;

bool isFolder(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR) != FALSE; }

std::string folderOf(const std::string& path) {
    gchar* const folder = g_path_get_dirname(path.c_str());
    std::string out = folder;
    g_free(folder);
    return out;
}

// The nearest folder at or above `folder` that exists.
std::string nearestFolder(std::string folder) {
    while (!isFolder(folder)) {
        const std::string up = folderOf(folder);
        if (up == folder) {
            break;
        }
        folder = up;
    }
    return folder;
}

}  // namespace

bool FileWatch::Stamp::operator==(const Stamp& other) const {
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           seconds == other.seconds && nanoseconds == other.nanoseconds;
}

FileWatch::FileWatch(Changed changedPaths, Paused pausedPath)
    : changed(std::move(changedPaths)), paused(std::move(pausedPath)), context(g_main_context_ref_thread_default()) {}

FileWatch::~FileWatch() {
    stopSettling();
    for (const auto& [folder, monitor] : monitors) {
        g_signal_handlers_disconnect_by_data(monitor.get(), this);
        g_file_monitor_cancel(monitor.get());
    }
    g_main_context_unref(context);
}

std::string FileWatch::localPath(const std::string& location) {
    if (location.empty()) {
        return {};
    }
    // As openLocation: a URI whose escapes are no escapes names no file.
    if (g_uri_peek_scheme(location.c_str()) != nullptr) {
        gchar* const unescaped = g_uri_unescape_string(location.c_str(), nullptr);
        if (unescaped == nullptr) {
            return {};
        }
        g_free(unescaped);
    }
    const ObjectRef<GFile> file(g_file_new_for_commandline_arg(location.c_str()));
    gchar* const path = g_file_get_path(file.get());
    std::string out = path != nullptr ? path : "";
    g_free(path);
    return out;
}

void FileWatch::setPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> now;
    for (const std::string& path : paths) {
        if (!path.empty() && std::find(now.begin(), now.end(), path) == now.end()) {
            now.push_back(path);
        }
    }
    watched = std::move(now);
    std::map<std::string, Stamp> kept;
    for (const std::string& path : watched) {
        const auto known = stamps.find(path);
        kept.emplace(path, known != stamps.end() ? known->second : stampOf(path));
    }
    stamps = std::move(kept);
    for (auto waiting = waitingForFolder.begin(); waiting != waitingForFolder.end();) {
        const bool stays = std::find(watched.begin(), watched.end(), *waiting) != watched.end();
        waiting = stays ? std::next(waiting) : waitingForFolder.erase(waiting);
    }
    watchFolders();
}

FileWatch::Stamp FileWatch::stampOf(const std::string& path) {
    GStatBuf status{};
    Stamp stamp;
    if (g_stat(path.c_str(), &status) != 0) {
        return stamp;
    }
    stamp.exists = true;
    stamp.device = static_cast<unsigned long long>(status.st_dev);
    stamp.inode = static_cast<unsigned long long>(status.st_ino);
    stamp.size = static_cast<long long>(status.st_size);
    stamp.seconds = static_cast<long long>(status.st_mtim.tv_sec);
    stamp.nanoseconds = static_cast<long long>(status.st_mtim.tv_nsec);
    return stamp;
}

// Watches each file's folder and the folder above it, which tells when the folder is removed,
// renamed away or made again; a folder that is gone is waited for from the nearest folder above it
// that exists.
void FileWatch::watchFolders() {
    std::set<std::string> folders;
    for (const std::string& path : watched) {
        const std::string folder = folderOf(path);
        if (!isFolder(folder)) {
            if (waitingForFolder.insert(path).second) {
                std::string warning = path;
                warning += "#Watching paused: the folder ";
                warning += folder;
                warning += " is gone; watching resumes when it is made again";
                paused(path, warning);
            }
            folders.insert(nearestFolder(folder));
            continue;
        }
        waitingForFolder.erase(path);
        folders.insert(folder);
        folders.insert(folderOf(folder));
    }
    for (auto each = monitors.begin(); each != monitors.end();) {
        if (folders.count(each->first) != 0) {
            ++each;
            continue;
        }
        g_signal_handlers_disconnect_by_data(each->second.get(), this);
        g_file_monitor_cancel(each->second.get());
        each = monitors.erase(each);
    }
    // The monitors report to the context the watch was made on, whichever one is current now.
    g_main_context_push_thread_default(context);
    for (const std::string& folder : folders) {
        if (monitors.count(folder) != 0) {
            continue;
        }
        const ObjectRef<GFile> file(g_file_new_for_path(folder.c_str()));
        GFileMonitor* const monitor =
            g_file_monitor_directory(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
        if (monitor != nullptr) {
            g_signal_connect(monitor, "changed", G_CALLBACK(&FileWatch::heard), this);
            monitors.emplace(folder, ObjectRef<GFileMonitor>(monitor));
        }
    }
    g_main_context_pop_thread_default(context);
}

void FileWatch::heard(GFileMonitor* /*monitor*/, GFile* /*file*/, GFile* /*other*/, GFileMonitorEvent /*event*/,
                      gpointer data) {
    // Whatever changed in a watched folder: the stamps, once settled, tell what it was.
    static_cast<FileWatch*>(data)->restartSettling();
}

void FileWatch::restartSettling() {
    stopSettling();
    settling = g_timeout_source_new(kSettleMsecs);
    g_source_set_callback(settling, &FileWatch::settledFor, this, nullptr);
    g_source_attach(settling, context);
}

void FileWatch::stopSettling() {
    if (settling != nullptr) {
        g_source_destroy(settling);
        g_source_unref(std::exchange(settling, nullptr));
    }
}

gboolean FileWatch::settledFor(gpointer data) {
    auto* const self = static_cast<FileWatch*>(data);
    // The context holds the source while it runs: this one's reference goes now.
    g_source_unref(std::exchange(self->settling, nullptr));
    self->settled();
    return G_SOURCE_REMOVE;
}

void FileWatch::settled() {
    watchFolders();
    std::vector<std::string> toTell;
    for (const std::string& path : watched) {
        const Stamp now = stampOf(path);
        Stamp& last = stamps[path];
        if (now != last) {
            last = now;
            toTell.push_back(path);
        }
    }
    if (!toTell.empty()) {
        // Copied: the callback may destroy this watch.
        const Changed tell = changed;
        tell(toTell);
    }
}

}  // namespace quorvel::gtk
