// CommandPalette: a GTK 4 window that lists every action with its state, why it is off and how to turn it on.
#include "gtk/CommandPalette.h"

#include <algorithm>
#include <array>

// A row of the palette: what the list's factory shows and the filter searches, one per action.
struct _QuorvelPaletteItem {
    // GObject requires the parent instance as the first member: the casts between GObject and this
    // struct rely on both sharing one address.
    GObject parent_instance;
    gchar* text;
    gchar* name;
    gchar* shortcut;
    // The action's state when refresh() built the row. run() asks the action again before it acts,
    // so this one only drives the look of the row.
    gboolean enabled;
    // Why the action is off, on one line; empty for an enabled row.
    gchar* hint;
    // The states that would allow the action, already translated and joined by onInOf(); empty for
    // an enabled row.
    gchar* onIn;
};

G_DECLARE_FINAL_TYPE(QuorvelPaletteItem, quorvel_palette_item, QUORVEL, PALETTE_ITEM, GObject)
G_DEFINE_FINAL_TYPE(QuorvelPaletteItem, quorvel_palette_item, G_TYPE_OBJECT)

namespace {

// Ids start at 1 because GObject reserves property id 0. kPropertyEnd is no property: it sizes the
// spec array and ends the loop in finalizeItem().
enum ItemProperty : guint { kText = 1, kName, kShortcut, kEnabled, kHint, kOnIn, kPropertyEnd };

// Maps a property id to the string member it stands for, so that setting, getting and freeing
// share one table. It gives null for kEnabled, which is no string, and for unknown ids. A new
// string property needs its case here, or it is neither stored nor freed.
gchar** stringField(QuorvelPaletteItem* item, guint property) {
    switch (property) {
        case kText: return &item->text;
        case kName: return &item->name;
        case kShortcut: return &item->shortcut;
        case kHint: return &item->hint;
        case kOnIn: return &item->onIn;
        default: return nullptr;
    }
}

void setItemProperty(GObject* object, guint property, const GValue* value, GParamSpec* pspec) {
    auto* const item = QUORVEL_PALETTE_ITEM(object);
    if (property == kEnabled) {
        item->enabled = g_value_get_boolean(value);
    } else if (gchar** const field = stringField(item, property)) {
        // GObject zeroes a new instance, so the first set frees null, which g_free() accepts. The
        // item owns its copy of the string from here on.
        g_free(*field);
        *field = g_value_dup_string(value);
    } else {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, property, pspec);
    }
}

void getItemProperty(GObject* object, guint property, GValue* value, GParamSpec* pspec) {
    auto* const item = QUORVEL_PALETTE_ITEM(object);
    if (property == kEnabled) {
        g_value_set_boolean(value, item->enabled);
    } else if (gchar** const field = stringField(item, property)) {
        // The value takes a copy, so the caller never holds the item's own pointer.
        g_value_set_string(value, *field);
    } else {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, property, pspec);
    }
}

void finalizeItem(GObject* object) {
    auto* const item = QUORVEL_PALETTE_ITEM(object);
    // The loop passes kEnabled too; stringField() answers null for it and nothing is freed.
    for (guint property = kText; property < kPropertyEnd; ++property) {
        if (gchar** const field = stringField(item, property)) {
            g_free(*field);
        }
    }
    // Chaining up comes last: the parent's finalize ends the object, and the fields must not be
    // touched after it.
    G_OBJECT_CLASS(quorvel_palette_item_parent_class)->finalize(object);
}

// The text with its mnemonic underscores taken out: "Cu_t" is "Cut", "a__b" is "a_b".
std::string withoutMnemonic(const char* text) {
    std::string plain;
    for (const char* at = text != nullptr ? text : ""; *at != '\0'; ++at) {
        // An underscore is dropped and the character after it kept as it is, so the second of two
        // underscores survives. One at the very end has nothing after it and stays: "a_" remains
        // "a_".
        if (*at == '_' && at[1] != '\0') {
            ++at;
        }
        plain += *at;
    }
    return plain;
}

// What the filter searches: the text people read, then the name; a line feed between, so that a
// search never spans the two.
gchar* searchedText(QuorvelPaletteItem* item, gpointer /*data*/) {
    // The expression's closure returns a string value that GLib frees later, so the result must be
    // a g_malloc'd copy and not a pointer into the temporary std::string.
    return g_strdup((withoutMnemonic(item->text) + "\n" + (item->name != nullptr ? item->name : "")).c_str());
}

