// ModesWindow: a GtkApplicationWindow whose mode and text selection switch its menu and header-bar actions.
#include "ModesWindow.h"

#include <array>
#include <cstring>

namespace quorvel::examples {

namespace {

constexpr const char* kResources = "resource:///org/quorvel/gtk-modes/";
constexpr const char* kSelectionTag = "hasSelection";

// The window actions. None knows the modes or the selection, which only the action files relate
// to them; win.mode holds the mode as a string, so that radio items and toggle buttons show it.
void showActivated(GSimpleAction* action, GVariant* /*parameter*/, gpointer data) {
    gtk_label_set_text(GTK_LABEL(data), g_action_get_name(G_ACTION(action)));
}

void quit(GSimpleAction* /*action*/, GVariant* /*parameter*/, gpointer data) { gtk_window_close(GTK_WINDOW(data)); }

void openPalette(GSimpleAction* /*action*/, GVariant* /*parameter*/, gpointer data) {
    static_cast<quorvel::gtk::CommandPalette*>(data)->present();
}

constexpr std::array<const char*, 13> kPlainActions{"new",     "open",     "save",    "export", "undo",
                                                    "cut",     "copy",     "paste",   "delete", "comment",
                                                    "zoom-in", "zoom-out", "comments"};

struct AccelRow {
    const char* action;
    const char* accel;
};
constexpr std::array<AccelRow, 12> kAccels{{
    {"win.new", "<Control>n"},
    {"win.open", "<Control>o"},
    {"win.save", "<Control>s"},
    {"win.quit", "<Control>q"},
    {"win.undo", "<Control>z"},
    {"win.cut", "<Control>x"},
    {"win.copy", "<Control>c"},
    {"win.paste", "<Control>v"},
    {"win.delete", "Delete"},
    {"win.zoom-in", "<Control>plus"},
    {"win.zoom-out", "<Control>minus"},
    {"win.palette", "<Control><Shift>p"},
}};

// The header bar: buttons by action, a blank between groups; then the modes, linked.
struct ButtonRow {
    const char* label;
    const char* action;
    bool groupStart;
};
constexpr std::array<ButtonRow, 7> kButtons{{
    {"Open", "win.open", false},
    {"Save", "win.save", false},
    {"Undo", "win.undo", true},
    {"Cut", "win.cut", true},
    {"Copy", "win.copy", false},
    {"Paste", "win.paste", false},
    {"Add comment", "win.comment", true},
}};

struct ModeRow {
    const char* tag;
    const char* label;
};
constexpr std::array<ModeRow, 3> kModes{{{"browse", "Browse"}, {"edit", "Edit"}, {"review", "Review"}}};

constexpr const char* kSample =
    "quorvel relates the actions of this window in groups.\n\n"
    "Choose a mode in the Mode menu or in the header bar: the actions of its group are enabled and "
    "every other grouped action is disabled. Cut, Copy and Delete also need selected text; the "
    "review-only items of the menus are shown in Review alone. New and Quit are in no group and "
    "stay enabled. Rest the mouse on a button to read why it is as it is.\n";

void selectionChanged(GtkTextBuffer* buffer, GParamSpec* /*property*/, gpointer data) {
    auto* const states = static_cast<quorvel::gtk::ActionStates*>(data);
    if (gtk_text_buffer_get_has_selection(buffer) != FALSE) {
        states->setStates("selection", {kSelectionTag});
    } else {
        states->clearStates("selection");
    }
}

// The first widget under `root`, itself included, whose type is named `type`.
GtkWidget* findByType(GtkWidget* root, const char* type) {
    if (std::strcmp(G_OBJECT_TYPE_NAME(root), type) == 0) {
        return root;
    }
    for (GtkWidget* child = gtk_widget_get_first_child(root); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
        if (GtkWidget* const found = findByType(child, type)) {
            return found;
        }
    }
    return nullptr;
}

// Draws `widget` (a surface of its own) at (x, y) over the picture, which grows to hold it.
void drawOver(GtkSnapshot* snapshot, GtkWidget* widget, float x, float y, graphene_rect_t& area) {
    const int widgetWidth = gtk_widget_get_width(widget);
    const int widgetHeight = gtk_widget_get_height(widget);
    GdkPaintable* const picture = gtk_widget_paintable_new(widget);
    gtk_snapshot_save(snapshot);
    graphene_point_t at;
    graphene_point_init(&at, x, y);
    gtk_snapshot_translate(snapshot, &at);
    gdk_paintable_snapshot(picture, snapshot, widgetWidth, widgetHeight);
    gtk_snapshot_restore(snapshot);
    g_object_unref(picture);
    graphene_rect_t drawn;
    graphene_rect_init(&drawn, x, y, static_cast<float>(widgetWidth), static_cast<float>(widgetHeight));
    graphene_rect_union(&area, &drawn, &area);
}

}  // namespace

ModesWindow::ModesWindow(GtkApplication* application)
    : shown(GTK_WINDOW(gtk_application_window_new(application))),
      textView(gtk_text_view_new()),
      text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(textView))),
      modeLabel(gtk_label_new("")) {
    GtkWidget* const made = GTK_WIDGET(shown);
    g_signal_connect(made, "destroy", G_CALLBACK(&ModesWindow::windowDestroyed), this);
    gtk_window_set_title(shown, "gtk-modes");
    gtk_window_set_default_size(shown, 1080, 380);

    GtkBuilder* const builder = gtk_builder_new_from_resource("/org/quorvel/gtk-modes/menus.ui");
    GMenuModel* const menubar = G_MENU_MODEL(gtk_builder_get_object(builder, "menubar"));
    gtk_application_set_menubar(application, menubar);
    commandPalette = std::make_unique<quorvel::gtk::CommandPalette>(shown, collection, states);
    commandPalette->addMenu(menubar);
    g_object_unref(builder);
    gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(made), TRUE);

    auto* const box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(textView), GTK_WRAP_WORD);
    gtk_text_view_set_left_margin(GTK_TEXT_VIEW(textView), 8);
    gtk_text_view_set_right_margin(GTK_TEXT_VIEW(textView), 8);
    gtk_text_view_set_top_margin(GTK_TEXT_VIEW(textView), 8);
    gtk_text_buffer_set_text(text, kSample, -1);
    auto* const scrolled = gtk_scrolled_window_new();
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), textView);
    gtk_widget_set_vexpand(scrolled, TRUE);
    gtk_box_append(GTK_BOX(box), scrolled);
    gtk_widget_set_halign(modeLabel, GTK_ALIGN_END);
    gtk_widget_set_margin_end(modeLabel, 8);
    gtk_box_append(GTK_BOX(box), modeLabel);
    gtk_window_set_child(shown, box);

    for (const char* name : kPlainActions) {
        GSimpleAction* const action = g_simple_action_new(name, nullptr);
        g_signal_connect(action, "activate", G_CALLBACK(showActivated), modeLabel);
        g_action_map_add_action(G_ACTION_MAP(made), G_ACTION(action));
        g_object_unref(action);
    }
    GSimpleAction* const quitAction = g_simple_action_new("quit", nullptr);
    g_signal_connect(quitAction, "activate", G_CALLBACK(quit), made);
    g_action_map_add_action(G_ACTION_MAP(made), G_ACTION(quitAction));
    g_object_unref(quitAction);
    // Activating win.mode with a tag changes its state to that tag: no handler of its own.
    GSimpleAction* const modeAction =
        g_simple_action_new_stateful("mode", G_VARIANT_TYPE_STRING, g_variant_new_string("browse"));
    g_action_map_add_action(G_ACTION_MAP(made), G_ACTION(modeAction));
    g_object_unref(modeAction);
    for (const AccelRow& row : kAccels) {
        const std::array<const char*, 2> accels{row.accel, nullptr};
        gtk_application_set_accels_for_action(application, row.action, accels.data());
    }

    auto* const bar = gtk_header_bar_new();
    for (const ButtonRow& row : kButtons) {
        GtkWidget* const button = gtk_button_new_with_label(row.label);
        gtk_actionable_set_action_name(GTK_ACTIONABLE(button), row.action);
        if (row.groupStart) {
            gtk_widget_set_margin_start(button, 12);
        }
        gtk_header_bar_pack_start(GTK_HEADER_BAR(bar), button);
        barButtons.emplace_back(button, row.action);
    }
    auto* const modeBox = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_add_css_class(modeBox, "linked");
    for (const ModeRow& row : kModes) {
        GtkWidget* const button = gtk_toggle_button_new_with_label(row.label);
        gtk_actionable_set_action_name(GTK_ACTIONABLE(button), "win.mode");
        gtk_actionable_set_action_target_value(GTK_ACTIONABLE(button), g_variant_new_string(row.tag));
        gtk_box_append(GTK_BOX(modeBox), button);
        barButtons.emplace_back(button, "win.mode");
    }
    gtk_header_bar_pack_end(GTK_HEADER_BAR(bar), modeBox);
    gtk_window_set_titlebar(shown, bar);

    // Every window action as "win.NAME", a tag for each mode and one for the selection; the
    // layers' action files relate them.
    collection.addActions(G_ACTION_MAP(made), "win");
    for (const ModeRow& row : kModes) {
        collection.addTag(row.tag);
    }
    collection.addTag(kSelectionTag);
    states.onUpdated([this] { explainButtons(); });
    states.onStatesChanged([this](const std::string& layer, const std::vector<std::string>& now) {
        if (layer == "mode" && shown != nullptr) {
            gtk_label_set_text(GTK_LABEL(modeLabel), now.empty() ? "" : ("Mode: " + now.front()).c_str());
            gtk_text_view_set_editable(GTK_TEXT_VIEW(textView), !now.empty() && now.front() == "edit" ? TRUE : FALSE);
        }
    });
    states.addLayer("mode", std::string(kResources) + "modes.txt");
    states.addLayer("selection", std::string(kResources) + "selection.txt");
    states.bind("mode", G_ACTION_MAP(made), "mode");
    g_signal_connect(text, "notify::has-selection", G_CALLBACK(selectionChanged), &states);
    // The palette may switch the mode, which the person chooses, never the selection they make.
    commandPalette->allowSwitching("mode");
    // Added after the collection took the window's actions: the palette does not list itself.
    GSimpleAction* const paletteAction = g_simple_action_new("palette", nullptr);
    g_signal_connect(paletteAction, "activate", G_CALLBACK(openPalette), commandPalette.get());
    g_action_map_add_action(G_ACTION_MAP(made), G_ACTION(paletteAction));
    g_object_unref(paletteAction);
}

