// The GTK adapter over GIO alone, no display: elements looked up in their map, the collection's
// action files from paths, URIs, resources and streams, the default log and the layers.
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <libintl.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "actionGroup/Diagnostic.h"
#include "gtk/ActionCollection.h"
#include "gtk/ActionElement.h"
#include "gtk/ActionStates.h"

namespace {

using quorvel::actionGroup::Diagnostic;
using quorvel::actionGroup::DiagnosticKind;
using quorvel::actionGroup::DiagnosticSink;
using quorvel::actionGroup::SkippedKinds;
using quorvel::gtk::ActionCollection;
using quorvel::gtk::ActionElement;
using quorvel::gtk::ActionStates;

constexpr const char* kRelations =
    "# the relations the stream, file and resource forms read alike\n"
    "edit <+> win.cut\n"
    "edit <+> win.paste\n"
    "view <+> win.copy\n";

std::string printed(const ActionElement& element) {
    std::ostringstream out;
    out << element;
    return out.str();
}

GInputStream* memoryStream(const std::string& text) {
    return g_memory_input_stream_new_from_data(g_memdup2(text.data(), text.size()), static_cast<gssize>(text.size()),
                                               g_free);
}

// A map of plain actions that counts every action-enabled-changed it emits, by action name.
class GioActions : public ::testing::Test {
protected:
    void SetUp() override {
        group = g_simple_action_group_new();
        for (const char* name : {"cut", "copy", "paste", "quit"}) {
            add(name);
        }
        g_signal_connect(group, "action-enabled-changed", G_CALLBACK(&GioActions::countChange), &changes);
    }
    void TearDown() override {
        if (group != nullptr) {
            g_object_unref(group);
        }
    }

    GSimpleAction* add(const char* name) {
        GSimpleAction* const action = g_simple_action_new(name, nullptr);
        g_action_map_add_action(map(), G_ACTION(action));
        g_object_unref(action);
        return action;
    }

    GActionMap* map() const { return G_ACTION_MAP(group); }
    bool enabled(const char* name) const {
        return g_action_group_get_action_enabled(G_ACTION_GROUP(group), name) != FALSE;
    }

    // The collection with the map's actions under "win", the tags edit and view, and kRelations.
    void addAll(ActionCollection& actions) {
        ASSERT_EQ(actions.addActions(map(), "win"), 4);
        ASSERT_TRUE(actions.addTag("edit"));
        ASSERT_TRUE(actions.addTag("view"));
        GInputStream* const stream = memoryStream(kRelations);
        ASSERT_TRUE(actions.applyActionFile(stream, "relations"));
        g_object_unref(stream);
    }

    static void countChange(GActionGroup* /*group*/, const gchar* name, gboolean /*enabled*/, gpointer data) {
        ++(*static_cast<std::map<std::string, int>*>(data))[name];
    }