// A null domain means the program's default text domain. Gettext answers an empty message id with
// the catalog's header, so callers must not pass an empty label; onInOf() and ask() fall back to
// the state's name instead.
std::string translated(const char* messageId) { return g_dgettext(nullptr, messageId); }

// A translated pattern with "%1" and "%2" filled in.
std::string filled(const char* pattern, const std::string& first, const std::string& second = std::string()) {
    std::string text = translated(pattern);
    for (const auto& [mark, value] : {std::pair<const char*, const std::string&>{"%1", first}, {"%2", second}}) {
        // Only the first occurrence of each mark is replaced, and a pattern without the mark is
        // left alone. Translators may therefore put "%2" before "%1".
        const std::size_t at = text.find(mark);
        if (at != std::string::npos) {
            text.replace(at, 2, value);
        }
    }
    return text;
}

// "A", "A or B", "A, B or C", with the phrases the hints use, so that translators meet one list.
std::string listed(const std::vector<std::string>& parts) {
    using Layers = quorvel::actionGroup::ActionStates<quorvel::gtk::ActionElement>;
    std::string list = parts.empty() ? std::string() : parts.front();
    // Each pass folds the list so far into "%1" and the next part into "%2". With A, B and C, the
    // pass for i = 1 uses the pair phrase and gives "A, B"; for i = 2, i + 1 equals 3, so the last
    // phrase gives "A, B or C".
    for (std::size_t i = 1; i < parts.size(); ++i) {
        list = filled(i + 1 == parts.size() ? Layers::kListLast : Layers::kListPair, list, parts[i]);
    }
    return list;
}

// The separator goes in only once the text is non-empty, so leading empty parts leave no stray
// separator.
std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : separator) + part;
    }
    return text;
}

// The item's string attribute; empty where it has none.
std::string stringAttribute(GMenuModel* menu, gint item, const char* attribute) {
    // Asking for the string type makes GLib return null for an attribute of another type as well
    // as for a missing one. The variant comes with a reference, so the text is copied before the
    // unref.
    GVariant* const value = g_menu_model_get_item_attribute_value(menu, item, attribute, G_VARIANT_TYPE_STRING);
    if (value == nullptr) {
        return {};
    }
    std::string text = g_variant_get_string(value, nullptr);
    g_variant_unref(value);
    return text;
}

// The label of the action's first accelerator, such as "Ctrl+X" for "<Control>x"; further ones are
// not shown. It is empty without an application, without an accelerator or when the accelerator
// does not parse. The name must be the full one with its prefix, as GTK keys accelerators by it.
std::string shortcutOf(GtkApplication* application, const std::string& name) {
    if (application == nullptr) {
        return {};
    }
    gchar** const accels = gtk_application_get_accels_for_action(application, name.c_str());
    std::string label;
    guint key = 0;
    GdkModifierType modifiers{};
    if (accels != nullptr && accels[0] != nullptr && gtk_accelerator_parse(accels[0], &key, &modifiers) != FALSE) {
        gchar* const shown = gtk_accelerator_get_label(key, modifiers);
        label = shown;
        g_free(shown);
    }
    g_strfreev(accels);
    return label;
}

}  // namespace

static void quorvel_palette_item_class_init(QuorvelPaletteItemClass* type) {
    GObjectClass* const object = G_OBJECT_CLASS(type);
    object->set_property = setItemProperty;
    object->get_property = getItemProperty;
    object->finalize = finalizeItem;
    // Construct-only properties make a row immutable: a changed state reaches the list through new
    // items from refresh(), not through updates to old ones. The static flag lets GObject keep the
    // literal names without copying them.
    constexpr auto flags =
        static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY | G_PARAM_STATIC_STRINGS);
    // Slot 0 stays null, as g_object_class_install_properties() expects, because the array is
    // indexed by property id.
    std::array<GParamSpec*, kPropertyEnd> specs{};
    specs[kText] = g_param_spec_string("text", nullptr, nullptr, nullptr, flags);
    specs[kName] = g_param_spec_string("name", nullptr, nullptr, nullptr, flags);
    specs[kShortcut] = g_param_spec_string("shortcut", nullptr, nullptr, nullptr, flags);
    specs[kEnabled] = g_param_spec_boolean("enabled", nullptr, nullptr, FALSE, flags);
    specs[kHint] = g_param_spec_string("hint", nullptr, nullptr, nullptr, flags);
    specs[kOnIn] = g_param_spec_string("on-in", nullptr, nullptr, nullptr, flags);
    g_object_class_install_properties(object, kPropertyEnd, specs.data());
}

