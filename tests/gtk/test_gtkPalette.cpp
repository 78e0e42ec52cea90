// The command palette on a display (Xvfb), driven by its keys and its widgets' own signals: the filter,
// the rows' states and hints, moving, running an enabled action, switching a mode to run a disabled
// one, refusing one that a selection blocks, closing, and a parent window that goes.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <array>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "ModesWindow.h"
#include "gtk/CommandPalette.h"
#include "tests/gtk/MainLoop.h"

namespace {

// Drives a command palette against a small window whose actions a mode layer and a selection layer
// turn on and off. The fixture builds the window, the menu, the two layers and the palette, and
// opens the palette. Tests then type through `search`, send keys and widget signals, and read back
// rows, run counts, mode and visibility. A last test opens the palette of the example's own
// window. This one application is shared by all the tests and has to be registered before a window
// is made for it.
GtkApplication* application = nullptr;

// The first widget under `root`, itself included, that matches.
template <typename Match>
GtkWidget* findWidget(GtkWidget* root, const Match& match) {
    // Depth first, a parent before its children and siblings in order, so the outermost match on
    // the earliest branch wins. The pointer returned is borrowed from the widget tree; no
    // reference is taken.
    if (match(root)) {
        return root;
    }
    for (GtkWidget* child = gtk_widget_get_first_child(root); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
        if (GtkWidget* const found = findWidget(child, match)) {
            return found;
        }
    }
    return nullptr;
}

// Finds a part by its widget name, the handle the tests use for the palette's entry, buttons,
// question and message. Null when no widget under the window has that name.
GtkWidget* named(GtkWindow* window, const char* name) {
    return findWidget(GTK_WIDGET(window),
                      [name](GtkWidget* widget) { return std::strcmp(gtk_widget_get_name(widget), name) == 0; });
}

std::string stringProperty(gpointer object, const char* property) {
    // g_object_get hands out a copy of the string, so it is freed here once it is in `text`. A
    // null property reads as "", which lets the tests compare an absent hint with an empty one.
    gchar* value = nullptr;
    g_object_get(object, property, &value, nullptr);  // NOLINT(cppcoreguidelines-pro-type-vararg): GObject's getter
    std::string text = value != nullptr ? value : "";
    g_free(value);
    return text;
}

// The actions of a text editor: Browse and Edit modes (win.mode, switchable from the palette) and a
// selection (which is not). In Browse without a selection, Open and Quit are on; Save and Paste
// need Edit; Copy needs a selection; Cut needs both.
constexpr const char* kModes =
    "#: browse = Browse mode\n"
    "#: edit = Edit mode\n"
    "browse <+> win.open\n"
    "browse <+> win.copy\n"
    "edit <+> win.save\n"
    "edit <+> win.cut\n"
    "edit <+> win.paste\n"
    "win.copy <*> edit\n";
// Cut and Copy are named here and in the mode layer, so both layers must allow them; Save and
// Paste appear in the mode layer alone. The text after "#:" on an action's line is the hint shown
// while nothing is selected. Quit is in neither layer and so stays enabled throughout.
constexpr const char* kSelection =
    "#: hasSelection = Text selected\n"
    "hasSelection <+> win.cut  #: Select some text first\n"
    "hasSelection <+> win.copy  #: Select some text first\n";

// One action of the test window with its menu text. The underscore marks the mnemonic, and
// `action` has to begin with the four characters "win.", which the fixture skips to get the bare
// name.
struct MenuRow {
    const char* label;
    const char* action;
};
// The order matters: the palette lists its rows in menu order, so Open is position 0 and Quit
// position 5, and the tests expect those positions.
constexpr std::array<MenuRow, 6> kMenu{{{"_Open", "win.open"},
                                        {"_Save", "win.save"},
                                        {"Cu_t", "win.cut"},
                                        {"_Copy", "win.copy"},
                                        {"_Paste", "win.paste"},
                                        {"_Quit", "win.quit"}}};

// The stream reads `text` in place, without a copy and without freeing it, so the text must
// outlive the stream; both callers' texts are constants. The caller owns the stream returned.
GInputStream* streamOf(const char* text) {
    return g_memory_input_stream_new_from_data(text, static_cast<gssize>(std::strlen(text)), nullptr);
}

class GtkPalette : public ::testing::Test {
public:
    // The signal handlers hold addresses inside this object's `runs`, so a copied or moved fixture
    // would leave them counting in the wrong one.
    GtkPalette(const GtkPalette&) = delete;
    GtkPalette& operator=(const GtkPalette&) = delete;
    GtkPalette(GtkPalette&&) = delete;
    GtkPalette& operator=(GtkPalette&&) = delete;

protected:
    // The members below are already built when this body runs, the palette included; the body then
    // fills what they refer to. The window gets its actions first, then the collection reads them
    // from it, then tags and layers are added, and the palette is presented last. Each test
    // therefore starts with the palette open, in Browse, with nothing selected.
    GtkPalette() : window(GTK_WINDOW(gtk_application_window_new(application))) {
        for (const MenuRow& row : kMenu) {
            const char* const name = row.action + 4;
            GSimpleAction* const action = g_simple_action_new(name, nullptr);
            // Indexing creates the counter at zero, and a std::map never moves its elements on
            // later insertions, so the address given to the handler stays good while the other
            // actions are added.
            g_signal_connect(action, "activate", G_CALLBACK(&GtkPalette::count), &runs[name]);
            g_action_map_add_action(G_ACTION_MAP(window), G_ACTION(action));
            // The action map and the signal connection outlast this reference: the window holds
            // its own, so the local one is dropped.
            g_object_unref(action);
            g_menu_append(menu, row.label, row.action);
        }
        // A string state with a string parameter, which is what the target in "win.mode::edit"
        // needs. The new variant is floating and the action takes it over, so there is nothing to
        // unref.
        GSimpleAction* const mode =
            g_simple_action_new_stateful("mode", G_VARIANT_TYPE_STRING, g_variant_new_string("browse"));
        g_action_map_add_action(G_ACTION_MAP(window), G_ACTION(mode));
        g_object_unref(mode);
        // A mode's radio item has a target: the palette cannot run it, and takes no text from it.
        g_menu_append(menu, "Edit", "win.mode::edit");
        // GTK reads the accelerators up to the null entry, so that entry must stay last.
        const std::array<const char*, 2> accels{"<Control>x", nullptr};
        gtk_application_set_accels_for_action(application, "win.cut", accels.data());

        collection.addActions(G_ACTION_MAP(window), "win");
        for (const char* tag : {"browse", "edit", "hasSelection"}) {
            collection.addTag(tag);
        }
        for (const auto& [layer, text] : {std::pair{"mode", kModes}, {"selection", kSelection}}) {
            GInputStream* const stream = streamOf(text);
            states.addLayer(layer, stream, std::string(layer) + ".txt");
            g_object_unref(stream);
        }
        // Ties the layer to the action's state in both directions as the tests see it: `setStates`
        // changes what `mode()` reads, and a switch made from the palette shows up in
        // `states.states("mode")`.
        states.bind("mode", G_ACTION_MAP(window), "mode");
        palette.addMenu(G_MENU_MODEL(menu));
        // Only the mode layer is offered for switching. An action that the selection layer blocks
        // is therefore refused with its reason and no question.
        palette.allowSwitching("mode");
        gtk_window_present(window);
        palette.present();
    }
    // The window is destroyed while the palette, the states and the collection still exist, since
    // members go after this body. A test that already destroyed the window must not have it
    // destroyed again, and the palette's null window is how that is recognised.
    ~GtkPalette() override {
        if (palette.window() != nullptr) {  // else the window is gone, and the palette's with it
            gtk_window_destroy(window);
        }
        g_object_unref(menu);
    }