    GSimpleActionGroup* group = nullptr;
    std::map<std::string, int> changes;
};

TEST_F(GioActions, AddsEveryActionOfTheMapUnderItsPrefix) {
    ActionCollection actions;
    EXPECT_EQ(actions.addActions(map(), "win"), 4);
    for (const char* name : {"win.cut", "win.copy", "win.paste", "win.quit"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(actions.contains(name));
        EXPECT_EQ("win." + actions.element(name)->actionName(), name);
        EXPECT_EQ(actions.element(name)->action(), g_action_map_lookup_action(map(), name + 4));
    }
    EXPECT_EQ(actions.addActions(map(), "win"), 0);  // the same actions again: nothing new
    EXPECT_TRUE(actions.addAction(map(), "cut", ""));
    EXPECT_TRUE(actions.contains("cut"));
    EXPECT_FALSE(actions.addAction(map(), "nonesuch", "app"));
    EXPECT_FALSE(actions.addAction(nullptr, "cut", "app"));
    EXPECT_FALSE(actions.addTag(""));
    EXPECT_FALSE(actions.addTag("win.cut"));
    EXPECT_EQ(actions.element("win.nonesuch"), nullptr);
}

TEST_F(GioActions, AnotherActionUnderATakenNameIsRefused) {
    ActionCollection actions;
    ASSERT_TRUE(actions.addAction(map(), "cut", "win"));
    GSimpleActionGroup* const other = g_simple_action_group_new();
    GSimpleAction* const cut = g_simple_action_new("cut", nullptr);
    g_action_map_add_action(G_ACTION_MAP(other), G_ACTION(cut));
    g_object_unref(cut);
    EXPECT_FALSE(actions.addAction(G_ACTION_MAP(other), "cut", "win"));
    EXPECT_EQ(actions.element("win.cut")->action(), g_action_map_lookup_action(map(), "cut"));
    g_object_unref(other);
}

TEST_F(GioActions, EachChangeIsEmittedOnceAndNothingElse) {
    ActionCollection actions;
    addAll(actions);
    struct Step {
        const char* activate;
        std::map<std::string, int> changes;  // counted from the start
        std::vector<const char*> on;
    };
    const std::vector<Step> steps{
        {"edit", {{"copy", 1}}, {"cut", "paste", "quit"}},
        {"edit", {{"copy", 1}}, {"cut", "paste", "quit"}},
        {"view", {{"copy", 2}, {"cut", 1}, {"paste", 1}}, {"copy", "quit"}},
        {"edit", {{"copy", 3}, {"cut", 2}, {"paste", 2}}, {"cut", "paste", "quit"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.activate);
        ASSERT_TRUE(actions.activate(step.activate));
        EXPECT_EQ(changes, step.changes);
        for (const char* name : {"cut", "copy", "paste", "quit"}) {
            const bool wanted = std::find(step.on.begin(), step.on.end(), std::string(name)) != step.on.end();
            EXPECT_EQ(enabled(name), wanted) << name;
        }
    }
    EXPECT_FALSE(actions.activate("nonesuch"));
}

TEST_F(GioActions, AReplacedActionIsTheOneSwitched) {
    ActionCollection actions;
    addAll(actions);
    ASSERT_TRUE(actions.activate("edit"));  // the first object switched once
    GAction* const old = g_action_map_lookup_action(map(), "cut");
    g_object_ref(old);
    GSimpleAction* const fresh = add("cut");
    ASSERT_TRUE(actions.activate("view"));
    EXPECT_FALSE(g_action_get_enabled(G_ACTION(fresh)));
    EXPECT_TRUE(g_action_get_enabled(old)) << "the orphan was switched";
    EXPECT_EQ(actions.element("win.cut")->action(), G_ACTION(fresh));
    g_object_unref(old);
}

TEST_F(GioActions, AMissingActionOrMapPrintsSoAndKeepsItsState) {
    ActionCollection actions;
    addAll(actions);
    ActionElement& cut = *actions.element("win.cut");
    EXPECT_EQ(printed(cut), "GAction(win.cut)=<true>");
    EXPECT_EQ(printed(*actions.element("edit")), "Tag(edit)=<true>");
    g_action_map_remove_action(map(), "cut");
    EXPECT_EQ(printed(cut), "GAction(win.cut)=<no action>");
    ASSERT_TRUE(actions.activate("view"));
    EXPECT_FALSE(cut.isEnabled());
    EXPECT_EQ(changes["cut"], 0);
    add("cut");  // back under its name: switched again
    ASSERT_TRUE(actions.activate("view"));
    EXPECT_FALSE(enabled("cut"));
    g_object_unref(group);
    group = nullptr;
    EXPECT_EQ(printed(cut), "GAction(win.cut)=<no map>");
    EXPECT_FALSE(cut.hasMap());
    ASSERT_TRUE(actions.activate("edit"));
    EXPECT_TRUE(cut.isEnabled());
    EXPECT_EQ(cut.action(), nullptr);
}

TEST_F(GioActions, APropertyActionOnlyKeepsTheState) {
    GSimpleAction* const holder = g_simple_action_new("holder", nullptr);
    GPropertyAction* const property = g_property_action_new("wrap", holder, "enabled");
    g_action_map_add_action(map(), G_ACTION(property));
    ActionElement element(map(), "wrap", "win.wrap");
    element.setEnabled(false);
    EXPECT_FALSE(element.isEnabled());
    EXPECT_TRUE(g_action_get_enabled(G_ACTION(property)));
    g_object_unref(property);
    g_object_unref(holder);
}

// One window's actions, switched through a collection whose elements find their actions as
// `lookup` says; every effective switch of the map recorded in order, and the collection's log.
struct LookupSide {
    explicit LookupSide(quorvel::gtk::ActionLookup lookup)
        : group(g_simple_action_group_new()), holder(g_simple_action_new("holder", nullptr)), actions(lookup) {
        for (const char* name : {"cut", "copy", "paste", "quit"}) {
            add(name);
        }
        g_signal_connect(group, "action-enabled-changed", G_CALLBACK(&LookupSide::heard), &switches);
        actions.addActions(G_ACTION_MAP(group), "win");
        actions.addAction(G_ACTION_MAP(group), "cut", "");  // a second element of the same action
        actions.addTag("edit");
        actions.addTag("view");
        GInputStream* const stream = memoryStream(kRelations);
        actions.applyActionFile(stream, "relations");
        g_object_unref(stream);
        actions.members().setLog(&log);
        actions.members().setVerbose(true);
        states = std::make_unique<ActionStates>(actions);
        GInputStream* const layer = memoryStream("edit <+> win.copy\nview <+> win.paste\nedit <+> win.quit\n");
        states->addLayer("mode", layer, "mode");
        g_object_unref(layer);
    }
    ~LookupSide() {
        states.reset();
        g_object_unref(group);
        g_object_unref(holder);
    }
    LookupSide(const LookupSide&) = delete;
    LookupSide& operator=(const LookupSide&) = delete;
    LookupSide(LookupSide&&) = delete;
    LookupSide& operator=(LookupSide&&) = delete;

    void add(const char* name) {
        GSimpleAction* const action = g_simple_action_new(name, nullptr);
        g_action_map_add_action(G_ACTION_MAP(group), G_ACTION(action));
        g_object_unref(action);
    }
    void addPropertyAction(const char* name) {
        GPropertyAction* const action = g_property_action_new(name, holder, "enabled");
        g_action_map_add_action(G_ACTION_MAP(group), G_ACTION(action));
        g_object_unref(action);
    }
    std::vector<std::string> enabledStates() const {
        std::vector<std::string> out;
        gchar** const names = g_action_group_list_actions(G_ACTION_GROUP(group));
        for (gchar** name = names; *name != nullptr; ++name) {
            out.push_back(std::string(*name) +
                          (g_action_group_get_action_enabled(G_ACTION_GROUP(group), *name) != FALSE ? "=on" : "=off"));
        }
        g_strfreev(names);
        std::sort(out.begin(), out.end());
        return out;
    }
    // The log without the collections' own ids, which differ between the two.
    std::string logged() const { return std::regex_replace(log.str(), std::regex("ID\\([0-9]+\\)"), "ID()"); }
    static void heard(GActionGroup* /*group*/, const gchar* name, gboolean enabled, gpointer data) {
        static_cast<std::vector<std::string>*>(data)->push_back(std::string(name) + (enabled != FALSE ? "+" : "-"));
    }

    GSimpleActionGroup* group;
    GSimpleAction* holder;
    ActionCollection actions;
    std::unique_ptr<ActionStates> states;
    std::ostringstream log;
    std::vector<std::string> switches;
};

// The kept actions against a lookup at each switch: after every change of the map between
// switches, both make the same switches in the same order, leave the same states and log the same.
TEST(GtkActionLookup, KeptActionsSwitchAsALookupAtEachSwitchDoes) {
    struct Step {
        const char* name;
        std::function<void(LookupSide&)> change;  // made to the map before the switch
        std::function<bool(LookupSide&)> doSwitch;
    };
    const auto activate = [](const char* member) {
        return [member](LookupSide& side) { return side.actions.activate(member); };
    };
    const auto setMode = [](const char* mode) {
        return [mode](LookupSide& side) { return side.states->setStates("mode", {mode}); };
    };
    const auto nothing = [](LookupSide&) {};
    const std::vector<Step> steps{
        {"the first switch", nothing, activate("edit")},
        {"a layer's switch", nothing, setMode("view")},
        {"the cut action replaced", [](LookupSide& side) { side.add("cut"); }, activate("view")},
        {"the copy action removed",
         [](LookupSide& side) { g_action_map_remove_action(G_ACTION_MAP(side.group), "copy"); }, activate("edit")},
        {"a layer's switch without it", nothing, setMode("edit")},
        {"the copy action back", [](LookupSide& side) { side.add("copy"); }, activate("view")},
        {"the paste action replaced by a property action", [](LookupSide& side) { side.addPropertyAction("paste"); },
         activate("edit")},
        {"the paste action a simple one again", [](LookupSide& side) { side.add("paste"); }, setMode("view")},
        {"an action of another name added", [](LookupSide& side) { side.add("other"); }, activate("view")},
        {"the quit action removed and made again at once",
         [](LookupSide& side) {
             g_action_map_remove_action(G_ACTION_MAP(side.group), "quit");
             side.add("quit");
         },
         setMode("edit")},
        {"the same switch again", nothing, setMode("edit")},
        {"back", nothing, activate("edit")},
    };
    LookupSide kept(quorvel::gtk::ActionLookup::Kept);
    LookupSide looked(quorvel::gtk::ActionLookup::EachSwitch);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(kept);
        step.change(looked);
        EXPECT_EQ(step.doSwitch(kept), step.doSwitch(looked));
        EXPECT_EQ(kept.enabledStates(), looked.enabledStates());
        EXPECT_EQ(kept.switches, looked.switches);
        EXPECT_EQ(kept.logged(), looked.logged());
    }
    EXPECT_FALSE(kept.switches.empty());
    EXPECT_NE(kept.logged(), "");
}

// The forms of applyActionFile, each on the same relations or on a source that fails.
class ActionFileForms : public GioActions {
protected:
    static std::string writeFile(const std::string& text) {
        const std::string path = ::testing::TempDir() + "gtk-relations.txt";
        std::ofstream(path) << text;
        return path;
    }

    // A gzip stream of `lines` lines cut short: the first lines read, then the decompressor fails.
    static GInputStream* truncatedGzip(int lines) {
        std::string text;
        for (int i = 0; i < lines; ++i) {
            text += "edit <+> win.cut # line " + std::to_string(i + 1) + " with some words that do not repeat " +
                    std::to_string(i * 7919) + "\n";
        }
        GZlibCompressor* const compressor = g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP, 9);
        GOutputStream* const memory = g_memory_output_stream_new_resizable();
        GOutputStream* const zipped = g_converter_output_stream_new(memory, G_CONVERTER(compressor));
        EXPECT_TRUE(g_output_stream_write_all(zipped, text.data(), text.size(), nullptr, nullptr, nullptr));
        EXPECT_TRUE(g_output_stream_close(zipped, nullptr, nullptr));
        GBytes* const bytes = g_memory_output_stream_steal_as_bytes(G_MEMORY_OUTPUT_STREAM(memory));
        GBytes* const half = g_bytes_new_from_bytes(bytes, 0, g_bytes_get_size(bytes) / 2);
        GInputStream* const source = g_memory_input_stream_new_from_bytes(half);
        GZlibDecompressor* const decompressor = g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP);
        GInputStream* const unzipped = g_converter_input_stream_new(source, G_CONVERTER(decompressor));
        for (gpointer each :
             {static_cast<gpointer>(decompressor), static_cast<gpointer>(source), static_cast<gpointer>(zipped),
              static_cast<gpointer>(memory), static_cast<gpointer>(compressor)}) {
            g_object_unref(each);
        }
        g_bytes_unref(half);
        g_bytes_unref(bytes);
        return unzipped;
    }
};

TEST_F(ActionFileForms, PathUriResourceAndStreamReadAlike) {
    const std::string path = writeFile(kRelations);
    GFile* const file = g_file_new_for_path(path.c_str());
    char* const uri = g_file_get_uri(file);
    const std::vector<std::string> locations{path, uri, "resource:///org/quorvel/tests/relations.txt"};
    g_free(uri);
    g_object_unref(file);
    for (const std::string& location : locations) {
        SCOPED_TRACE(location);
        ActionCollection actions;
        actions.addActions(map(), "win");
        actions.addTag("edit");
        actions.addTag("view");
        std::vector<Diagnostic> heard;
        const DiagnosticSink sink([&heard](const Diagnostic& d) { heard.push_back(d); }, SkippedKinds::Reported);
        EXPECT_TRUE(actions.applyActionFile(location, sink));
        EXPECT_TRUE(heard.empty());
        ASSERT_TRUE(actions.activate("edit"));
        EXPECT_TRUE(enabled("cut"));
        EXPECT_TRUE(enabled("paste"));
        EXPECT_FALSE(enabled("copy"));
        actions.activate("view");
    }
    std::remove(path.c_str());
}