static void quorvel_palette_item_init(QuorvelPaletteItem* /*item*/) {}

namespace quorvel::gtk {

// Builds the whole window once, hidden; present() fills and shows it. The collection and the
// states are held for later calls, so both must outlive the palette. The widget pointers are
// borrowed from the window's tree.
CommandPalette::CommandPalette(GtkWindow* parent, ActionCollection& collection, ActionStates& states)
    : actions(collection),
      layers(states),
      shown(GTK_WINDOW(gtk_window_new())),
      entry(gtk_search_entry_new()),
      question(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6)),
      questionLabel(gtk_label_new("")),
      message(gtk_label_new("")),
      store(g_list_store_new(quorvel_palette_item_get_type())) {
    GtkWidget* const made = GTK_WIDGET(shown);
    // The window can go before this object does, since it is destroyed with its parent. The
    // handler then clears the pointers, and the null check on shown in other methods relies on
    // that.
    g_signal_connect(made, "destroy", G_CALLBACK(&CommandPalette::windowDestroyed), this);
    gtk_window_set_transient_for(shown, parent);
    gtk_window_set_modal(shown, TRUE);
    gtk_window_set_destroy_with_parent(shown, TRUE);
    // Closing only hides the window, so the same widgets serve the next present().
    gtk_window_set_hide_on_close(shown, TRUE);
    gtk_window_set_decorated(shown, FALSE);
    gtk_window_set_title(shown, translated("Commands").c_str());
    gtk_window_set_default_size(shown, 560, 280);

    // This must run before the scrolled window is made below, because it creates the list that
    // goes inside.
    makeList();
    makeEntry();
    makeQuestion();
    gtk_widget_set_name(message, "palette-message");
    gtk_label_set_wrap(GTK_LABEL(message), TRUE);
    gtk_label_set_xalign(GTK_LABEL(message), 0);
    gtk_widget_set_visible(message, FALSE);

    GtkWidget* const scrolled = gtk_scrolled_window_new();
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), list);
    gtk_widget_set_vexpand(scrolled, TRUE);
    GtkWidget* const box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    for (auto* setMargin : {&gtk_widget_set_margin_top, &gtk_widget_set_margin_bottom, &gtk_widget_set_margin_start,
                            &gtk_widget_set_margin_end}) {
        setMargin(box, 8);
    }
    gtk_box_append(GTK_BOX(box), entry);
    gtk_box_append(GTK_BOX(box), scrolled);
    gtk_box_append(GTK_BOX(box), question);
    gtk_box_append(GTK_BOX(box), message);
    // Undecorated, the window's edge is the frame's.
    GtkWidget* const frame = gtk_frame_new(nullptr);
    gtk_frame_set_child(GTK_FRAME(frame), box);
    gtk_window_set_child(shown, frame);

    // Before the entry and the list see a key: Up and Down move the selection wherever the focus
    // is, Escape steps back from a question before it closes.
    GtkEventController* const keys = gtk_event_controller_key_new();
    gtk_event_controller_set_name(keys, "palette-keys");
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    g_signal_connect(keys, "key-pressed", G_CALLBACK(&CommandPalette::keyPressed), this);
    // The widget takes ownership of the controller, so there is nothing to unref here.
    gtk_widget_add_controller(made, keys);
}

// The rows: the store under the filter and the selection, shown by the list view.
void CommandPalette::makeList() {
    GtkExpression* const searched =
        gtk_cclosure_expression_new(G_TYPE_STRING, nullptr, 0, nullptr, G_CALLBACK(searchedText), nullptr, nullptr);
    filter = gtk_string_filter_new(searched);
    gtk_string_filter_set_ignore_case(filter, TRUE);
    gtk_string_filter_set_match_mode(filter, GTK_STRING_FILTER_MATCH_MODE_SUBSTRING);
    // Each constructor in this chain takes over the reference it is given: the filter model owns
    // the store and the filter, the selection owns the filter model, and the view owns the
    // selection. The members are plain borrowed pointers and must not be unreffed.
    GtkFilterListModel* const filtered = gtk_filter_list_model_new(G_LIST_MODEL(store), GTK_FILTER(filter));
    selected = gtk_single_selection_new(G_LIST_MODEL(filtered));
    GtkListItemFactory* const factory = gtk_signal_list_item_factory_new();
    g_signal_connect(factory, "setup", G_CALLBACK(&CommandPalette::setupRow), this);
    g_signal_connect(factory, "bind", G_CALLBACK(&CommandPalette::bindRow), this);
    list = gtk_list_view_new(GTK_SELECTION_MODEL(selected), factory);
    gtk_widget_set_name(list, "palette-list");
    // The position counts rows of the filtered list, not of the store; run() looks it up in the
    // same selection model. The unary plus turns the lambda into a function pointer, which
    // G_CALLBACK can cast.
    g_signal_connect(list, "activate", G_CALLBACK(+[](GtkListView*, guint position, gpointer self) {
                         static_cast<CommandPalette*>(self)->run(position);
                     }),
                     this);
}

