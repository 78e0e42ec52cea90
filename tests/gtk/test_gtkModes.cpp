// The gtk-modes window on a display (Xvfb): every action after each mode with and without a
// selection, the header bar's buttons and their hints, in English and German, the mode from
// buttons and menu items, the open menu's picture, and a window closed before its layers.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <libintl.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "ModesWindow.h"
#include "tests/gtk/MainLoop.h"

namespace {

GtkApplication* application = nullptr;

constexpr std::array<const char*, 12> kGrouped{"open", "zoom-in", "zoom-out", "copy",    "save",     "undo",
                                               "cut",  "paste",   "delete",   "comment", "comments", "export"};

struct Case {
    const char* mode;
    bool selected;
    std::vector<const char*> enabled;  // of kGrouped; new, quit and mode always are
};
const std::vector<Case> kCases{
    {"browse", false, {"open", "zoom-in", "zoom-out"}},
    {"browse", true, {"open", "zoom-in", "zoom-out", "copy"}},
    {"edit", false, {"save", "undo", "paste"}},
    {"edit", true, {"save", "undo", "paste", "cut", "copy", "delete"}},
    {"review", false, {"comment", "comments", "export", "zoom-in"}},
    {"review", true, {"comment", "comments", "export", "zoom-in", "copy"}},
};

class GtkModes : public ::testing::Test {
protected:
    GtkModes() : window(application) {}

    bool enabled(const char* action) const {
        return g_action_group_get_action_enabled(G_ACTION_GROUP(window.window()), action) != FALSE;
    }
    static std::string tooltip(GtkWidget* widget) {
        const char* const tip = gtk_widget_get_tooltip_text(widget);
        return tip != nullptr ? tip : "";
    }
    GtkWidget* button(const std::string& label) const {
        for (const auto& [widget, action] : window.buttons()) {
            if (gtk_button_get_label(GTK_BUTTON(widget)) == label) {
                return widget;
            }
        }
        return nullptr;
    }

    quorvel::examples::ModesWindow window;
};

TEST_F(GtkModes, EachModeAndSelectionEnablesItsActions) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.mode) + (c.selected ? " with a selection" : ""));
        ASSERT_TRUE(window.setMode(c.mode));
        window.select(0, c.selected ? 7 : 0);
        for (const char* action : kGrouped) {
            const bool wanted = std::find_if(c.enabled.begin(), c.enabled.end(), [action](const char* name) {
                                    return std::string(name) == action;
                                }) != c.enabled.end();
            EXPECT_EQ(enabled(action), wanted) << action;
        }
        for (const char* action : {"new", "quit", "mode"}) {
            EXPECT_TRUE(enabled(action)) << action;
        }
        // The header bar's buttons follow their actions, and a disabled one's tooltip is its hint.
        for (const auto& [widget, action] : window.buttons()) {
            SCOPED_TRACE(action);
            const bool on = enabled(action.c_str() + 4);
            EXPECT_EQ(gtk_widget_get_sensitive(widget) != FALSE, on);
            const std::string hint = window.actionStates().hint(action);
            EXPECT_EQ(hint.empty(), on);
            EXPECT_EQ(tooltip(widget), hint);
        }
    }
    EXPECT_FALSE(window.setMode("nonesuch"));
}

TEST_F(GtkModes, CutsReasonNamesFilesAndLinesForDevelopersAndSaysWhatToDoForPeople) {
    window.setMode("edit");
    window.select(0, 0);
    EXPECT_EQ(window.actionStates().explain("win.cut"),
              "win.cut: disabled\n"
              "  mode: allowed by edit (resource:///org/quorvel/gtk-modes/modes.txt:13)\n"
              "  selection: not allowed (resource:///org/quorvel/gtk-modes/selection.txt:2)");
    EXPECT_EQ(tooltip(button("Cut")), "Select some text first");
    struct HintCase {
        const char* mode;
        const char* label;
        const char* hint;  // the button's tooltip, nothing selected
    };
    const std::vector<HintCase> cases{
        {"browse", "Save", "Switch to Edit mode to save your changes"},
        {"browse", "Undo", "Available in Edit mode"},
        {"browse", "Add comment", "Available in Review mode"},
        {"review", "Open", "Available in Browse mode"},
        {"review", "Cut", "Available in Edit mode\nSelect some text first"},
        {"edit", "Undo", ""},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.label);
        ASSERT_TRUE(window.setMode(c.mode));
        EXPECT_EQ(tooltip(button(c.label)), c.hint);
    }
}