TEST_F(ActionFileForms, FailuresAreDiagnosedWithTheirSource) {
    struct Case {
        const char* name;
        std::string location;  // read by location when stream is null
        std::function<GInputStream*()> stream;
        DiagnosticKind kind;
        int line;
    };
    const std::vector<Case> cases{
        {"missing file", ::testing::TempDir() + "gtk-nonesuch.txt", nullptr, DiagnosticKind::UnreadableFile, 0},
        {"missing resource", "resource:///org/quorvel/tests/nonesuch.txt", nullptr, DiagnosticKind::UnreadableFile, 0},
        {"folder", ::testing::TempDir(), nullptr, DiagnosticKind::UnreadableFile, 0},
        {"null stream", "none", [] { return static_cast<GInputStream*>(nullptr); }, DiagnosticKind::UnreadableFile, 0},
        {"empty stream", "empty", [] { return memoryStream(""); }, DiagnosticKind::UnreadableFile, 0},
        {"malformed line", "bad", [] { return memoryStream("edit <+> win.cut\nedit win.copy\n"); },
         DiagnosticKind::MalformedLine, 2},
        {"unknown member", "typo", [] { return memoryStream("edit <+> win.cutt\n"); }, DiagnosticKind::UnknownMember,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionCollection actions;
        actions.addActions(map(), "win");
        actions.addTag("edit");
        std::vector<Diagnostic> heard;
        const DiagnosticSink sink([&heard](const Diagnostic& d) { heard.push_back(d); }, SkippedKinds::Reported);
        bool clean = true;
        if (c.stream) {
            GInputStream* const stream = c.stream();
            clean = actions.applyActionFile(stream, c.location, sink);
            if (stream != nullptr) {
                g_object_unref(stream);
            }
        } else {
            clean = actions.applyActionFile(c.location, sink);
        }
        EXPECT_FALSE(clean);
        ASSERT_EQ(heard.size(), 1U);
        EXPECT_EQ(heard.front().kind, c.kind);
        EXPECT_EQ(heard.front().source, c.location);
        EXPECT_EQ(heard.front().line, c.line);
    }
}

TEST_F(ActionFileForms, AStreamFailingPartwayIsAReadErrorNotAShorterFile) {
    ActionCollection actions;
    actions.addActions(map(), "win");
    actions.addTag("edit");
    std::vector<Diagnostic> heard;
    const DiagnosticSink sink([&heard](const Diagnostic& d) { heard.push_back(d); });
    GInputStream* const stream = truncatedGzip(2000);
    EXPECT_FALSE(actions.applyActionFile(stream, "cut.gz", sink));
    g_object_unref(stream);
    ASSERT_EQ(heard.size(), 1U);
    EXPECT_EQ(heard.front().kind, DiagnosticKind::ReadError);
    EXPECT_GT(heard.front().line, 0);
    EXPECT_LT(heard.front().line, 2000);
    EXPECT_EQ(heard.front().source, "cut.gz");
}

// The default sink's record as a writer function sees it, in a child process: a writer can be
// set once per process.
GLogWriterOutput printFields(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer /*data*/) {
    std::map<std::string, std::string> seen;
    for (gsize i = 0; i < count; ++i) {
        const auto* const value = static_cast<const char*>(fields[i].value);
        seen[fields[i].key] =
            fields[i].length < 0 ? std::string(value) : std::string(value, static_cast<std::size_t>(fields[i].length));
    }
    std::cerr << "{" << ((level & G_LOG_LEVEL_WARNING) != 0 ? "warning" : "other") << "|" << seen["GLIB_DOMAIN"] << "|"
              << seen["CODE_FILE"] << "|" << seen["CODE_LINE"] << "|" << seen["MESSAGE"] << "}" << std::endl;
    return G_LOG_WRITER_HANDLED;
}

void applyWithDefaultLog(bool callerSink) {
    g_log_set_writer_func(printFields, nullptr, nullptr);
    ActionCollection actions;
    actions.addTag("edit");
    actions.addTag("win.cut");
    GInputStream* const stream = memoryStream("edit <+> win.cut\nedit win.cut\nedit <+> win.cutt\n");
    if (callerSink) {
        actions.applyActionFile(stream, "bad.txt", DiagnosticSink([](const Diagnostic&) {}, SkippedKinds::Reported));
    } else {
        actions.applyActionFile(stream, "bad.txt");
    }
    g_object_unref(stream);
    std::cerr << "{end}" << std::endl;
    std::exit(0);
}

TEST(GtkLog, DiagnosticsGoToTheStructuredLogWithFileAndLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        applyWithDefaultLog(false), ::testing::ExitedWithCode(0),
        "^\\{warning\\|quorvel\\|bad\\.txt\\|2\\|bad\\.txt#Parse error at line:2 \\[edit win\\.cut\\]\\}\n"
        "\\{warning\\|quorvel\\|bad\\.txt\\|3\\|bad\\.txt#Unknown member at line:3 \\[edit <\\+> win\\.cutt\\]\\}\n"
        "\\{end\\}\n$");
}

TEST(GtkLog, ACallersSinkReplacesTheLog) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(applyWithDefaultLog(true), ::testing::ExitedWithCode(0), "^\\{end\\}\n$");
}

// The layers over a map with a stateful mode action, as a window's win.mode.
class GioLayers : public GioActions {
protected:
    void SetUp() override {
        GioActions::SetUp();
        addMode("browse");
        ASSERT_EQ(actions.addActions(map(), "win"), 5);
        for (const char* tag : {"browse", "edit", "hasSelection"}) {
            actions.addTag(tag);
        }
        states = std::make_unique<ActionStates>(actions);
        addLayer("mode", "browse <+> win.copy\nedit <+> win.cut\nedit <+> win.paste\nwin.copy <*> edit\n");
        addLayer("selection", "hasSelection <+> win.cut\nhasSelection <+> win.copy\n");
        states->onStatesChanged([this](const std::string& layer, const std::vector<std::string>& now) {
            told.push_back(layer + ":" + (now.empty() ? std::string() : now.front()));
        });
    }
    void TearDown() override {
        states.reset();
        GioActions::TearDown();
    }

    void addMode(const char* state) {
        GSimpleAction* const mode =
            g_simple_action_new_stateful("mode", G_VARIANT_TYPE_STRING, g_variant_new_string(state));
        g_action_map_add_action(map(), G_ACTION(mode));
        g_object_unref(mode);
    }
    void addLayer(const char* layer, const std::string& text) {
        GInputStream* const stream = memoryStream(text);
        ASSERT_TRUE(states->addLayer(layer, stream, layer));
        g_object_unref(stream);
    }
    std::string modeState() const {
        GVariant* const state = g_action_group_get_action_state(G_ACTION_GROUP(group), "mode");
        std::string out = g_variant_get_string(state, nullptr);
        g_variant_unref(state);
        return out;
    }
    void chooseMode(const char* tag) {
        g_action_group_activate_action(G_ACTION_GROUP(group), "mode", g_variant_new_string(tag));
    }

    ActionCollection actions;
    std::unique_ptr<ActionStates> states;
    std::vector<std::string> told;
};

TEST_F(GioLayers, ALayerFollowsItsModeActionBothWaysWithoutEcho) {
    ASSERT_TRUE(states->bind("mode", map(), "mode"));
    EXPECT_EQ(states->states("mode"), std::vector<std::string>{"browse"});  // the action's state wins
    EXPECT_FALSE(enabled("cut"));
    EXPECT_FALSE(enabled("copy"));  // nothing selected
    chooseMode("edit");
    EXPECT_EQ(states->states("mode"), std::vector<std::string>{"edit"});
    EXPECT_TRUE(enabled("paste"));
    EXPECT_TRUE(states->setStates("selection", {"hasSelection"}));
    EXPECT_TRUE(enabled("cut"));
    EXPECT_TRUE(enabled("copy"));
    EXPECT_TRUE(states->setStates("mode", {"browse"}));
    EXPECT_EQ(modeState(), "browse");
    EXPECT_TRUE(states->clearStates("mode"));
    EXPECT_EQ(modeState(), "");
    EXPECT_TRUE(states->setStates("mode", {}));  // no change: nothing told
    EXPECT_EQ(told,
              (std::vector<std::string>{"mode:browse", "mode:edit", "selection:hasSelection", "mode:browse", "mode:"}));
}

TEST_F(GioLayers, AReplacedModeActionIsFollowedByName) {
    ASSERT_TRUE(states->bind("mode", map(), "mode"));
    addMode("browse");
    chooseMode("edit");
    EXPECT_EQ(states->states("mode"), std::vector<std::string>{"edit"});
    EXPECT_TRUE(states->setStates("mode", {"browse"}));
    EXPECT_EQ(modeState(), "browse");
}

TEST_F(GioLayers, BindAsksForALayerAndAStringState) {
    EXPECT_FALSE(states->bind("nonesuch", map(), "mode"));
    EXPECT_FALSE(states->bind("mode", map(), "cut"));  // stateless
    EXPECT_FALSE(states->bind("mode", map(), "nonesuch"));
    EXPECT_FALSE(states->bind("mode", nullptr, "mode"));
    EXPECT_TRUE(states->states("mode").empty());
}