// The entry filters as it changes, runs the selected row on Enter and closes on Escape.
void CommandPalette::makeEntry() {
    gtk_widget_set_name(entry, "palette-entry");
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): GObject takes its properties so
    g_object_set(entry, "placeholder-text", translated("Type a command").c_str(), nullptr);
    // Keys typed while the focus is elsewhere in the window, such as on the list, still reach the
    // entry.
    gtk_search_entry_set_key_capture_widget(GTK_SEARCH_ENTRY(entry), GTK_WIDGET(shown));
    // "changed" comes with each edit, while a search entry delays "search-changed". Enter pressed
    // right after typing thus runs a row of the new result, not of the old one.
    g_signal_connect(entry, "changed", G_CALLBACK(+[](GtkEditable*, gpointer self) {
                         static_cast<CommandPalette*>(self)->filterChanged();
                     }),
                     this);
    // With no row left the position is GTK_INVALID_LIST_POSITION; run() then finds no item and
    // returns.
    g_signal_connect(entry, "activate", G_CALLBACK(+[](GtkSearchEntry*, gpointer data) {
                         auto* const self = static_cast<CommandPalette*>(data);
                         self->run(self->selectedPosition());
                     }),
                     this);
    // keyPressed() sits on the window in the capture phase and takes Escape before the entry does,
    // so this serves a stop-search that comes about some other way.
    g_signal_connect(entry, "stop-search",
                     G_CALLBACK(+[](GtkSearchEntry*, gpointer self) { static_cast<CommandPalette*>(self)->close(); }),
                     this);
}

// The question before a switch: its text, Cancel, and Switch and run.
void CommandPalette::makeQuestion() {
    gtk_label_set_wrap(GTK_LABEL(questionLabel), TRUE);
    gtk_label_set_xalign(GTK_LABEL(questionLabel), 0);
    gtk_widget_set_hexpand(questionLabel, TRUE);
    GtkWidget* const cancelButton = gtk_button_new_with_mnemonic(translated("_Cancel").c_str());
    gtk_widget_set_name(cancelButton, "palette-cancel");
    g_signal_connect(cancelButton, "clicked",
                     G_CALLBACK(+[](GtkButton*, gpointer self) { static_cast<CommandPalette*>(self)->cancel(); }),
                     this);
    switchButton = gtk_button_new_with_mnemonic(translated("_Switch and run").c_str());
    gtk_widget_set_name(switchButton, "palette-switch");
    gtk_widget_add_css_class(switchButton, "suggested-action");
    g_signal_connect(switchButton, "clicked",
                     G_CALLBACK(+[](GtkButton*, gpointer self) { static_cast<CommandPalette*>(self)->confirm(); }),
                     this);
    gtk_widget_set_name(question, "palette-question");
    gtk_box_append(GTK_BOX(question), questionLabel);
    gtk_box_append(GTK_BOX(question), cancelButton);
    gtk_box_append(GTK_BOX(question), switchButton);
    // Hidden until ask() shows it. The visibility also serves as state: keyPressed() and cancel()
    // read it to tell whether a question is open.
    gtk_widget_set_visible(question, FALSE);
}

CommandPalette::~CommandPalette() {
    if (shown != nullptr) {
        // The pointer is kept in a local because windowDestroyed() clears shown. The handlers on
        // the window are cut first, so that destroying it does not call back into an object that
        // is going away, and the clearing is done by hand instead.
        GtkWindow* const window = shown;
        g_signal_handlers_disconnect_by_data(window, this);
        windowDestroyed(GTK_WIDGET(window), this);
        gtk_window_destroy(window);
    }
}