    // Shared by the six plain actions; the user data is the action's own counter in `runs`.
    static void count(GSimpleAction* /*action*/, GVariant* /*parameter*/, gpointer counter) {
        ++*static_cast<int*>(counter);
    }

    // The names of the rows that pass the current filter, in the order shown. The model gives out
    // a new reference with each item, hence the unref in the loop.
    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        GListModel* const items = palette.items();
        for (guint i = 0; i < g_list_model_get_n_items(items); ++i) {
            gpointer const item = g_list_model_get_item(items, i);
            names.push_back(stringProperty(item, "name"));
            g_object_unref(item);
        }
        return names;
    }
    // The caller owns the item returned and must unref it; the items passed over are released
    // here. Null when no row has the name, which includes a row that the filter hides.
    gpointer row(const std::string& name) const {
        GListModel* const items = palette.items();
        for (guint i = 0; i < g_list_model_get_n_items(items); ++i) {
            gpointer const item = g_list_model_get_item(items, i);
            if (stringProperty(item, "name") == name) {
                return item;
            }
            g_object_unref(item);
        }
        return nullptr;
    }
    // A key as the palette's window sees it first, before the focused widget.
    bool press(guint keyval) const {
        // Emits the key on the controller named "palette-keys" directly, with no key code and no
        // modifiers, so no real keyboard focus is needed. The result tells whether that controller
        // handled the key; it is also false when no controller has the name. The list of
        // controllers and each item taken from it are owned here.
        GListModel* const controllers = gtk_widget_observe_controllers(GTK_WIDGET(palette.window()));
        gboolean handled = FALSE;
        for (guint i = 0; i < g_list_model_get_n_items(controllers); ++i) {
            auto* const controller = static_cast<GtkEventController*>(g_list_model_get_item(controllers, i));
            const char* const name = gtk_event_controller_get_name(controller);
            if (name != nullptr && std::strcmp(name, "palette-keys") == 0) {
                // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): GLib's signal call
                g_signal_emit_by_name(controller, "key-pressed", keyval, 0U, GdkModifierType{}, &handled);
            }
            g_object_unref(controller);
        }
        g_object_unref(controllers);
        return handled != FALSE;
    }
    GtkWidget* part(const char* name) const { return named(palette.window(), name); }
    // Reads the widget's own flag and not its parents', so the question can be checked even after
    // the palette's window has been hidden.
    bool visible(const char* name) const { return gtk_widget_get_visible(part(name)) != FALSE; }
    bool paletteShown() const { return gtk_widget_get_visible(GTK_WIDGET(palette.window())) != FALSE; }
    // Stands for Enter in the search entry: the entry's "activate" signal is emitted, not a key
    // press.
    void enter() const {
        g_signal_emit_by_name(part("palette-entry"), "activate");  // NOLINT(cppcoreguidelines-pro-type-vararg)
    }
    void click(const char* name) const {
        g_signal_emit_by_name(part(name), "clicked");  // NOLINT(cppcoreguidelines-pro-type-vararg)
    }
    // Reads the action's state from the window, independently of the states object. The string
    // belongs to the variant, so it is copied before the variant is released.
    std::string mode() const {
        GVariant* const state = g_action_group_get_action_state(G_ACTION_GROUP(window), "mode");
        std::string now = g_variant_get_string(state, nullptr);
        g_variant_unref(state);
        return now;
    }
    std::string message() const { return gtk_label_get_text(GTK_LABEL(part("palette-message"))); }