TEST_F(GioLayers, ExplainGivesEachLayersPartWithoutAFinalLineFeed) {
    ASSERT_TRUE(states->bind("mode", map(), "mode"));
    chooseMode("edit");
    EXPECT_EQ(states->explain("win.cut"),
              "win.cut: disabled\n  mode: allowed by edit (mode:2)\n  selection: not allowed (selection:1)");
    states->addState("selection", "hasSelection");
    EXPECT_EQ(states->explain("win.copy"),
              "win.copy: enabled\n  mode: allowed by edit (mode:1, mode:4)\n  selection: allowed by hasSelection "
              "(selection:2)");
    EXPECT_EQ(states->explain("win.quit"), "win.quit: in no group");
    EXPECT_EQ(states->layers(), (std::vector<std::string>{"mode", "selection"}));
}

TEST_F(GioLayers, TheMapMayGoBeforeTheLayers) {
    ASSERT_TRUE(states->bind("mode", map(), "mode"));
    g_object_unref(group);
    group = nullptr;
    EXPECT_TRUE(states->setStates("mode", {"edit"}));
    EXPECT_EQ(states->states("mode"), std::vector<std::string>{"edit"});
}

TEST_F(GioLayers, AnUnreadableLayerFileIsAddedAndSaidSo) {
    std::vector<Diagnostic> heard;
    const DiagnosticSink sink([&heard](const Diagnostic& d) { heard.push_back(d); });
    EXPECT_FALSE(states->addLayer("review", "resource:///org/quorvel/tests/nonesuch.txt", sink));
    EXPECT_TRUE(states->hasLayer("review"));
    ASSERT_EQ(heard.size(), 1U);
    EXPECT_EQ(heard.front().kind, DiagnosticKind::UnreadableFile);
    EXPECT_FALSE(states->addLayer("review", "resource:///org/quorvel/tests/relations.txt", sink));
    EXPECT_FALSE(states->addLayer("", "resource:///org/quorvel/tests/relations.txt", sink));
}

}  // namespace

// The hints over a map with the plain actions and a mode action listing its targets, the tags of
// the modes and the selection, and two layers read from their texts.
class GioHints : public GioActions {
protected:
    void SetUp() override {
        GioActions::SetUp();
        GSimpleAction* const mode =
            g_simple_action_new_stateful("mode", G_VARIANT_TYPE_STRING, g_variant_new_string("browse"));
        const std::vector<const char*> targets{"browse", "edit", "review", nullptr};
        g_simple_action_set_state_hint(mode, g_variant_new_strv(targets.data(), -1));
        g_action_map_add_action(map(), G_ACTION(mode));
        g_object_unref(mode);
        ASSERT_EQ(actions.addActions(map(), "win"), 5);
        for (const char* tag : {"browse", "edit", "review", "hasSelection"}) {
            actions.addTag(tag);
        }
        states = std::make_unique<ActionStates>(actions);
    }
    void TearDown() override {
        states.reset();
        GioActions::TearDown();
    }

    void addLayer(const char* layer, const std::string& text) {
        GInputStream* const stream = memoryStream(text);
        ASSERT_TRUE(states->addLayer(layer, stream, layer));
        g_object_unref(stream);
    }
    // Every notice as "NAME=HINT".
    gulong record(std::vector<std::string>& into) {
        return states->connectHintChanged(
            [&into](const std::string& name, const std::string& hint) { into.push_back(name + "=" + hint); });
    }

    ActionCollection actions;
    std::unique_ptr<ActionStates> states;
};

constexpr const char* kHintedModes =
    "#: browse = Browsing\n"
    "#: edit = Edit mode\n"
    "browse <+> win.copy\n"
    "edit <+> win.cut   #: Switch to editing first\n"
    "edit <+> win.paste\n"
    "win.copy <*> edit\n";
constexpr const char* kHintedSelection =
    "hasSelection <+> win.cut   #: Select some text first\n"
    "hasSelection <+> win.copy  #: Select some text first\n"
    "win.copy <*> hasSelection  #: Select some text first\n";