ModesWindow::~ModesWindow() {
    if (shown != nullptr) {
        GtkWindow* const window = shown;
        windowDestroyed(GTK_WIDGET(window), this);
        g_signal_handlers_disconnect_by_data(window, this);
        gtk_window_destroy(window);
    }
}

void ModesWindow::windowDestroyed(GtkWidget* /*window*/, gpointer data) {
    // The layers outlive the window: nothing of it is touched again.
    auto* const self = static_cast<ModesWindow*>(data);
    g_signal_handlers_disconnect_by_data(self->text, &self->states);
    self->shown = nullptr;
    self->textView = nullptr;
    self->text = nullptr;
    self->modeLabel = nullptr;
    self->barButtons.clear();
}

bool ModesWindow::setMode(const std::string& tag) {
    for (const ModeRow& row : kModes) {
        if (tag == row.tag) {
            return states.setStates("mode", {tag});
        }
    }
    return false;
}

std::string ModesWindow::mode() const {
    const std::vector<std::string> now = states.states("mode");
    return now.empty() ? std::string() : now.front();
}

void ModesWindow::select(int start, int end) {
    GtkTextIter from;
    GtkTextIter to;
    gtk_text_buffer_get_iter_at_offset(text, &from, start);
    gtk_text_buffer_get_iter_at_offset(text, &to, end);
    gtk_text_buffer_select_range(text, &from, &to);
}