    GtkWindow* window;  // GTK's, until it is destroyed
    GMenu* menu = g_menu_new();
    std::map<std::string, int> runs;  // by action, each made before its action points at it
    // Declaration order counts from here: `states` is built from `collection`, and `palette` from
    // the window and both, so each must come after what it takes. They are destroyed in the
    // reverse order.
    quorvel::gtk::ActionCollection collection;
    quorvel::gtk::ActionStates states{collection};
    quorvel::gtk::CommandPalette palette{window, collection, states};
};

TEST_F(GtkPalette, TheFilterMatchesTextWithoutMnemonicsAndNamesInAnyCase) {
    struct Case {
        const char* typed;
        std::vector<std::string> shown;
    };
    // "o" finds Open and Copy by their text. "cutwin" would match only if "Cut" and "win.cut" were
    // joined into one string before the search.
    const std::vector<Case> cases{
        {"", {"win.open", "win.save", "win.cut", "win.copy", "win.paste", "win.quit"}},
        {"cu", {"win.cut"}},
        {"CUT", {"win.cut"}},
        {"_t", {}},  // "Cu_t" reads "Cut"
        {"win.pa", {"win.paste"}},
        {"o", {"win.open", "win.copy"}},
        {"cutwin", {}},  // never across the text and the name
        {"nonesuch", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        palette.search(c.typed);
        EXPECT_EQ(shownNames(), c.shown);
        // A search selects the first row left, or nothing when no row is left.
        EXPECT_EQ(palette.selectedPosition(), c.shown.empty() ? GTK_INVALID_LIST_POSITION : 0U);
    }
}

TEST_F(GtkPalette, EachRowHasItsStateHintAndTheStatesThatTurnItOn) {
    struct Case {
        const char* name;
        const char* text;
        bool enabled;
        const char* hint;
        const char* onIn;
    };
    // In Browse without a selection, Cut is stopped by both layers, so its hint and its "on-in"
    // text each have two parts joined by "; ". Copy is allowed in Browse, so only the selection's
    // part appears.
    const std::array<Case, 6> cases{{
        {"win.open", "_Open", true, "", ""},
        {"win.save", "_Save", false, "Available in Edit mode", "Edit mode"},
        {"win.cut", "Cu_t", false, "Available in Edit mode; Select some text first", "Edit mode; Text selected"},
        {"win.copy", "_Copy", false, "Select some text first", "Text selected"},
        {"win.paste", "_Paste", false, "Available in Edit mode", "Edit mode"},
        {"win.quit", "_Quit", true, "", ""},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gpointer const item = row(c.name);
        ASSERT_NE(item, nullptr);
        gboolean enabled = FALSE;
        g_object_get(item, "enabled", &enabled, nullptr);  // NOLINT(cppcoreguidelines-pro-type-vararg)
        EXPECT_EQ(enabled != FALSE, c.enabled);
        EXPECT_EQ(stringProperty(item, "text"), c.text);
        EXPECT_EQ(stringProperty(item, "hint"), c.hint);
        EXPECT_EQ(stringProperty(item, "on-in"), c.onIn);
        g_object_unref(item);
    }
    gpointer const cut = row("win.cut");
    // Comes from the "<Control>x" accelerator set in the constructor, written the way it is shown
    // to people.
    EXPECT_EQ(stringProperty(cut, "shortcut"), "Ctrl+X");
    g_object_unref(cut);
}

TEST_F(GtkPalette, ADisabledRowIsGreyedWithItsHint) {
    palette.search("cu");
    settle(300);
    GtkWidget* const text = findWidget(GTK_WIDGET(palette.window()), [](GtkWidget* widget) {
        return GTK_IS_LABEL(widget) && std::strcmp(gtk_label_get_text(GTK_LABEL(widget)), "Cut") == 0;
    });
    ASSERT_NE(text, nullptr);
    // Depends on the row's layout: the text label sits two levels below the row's box, and the
    // detail label is the second child of that box. Changing the row's widgets means changing this
    // walk.
    GtkWidget* const rowBox = gtk_widget_get_parent(gtk_widget_get_parent(text));
    EXPECT_TRUE(gtk_widget_has_css_class(rowBox, "dim-label"));
    GtkWidget* const detail = gtk_widget_get_next_sibling(gtk_widget_get_first_child(rowBox));
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(detail)),
                 "Available in Edit mode; Select some text first\nOn in: Edit mode; Text selected");
    // The states change while the palette is closed: opened again, it shows them.
    palette.close();
    // Both layers have to change, as Cut needs Edit and a selection.
    states.setStates("mode", {"edit"});
    states.setStates("selection", {"hasSelection"});
    palette.present();
    palette.search("cu");
    settle(300);
    // These are the widgets found before the palette was closed, so the row already built must
    // itself lose the grey style and its detail line.
    EXPECT_FALSE(gtk_widget_has_css_class(rowBox, "dim-label"));
    EXPECT_FALSE(gtk_widget_get_visible(detail));
}