TEST_F(GioHints, EachDisabledActionSaysWhyInThePeoplesWords) {
    addLayer("mode", kHintedModes);
    addLayer("selection", kHintedSelection);
    struct Case {
        const char* name;
        std::vector<std::string> mode;
        std::vector<std::string> selection;
        std::map<std::string, std::string> hints;  // of win.cut, win.copy, win.paste, win.quit
    };
    const std::vector<Case> cases{
        {"own texts of both layers in layer order, a label where a layer has none",
         {"browse"},
         {},
         {{"win.cut", "Switch to editing first\nSelect some text first"},
          {"win.copy", "Select some text first"},
          {"win.paste", "Available in Edit mode"}}},
        {"two labels, and a text given twice said once",
         {"review"},
         {},
         {{"win.cut", "Switch to editing first\nSelect some text first"},
          {"win.copy", "Available in Browsing or Edit mode\nSelect some text first"},
          {"win.paste", "Available in Edit mode"}}},
        {"an enabled action has none", {"edit"}, {"hasSelection"}, {}},
        {"one layer blocks",
         {"edit"},
         {},
         {{"win.cut", "Select some text first"}, {"win.copy", "Select some text first"}}},
        {"no mode at all",
         {},
         {"hasSelection"},
         {{"win.cut", "Switch to editing first"},
          {"win.copy", "Available in Browsing or Edit mode"},
          {"win.paste", "Available in Edit mode"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(states->setStates("mode", c.mode));
        ASSERT_TRUE(states->setStates("selection", c.selection));
        for (const char* name : {"win.cut", "win.copy", "win.paste", "win.quit"}) {
            const auto wanted = c.hints.find(name);
            EXPECT_EQ(states->hint(name), wanted != c.hints.end() ? wanted->second : std::string()) << name;
        }
    }
    EXPECT_EQ(states->hint("win.nonesuch"), "");
    // The developer's text stays as it was.
    EXPECT_EQ(states->explain("win.quit"), "win.quit: in no group");
}

TEST_F(GioHints, EveryHandlerHearsEachChangeOnceUntilItDisconnects) {
    addLayer("mode", kHintedModes);
    addLayer("selection", kHintedSelection);
    ASSERT_TRUE(states->setStates("mode", {"edit"}));
    std::vector<std::string> first;
    std::vector<std::string> second;
    const gulong firstId = record(first);
    const gulong secondId = record(second);
    EXPECT_NE(firstId, 0U);
    EXPECT_NE(firstId, secondId);
    struct Step {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> told;  // in name order, to each handler still connected
    };
    const std::vector<Step> steps{
        {"a selection enables cut and copy",
         [&] { states->setStates("selection", {"hasSelection"}); },
         {"win.copy=", "win.cut="}},
        {"the same states again: nothing", [&] { states->setStates("selection", {"hasSelection"}); }, {}},
        {"browse: cut and paste off, copy still on",
         [&] { states->setStates("mode", {"browse"}); },
         {"win.cut=Switch to editing first", "win.paste=Available in Edit mode"}},
        {"a label of the program's stands over the file's",
         [&] {
             states->declareStates("mode", {{"edit", "Editing"}});
         },
         {"win.paste=Available in Editing"}},
        {"update with nothing changed: nothing", [&] { states->update(); }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        first.clear();
        second.clear();
        step.change();
        EXPECT_EQ(first, step.told);
        EXPECT_EQ(second, step.told);
    }
    EXPECT_TRUE(states->disconnect(firstId));
    EXPECT_FALSE(states->disconnect(firstId));
    EXPECT_FALSE(states->disconnect(0));
    first.clear();
    second.clear();
    states->clearStates("selection");
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<std::string>{"win.copy=Select some text first",
                                                "win.cut=Switch to editing first\nSelect some text first"}));
    EXPECT_TRUE(states->disconnect(secondId));
}

TEST_F(GioHints, AHandlerMayDisconnectOthersOrChangeTheStatesDuringANotice) {
    addLayer("mode", kHintedModes);
    addLayer("selection", kHintedSelection);
    ASSERT_TRUE(states->setStates("mode", {"edit"}));
    std::vector<std::string> told;
    gulong later = 0;
    // The first handler disconnects the second at its first notice, then selects once.
    const gulong first = states->connectHintChanged([&](const std::string& name, const std::string& hint) {
        told.push_back("first " + name + "=" + hint);
        states->disconnect(later);
        if (name == "win.copy" && hint.empty()) {
            states->clearStates("selection");
        }
    });
    later = states->connectHintChanged(
        [&](const std::string& name, const std::string&) { told.push_back("second " + name); });
    ASSERT_TRUE(states->setStates("selection", {"hasSelection"}));
    // Copy came on, and went off again within its notice: cut's coming on is no longer true, so
    // it is not told; each name's last notice is its hint now.
    EXPECT_EQ(told, (std::vector<std::string>{"first win.copy=", "first win.copy=Select some text first"}));
    EXPECT_EQ(states->hint("win.copy"), "Select some text first");
    EXPECT_EQ(states->hint("win.cut"), "Select some text first");
    EXPECT_TRUE(states->disconnect(first));
}

TEST_F(GioHints, ABoundActionsTargetsAreStatesLabelledByMenusWhereNothingElseLabelsThem) {
    addLayer("mode", "#: browse = Browsing\nbrowse <+> win.copy\nedit <+> win.cut\nreview <+> win.paste\n");
    EXPECT_EQ(states->stateLabels("mode"), (std::map<std::string, std::string>{{"browse", "Browsing"}}));
    ASSERT_TRUE(states->bind("mode", map(), "mode"));
    EXPECT_EQ(states->stateLabels("mode"),
              (std::map<std::string, std::string>{{"browse", "Browsing"}, {"edit", ""}, {"review", ""}}));
    EXPECT_EQ(states->hint("win.cut"), "");  // no label: nothing to say
    // A Mode menu as GtkBuilder makes it: a submenu with a section of radio items.
    GMenu* const items = g_menu_new();
    for (const auto& [label, target] : std::vector<std::pair<const char*, const char*>>{
             {"_Browse", "browse"}, {"_Edit", "edit"}, {"_Review__all", "review"}}) {
        GMenuItem* const item = g_menu_item_new(label, nullptr);
        g_menu_item_set_action_and_target_value(item, "win.mode", g_variant_new_string(target));
        g_menu_append_item(items, item);
        g_object_unref(item);
    }
    g_menu_append(items, "Quit", "win.quit");
    GMenu* const bar = g_menu_new();
    GMenu* const section = g_menu_new();
    g_menu_append_section(section, nullptr, G_MENU_MODEL(items));
    g_menu_append_submenu(bar, "_Mode", G_MENU_MODEL(section));
    EXPECT_EQ(states->labelStates(G_MENU_MODEL(bar)), 3);
    EXPECT_EQ(states->stateLabels("mode"),
              (std::map<std::string, std::string>{{"browse", "Browsing"}, {"edit", "Edit"}, {"review", "Review_all"}}));
    EXPECT_EQ(states->hint("win.cut"), "Available in Edit");
    EXPECT_TRUE(states->declareStates("mode", {{"edit", "Edit mode"}, {"draft", ""}}));
    EXPECT_EQ(states->hint("win.cut"), "Available in Edit mode");
    EXPECT_FALSE(states->labelState("win.cut", "edit", "Cut"));  // no layer is bound to it
    EXPECT_FALSE(states->declareStates("nonesuch", {}));
    EXPECT_EQ(states->labelStates(nullptr), 0);
    for (GMenu* menu : {bar, section, items}) {
        g_object_unref(menu);
    }
}

// German, from the catalogue msgfmt built of data/de.po; LANGUAGE counts only outside the C locale.
class GermanHints : public GioHints {
protected:
    void SetUp() override {
#ifndef QUORVEL_TEST_LOCALEDIR
        GTEST_SKIP() << "msgfmt was not found: no catalogue to translate with";
#else
        ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
        g_setenv("LANGUAGE", "de", TRUE);
        bindtextdomain("quorvel-tests", QUORVEL_TEST_LOCALEDIR);
        bind_textdomain_codeset("quorvel-tests", "UTF-8");
        GioHints::SetUp();
        addLayer("mode", kHintedModes);
        addLayer("selection", kHintedSelection);
#endif
    }
    void TearDown() override {
        GioHints::TearDown();
        textdomain("messages");
        g_unsetenv("LANGUAGE");
        std::setlocale(LC_ALL, "C");
    }
};

TEST_F(GermanHints, TextsLabelsAndTheirPhrasesAreTranslatedInTheDomain) {
    ASSERT_TRUE(states->setStates("mode", {"review"}));
    const std::string english = "Available in Browsing or Edit mode\nSelect some text first";
    EXPECT_EQ(states->hint("win.copy"), english);  // the program's domain has no German
    std::vector<std::string> told;
    record(told);
    states->setTextDomain("quorvel-tests");
    EXPECT_EQ(states->textDomain(), "quorvel-tests");
    const std::string german = "Verfügbar in Lesen oder Bearbeiten\nErst Text auswählen";
    EXPECT_EQ(states->hint("win.copy"), german);
    EXPECT_EQ(states->hint("win.cut"), "Erst zum Bearbeiten wechseln\nErst Text auswählen");
    EXPECT_EQ(told, (std::vector<std::string>{"win.copy=" + german,
                                              "win.cut=Erst zum Bearbeiten wechseln\nErst Text auswählen",
                                              "win.paste=Verfügbar in Bearbeiten"}));
    // An empty domain is the current text domain.
    states->setTextDomain("");
    EXPECT_EQ(states->hint("win.copy"), english);
    textdomain("quorvel-tests");
    states->update();
    EXPECT_EQ(states->hint("win.copy"), german);
    EXPECT_EQ(states->explain("win.paste"), "win.paste: disabled\n  mode: not allowed (mode:5)");
}

TEST_F(ActionFileForms, ALocationThatIsNoValidUriIsAnUnreadableFile) {
    for (const std::string location :
         {"resource:///org/quorvel/tests/100%.txt", "resource:///org/quorvel/tests/%zz", "file:///tmp/%zz/a.txt"}) {
        SCOPED_TRACE(location);
        ActionCollection actions;
        actions.addActions(map(), "win");
        std::vector<Diagnostic> heard;
        const DiagnosticSink sink([&heard](const Diagnostic& d) { heard.push_back(d); });
        EXPECT_FALSE(actions.applyActionFile(location, sink));
        ASSERT_EQ(heard.size(), 1U);
        EXPECT_EQ(heard.front().kind, DiagnosticKind::UnreadableFile);
        EXPECT_EQ(heard.front().source, location);
        ActionStates layers(actions);
        EXPECT_FALSE(layers.addLayer("mode", location, sink));
        EXPECT_TRUE(layers.hasLayer("mode"));
    }
}

TEST_F(GioLayers, AModeActionReplacedByOneWithoutAStringStateIsNotFollowed) {
    ASSERT_TRUE(states->bind("mode", map(), "mode"));
    chooseMode("edit");
    GSimpleAction* const flag = g_simple_action_new_stateful("mode", nullptr, g_variant_new_boolean(FALSE));
    g_action_map_add_action(map(), G_ACTION(flag));
    g_object_unref(flag);
    g_action_group_change_action_state(G_ACTION_GROUP(group), "mode", g_variant_new_boolean(TRUE));
    EXPECT_EQ(states->states("mode"), std::vector<std::string>{"edit"});
    EXPECT_TRUE(states->setStates("mode", {"browse"}));  // the layer works on, the action untouched
    EXPECT_FALSE(enabled("paste"));
    addMode("edit");  // a string action again: followed again
    chooseMode("browse");
    EXPECT_EQ(states->states("mode"), std::vector<std::string>{"browse"});
}

TEST_F(GioLayers, AStatesHandlerMayBindAgain) {
    ASSERT_TRUE(states->bind("mode", map(), "mode"));
    std::vector<std::string> heard;
    states->onStatesChanged([this, &heard](const std::string& layer, const std::vector<std::string>& now) {
        // Binding again ends the binding whose change this is.
        states->bind("mode", map(), "mode");
        heard.push_back(layer + ":" + (now.empty() ? std::string() : now.front()));
    });
    chooseMode("edit");
    chooseMode("browse");
    EXPECT_EQ(heard, (std::vector<std::string>{"mode:edit", "mode:browse"}));
    EXPECT_EQ(states->states("mode"), std::vector<std::string>{"browse"});
}

// A mode action whose change-state handler refuses every state, or gives "" for any.
void refuseState(GSimpleAction* /*action*/, GVariant* /*value*/, gpointer /*data*/) {}
void clearState(GSimpleAction* action, GVariant* /*value*/, gpointer /*data*/) {
    g_simple_action_set_state(action, g_variant_new_string(""));
}

TEST_F(GioLayers, ABoundLayerTakesOnlyTheStatesItsActionShows) {
    using ChangeState = void (*)(GSimpleAction*, GVariant*, gpointer);
    struct Case {
        const char* name;
        ChangeState changeState;       // the mode action's handler; null: GLib's own
        std::function<bool()> change;  // what the program or the user does
        bool answer;
        std::vector<std::string> layer;  // then, and
        std::string action;              // the action's state
    };
    const std::vector<Case> cases{
        {"one state", nullptr, [this] { return states->setStates("mode", {"edit"}); }, true, {"edit"}, "edit"},
        {"two states: no toggle could show them",
         nullptr,
         [this] {
             return states->setStates("mode", {"edit", "browse"});
         },
         false,
         {"browse"},
         "browse"},
        {"another state added",
         nullptr,
         [this] { return states->addState("mode", "edit"); },
         false,
         {"browse"},
         "browse"},
        {"the action refuses the state",
         refuseState,
         [this] { return states->setStates("mode", {"edit"}); },
         false,
         {"browse"},
         "browse"},
        {"the action takes another state: the layer follows it",
         clearState,
         [this] { return states->setStates("mode", {"edit"}); },
         false,
         {},
         ""},
        {"a radio target naming no member: the action goes back",
         nullptr,
         [this] {
             chooseMode("nonesuch");
             return true;
         },
         true,
         {"browse"},
         "browse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GSimpleAction* const mode =
            g_simple_action_new_stateful("mode", G_VARIANT_TYPE_STRING, g_variant_new_string("browse"));
        if (c.changeState != nullptr) {
            g_signal_connect(mode, "change-state", G_CALLBACK(c.changeState), nullptr);
        }
        g_action_map_add_action(map(), G_ACTION(mode));
        g_object_unref(mode);
        ASSERT_TRUE(states->bind("mode", map(), "mode"));
        ASSERT_EQ(states->states("mode"), std::vector<std::string>{"browse"});
        EXPECT_EQ(c.change(), c.answer);
        EXPECT_EQ(states->states("mode"), c.layer);
        EXPECT_EQ(modeState(), c.action);
    }
}

TEST_F(GioLayers, AnyNumberOfHandlersHearTheStatesAndTheUpdatesUntilTheyDisconnect) {
    std::vector<std::string> heard;
    gulong second = 0;
    const gulong first =
        states->connectStatesChanged([&](const std::string& layer, const std::vector<std::string>& now) {
            heard.push_back("first " + layer + ":" + (now.empty() ? std::string() : now.front()));
            states->disconnect(second);  // before its turn: it is not called
        });
    second = states->connectStatesChanged(
        [&](const std::string& layer, const std::vector<std::string>&) { heard.push_back("second " + layer); });
    const gulong updates = states->connectUpdated([&] { heard.emplace_back("updated"); });
    EXPECT_EQ(std::set<gulong>({first, second, updates}).size(), 3U);
    ASSERT_TRUE(states->setStates("mode", {"edit"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"first mode:edit", "updated"}));
    EXPECT_EQ(told, std::vector<std::string>{"mode:edit"});  // the onStatesChanged handler too
    EXPECT_FALSE(states->disconnect(second));
    EXPECT_TRUE(states->disconnect(first));
    heard.clear();
    ASSERT_TRUE(states->setStates("mode", {"edit"}));  // nothing changed: nothing told
    EXPECT_TRUE(heard.empty());
    ASSERT_TRUE(states->setStates("mode", {"browse"}));
    EXPECT_EQ(heard, std::vector<std::string>{"updated"});
    EXPECT_TRUE(states->disconnect(updates));
    states->update();
    EXPECT_EQ(heard, std::vector<std::string>{"updated"});
}

// The warnings of the "quorvel" domain while one is alive, by message, "CODE_FILE|MESSAGE" where
// the record names a file; every other record is written as GLib writes it.
class CaughtWarnings {
public:
    CaughtWarnings() {
        static std::once_flag installed;
        std::call_once(installed, [] { g_log_set_writer_func(&CaughtWarnings::write, nullptr, nullptr); });
        current() = this;
    }
    ~CaughtWarnings() { current() = nullptr; }
    CaughtWarnings(const CaughtWarnings&) = delete;
    CaughtWarnings& operator=(const CaughtWarnings&) = delete;
    CaughtWarnings(CaughtWarnings&&) = delete;
    CaughtWarnings& operator=(CaughtWarnings&&) = delete;

    std::vector<std::string> containing(const std::string& part) const {
        std::vector<std::string> out;
        std::copy_if(messages.begin(), messages.end(), std::back_inserter(out),
                     [&part](const std::string& each) { return each.find(part) != std::string::npos; });
        return out;
    }

    std::vector<std::string> messages;

private:
    static CaughtWarnings*& current() {
        static CaughtWarnings* caught = nullptr;
        return caught;
    }
    static GLogWriterOutput write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
        std::string domain;
        std::string file;
        std::string message;
        for (gsize i = 0; i < count; ++i) {
            const std::string key = fields[i].key;
            const auto* const text = static_cast<const char*>(fields[i].value);
            if (key == "GLIB_DOMAIN") {
                domain = text;
            } else if (key == "CODE_FILE") {
                file = text;
            } else if (key == "MESSAGE") {
                message = text;
            }
        }
        if (current() == nullptr || domain != "quorvel") {
            return g_log_writer_default(level, fields, count, data);
        }
        current()->messages.push_back(file.empty() ? message : file + "|" + message);
        return G_LOG_WRITER_HANDLED;
    }
};

// Iterates the default main context until `done`, or until `msecs` have passed; answers `done()`.
// A tick wakes the context so that the time is looked at while nothing else happens.
bool iterateUntil(const std::function<bool()>& done, int msecs = 10000) {
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(msecs) * 1000;
    GSource* const tick = g_timeout_source_new(20);
    g_source_set_callback(
        tick, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
    g_source_attach(tick, nullptr);
    while (!done() && g_get_monotonic_time() < end) {
        g_main_context_iteration(nullptr, TRUE);
    }
    g_source_destroy(tick);
    g_source_unref(tick);
    return done();
}

// The layers of GioLayers under GTK's spellings: "win.mode" names the map's "mode" where "win" is a
// prefix of the map; a prefix that names none of its groups is refused, and says so.
TEST_F(GioLayers, BindTakesTheActionNameAsGtkProgramsWriteIt) {
    GSimpleActionGroup* const documents = g_simple_action_group_new();
    GSimpleAction* const docMode =
        g_simple_action_new_stateful("mode", G_VARIANT_TYPE_STRING, g_variant_new_string("edit"));
    g_action_map_add_action(G_ACTION_MAP(documents), G_ACTION(docMode));
    g_object_unref(docMode);
    ASSERT_TRUE(actions.addAction(G_ACTION_MAP(documents), "mode", "doc"));
    struct Case {
        const char* name;
        GActionMap* map;
        const char* action;
        bool bound;
        std::string state;    // the layer's, once bound
        const char* warning;  // a part of the one warning given; null for none
    };
    const std::vector<Case> cases{
        {"the map's own name", map(), "mode", true, "browse", nullptr},
        {"the window's prefix", map(), "win.mode", true, "browse", nullptr},
        {"a group inserted under its own prefix", G_ACTION_MAP(documents), "doc.mode", true, "edit", nullptr},
        {"a prefix of another map", map(), "doc.mode", false, "", "the prefix \"doc\" names no action group"},
        {"a prefix of no map", map(), "app.mode", false, "", "the prefix \"app\" names no action group"},
        {"a known prefix, an unknown action", map(), "win.nonesuch", false, "", nullptr},
        {"a known prefix, a stateless action", map(), "win.cut", false, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_action_group_change_action_state(G_ACTION_GROUP(group), "mode", g_variant_new_string("browse"));
        g_action_group_change_action_state(G_ACTION_GROUP(documents), "mode", g_variant_new_string("edit"));
        ActionStates layers(actions);
        GInputStream* const stream = memoryStream("edit <+> win.paste\n");
        ASSERT_TRUE(layers.addLayer("mode", stream, "mode"));
        g_object_unref(stream);
        const CaughtWarnings caught;
        EXPECT_EQ(layers.bind("mode", c.map, c.action), c.bound);
        EXPECT_EQ(caught.messages.size(), c.warning != nullptr ? 1U : 0U);
        if (c.warning != nullptr) {
            EXPECT_EQ(caught.containing(c.warning).size(), 1U);
        }
        const std::vector<std::string> want =
            c.state.empty() ? std::vector<std::string>() : std::vector<std::string>{c.state};
        EXPECT_EQ(layers.states("mode"), want);
        if (c.bound) {
            g_action_group_activate_action(G_ACTION_GROUP(c.map), "mode", g_variant_new_string("hasSelection"));
            EXPECT_EQ(layers.states("mode"), std::vector<std::string>{"hasSelection"});
            EXPECT_TRUE(layers.setStates("mode", {"edit"}));
            GVariant* const state = g_action_group_get_action_state(G_ACTION_GROUP(c.map), "mode");
            EXPECT_STREQ(g_variant_get_string(state, nullptr), "edit");
            g_variant_unref(state);
        }
    }
    g_object_unref(documents);
}

TEST_F(GioLayers, ExplainOfANameThatIsNoMemberSaysSo) {
    const struct {
        const char* name;
        const char* explained;
    } cases[] = {
        {"win.nonesuch", "win.nonesuch: no such member"},
        {"nonesuch", "nonesuch: no such member"},
        {"", ": no such member"},
        {"win.quit", "win.quit: in no group"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(states->explain(c.name), c.explained);
    }
}

TEST_F(GioLayers, ARemovedLayerLetsItsActionsFollowTheOthers) {
    ASSERT_TRUE(states->bind("mode", map(), "win.mode"));
    chooseMode("edit");
    EXPECT_FALSE(enabled("cut"));  // nothing selected
    int updates = 0;
    states->connectUpdated([&updates] { ++updates; });
    EXPECT_TRUE(states->removeLayer("selection"));
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(enabled("cut"));
    EXPECT_EQ(states->layers(), std::vector<std::string>{"mode"});
    EXPECT_FALSE(states->hasLayer("selection"));
    EXPECT_EQ(states->explain("win.cut"), "win.cut: enabled\n  mode: allowed by edit (mode:2)");
    EXPECT_FALSE(states->removeLayer("selection"));
    EXPECT_FALSE(states->removeLayer("nonesuch"));
    // A bound layer removed: its action no longer moves it, nor it the action.
    EXPECT_TRUE(states->removeLayer("mode"));
    chooseMode("browse");
    EXPECT_TRUE(states->layers().empty());
    EXPECT_TRUE(enabled("paste"));  // no layer groups it: it keeps its state
    EXPECT_EQ(modeState(), "browse");
    EXPECT_EQ(told, (std::vector<std::string>{"mode:browse", "mode:edit"}));
    addLayer("mode", "edit <+> win.paste\n");  // the name is free again
}

TEST_F(GioLayers, AnUnboundLayerAndItsActionGoTheirOwnWays) {
    GSimpleAction* const mode =
        g_simple_action_new_stateful("mode", G_VARIANT_TYPE_STRING, g_variant_new_string("browse"));
    const std::vector<const char*> targets{"browse", "edit", nullptr};
    g_simple_action_set_state_hint(mode, g_variant_new_strv(targets.data(), -1));
    g_action_map_add_action(map(), G_ACTION(mode));
    g_object_unref(mode);
    ASSERT_TRUE(states->bind("mode", map(), "mode"));
    EXPECT_EQ(states->stateLabels("mode").size(), 2U);
    EXPECT_TRUE(states->unbind("mode"));
    EXPECT_TRUE(states->stateLabels("mode").empty());  // the action no longer declares them
    chooseMode("edit");
    EXPECT_EQ(states->states("mode"), std::vector<std::string>{"browse"});
    EXPECT_TRUE(states->setStates("mode", {"edit", "hasSelection"}));  // no toggle to show them now
    EXPECT_EQ(modeState(), "edit");
    EXPECT_FALSE(states->unbind("mode"));
    EXPECT_FALSE(states->unbind("selection"));
    EXPECT_FALSE(states->unbind("nonesuch"));
    ASSERT_TRUE(states->bind("mode", map(), "mode"));  // bound again: the action's state wins
    EXPECT_EQ(states->states("mode"), std::vector<std::string>{"edit"});
}

// A layer read from a file, its file rewritten and read afresh: replaced when it reads whole, kept
// (and said) when it does not; a stream's layer and no layer are refused.
TEST_F(GioLayers, AReloadReplacesTheRelationsOnlyWhenTheFileReadsWhole) {
    using Result = ActionStates::ReloadResult;
    const std::string path = ::testing::TempDir() + "gtk-reload-review.txt";
    std::ofstream(path) << "edit <+> win.quit\n";
    std::vector<Diagnostic> heard;
    const DiagnosticSink sink([&heard](const Diagnostic& d) { heard.push_back(d); });
    ASSERT_TRUE(states->addLayer("review", path, sink));
    ASSERT_TRUE(states->setStates("review", {"edit"}));
    ASSERT_TRUE(enabled("quit"));
    std::vector<std::string> reloads;
    states->connectReloaded([&reloads](const std::string& layer, bool clean, Result result) {
        reloads.push_back(layer + (clean ? " clean " : " ") + std::to_string(static_cast<int>(result)));
    });
    struct Case {
        const char* name;
        const char* layer;
        const char* text;  // the file's text; null: left as it is
        Result result;
        bool quit;            // enabled after
        std::size_t heard;    // diagnostics the sink heard of
        const char* warning;  // a part of the one warning; null for none
    };
    const std::vector<Case> cases{
        {"rewritten", "review", "browse <+> win.quit\n", Result::Replaced, false, 0, nullptr},
        {"with a malformed line", "review", "edit <+> win.quit\nedit win.copy\n", Result::ReplacedWithDiagnostics, true,
         1, nullptr},
        {"emptied: the relations stay", "review", "", Result::Kept, true, 1,
         "#Reload failed: the relations of layer \"review\" stay as they were"},
        {"a layer read from a stream", "mode", nullptr, Result::Refused, true, 0, nullptr},
        {"no such layer", "nonesuch", nullptr, Result::Refused, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text != nullptr) {
            std::ofstream(path) << c.text;
        }
        heard.clear();
        reloads.clear();
        const CaughtWarnings caught;
        EXPECT_EQ(states->tryReload(c.layer), c.result);
        EXPECT_EQ(enabled("quit"), c.quit);
        EXPECT_EQ(heard.size(), c.heard);
        EXPECT_EQ(caught.messages.size(), c.warning != nullptr ? 1U : 0U);
        if (c.warning != nullptr) {
            EXPECT_EQ(caught.containing(path + "|" + path + c.warning).size(), 1U);
        }
        const std::vector<std::string> expected =
            c.result == Result::Refused
                ? std::vector<std::string>()
                : std::vector<std::string>{std::string(c.layer) + (c.result == Result::Replaced ? " clean " : " ") +
                                           std::to_string(static_cast<int>(c.result))};
        EXPECT_EQ(reloads, expected);
    }
    std::ofstream(path) << "browse <+> win.quit\n";
    EXPECT_TRUE(states->reload("review"));
    EXPECT_FALSE(enabled("quit"));
    EXPECT_FALSE(states->reload("mode"));
    std::remove(path.c_str());
}

// A boolean action, win.read-only, bound to a two-state layer: false is "writable", true "readOnly".
class BooleanLayer : public GioLayers {
protected:
    void SetUp() override {
        GioLayers::SetUp();
        readOnly = g_simple_action_new_stateful("read-only", nullptr, g_variant_new_boolean(FALSE));
        g_action_map_add_action(map(), G_ACTION(readOnly));
        g_object_unref(readOnly);
        ASSERT_TRUE(actions.addAction(map(), "read-only", "win"));
        ASSERT_TRUE(actions.addTag("writable"));
        ASSERT_TRUE(actions.addTag("readOnly"));
        addLayer("access", "writable <+> win.paste\nreadOnly <+> win.quit\n");
        ASSERT_TRUE(states->setStates("mode", {"edit"}));
        told.clear();
    }
    bool actionState() const {
        GVariant* const state = g_action_group_get_action_state(G_ACTION_GROUP(group), "read-only");
        const bool on = g_variant_get_boolean(state) != FALSE;
        g_variant_unref(state);
        return on;
    }

    GSimpleAction* readOnly = nullptr;  // the map's
};

TEST_F(BooleanLayer, TheActionsTrueAndFalseAreTheLayersTwoStates) {
    ASSERT_TRUE(states->bind("access", map(), "win.read-only", "writable", "readOnly"));
    EXPECT_EQ(states->states("access"), std::vector<std::string>{"writable"});  // the action's state wins
    EXPECT_TRUE(enabled("paste"));
    EXPECT_FALSE(enabled("quit"));
    g_action_group_activate_action(G_ACTION_GROUP(group), "read-only", nullptr);  // toggled
    EXPECT_EQ(states->states("access"), std::vector<std::string>{"readOnly"});
    EXPECT_FALSE(enabled("paste"));
    EXPECT_TRUE(enabled("quit"));
    EXPECT_TRUE(states->setStates("access", {"writable"}));
    EXPECT_FALSE(actionState());
    EXPECT_TRUE(states->setStates("access", {"readOnly"}));
    EXPECT_TRUE(actionState());
    EXPECT_EQ(told,
              (std::vector<std::string>{"access:writable", "access:readOnly", "access:writable", "access:readOnly"}));
    EXPECT_EQ(states->stateLabels("access").count("writable"), 1U);
}

TEST_F(BooleanLayer, AnythingButOneOfItsTwoStatesIsRefusedAndSaid) {
    ASSERT_TRUE(states->bind("access", map(), "read-only", "writable", "readOnly"));
    told.clear();
    struct Case {
        const char* name;
        std::vector<std::string> states;
        const char* warning;  // a part of the one warning; null for none
    };
    const std::vector<Case> cases{
        {"no state", {}, R"(is bound to the boolean action "read-only", which shows "writable" or "readOnly")"},
        {"both", {"writable", "readOnly"}, R"(which shows "writable" or "readOnly")"},
        {"another member", {"edit"}, R"(which shows "writable" or "readOnly")"},
        {"no member", {"nonesuch"}, R"(which shows "writable" or "readOnly")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaughtWarnings caught;
        EXPECT_FALSE(states->setStates("access", c.states));
        EXPECT_EQ(states->states("access"), std::vector<std::string>{"writable"});
        EXPECT_FALSE(actionState());
        EXPECT_EQ(caught.messages.size(), c.warning != nullptr ? 1U : 0U);
        if (c.warning != nullptr) {
            EXPECT_EQ(caught.containing(c.warning).size(), 1U);
        }
    }
    // An action that refuses the change: the layer holds what the action shows.
    g_signal_connect(readOnly, "change-state", G_CALLBACK(refuseState), nullptr);
    const CaughtWarnings caught;
    EXPECT_FALSE(states->setStates("access", {"readOnly"}));
    EXPECT_EQ(states->states("access"), std::vector<std::string>{"writable"});
    EXPECT_EQ(caught.containing("is not set to \"readOnly\": its action \"read-only\" holds \"writable\"").size(), 1U);
    EXPECT_TRUE(told.empty());
}

TEST_F(BooleanLayer, BindAsksForTwoMembersAndABooleanState) {
    const struct {
        const char* name;
        const char* layer;
        const char* action;
        const char* off;
        const char* on;
    } cases[] = {
        {"one state twice", "access", "read-only", "writable", "writable"},
        {"a state that is no member", "access", "read-only", "writable", "nonesuch"},
        {"an empty state", "access", "read-only", "", "readOnly"},
        {"a string action", "access", "mode", "writable", "readOnly"},
        {"a stateless action", "access", "cut", "writable", "readOnly"},
        {"no such action", "access", "nonesuch", "writable", "readOnly"},
        {"no such layer", "nonesuch", "read-only", "writable", "readOnly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(states->bind(c.layer, map(), c.action, c.off, c.on));
    }
    EXPECT_FALSE(states->bind("access", map(), "read-only"));  // a boolean state names no state of its own
    EXPECT_TRUE(states->states("access").empty());
    // The action replaced by a string one: not followed, with a warning, and the layer goes on.
    ASSERT_TRUE(states->bind("access", map(), "read-only", "writable", "readOnly"));
    GSimpleAction* const text =
        g_simple_action_new_stateful("read-only", G_VARIANT_TYPE_STRING, g_variant_new_string("x"));
    g_action_map_add_action(map(), G_ACTION(text));
    g_object_unref(text);
    const CaughtWarnings caught;
    g_action_group_change_action_state(G_ACTION_GROUP(group), "read-only", g_variant_new_string("y"));
    EXPECT_EQ(caught.containing("does not follow the action \"read-only\": its state is not a boolean").size(), 1U);
    EXPECT_EQ(states->states("access"), std::vector<std::string>{"writable"});
    EXPECT_TRUE(states->setStates("access", {"readOnly"}));
}

// A layer's file watched on the default main context, with the states of GioLayers: its relations
// are those of the file once each kind of save has settled.
class WatchedLayer : public GioLayers {
protected:
    void SetUp() override {
        GioLayers::SetUp();
        const ::testing::TestInfo* const test = ::testing::UnitTest::GetInstance()->current_test_info();
        root = ::testing::TempDir() + "gtk-watch-" + test->name();
        folder = root + "/conf";
        path = folder + "/review.txt";
        ASSERT_EQ(g_mkdir_with_parents(folder.c_str(), 0700), 0);
        std::ofstream(path) << kAllowed;
        ASSERT_TRUE(states->addLayer("review", path));
        ASSERT_TRUE(states->setStates("review", {"edit"}));
        ASSERT_TRUE(enabled("quit"));
        states->connectReloaded([this](const std::string& layer, bool, ActionStates::ReloadResult result) {
            reloads.push_back(layer + ":" + std::to_string(static_cast<int>(result)));
        });
    }
    void TearDown() override {
        GioLayers::TearDown();
        for (const std::string& each : {path, folder + "/review.txt.new"}) {
            g_remove(each.c_str());
        }
        for (const std::string& each : {folder, root + "/conf-away/review.txt", root + "/conf-away", root}) {
            g_remove(each.c_str());
        }
    }

public:
    // The file saved the ways editors and checkouts save it.
    void writeInPlace(const char* text) const { std::ofstream(path) << text; }
    void saveByRename(const char* text) const {
        const std::string fresh = path + ".new";
        std::ofstream(fresh) << text;
        ASSERT_EQ(g_rename(fresh.c_str(), path.c_str()), 0);
    }

protected:
    bool reloadedAs(ActionStates::ReloadResult result) const {
        return !reloads.empty() && reloads.back() == "review:" + std::to_string(static_cast<int>(result));
    }

    static constexpr const char* kAllowed = "edit <+> win.quit\n";
    static constexpr const char* kBlocked = "browse <+> win.quit\n";
    std::string root;
    std::string folder;
    std::string path;
    std::vector<std::string> reloads;
};

TEST_F(WatchedLayer, ASaveInPlaceOrByRenameIsReadOnceSettled) {
    using Result = ActionStates::ReloadResult;
    const struct {
        const char* name;
        void (WatchedLayer::*save)(const char*) const;
    } saves[] = {
        {"written in place", &WatchedLayer::writeInPlace},
        {"saved by rename over it", &WatchedLayer::saveByRename},
    };
    states->setWatching(true);
    EXPECT_TRUE(states->isWatching());
    bool allowed = true;
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        reloads.clear();
        allowed = !allowed;
        (this->*save.save)(allowed ? kAllowed : kBlocked);
        EXPECT_TRUE(iterateUntil([&] { return reloadedAs(Result::Replaced); }));
        EXPECT_EQ(enabled("quit"), allowed);
        iterateUntil([] { return false; }, 300);  // what else the save makes the monitors tell
        EXPECT_EQ(reloads.size(), 1U);
    }
    // Read only while watched.
    states->setWatching(false);
    EXPECT_FALSE(states->isWatching());
    reloads.clear();
    writeInPlace(kBlocked);
    EXPECT_FALSE(iterateUntil([&] { return !reloads.empty(); }, 400));
}

TEST_F(WatchedLayer, AFolderRemovedOrRenamedAwayIsWaitedForAndReadOnceMadeAgain) {
    using Result = ActionStates::ReloadResult;
    const struct {
        const char* name;
        bool renamed;   // renamed away, else removed
        bool withFile;  // the file made with the folder, else later
    } cases[] = {
        {"removed, made again with the file", false, true},
        {"removed, the file later", false, false},
        {"renamed away, made again with the file", true, true},
        {"renamed away, the file later", true, false},
    };
    states->setWatching(true);
    bool allowed = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reloads.clear();
        const CaughtWarnings caught;
        if (c.renamed) {
            ASSERT_EQ(g_rename(folder.c_str(), (root + "/conf-away").c_str()), 0);
        } else {
            ASSERT_EQ(g_remove(path.c_str()), 0);
            ASSERT_EQ(g_rmdir(folder.c_str()), 0);
        }
        // The file went with its folder: its reading fails and the relations stay.
        EXPECT_TRUE(iterateUntil([&] { return reloadedAs(Result::Kept); }));
        EXPECT_EQ(caught
                      .containing(path + "|" + path + "#Watching paused: the folder " + folder +
                                  " is gone; watching resumes when it is made again")
                      .size(),
                  1U);
        EXPECT_EQ(enabled("quit"), allowed);
        reloads.clear();
        allowed = !allowed;
        ASSERT_EQ(g_mkdir(folder.c_str(), 0700), 0);
        if (!c.withFile) {
            EXPECT_FALSE(iterateUntil([&] { return !reloads.empty(); }, 300));  // nothing to read yet
        }
        writeInPlace(allowed ? kAllowed : kBlocked);
        EXPECT_TRUE(iterateUntil([&] { return reloadedAs(Result::Replaced); }));
        EXPECT_EQ(enabled("quit"), allowed);
        // Watched as before: the next save is read.
        reloads.clear();
        allowed = !allowed;
        saveByRename(allowed ? kAllowed : kBlocked);
        EXPECT_TRUE(iterateUntil([&] { return reloadedAs(Result::Replaced); }));
        EXPECT_EQ(enabled("quit"), allowed);
        EXPECT_EQ(caught.containing("Watching paused").size(), 1U);
        if (c.renamed) {
            g_remove((root + "/conf-away/review.txt").c_str());
            g_rmdir((root + "/conf-away").c_str());
        }
    }
}