void ModesWindow::explainButtons() {
    // A button shows its tooltip enabled or not: the place for the reason.
    for (const auto& [button, action] : barButtons) {
        const std::string label = gtk_button_get_label(GTK_BUTTON(button));
        gtk_widget_set_tooltip_text(button, (label + "\n" + states.explain(action)).c_str());
    }
}

bool ModesWindow::openMenu(const std::string& label) {
    GtkWidget* const bar = findByType(GTK_WIDGET(shown), "GtkPopoverMenuBar");
    if (bar == nullptr) {
        return false;
    }
    // Each item of the bar is a widget holding its label; activating it opens its popover.
    for (GtkWidget* item = gtk_widget_get_first_child(bar); item != nullptr; item = gtk_widget_get_next_sibling(item)) {
        GtkWidget* const title = findByType(item, "GtkLabel");
        if (title != nullptr && gtk_label_get_text(GTK_LABEL(title)) == label) {
            return gtk_widget_activate(item) != FALSE;
        }
    }
    return false;
}

void ModesWindow::closeMenu() {
    if (GtkWidget* const popover = openPopover()) {
        gtk_popover_popdown(GTK_POPOVER(popover));
    }
}

GtkWidget* ModesWindow::openPopover() const {
    GtkWidget* const bar = findByType(GTK_WIDGET(shown), "GtkPopoverMenuBar");
    for (GtkWidget* item = bar != nullptr ? gtk_widget_get_first_child(bar) : nullptr; item != nullptr;
         item = gtk_widget_get_next_sibling(item)) {
        GtkWidget* const popover = findByType(item, "GtkPopoverMenu");
        if (popover != nullptr && gtk_widget_get_mapped(popover) != FALSE) {
            return popover;
        }
    }
    return nullptr;
}