TEST_F(GtkPalette, UpAndDownMoveWhileTyping) {
    struct Step {
        guint key;
        guint selected;
    };
    // Six rows; the selection stops at either end.
    const std::array<Step, 7> steps{{{GDK_KEY_Down, 1},
                                     {GDK_KEY_Down, 2},
                                     {GDK_KEY_Up, 1},
                                     {GDK_KEY_Up, 0},
                                     {GDK_KEY_Up, 0},
                                     {GDK_KEY_End, 0},
                                     {GDK_KEY_KP_Down, 1}}};
    for (const Step& step : steps) {
        SCOPED_TRACE(gdk_keyval_name(step.key));
        // Every key in the table but End is handled. End must be reported as unhandled, and it
        // leaves the selection where it was.
        EXPECT_EQ(press(step.key), step.key != GDK_KEY_End);
        EXPECT_EQ(palette.selectedPosition(), step.selected);
    }
    // More presses than rows: from position 1 the fourth Down reaches 5, and the other four must
    // stay there.
    for (int i = 0; i < 8; ++i) {
        press(GDK_KEY_Down);
    }
    EXPECT_EQ(palette.selectedPosition(), 5U);
    // Typing starts from the first row again.
    palette.search("p");
    EXPECT_EQ(palette.selectedPosition(), 0U);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"win.open", "win.copy", "win.paste"}));
    // Two steps from Open, past Copy, to Paste, so Enter has to act on the selected row and not on
    // the first.
    press(GDK_KEY_Down);
    press(GDK_KEY_Down);
    enter();
    EXPECT_EQ(runs["paste"], 0);
    EXPECT_TRUE(visible("palette-question"));  // Paste needs Edit: it asks
}