// Drops the borrowed pointers without freeing anything, as the widgets and models belong to the
// window's tree. A new widget or model member must be cleared here too, or it dangles after the
// parent closes.
void CommandPalette::windowDestroyed(GtkWidget* /*window*/, gpointer data) {
    auto* const self = static_cast<CommandPalette*>(data);
    self->shown = nullptr;
    self->entry = nullptr;
    self->list = nullptr;
    self->question = nullptr;
    self->questionLabel = nullptr;
    self->switchButton = nullptr;
    self->message = nullptr;
    self->store = nullptr;
    self->filter = nullptr;
    self->selected = nullptr;
}

// Walks the menu depth first, an item before its section and submenu, and remembers each action's
// label and place. It reads the menu as it stands at the call; later changes need another call.
// Calls for several menus add up, and present() shows the result.
void CommandPalette::addMenu(GMenuModel* menu) {
    if (menu == nullptr) {
        return;
    }
    for (gint i = 0; i < g_menu_model_get_n_items(menu); ++i) {
        GVariant* const target = g_menu_model_get_item_attribute_value(menu, i, G_MENU_ATTRIBUTE_TARGET, nullptr);
        const std::string action = stringAttribute(menu, i, G_MENU_ATTRIBUTE_ACTION);
        const std::string label = stringAttribute(menu, i, G_MENU_ATTRIBUTE_LABEL);
        // The emplace comes last in the condition, so only an item without a target and with both
        // action and label is recorded. It fails for a known action: the first label wins and
        // menuOrder holds each name once.
        if (target == nullptr && !action.empty() && !label.empty() && texts.emplace(action, label).second) {
            menuOrder.push_back(action);
        }
        if (target != nullptr) {
            g_variant_unref(target);
        }
        for (const char* link : {G_MENU_LINK_SECTION, G_MENU_LINK_SUBMENU}) {
            // The link comes with its own reference, or null where the item has no such link.
            GMenuModel* const linked = g_menu_model_get_item_link(menu, i, link);
            if (linked != nullptr) {
                addMenu(linked);
                g_object_unref(linked);
            }
        }
    }
}

// Permits the palette to offer a change of this layer's state. A blocking layer not named here
// makes switchesFor() give up, and run() only says why the action is off.
void CommandPalette::allowSwitching(const std::string& layer) { switchable.insert(layer); }

void CommandPalette::present() {
    if (shown == nullptr) {
        return;
    }
    // The states may have changed while the window was hidden, so the rows are built anew each
    // time.
    refresh();
    search("");
    // Clearing an entry that is already empty need not emit "changed", so the reset of question,
    // message and selection is called for directly.
    filterChanged();
    gtk_window_present(shown);
    gtk_widget_grab_focus(entry);
}

void CommandPalette::close() {
    if (shown != nullptr) {
        // Drops an open question first, or the window would show it again at the next present().
        cancel();
        gtk_widget_set_visible(GTK_WIDGET(shown), FALSE);
    }
}

void CommandPalette::search(const std::string& text) {
    if (entry != nullptr) {
        gtk_editable_set_text(GTK_EDITABLE(entry), text.c_str());
        // Position -1 is the end of the text, so further typing appends.
        gtk_editable_set_position(GTK_EDITABLE(entry), -1);
    }
}

guint CommandPalette::selectedPosition() const {
    return selected != nullptr ? gtk_single_selection_get_selected(selected) : GTK_INVALID_LIST_POSITION;
}

std::string CommandPalette::hintOf(const Explanation& explanation) const {
    // The adapter's own hint, translated in the program's text domain as the tooltips are, on one line.
    std::string hint = layers.hint(explanation.name);
    // The search resumes at + 2, just past the "; " put in. For "A\nB" the line feed is at 1, the
    // text becomes "A; B" and the search goes on at 3, where B stands.
    for (std::size_t at = hint.find('\n'); at != std::string::npos; at = hint.find('\n', at + 2)) {
        hint.replace(at, 1, "; ");
    }
    return hint;
}

std::string CommandPalette::onInOf(const Explanation& explanation) const {
    // Per blocking layer the states that would allow the action, by their labels where given.
    std::vector<std::string> perLayer;
    for (const auto& reason : explanation.layers) {
        // A layer that allows the action does not block it, and one with no enabling state has
        // nothing to suggest.
        if (reason.allowed() || reason.enabledBy.empty()) {
            continue;
        }
        const std::map<std::string, std::string> labels = layers.stateLabels(reason.layer);
        std::vector<std::string> names;
        for (const std::string& state : reason.enabledBy) {
            const auto label = labels.find(state);
            names.push_back(label != labels.end() && !label->second.empty() ? translated(label->second.c_str())
                                                                            : state);
        }
        perLayer.push_back(listed(names));
    }
    // The states within a layer are alternatives, while the semicolon parts the layers, each of
    // which has to be met. A or B in one layer and C in another read "A or B; C".
    return joined(perLayer, "; ");
}

