// gtk-modes: a GTK 4 program whose modes switch its menu and header-bar actions through quorvel.
#include <glib/gi18n.h>
#include <gtk/gtk.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ModesWindow.h"

namespace {

// A GTK frame or two for the window, then the menu, to be drawn.
constexpr guint kSettleMsecs = 400;

struct Program {
    GtkApplication* application = nullptr;
    std::unique_ptr<quorvel::examples::ModesWindow> window;
    std::string screenshot;  // empty: run for the user
    bool palette = false;    // the screenshot shows the command palette, not the Edit menu
    int status = 0;
};

gboolean closeWindow(gpointer data) {
    static_cast<Program*>(data)->window.reset();
    return G_SOURCE_REMOVE;
}

gboolean saveScreenshot(gpointer data) {
    auto* const program = static_cast<Program*>(data);
    GdkTexture* const picture = program->window->render();
    if (picture == nullptr || gdk_texture_save_to_png(picture, program->screenshot.c_str()) == FALSE) {
        std::fputs(("gtk-modes: cannot write " + program->screenshot + "\n").c_str(), stderr);
        program->status = 1;
    }
    if (picture != nullptr) {
        g_object_unref(picture);
    }
    // The menu closes before the window goes: a popover destroyed open still asks for its surface.
    program->window->closeMenu();
    program->window->palette().close();
    g_timeout_add(kSettleMsecs, closeWindow, program);
    return G_SOURCE_REMOVE;
}

gboolean openEditMenu(gpointer data) {
    auto* const program = static_cast<Program*>(data);
    if (!program->window->openMenu(_("_Edit"))) {
        std::fputs("gtk-modes: the Edit menu is not in the menu bar\n", stderr);
        program->status = 1;
    }
    if (!program->window->showTooltip("win.comment")) {
        std::fputs("gtk-modes: the Add comment button has no tooltip\n", stderr);
        program->status = 1;
    }
    g_timeout_add(kSettleMsecs, saveScreenshot, program);
    return G_SOURCE_REMOVE;
}

gboolean openPalette(gpointer data) {
    auto* const program = static_cast<Program*>(data);
    program->window->palette().present();
    program->window->palette().search("cu");
    g_timeout_add(kSettleMsecs, saveScreenshot, program);
    return G_SOURCE_REMOVE;
}

void activate(GtkApplication* application, gpointer data) {
    auto* const program = static_cast<Program*>(data);
    if (program->window != nullptr && program->window->window() != nullptr) {
        gtk_window_present(program->window->window());
        return;
    }
    program->window = std::make_unique<quorvel::examples::ModesWindow>(application);
    if (program->palette) {
        g_timeout_add(kSettleMsecs, openPalette, program);
    } else if (!program->screenshot.empty()) {
        program->window->setMode("edit");
        g_timeout_add(kSettleMsecs, openEditMenu, program);
    }
    gtk_window_present(program->window->window());
}

}  // namespace

int main(int argc, char* argv[]) {
    // The language of the environment (LANGUAGE=de, LANG=de_DE.UTF-8), for the menus, the buttons
    // and the hints alike: the program's text domain is the one they are translated in.
    std::setlocale(LC_ALL, "");
    bindtextdomain("gtk-modes", GTK_MODES_LOCALEDIR);
    bind_textdomain_codeset("gtk-modes", "UTF-8");
    textdomain("gtk-modes");
    Program program;
    std::vector<char*> arguments{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            program.screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--palette-screenshot") == 0 && i + 1 < argc) {
            program.screenshot = argv[++i];
            program.palette = true;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::puts(
                "Usage: gtk-modes [--screenshot FILE | --palette-screenshot FILE]\n"
                "Modes that switch a window's actions in groups. --screenshot renders the window in Edit\n"
                "mode, nothing selected, with its Edit menu open and the tooltip of Add comment shown,\n"
                "to FILE (PNG) and exits.\n"
                "--palette-screenshot renders it in Browse mode with the command palette (Ctrl+Shift+P)\n"
                "open and \"cu\" typed.");
            return 0;
        } else {
            arguments.push_back(argv[i]);
        }
    }
    // Not unique: it runs without a session bus, under Xvfb too.
    program.application = gtk_application_new("org.quorvel.GtkModes", G_APPLICATION_NON_UNIQUE);
    g_signal_connect(program.application, "activate", G_CALLBACK(activate), &program);
    const int status =
        g_application_run(G_APPLICATION(program.application), static_cast<int>(arguments.size()), arguments.data());
    program.window.reset();
    g_object_unref(program.application);
    return status != 0 ? status : program.status;
}