TEST_F(GtkPalette, EnterRunsAnEnabledActionAndCloses) {
    for (const char* name : {"open", "quit"}) {
        SCOPED_TRACE(name);
        // The first pass closes the palette by running its action, so it is opened again for the
        // second.
        palette.present();
        palette.search(name);
        enter();
        EXPECT_EQ(runs[name], 1);
        EXPECT_FALSE(paletteShown());
    }
    EXPECT_EQ(runs["save"], 0);
}

TEST_F(GtkPalette, EnterOnADisabledActionSwitchesItsModeWhenConfirmed) {
    struct Case {
        const char* typed;
        const char* action;
        const char* answer;  // the question's button, or "Escape"
        bool runs;
    };
    const std::array<Case, 4> cases{{
        {"save", "save", "palette-switch", true},
        {"paste", "paste", "palette-switch", true},
        {"save", "save", "palette-cancel", false},
        {"paste", "paste", "Escape", false},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.answer);
        // The confirmed cases leave the mode at Edit. Without this reset Paste would already be
        // enabled in the second case and would run without a question.
        states.setStates("mode", {"browse"});
        // The counters are zeroed in place. Clearing the map would free the integers that the
        // actions' handlers still point to.
        for (auto& [name, count] : runs) {
            count = 0;
        }
        palette.present();
        palette.search(c.typed);
        enter();
        // Asked first, nothing switched yet; Up and Down leave the question alone.
        ASSERT_TRUE(visible("palette-question"));
        // The question's first child is its label. It names the action without the mnemonic's
        // underscore: "_Save" gives "Switch to Edit mode and run Save?".
        EXPECT_EQ(gtk_label_get_text(GTK_LABEL(gtk_widget_get_first_child(part("palette-question")))),
                  "Switch to Edit mode and run " + std::string(c.typed == std::string("save") ? "Save" : "Paste") +
                      "?");
        EXPECT_FALSE(press(GDK_KEY_Down));
        EXPECT_EQ(mode(), "browse");
        EXPECT_EQ(runs[c.action], 0);
        if (std::strcmp(c.answer, "Escape") == 0) {
            // With the question open, Escape answers it as Cancel does: the question goes, the
            // palette stays open and the mode stays at Browse.
            EXPECT_TRUE(press(GDK_KEY_Escape));
        } else {
            click(c.answer);
        }
        EXPECT_EQ(runs[c.action], c.runs ? 1 : 0);
        EXPECT_EQ(mode(), c.runs ? "edit" : "browse");
        EXPECT_EQ(states.states("mode"), std::vector<std::string>{c.runs ? "edit" : "browse"});
        EXPECT_EQ(paletteShown(), !c.runs);
        EXPECT_FALSE(visible("palette-question"));
    }
}