TEST_F(GtkModes, WhyIsItOffListsEveryDisabledActionWhereTheKeyboardGoes) {
    window.setMode("edit");
    window.select(0, 0);
    EXPECT_EQ(window.reasons(),
              "Open…: Available in Browse mode\n"
              "Export as PDF…: Available in Review mode\n"
              "Cut: Select some text first\n"
              "Copy: Select some text first\n"
              "Delete: Select some text first\n"
              "Add comment: Available in Review mode\n"
              "Zoom in: Available in Browse mode or Review mode\n"
              "Zoom out: Available in Browse mode\n"
              "Show comments: Available in Review mode");
    window.setMode("review");
    window.select(0, 7);
    EXPECT_EQ(window.reasons(),
              "Open…: Available in Browse mode\n"
              "Save: Switch to Edit mode to save your changes\n"
              "Undo: Available in Edit mode\n"
              "Cut: Available in Edit mode\n"
              "Paste: Available in Edit mode\n"
              "Delete: Available in Edit mode\n"
              "Zoom out: Available in Browse mode");
    // F1, as the Help menu's item, shows them in a popover whose text has the focus.
    gtk_window_present(window.window());
    settle(300);
    g_action_group_activate_action(G_ACTION_GROUP(window.window()), "why", nullptr);
    settle(300);
    GtkWidget* const focus = gtk_root_get_focus(GTK_ROOT(window.window()));
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(GTK_IS_LABEL(focus));
    EXPECT_EQ(gtk_label_get_text(GTK_LABEL(focus)), window.reasons());
    EXPECT_TRUE(gtk_widget_get_mapped(focus));
    window.closeMenu();
    settle(200);
}

TEST_F(GtkModes, AMenuOrAButtonLabelsTheModesWhereTheFilesDoNot) {
    const std::map<std::string, std::string> labels = window.actionStates().stateLabels("mode");
    EXPECT_EQ(labels, (std::map<std::string, std::string>{
                          {"browse", "Browse mode"}, {"edit", "Edit mode"}, {"review", "Review mode"}}));
}

TEST_F(GtkModes, ModeButtonsAndMenuItemsSwitchTheLayer) {
    EXPECT_EQ(window.mode(), "browse");
    GtkWidget* const review = button("Review");
    ASSERT_NE(review, nullptr);
    // A click; gtk_widget_activate would only start the button's press animation.
    g_signal_emit_by_name(review, "clicked");  // NOLINT(cppcoreguidelines-pro-type-vararg): GLib's signal call
    EXPECT_EQ(window.mode(), "review");
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(review)));
    EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button("Browse"))));
    EXPECT_TRUE(enabled("comment"));
    // A radio item of the Mode menu activates win.mode with its target.
    g_action_group_activate_action(G_ACTION_GROUP(window.window()), "mode", g_variant_new_string("edit"));
    EXPECT_EQ(window.mode(), "edit");
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button("Edit"))));
    EXPECT_FALSE(enabled("comment"));
}