// The menu's label, mnemonic underscores included, so callers strip them before showing it. An
// action in no menu gets its name after the first dot: "app.quit" gives "quit", and a name without
// a dot is used whole.
std::string CommandPalette::textOf(const std::string& name) const {
    const auto text = texts.find(name);
    if (text != texts.end()) {
        return text->second;
    }
    const std::size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// Rebuilds the explanations and all rows from the current states. It needs the window, since it
// reads the parent's application and fills the store; callers check shown first.
void CommandPalette::refresh() {
    explained.clear();
    // Menu actions keep the order of the menus. Those in no menu follow, in the order explainAll()
    // gives them.
    std::vector<std::string> order = menuOrder;
    for (Explanation& explanation : layers.explainAll()) {
        ActionElement* const element = actions.element(explanation.name);
        GAction* const action = element != nullptr ? element->action() : nullptr;
        // A parameter is what a menu item's target gives: a row without one cannot run the action.
        if (action == nullptr || g_action_get_parameter_type(action) != nullptr) {
            continue;
        }
        if (texts.count(explanation.name) == 0) {
            order.push_back(explanation.name);
        }
        explained.emplace(explanation.name, std::move(explanation));
    }
    GtkApplication* const application = gtk_window_get_application(gtk_window_get_transient_for(shown));
    std::vector<gpointer> rows;
    for (const std::string& name : order) {
        // A menu may name an action that has no explanation or was skipped above; it gets no row.
        // Past this check the element and its action are known to exist.
        const auto found = explained.find(name);
        if (found == explained.end()) {
            continue;
        }
        // The action itself decides, not the explanation, as something other than a layer may
        // disable it. Such a row can end up without any hint.
        const bool enabled = g_action_get_enabled(actions.element(name)->action()) != FALSE;
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): GObject's constructor takes its properties so
        rows.push_back(g_object_new(quorvel_palette_item_get_type(), "text", textOf(name).c_str(), "name", name.c_str(),
                                    "shortcut", shortcutOf(application, name).c_str(), "enabled", enabled, "hint",
                                    enabled ? "" : hintOf(found->second).c_str(), "on-in",
                                    enabled ? "" : onInOf(found->second).c_str(), nullptr));
    }
    // One splice replaces the old rows with the new, so the models above see a single change
    // rather than one for each row.
    g_list_store_splice(store, 0, g_list_model_get_n_items(G_LIST_MODEL(store)), rows.data(),
                        static_cast<guint>(rows.size()));
    // The store holds its own reference to each row, so the one from g_object_new() is released.
    for (gpointer row : rows) {
        g_object_unref(row);
    }
}

void CommandPalette::filterChanged() {
    // The question and the message belong to the row chosen before the edit, so both go before the
    // list changes.
    cancel();
    say("");
    gtk_string_filter_set_search(filter, gtk_editable_get_text(GTK_EDITABLE(entry)));
    // Selects the first match, so that Enter runs it without an arrow key.
    if (g_list_model_get_n_items(G_LIST_MODEL(selected)) > 0) {
        gtk_single_selection_set_selected(selected, 0);
    }
}

void CommandPalette::move(int step) {
    const auto count = static_cast<int>(g_list_model_get_n_items(G_LIST_MODEL(selected)));
    if (count == 0) {
        return;
    }
    const guint now = selectedPosition();
    // With nothing selected, starting from -step makes from + step equal 0, so either arrow lands
    // on the first row. Otherwise the clamp stops at the ends without wrapping: with 5 rows, Down
    // on row 4 gives 5 and is held at 4.
    const int from = now == GTK_INVALID_LIST_POSITION ? -step : static_cast<int>(now);
    const auto to = static_cast<guint>(std::clamp(from + step, 0, count - 1));
    gtk_single_selection_set_selected(selected, to);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the action's parameter is given so
    gtk_widget_activate_action(list, "list.scroll-to-item", "u", to);
    say("");
}