TEST_F(GtkPalette, EnterOnActionsASelectionBlocksOnlySaysWhy) {
    struct Case {
        const char* typed;
        const char* mode;
        const char* why;
    };
    // In Browse, Cut lacks a mode and a selection. Switching to Edit would still leave it
    // disabled, so no question is asked and both reasons are given. In Edit only the selection's
    // reason is left.
    const std::array<Case, 3> cases{{
        {"cut", "browse", "Cut is not available: Available in Edit mode; Select some text first"},
        {"cut", "edit", "Cut is not available: Select some text first"},
        {"copy", "browse", "Copy is not available: Select some text first"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + c.mode);
        states.setStates("mode", {c.mode});
        palette.present();
        palette.search(c.typed);
        EXPECT_FALSE(visible("palette-message"));
        enter();
        EXPECT_FALSE(visible("palette-question"));
        EXPECT_TRUE(visible("palette-message"));
        EXPECT_EQ(message(), c.why);
        EXPECT_EQ(mode(), c.mode);
        EXPECT_TRUE(states.states("selection").empty());
        EXPECT_EQ(runs[c.typed], 0);
        EXPECT_TRUE(paletteShown());
        // Typing on clears the reason.
        palette.search("");
        EXPECT_FALSE(visible("palette-message"));
    }
}

TEST_F(GtkPalette, EscapeAndTheEntrysStopSearchClose) {
    EXPECT_TRUE(paletteShown());
    EXPECT_TRUE(press(GDK_KEY_Escape));
    EXPECT_FALSE(paletteShown());
    palette.present();
    g_signal_emit_by_name(part("palette-entry"), "stop-search");  // NOLINT(cppcoreguidelines-pro-type-vararg)
    EXPECT_FALSE(paletteShown());
    // Opened again, the filter is empty.
    palette.search("cut");
    // Presenting clears the filter, even one set while the palette was hidden, so all six rows are
    // back.
    palette.present();
    EXPECT_EQ(shownNames().size(), kMenu.size());
}

TEST_F(GtkPalette, AnActionThatClosesTheParentTakesThePaletteWithIt) {
    // Swapped, so the window is passed as the first argument to gtk_window_destroy. This handler
    // is connected after the counting one and runs after it, so the run is counted before the
    // window goes.
    g_signal_connect_swapped(g_action_map_lookup_action(G_ACTION_MAP(window), "quit"), "activate",
                             G_CALLBACK(gtk_window_destroy), window);
    palette.search("quit");
    enter();
    EXPECT_EQ(runs["quit"], 1);
    EXPECT_EQ(palette.window(), nullptr);
    EXPECT_EQ(palette.items(), nullptr);
    // With the parent gone these calls must do nothing and not touch the destroyed widgets; the
    // selection then reads as invalid.
    palette.present();
    palette.search("x");
    palette.close();
    EXPECT_EQ(palette.selectedPosition(), GTK_INVALID_LIST_POSITION);
}

// The example opens its palette with Ctrl+Shift+P, its texts from its menu bar.
TEST(GtkModesPalette, CtrlShiftPOpensThePaletteOfTheWindowsActions) {
    quorvel::examples::ModesWindow modes(application);
    gchar** const accels = gtk_application_get_accels_for_action(application, "win.palette");
    ASSERT_NE(accels, nullptr);
    // GTK returns the accelerator in its own normalised spelling, with Shift before Control. The
    // array belongs to the caller.
    EXPECT_STREQ(accels[0], "<Shift><Control>p");
    g_strfreev(accels);
    gtk_window_present(modes.window());
    g_action_group_activate_action(G_ACTION_GROUP(modes.window()), "palette", nullptr);
    ASSERT_NE(modes.palette().window(), nullptr);
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(modes.palette().window())));
    modes.palette().search("cu");
    ASSERT_EQ(g_list_model_get_n_items(modes.palette().items()), 1U);
    gpointer const cut = g_list_model_get_item(modes.palette().items(), 0);
    EXPECT_EQ(stringProperty(cut, "text"), "Cu_t");
    EXPECT_EQ(stringProperty(cut, "hint"), "Available in Edit mode; Select some text first");
    g_object_unref(cut);
    // Save is a mode away: switched to Edit and run.
    modes.palette().search("save");
    // Enter raises the question, since Save is off in the starting mode, and the click on its
    // switch button confirms it. The two signals must come in this order.
    g_signal_emit_by_name(named(modes.palette().window(), "palette-entry"), "activate");  // NOLINT
    g_signal_emit_by_name(named(modes.palette().window(), "palette-switch"), "clicked");  // NOLINT
    EXPECT_EQ(modes.mode(), "edit");
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(modes.palette().window())));
}

}  // namespace

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    // Non-unique, so registering does not look for another running instance. Registration runs the
    // application's startup, where GTK is initialised, so it must succeed before the tests create
    // widgets.
    application = gtk_application_new("org.quorvel.GtkPaletteTest", G_APPLICATION_NON_UNIQUE);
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
