// What the GTK window tests share: GTK's main loop run for a while.
#pragma once

#include <glib.h>

/// Runs GTK's main loop for `msecs`, so that the window is drawn and a menu opens.
inline void settle(guint msecs) {
    bool done = false;
    g_timeout_add(
        msecs,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &done);
    while (!done) {
        g_main_context_iteration(nullptr, TRUE);
    }
}