GdkTexture* ModesWindow::render() const {
    if (shown == nullptr || gtk_widget_get_mapped(GTK_WIDGET(shown)) == FALSE) {
        return nullptr;
    }
    GtkWidget* const window = GTK_WIDGET(shown);
    const int width = gtk_widget_get_width(window);
    const int height = gtk_widget_get_height(window);
    GtkSnapshot* const snapshot = gtk_snapshot_new();
    GdkPaintable* const windowPicture = gtk_widget_paintable_new(window);
    gdk_paintable_snapshot(windowPicture, snapshot, width, height);
    g_object_unref(windowPicture);
    graphene_rect_t area;
    graphene_rect_init(&area, 0, 0, static_cast<float>(width), static_cast<float>(height));
    // The popover is a surface of its own: placed where it stands over the window's surface,
    // each surface's own offset of its widget (the shadows of client-side decorations) taken out.
    if (GtkWidget* const popover = openPopover()) {
        double windowX = 0;
        double windowY = 0;
        double popoverX = 0;
        double popoverY = 0;
        gtk_native_get_surface_transform(GTK_NATIVE(window), &windowX, &windowY);
        gtk_native_get_surface_transform(GTK_NATIVE(popover), &popoverX, &popoverY);
        GdkSurface* const surface = gtk_native_get_surface(GTK_NATIVE(popover));
        const auto x = static_cast<float>(gdk_popup_get_position_x(GDK_POPUP(surface)) + popoverX - windowX);
        const auto y = static_cast<float>(gdk_popup_get_position_y(GDK_POPUP(surface)) + popoverY - windowY);
        drawOver(snapshot, popover, x, y, area);
    }
    // The palette is a window of its own, which the window manager places: over the window's
    // middle, near its top, as a desktop shows a modal window.
    GtkWindow* const palette = commandPalette->window();
    if (palette != nullptr && gtk_widget_get_mapped(GTK_WIDGET(palette)) != FALSE) {
        const auto x = static_cast<float>(width - gtk_widget_get_width(GTK_WIDGET(palette))) / 2;
        drawOver(snapshot, GTK_WIDGET(palette), x, static_cast<float>(height) / 8, area);
    }
    GskRenderNode* const node = gtk_snapshot_free_to_node(snapshot);
    if (node == nullptr) {
        return nullptr;
    }
    GdkTexture* const picture = gsk_renderer_render_texture(gtk_native_get_renderer(GTK_NATIVE(window)), node, &area);
    gsk_render_node_unref(node);
    return picture;
}

}  // namespace quorvel::examples