gboolean CommandPalette::keyPressed(GtkEventControllerKey* /*keys*/, guint keyval, guint /*keycode*/,
                                    GdkModifierType /*modifiers*/, gpointer data) {
    auto* const self = static_cast<CommandPalette*>(data);
    // While a question is open, the arrows are passed on instead of moving the selection behind
    // it. Returning TRUE keeps a key from the entry and the list.
    const bool asking = gtk_widget_get_visible(self->question) != FALSE;
    switch (keyval) {
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
            if (asking) {
                return FALSE;
            }
            self->move(-1);
            return TRUE;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down:
            if (asking) {
                return FALSE;
            }
            self->move(1);
            return TRUE;
        case GDK_KEY_Escape:
            if (asking) {
                self->cancel();
            } else {
                self->close();
            }
            return TRUE;
        default: return FALSE;
    }
}

// Builds the empty widgets of a row: a box with a line (text, then shortcut) and the detail label
// below. bindRow() finds them by position, so a change in order or nesting has to be made in both.
void CommandPalette::setupRow(GtkSignalListItemFactory* /*factory*/, GtkListItem* item, gpointer /*data*/) {
    GtkWidget* const row = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    GtkWidget* const line = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    GtkWidget* const text = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(text), 0);
    gtk_widget_set_hexpand(text, TRUE);
    GtkWidget* const shortcut = gtk_label_new("");
    gtk_widget_add_css_class(shortcut, "dim-label");
    gtk_box_append(GTK_BOX(line), text);
    gtk_box_append(GTK_BOX(line), shortcut);
    GtkWidget* const detail = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(detail), 0);
    gtk_label_set_wrap(GTK_LABEL(detail), TRUE);
    gtk_widget_add_css_class(detail, "caption");
    gtk_box_append(GTK_BOX(row), line);
    gtk_box_append(GTK_BOX(row), detail);
    for (auto* setMargin : {&gtk_widget_set_margin_top, &gtk_widget_set_margin_bottom}) {
        setMargin(row, 4);
    }
    gtk_list_item_set_child(item, row);
}

// Fills a row's widgets from its item. The list view reuses widgets for other items, so each
// property set for one kind of row must be reset for the other; otherwise an enabled row could
// keep the dimmed look of the item before it.
void CommandPalette::bindRow(GtkSignalListItemFactory* /*factory*/, GtkListItem* item, gpointer /*data*/) {
    auto* const row = QUORVEL_PALETTE_ITEM(gtk_list_item_get_item(item));
    GtkWidget* const box = gtk_list_item_get_child(item);
    GtkWidget* const line = gtk_widget_get_first_child(box);
    GtkWidget* const text = gtk_widget_get_first_child(line);
    GtkWidget* const shortcut = gtk_widget_get_next_sibling(text);
    GtkWidget* const detail = gtk_widget_get_next_sibling(line);
    gtk_label_set_text(GTK_LABEL(text), withoutMnemonic(row->text).c_str());
    gtk_label_set_text(GTK_LABEL(shortcut), row->shortcut);
    const std::string hint = row->hint != nullptr ? row->hint : "";
    const std::string onIn = row->onIn != nullptr ? row->onIn : "";
    std::vector<std::string> lines;
    if (!hint.empty()) {
        lines.push_back(hint);
    }
    if (!onIn.empty()) {
        lines.push_back(filled("On in: %1", onIn));
    }
    gtk_label_set_text(GTK_LABEL(detail), joined(lines, "\n").c_str());
    // A hidden label takes no space, so rows without details are one line high.
    gtk_widget_set_visible(detail, lines.empty() ? FALSE : TRUE);
    if (row->enabled != FALSE) {
        gtk_widget_remove_css_class(box, "dim-label");
        gtk_accessible_reset_property(GTK_ACCESSIBLE(box), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION);
    } else {
        gtk_widget_add_css_class(box, "dim-label");
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): GTK takes the properties so
        gtk_accessible_update_property(GTK_ACCESSIBLE(box), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, hint.c_str(), -1);
    }
}

void CommandPalette::run(guint position) {
    // The model returns a new reference, or null for a position out of range. The strings are
    // copied and the reference released before anything below can replace the rows.
    auto* const row = static_cast<QuorvelPaletteItem*>(g_list_model_get_item(G_LIST_MODEL(selected), position));
    if (row == nullptr) {
        return;
    }
    const std::string name = row->name;
    const std::string text = withoutMnemonic(row->text);
    const std::string hint = row->hint;
    g_object_unref(row);
    GAction* const action = actions.element(name) != nullptr ? actions.element(name)->action() : nullptr;
    if (action == nullptr) {
        return;
    }
    // Asked afresh, since the state may have changed after the row was built. The palette closes
    // before the action runs, so that a window the action opens does not meet this modal one.
    if (g_action_get_enabled(action) != FALSE) {
        close();
        trigger(action);
        return;
    }
    std::vector<Switch> switches;
    const auto found = explained.find(name);
    if (found != explained.end() && switchesFor(found->second, switches)) {
        ask(name, std::move(switches));
        return;
    }
    say(hint.empty() ? filled("%1 is not available now", text) : filled("%1 is not available: %2", text, hint));
}

