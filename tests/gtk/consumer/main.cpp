// Uses the installed GTK adapter: a mode tag enables its window action and disables the other
// grouped one, no display needed. A GTK program where QUORVEL_CONSUMER_GTK is defined (the CMake
// consumer); GIO alone otherwise, as pkg-config's flags of quorvel-gtk build it.
#ifdef QUORVEL_CONSUMER_GTK
#include <gtk/gtk.h>
#else
#include <gio/gio.h>
#endif

#include <cstdio>

#include "gtk/ActionCollection.h"

int main() {
#ifdef QUORVEL_CONSUMER_GTK
    if (gtk_get_major_version() != 4) {
        std::fputs("consumer: not built against GTK 4\n", stderr);
        return 1;
    }
#endif
    GSimpleActionGroup* const window = g_simple_action_group_new();
    for (const char* name : {"save", "open"}) {
        GSimpleAction* const action = g_simple_action_new(name, nullptr);
        g_action_map_add_action(G_ACTION_MAP(window), G_ACTION(action));
        g_object_unref(action);
    }
    int status = 0;
    {
        quorvel::gtk::ActionCollection actions;
        actions.addTag("edit");
        if (actions.addActions(G_ACTION_MAP(window), "win") != 2) {
            std::fputs("consumer: the window's actions were not added\n", stderr);
            status = 1;
        }
        auto& members = actions.members();
        members.getGroupManager().join(members.find("edit"), members.find("win.save"));
        members.getGroupManager().join(members.find("win.open"), members.find("win.open"));
        GActionGroup* const group = G_ACTION_GROUP(window);
        if (!actions.activate("edit") || g_action_group_get_action_enabled(group, "save") == FALSE ||
            g_action_group_get_action_enabled(group, "open") != FALSE) {
            std::fputs("consumer: activating edit did not enable win.save alone\n", stderr);
            status = 1;
        }
    }
    g_object_unref(window);
    return status;
}