TEST_F(GtkModes, TheOpenMenuIsInThePicture) {
    gtk_window_present(window.window());
    settle(300);
    GdkTexture* const plain = window.render();
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(window.openMenu("Edit"));
    EXPECT_FALSE(window.openMenu("Nonesuch"));
    settle(300);
    GdkTexture* const withMenu = window.render();
    ASSERT_NE(withMenu, nullptr);
    EXPECT_GE(gdk_texture_get_width(withMenu), gdk_texture_get_width(plain));
    EXPECT_GE(gdk_texture_get_height(withMenu), gdk_texture_get_height(plain));
    // The menu covers part of the window: the two pictures differ there.
    const auto width = gdk_texture_get_width(plain);
    const auto height = gdk_texture_get_height(plain);
    std::vector<guchar> before(static_cast<std::size_t>(width) * height * 4);
    std::vector<guchar> after(static_cast<std::size_t>(gdk_texture_get_width(withMenu)) *
                              gdk_texture_get_height(withMenu) * 4);
    gdk_texture_download(plain, before.data(), static_cast<gsize>(width) * 4);
    gdk_texture_download(withMenu, after.data(), static_cast<gsize>(gdk_texture_get_width(withMenu)) * 4);
    EXPECT_NE(before, std::vector<guchar>(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before.size())));
    g_object_unref(plain);
    g_object_unref(withMenu);
    window.closeMenu();
    settle(200);
}

TEST_F(GtkModes, AClosedWindowLeavesTheLayersWorking) {
    gtk_window_destroy(window.window());
    EXPECT_EQ(window.window(), nullptr);
    EXPECT_TRUE(window.setMode("edit"));
    EXPECT_EQ(window.mode(), "edit");
    EXPECT_EQ(window.render(), nullptr);
}

// In German, as the program runs under LANGUAGE=de: menus, buttons and hints from its catalogue.
TEST(GtkModesInGerman, TheTooltipsAreTheTranslatedHints) {
    if (!g_file_test(GTK_MODES_LOCALEDIR "/de/LC_MESSAGES/gtk-modes.mo", G_FILE_TEST_EXISTS)) {
        GTEST_SKIP() << "gtk-modes was built without its German catalogue (msgfmt was not found)";
    }
    // LANGUAGE counts only outside the C locale.
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    g_setenv("LANGUAGE", "de", TRUE);
    {
        quorvel::examples::ModesWindow window(application);
        window.setMode("review");
        std::map<std::string, std::string> tips;
        for (const auto& [widget, action] : window.buttons()) {
            const char* const tip = gtk_widget_get_tooltip_text(widget);
            tips[gtk_button_get_label(GTK_BUTTON(widget))] = tip != nullptr ? tip : "";
        }
        EXPECT_EQ(tips["Öffnen"], "Verfügbar im Lesemodus");
        EXPECT_EQ(tips["Speichern"], "Wechseln Sie in den Bearbeitungsmodus, um Ihre Änderungen zu speichern");
        EXPECT_EQ(tips["Ausschneiden"], "Verfügbar im Bearbeitungsmodus\nWählen Sie zuerst Text aus");
        EXPECT_EQ(tips["Kommentieren"], "");
        window.setMode("browse");
        // Undo is in Edit mode alone; zooming in, in Browse and Review: "A or B".
        EXPECT_EQ(window.actionStates().hint("win.undo"), "Verfügbar im Bearbeitungsmodus");
        window.setMode("edit");
        EXPECT_EQ(window.actionStates().hint("win.zoom-in"), "Verfügbar im Lesemodus oder Prüfmodus");
    }
    g_unsetenv("LANGUAGE");
    std::setlocale(LC_ALL, "C");
}

}  // namespace

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    // A critical is a fault of the window's (a handler of a freed object, say): the test fails on it.
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR));
    // The program's own text domain, as it binds it; English until a test asks for German.
    bindtextdomain("gtk-modes", GTK_MODES_LOCALEDIR);
    bind_textdomain_codeset("gtk-modes", "UTF-8");
    textdomain("gtk-modes");
    // Registered, so that its menu bar and accelerators can be set; not unique: no session bus.
    application = gtk_application_new("org.quorvel.GtkModesTest", G_APPLICATION_NON_UNIQUE);
    GError* error = nullptr;
    if (g_application_register(G_APPLICATION(application), nullptr, &error) == FALSE) {
        std::cerr << "cannot register the application: " << (error != nullptr ? error->message : "?") << "\n";
        g_clear_error(&error);
        return 1;
    }
    const int status = RUN_ALL_TESTS();
    g_object_unref(application);
    return status;
}