// Collects one switch for each blocking layer, and succeeds only if all of them can be switched.
// If one layer allows the action and another blocks it with a and b as enabling states, the result
// is that second layer with a, the first listed. On false the vector may hold a partial list,
// which must not be used.
bool CommandPalette::switchesFor(const Explanation& explanation, std::vector<Switch>& switches) const {
    for (const auto& reason : explanation.layers) {
        if (reason.allowed()) {
            continue;
        }
        if (switchable.count(reason.layer) == 0 || reason.enabledBy.empty()) {
            return false;
        }
        switches.push_back({reason.layer, reason.enabledBy.front()});
    }
    // Empty means that no layer blocks the action, so a switch would not help.
    return !switches.empty();
}

void CommandPalette::ask(const std::string& name, std::vector<Switch> switches) {
    std::vector<std::string> states;
    for (const Switch& each : switches) {
        const std::map<std::string, std::string> labels = layers.stateLabels(each.layer);
        const auto label = labels.find(each.state);
        states.push_back(label != labels.end() && !label->second.empty() ? translated(label->second.c_str())
                                                                         : each.state);
    }
    // The name is kept rather than the action's pointer, as the action may be gone by the time of
    // the answer.
    pendingName = name;
    pendingSwitches = std::move(switches);
    say("");
    gtk_label_set_text(
        GTK_LABEL(questionLabel),
        filled("Switch to %1 and run %2?", joined(states, ", "), withoutMnemonic(textOf(name).c_str())).c_str());
    gtk_widget_set_visible(question, TRUE);
    // With the focus on the button, Enter confirms. The entry would otherwise take Enter and run
    // the row again.
    gtk_widget_grab_focus(switchButton);
}

void CommandPalette::confirm() {
    if (pendingName.empty()) {
        return;
    }
    // Copies are needed because cancel() clears the pending members. Clearing them before the
    // switch also means that a second confirm() finds no name and does nothing.
    const std::string name = pendingName;
    const std::vector<Switch> switches = pendingSwitches;
    cancel();
    for (const Switch& each : switches) {
        layers.setStates(each.layer, {each.state});
    }
    // Looked up only after the switches, which may have removed the action or replaced it.
    ActionElement* const element = actions.element(name);
    GAction* const action = element != nullptr ? element->action() : nullptr;
    if (shown == nullptr || action == nullptr) {
        return;  // the window went with the switch, or the action did
    }
    if (g_action_get_enabled(action) == FALSE) {
        // The message comes after the rebuild, and the palette stays open so that the new hints
        // can be read.
        refresh();  // something else blocks it still: the list shows what
        say(filled("%1 is not available now", withoutMnemonic(textOf(name).c_str())));
        return;
    }
    close();
    trigger(action);
}

// Forgets the pending run and hides the question. Calling it with none open is harmless, which
// close() and filterChanged() rely on. The focus returns to the entry only if the question was
// showing, as it may sit on a button that is being hidden.
void CommandPalette::cancel() {
    pendingName.clear();
    pendingSwitches.clear();
    if (question != nullptr && gtk_widget_get_visible(question) != FALSE) {
        gtk_widget_set_visible(question, FALSE);
        gtk_widget_grab_focus(entry);
    }
}

// An empty text hides the label, so say("") is how a message is cleared. The window must still
// exist.
void CommandPalette::say(const std::string& text) {
    gtk_label_set_text(GTK_LABEL(message), text.c_str());
    gtk_widget_set_visible(message, text.empty() ? FALSE : TRUE);
}

void CommandPalette::trigger(GAction* action) {
    // The last step of a run: the action may close the parent window and this palette's with it.
    g_object_ref(action);
    // The parameter is null because refresh() lists only actions that take none. The extra
    // reference keeps the action alive should its own handler lead to its removal, and no member
    // is touched after this call.
    g_action_activate(action, nullptr);
    g_object_unref(action);
}

}  // namespace quorvel::gtk
