// ModesWindow: a GtkApplicationWindow whose mode and text selection switch its menu and header-bar actions.
#include "ModesWindow.h"

#include <glib/gi18n.h>

#include <algorithm>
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

void why(GSimpleAction* /*action*/, GVariant* /*parameter*/, gpointer data) {
    static_cast<ModesWindow*>(data)->showReasons();
}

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
constexpr std::array<AccelRow, 13> kAccels{{
    {"win.why", "F1"},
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
    const char* label;  // a message id, translated when the button is made
    const char* action;
    bool groupStart;
};
constexpr std::array<ButtonRow, 7> kButtons{{
    {N_("Open"), "win.open", false},
    {N_("Save"), "win.save", false},
    {N_("Undo"), "win.undo", true},
    {N_("Cut"), "win.cut", true},
    {N_("Copy"), "win.copy", false},
    {N_("Paste"), "win.paste", false},
    {N_("Add comment"), "win.comment", true},
}};

struct ModeRow {
    const char* tag;
    const char* label;
};
constexpr std::array<ModeRow, 3> kModes{{{"browse", N_("Browse")}, {"edit", N_("Edit")}, {"review", N_("Review")}}};

constexpr const char* kSample =
    N_("quorvel relates the actions of this window in groups.\n\n"
       "Choose a mode in the Mode menu or in the header bar: the actions of its group are enabled and "
       "every other grouped action is disabled. Cut, Copy and Delete also need selected text; the "
       "review-only items of the menus are shown in Review alone. New and Quit are in no group and "
       "stay enabled. Rest the mouse on a greyed button, or press F1, to read why it is off.\n");

void selectionChanged(GtkTextBuffer* buffer, GParamSpec* /*property*/, gpointer data) {
    auto* const states = static_cast<quorvel::gtk::ActionStates*>(data);
    if (gtk_text_buffer_get_has_selection(buffer) != FALSE) {
        states->setStates("selection", {kSelectionTag});
    } else {
        states->clearStates("selection");
    }
}

// A label as its widget shows it, without the mnemonic's underscore ("_Edit" is "Edit").
std::string shownLabel(const char* label) {
    std::string shown;
    for (const char* at = label; *at != '\0'; ++at) {
        if (*at != '_') {
            shown += *at;
        }
    }
    return shown;
}

// The action and label of every item of `menu` and its sections and submenus, in menu order, the
// label as the item shows it (without the mnemonic's underscore).
void menuItems(GMenuModel* menu, std::vector<std::pair<std::string, std::string>>& items) {
    for (int item = 0; item < g_menu_model_get_n_items(menu); ++item) {
        GVariant* const action =
            g_menu_model_get_item_attribute_value(menu, item, G_MENU_ATTRIBUTE_ACTION, G_VARIANT_TYPE_STRING);
        GVariant* const label =
            g_menu_model_get_item_attribute_value(menu, item, G_MENU_ATTRIBUTE_LABEL, G_VARIANT_TYPE_STRING);
        if (action != nullptr && label != nullptr) {
            items.emplace_back(g_variant_get_string(action, nullptr), shownLabel(g_variant_get_string(label, nullptr)));
        }
        for (GVariant* const value : {action, label}) {
            if (value != nullptr) {
                g_variant_unref(value);
            }
        }
        GMenuLinkIter* const links = g_menu_model_iterate_item_links(menu, item);
        GMenuModel* linked = nullptr;
        while (g_menu_link_iter_get_next(links, nullptr, &linked) != FALSE) {
            menuItems(linked, items);
            g_object_unref(linked);
        }
        g_object_unref(links);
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
    g_object_ref(text);
    g_signal_connect(made, "destroy", G_CALLBACK(&ModesWindow::windowDestroyed), this);
    gtk_window_set_title(shown, "gtk-modes");
    gtk_window_set_default_size(shown, 1080, 380);

    // The builder translates the menus' labels in the program's text domain.
    GtkBuilder* const builder = gtk_builder_new_from_resource("/org/quorvel/gtk-modes/menus.ui");
    menubar = G_MENU_MODEL(gtk_builder_get_object(builder, "menubar"));
    g_object_ref(menubar);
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
    gtk_text_buffer_set_text(text, _(kSample), -1);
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
    // A disabled button takes no focus, so its tooltip is out of the keyboard's reach: F1 and
    // Help, Why is it off? list every disabled action's hint where the keyboard goes.
    GSimpleAction* const whyAction = g_simple_action_new("why", nullptr);
    g_signal_connect(whyAction, "activate", G_CALLBACK(why), this);
    g_action_map_add_action(G_ACTION_MAP(made), G_ACTION(whyAction));
    g_object_unref(whyAction);
    // Activating win.mode with a tag changes its state to that tag: no handler of its own. Its
    // state hint lists the tags, which the binding makes the mode layer's states.
    GSimpleAction* const modeAction =
        g_simple_action_new_stateful("mode", G_VARIANT_TYPE_STRING, g_variant_new_string("browse"));
    std::vector<const char*> tags;
    tags.reserve(kModes.size() + 1);
    for (const ModeRow& row : kModes) {
        tags.push_back(row.tag);
    }
    tags.push_back(nullptr);
    g_simple_action_set_state_hint(modeAction, g_variant_new_strv(tags.data(), -1));
    g_action_map_add_action(G_ACTION_MAP(made), G_ACTION(modeAction));
    g_object_unref(modeAction);
    for (const AccelRow& row : kAccels) {
        const std::array<const char*, 2> accels{row.accel, nullptr};
        gtk_application_set_accels_for_action(application, row.action, accels.data());
    }

    auto* const bar = gtk_header_bar_new();
    for (const ButtonRow& row : kButtons) {
        GtkWidget* const button = gtk_button_new_with_label(_(row.label));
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
        GtkWidget* const button = gtk_toggle_button_new_with_label(_(row.label));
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
    states.onStatesChanged([this](const std::string& layer, const std::vector<std::string>& now) {
        if (layer == "mode" && shown != nullptr) {
            showMode(now.empty() ? std::string() : now.front());
        }
    });
    states.addLayer("mode", std::string(kResources) + "modes.txt");
    states.addLayer("selection", std::string(kResources) + "selection.txt");
    states.bind("mode", G_ACTION_MAP(made), "mode");
    g_signal_connect(text, "notify::has-selection", G_CALLBACK(selectionChanged), &states);

    // Each button's tooltip and accessible description say why its action is off, in the
    // program's language; the Mode menu's items label the modes where the files do not.
    states.labelStates(menubar);
    hints = std::make_unique<quorvel::gtk::WidgetHints>(states, made);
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
    g_object_unref(menubar);
}

void ModesWindow::windowDestroyed(GtkWidget* /*window*/, gpointer data) {
    // The layers outlive the window: nothing of it is touched again.
    auto* const self = static_cast<ModesWindow*>(data);
    // The window's children go before its "destroy": the buffer lives on by the reference held.
    g_signal_handlers_disconnect_by_data(self->text, &self->states);
    g_object_unref(self->text);
    self->shown = nullptr;
    self->textView = nullptr;
    self->text = nullptr;
    self->modeLabel = nullptr;
    if (self->callout != nullptr) {
        gtk_widget_unparent(self->callout);
        self->callout = nullptr;
    }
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

void ModesWindow::showMode(const std::string& tag) {
    std::string shownMode;
    for (const ModeRow& row : kModes) {
        if (tag == row.tag) {
            shownMode = _(row.label);
        }
    }
    // TRANSLATORS: the status line; %s is the mode's name, as the mode buttons show it.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): a translated format, as gettext has them
    gchar* const line = shownMode.empty() ? g_strdup("") : g_strdup_printf(_("Mode: %s"), shownMode.c_str());
    gtk_label_set_text(GTK_LABEL(modeLabel), line);
    g_free(line);
    gtk_text_view_set_editable(GTK_TEXT_VIEW(textView), tag == "edit" ? TRUE : FALSE);
}

bool ModesWindow::openMenu(const std::string& label) {
    GtkWidget* const bar = findByType(GTK_WIDGET(shown), "GtkPopoverMenuBar");
    if (bar == nullptr) {
        return false;
    }
    // Each item of the bar is a widget holding its label; activating it opens its popover.
    for (GtkWidget* item = gtk_widget_get_first_child(bar); item != nullptr; item = gtk_widget_get_next_sibling(item)) {
        GtkWidget* const title = findByType(item, "GtkLabel");
        if (title != nullptr && gtk_label_get_text(GTK_LABEL(title)) == shownLabel(label.c_str())) {
            return gtk_widget_activate(item) != FALSE;
        }
    }
    return false;
}

void ModesWindow::closeMenu() {
    if (GtkWidget* const popover = openMenuPopover()) {
        gtk_popover_popdown(GTK_POPOVER(popover));
    }
    // Closed, not taken away: GTK may still look at a popover that had the focus, a moment after.
    if (callout != nullptr) {
        gtk_popover_popdown(GTK_POPOVER(callout));
    }
}

bool ModesWindow::showTooltip(const std::string& action) {
    for (const auto& [button, name] : barButtons) {
        const char* const tip = name == action ? gtk_widget_get_tooltip_text(button) : nullptr;
        if (tip != nullptr) {
            popUp(button, tip, GTK_POS_BOTTOM, false);
            return true;
        }
    }
    return false;
}

std::string ModesWindow::reasons() {
    std::vector<std::pair<std::string, std::string>> items;
    menuItems(menubar, items);
    std::string lines;
    std::vector<std::string> told;
    for (const auto& [action, label] : items) {
        std::string hint = states.hint(action);
        if (hint.empty() || std::find(told.begin(), told.end(), action) != told.end()) {
            continue;
        }
        told.push_back(action);
        for (std::size_t at = hint.find('\n'); at != std::string::npos; at = hint.find('\n', at)) {
            hint.replace(at, 1, "; ");
        }
        // TRANSLATORS: a line of Why is it off?: %s is a menu item's label, %s its hint.
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): a translated format, as gettext has them
        gchar* const line = g_strdup_printf(_("%s: %s"), label.c_str(), hint.c_str());
        lines += (lines.empty() ? "" : "\n") + std::string(line);
        g_free(line);
    }
    return lines.empty() ? _("Every action is available.") : lines;
}

void ModesWindow::showReasons() {
    if (shown != nullptr) {
        GtkWidget* const shownText = popUp(modeLabel, reasons(), GTK_POS_TOP, true);
        // Selectable, the text takes the focus, where a screen reader reads it.
        gtk_label_set_selectable(GTK_LABEL(shownText), TRUE);
        gtk_widget_grab_focus(shownText);
    }
}

GtkWidget* ModesWindow::popUp(GtkWidget* anchor, const std::string& shownText, GtkPositionType side,
                              bool closesByItself) {
    if (callout != nullptr) {
        gtk_widget_unparent(callout);
    }
    callout = gtk_popover_new();
    GtkWidget* const label = gtk_label_new(shownText.c_str());
    gtk_popover_set_child(GTK_POPOVER(callout), label);
    gtk_popover_set_autohide(GTK_POPOVER(callout), closesByItself ? TRUE : FALSE);
    gtk_popover_set_position(GTK_POPOVER(callout), side);
    gtk_widget_set_parent(callout, anchor);
    gtk_popover_popup(GTK_POPOVER(callout));
    return label;
}

GtkWidget* ModesWindow::openMenuPopover() const {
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
    // A popover is a surface of its own: placed where it stands over the window's surface, each
    // surface's own offset of its widget (the shadows of client-side decorations) taken out.
    for (GtkWidget* const popover : {openMenuPopover(), callout}) {
        if (popover == nullptr || gtk_widget_get_mapped(popover) == FALSE) {
            continue;
        }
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
