// ActionStates<T>: the rule over layers, its explanation, the setters, reloads and re-entrant switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ios>
#include <map>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "actionGroup/MemberCollection.h"

// Outside the anonymous namespace: Member<Switch> needs its stream output.
namespace switchElements {

/// An element that names itself by reference, counts its switches and may run a hook on each.
class Switch {
public:
    explicit Switch(std::string switchName) : label(std::move(switchName)) {}
    const std::string& name() const { return label; }
    void set(bool state) {
        on = state;
        ++switches;
        if (hook) {
            hook(*this);
        }
    }
    void show(bool state) { visible = state; }
    bool isOn() const { return on; }
    bool isVisible() const { return visible; }
    int switchCount() const { return switches; }
    void resetCount() { switches = 0; }
    friend std::ostream& operator<<(std::ostream& os, const Switch& element) { return os << element.label; }

    std::function<void(Switch&)> hook;

private:
    std::string label;
    bool on = true;
    bool visible = true;
    int switches = 0;
};

}  // namespace switchElements

namespace {

using quorvel::actionGroup::ActionStates;
using quorvel::actionGroup::Diagnostic;
using quorvel::actionGroup::DiagnosticKind;
using quorvel::actionGroup::DiagnosticSink;
using quorvel::actionGroup::Member;
using quorvel::actionGroup::MemberCollection;
using switchElements::Switch;

// Modes and a selection: cut needs edit and a selection, copy needs a selection in edit or review,
// paste needs edit, find every mode, about nothing.
const char* const kModes =
    "edit <+> cut\n"
    "edit <+> paste\n"
    "# review shows copy too\n"
    "review <+> copy\n"
    "edit <*> copy\n"
    "read <+> find\n"
    "find <*> review\n";
const char* const kSelection = "sel <+> cut\nsel <+> copy\n";

/// The collection of a note editor's actions and state tags, with layers over it.
class Editor {
public:
    Editor() {
        Member<Switch>::setNameMethod(&Switch::name);
        Member<Switch>::setStateMethod(&Switch::set);
        for (const char* name : {"about", "copy", "cut", "edit", "find", "paste", "read", "review", "sel"}) {
            elements.emplace(name, std::make_unique<Switch>(name));
            collection.add(Member<Switch>(elements.at(name).get()));
        }
    }

    void addLayer(const std::string& layer, const std::string& text, const std::string& source) {
        ASSERT_TRUE(states.addLayer(layer));
        std::istringstream input(text);
        ASSERT_TRUE(states.applyActionFile(layer, input, source));
    }

    void addModesAndSelection() {
        addLayer("mode", kModes, "modes.txt");
        addLayer("selection", kSelection, "sel.txt");
    }

    Switch& at(const std::string& name) { return *elements.at(name); }

    void resetCounts() {
        for (auto& entry : elements) {
            entry.second->resetCount();
        }
    }

    // "name:on1" for each element in name order: state and switches since the last resetCounts.
    std::string summary() const {
        std::string text;
        for (const auto& [name, element] : elements) {
            text += name + ":" + (element->isOn() ? "on" : "off") + std::to_string(element->switchCount()) + " ";
        }
        return text;
    }

    std::map<std::string, std::unique_ptr<Switch>> elements;
    MemberCollection<Switch> collection;
    ActionStates<Switch> states{collection};
};

TEST(ActionStates, TheRuleOverLayers) {
    struct Case {
        const char* name;
        bool selectionLayer;                 // the selection layer is added after the mode layer
        std::vector<std::string> modes;      // the mode layer's active members
        std::vector<std::string> selection;  // the selection layer's active members
        std::string want;                    // after one update, with the counts of that update
    };
    const Case cases[] = {
        {"one layer, edit",
         false,
         {"edit"},
         {},
         "about:on0 copy:on1 cut:on1 edit:on1 find:on1 paste:on1 read:off1 review:on1 sel:on0 "},
        {"one layer, read",
         false,
         {"read"},
         {},
         "about:on0 copy:off1 cut:off1 edit:off1 find:on1 paste:off1 read:on1 review:off1 sel:on0 "},
        {"several active in one layer",
         false,
         {"read", "edit"},
         {},
         "about:on0 copy:on1 cut:on1 edit:on1 find:on1 paste:on1 read:on1 review:on1 sel:on0 "},
        {"a layer without active members",
         false,
         {},
         {},
         "about:on0 copy:off1 cut:off1 edit:off1 find:off1 paste:off1 read:off1 review:off1 sel:on0 "},
        {"an active member that no layer groups",
         false,
         {"about"},
         {},
         "about:on0 copy:off1 cut:off1 edit:off1 find:off1 paste:off1 read:off1 review:off1 sel:on0 "},
        {"two layers, allowed in both",
         true,
         {"edit"},
         {"sel"},
         "about:on0 copy:on1 cut:on1 edit:on1 find:on1 paste:on1 read:off1 review:on1 sel:on1 "},
        {"two layers, allowed in the mode only",
         true,
         {"edit"},
         {},
         "about:on0 copy:off1 cut:off1 edit:on1 find:on1 paste:on1 read:off1 review:on1 sel:off1 "},
        {"two layers, allowed in the selection only",
         true,
         {"read"},
         {"sel"},
         "about:on0 copy:off1 cut:off1 edit:off1 find:on1 paste:off1 read:on1 review:off1 sel:on1 "},
        {"two layers, allowed in neither",
         true,
         {"read"},
         {},
         "about:on0 copy:off1 cut:off1 edit:off1 find:on1 paste:off1 read:on1 review:off1 sel:off1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor editor;
        editor.addLayer("mode", kModes, "modes.txt");
        if (c.selectionLayer) {
            editor.addLayer("selection", kSelection, "sel.txt");
            ASSERT_TRUE(editor.states.setActive("selection", c.selection));
        }
        ASSERT_TRUE(editor.states.setActive("mode", c.modes));
        editor.resetCounts();
        editor.states.update();
        EXPECT_EQ(editor.summary(), c.want);
        for (const auto& [name, element] : editor.elements) {
            SCOPED_TRACE(name);
            const auto explanation = editor.states.explain(name);
            EXPECT_EQ(explanation.grouped, element->switchCount() == 1);
            if (explanation.grouped) {
                EXPECT_EQ(explanation.on, element->isOn());
            }
        }
    }
}

TEST(ActionStates, ExplainsEachLayerWithItsActiveMembersAndLines) {
    struct Case {
        const char* name;
        std::vector<std::string> modes;
        std::vector<std::string> selection;
        const char* member;
        std::string want;
    };
    const Case cases[] = {
        {"allowed in both",
         {"edit"},
         {"sel"},
         "cut",
         "cut: on\n  mode: allowed by edit (modes.txt:1)\n  selection: allowed by sel (sel.txt:1)"},
        {"no selection",
         {"edit"},
         {},
         "cut",
         "cut: off\n  mode: allowed by edit (modes.txt:1)\n  selection: not allowed (sel.txt:1)"},
        {"allowed by two, in byte order",
         {"review", "edit"},
         {"sel"},
         "copy",
         "copy: on\n  mode: allowed by edit, review (modes.txt:4, modes.txt:5)\n"
         "  selection: allowed by sel (sel.txt:2)"},
        {"one layer only", {"read"}, {}, "find", "find: on\n  mode: allowed by read (modes.txt:6, modes.txt:7)"},
        {"in no group", {"edit"}, {"sel"}, "about", "about: in no group"},
        {"not a member", {"edit"}, {"sel"}, "nothing", "nothing: no such member"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor editor;
        editor.addModesAndSelection();
        ASSERT_TRUE(editor.states.setActive("mode", c.modes));
        ASSERT_TRUE(editor.states.setActive("selection", c.selection));
        EXPECT_EQ(editor.states.explain(c.member).text(), c.want);
    }
}

TEST(ActionStates, TheExplanationRecord) {
    Editor editor;
    editor.addModesAndSelection();
    ASSERT_TRUE(editor.states.setActive("mode", {"edit"}));
    const auto explanation = editor.states.explain("cut");
    EXPECT_EQ(explanation.name, "cut");
    EXPECT_TRUE(explanation.grouped);
    EXPECT_FALSE(explanation.on);
    ASSERT_EQ(explanation.layers.size(), 2u);
    EXPECT_EQ(explanation.layers[0].layer, "mode");
    EXPECT_TRUE(explanation.layers[0].allowed());
    EXPECT_EQ(explanation.layers[0].allowedBy, std::vector<std::string>{"edit"});
    EXPECT_EQ(explanation.layers[1].layer, "selection");
    EXPECT_FALSE(explanation.layers[1].allowed());
    using Source = ActionStates<Switch>::StatementSource;
    EXPECT_EQ(explanation.layers[1].statements, (std::vector<Source>{{"sel.txt", 1}}));
}

TEST(ActionStates, SettersAnswerFalseAndChangeNothingForUnknownNames) {
    Editor editor;
    editor.addModesAndSelection();
    ASSERT_TRUE(editor.states.setActive("mode", {"edit"}));
    editor.resetCounts();
    const std::string before = editor.summary();

    EXPECT_FALSE(editor.states.setActive("mode", {"read", "no such member"}));
    EXPECT_FALSE(editor.states.setActive("no such layer", {"read"}));
    EXPECT_FALSE(editor.states.addActive("mode", "no such member"));
    EXPECT_FALSE(editor.states.addActive("no such layer", "read"));
    EXPECT_FALSE(editor.states.clearActive("no such layer"));
    EXPECT_FALSE(editor.states.addLayer("mode"));
    EXPECT_FALSE(editor.states.addLayer(""));
    std::istringstream input(kModes);
    EXPECT_FALSE(editor.states.applyActionFile("no such layer", input, "x"));
    EXPECT_EQ(editor.states.groupManager("no such layer"), nullptr);

    EXPECT_EQ(editor.summary(), before);
    EXPECT_EQ(editor.states.active("mode"), std::vector<std::string>{"edit"});
    EXPECT_TRUE(editor.states.active("no such layer").empty());
    EXPECT_EQ(editor.states.layerNames(), (std::vector<std::string>{"mode", "selection"}));
}

TEST(ActionStates, SetAddAndClearKeepTheOrderGivenAndUpdateAtOnce) {
    Editor editor;
    editor.addModesAndSelection();
    ASSERT_TRUE(editor.states.setActive("mode", {"review", "edit", "review"}));
    EXPECT_EQ(editor.states.active("mode"), (std::vector<std::string>{"review", "edit"}));
    ASSERT_TRUE(editor.states.addActive("selection", "sel"));
    EXPECT_TRUE(editor.at("cut").isOn());
    editor.resetCounts();
    ASSERT_TRUE(editor.states.addActive("selection", "sel"));  // already active: no update
    EXPECT_EQ(editor.at("cut").switchCount(), 0);
    ASSERT_TRUE(editor.states.clearActive("selection"));
    EXPECT_FALSE(editor.at("cut").isOn());
    EXPECT_EQ(editor.at("cut").switchCount(), 1);
    EXPECT_TRUE(editor.states.active("selection").empty());
}

// Layers in the order added, groups in list order, each in name order, an element at its first meeting.
TEST(ActionStates, SwitchesInTheDocumentedOrder) {
    Editor editor;
    editor.addModesAndSelection();
    ASSERT_TRUE(editor.states.setActive("mode", {"edit"}));
    std::vector<std::string> order;
    for (auto& entry : editor.elements) {
        entry.second->hook = [&order](Switch& element) { order.push_back(element.name()); };
    }
    editor.states.update();
    // The names in the order of first meeting, layer by layer.
    std::vector<std::string> want;
    for (const auto* group : std::as_const(*editor.states.groupManager("mode")).getGroups()) {
        for (const auto& member : *group) {
            if (std::find(want.begin(), want.end(), member.getName()) == want.end()) {
                want.push_back(member.getName());
            }
        }
    }
    for (const auto* group : std::as_const(*editor.states.groupManager("selection")).getGroups()) {
        for (const auto& member : *group) {
            if (std::find(want.begin(), want.end(), member.getName()) == want.end()) {
                want.push_back(member.getName());
            }
        }
    }
    EXPECT_EQ(order, want);
    EXPECT_EQ(order.size(), 8u);  // every element but about, once
}

TEST(ActionStates, LogsOneLinePerUpdate) {
    Editor editor;
    std::ostringstream log;
    editor.collection.setLog(&log);
    editor.collection.setVerbose(true);
    editor.addModesAndSelection();
    log.str("");
    ASSERT_TRUE(editor.states.setActive("mode", {"edit", "review"}));
    editor.states.update();
    EXPECT_EQ(log.str(), "MC: ID(" + std::to_string(editor.collection.getId()) +
                             ") Updating states: mode(edit, review) selection()\n"
                             "MC: ID(" +
                             std::to_string(editor.collection.getId()) +
                             ") Updating states: mode(edit, review) selection()\n");
}

TEST(ActionStates, AnUpdateSurvivesAStateMethodThatRebuildsTheLayers) {
    Editor editor;
    editor.addModesAndSelection();
    bool rebuilt = false;
    // cut is switched first: every later switch was decided before the rebuild.
    editor.at("cut").hook = [&editor, &rebuilt](Switch&) {
        if (!rebuilt) {
            rebuilt = true;
            editor.states.groupManager("mode")->reset();
            editor.states.groupManager("selection")->reset();
            std::istringstream again(kSelection);
            editor.states.replaceActionFile("selection", again, "sel.txt");
        }
    };
    ASSERT_TRUE(editor.states.setActive("mode", {"edit"}));
    EXPECT_TRUE(rebuilt);
    EXPECT_EQ(editor.at("paste").switchCount(), 1);
    EXPECT_TRUE(editor.at("paste").isOn());
}

TEST(ActionStates, ReplaceKeepsTheOldRelationsWhenTheNewFileDoesNotReadWhole) {
    Editor editor;
    editor.addModesAndSelection();
    std::vector<Diagnostic> heard;
    const DiagnosticSink sink([&heard](const Diagnostic& diagnostic) { heard.push_back(diagnostic); });

    std::istringstream empty("");
    EXPECT_FALSE(editor.states.replaceActionFile("selection", empty, "sel.txt", sink));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, DiagnosticKind::UnreadableFile);
    EXPECT_EQ(editor.states.explain("cut").layers.size(), 2u);

    // A stream that fails after its first line.
    class Failing : public std::streambuf {
    public:
        int_type underflow() override {
            if (served) {
                throw std::ios_base::failure("gone");
            }
            served = true;
            setg(text, text, text + sizeof text - 1);
            return traits_type::to_int_type(text[0]);
        }

    private:
        bool served = false;
        char text[13] = "sel <+> cut\n";
    } failing;
    std::istream broken(&failing);
    heard.clear();
    EXPECT_FALSE(editor.states.replaceActionFile("selection", broken, "sel.txt", sink));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, DiagnosticKind::ReadError);
    EXPECT_EQ(editor.states.explain("copy").layers.size(), 2u);

    std::istringstream fresh("sel <+> paste\n");
    EXPECT_TRUE(editor.states.replaceActionFile("selection", fresh, "new.txt", sink));
    EXPECT_EQ(editor.states.explain("copy").layers.size(), 1u);
    EXPECT_EQ(editor.states.explain("paste").text(),
              "paste: off\n  mode: not allowed (modes.txt:2)\n  selection: not allowed (new.txt:1)");
}

TEST(ActionStates, StatementsAppliedOneByOneAreRecorded) {
    Editor editor;
    ASSERT_TRUE(editor.states.addLayer("mode"));
    const Member<Switch> edit = editor.collection.find("edit");
    const Member<Switch> cut = editor.collection.find("cut");
    EXPECT_TRUE(editor.states.applyStatement("mode", 0, edit, cut, "by hand", 7));
    EXPECT_FALSE(editor.states.applyStatement("no such layer", 0, edit, cut, "by hand", 8));
    ASSERT_TRUE(editor.states.setActive("mode", {"edit"}));
    EXPECT_EQ(editor.states.explain("cut").text(), "cut: on\n  mode: allowed by edit (by hand:7)");
}

TEST(ActionStates, AnotherStateMethodSwitchesAnotherProperty) {
    Editor editor;
    ActionStates<Switch> visibility(editor.collection, &Switch::show);
    ASSERT_TRUE(visibility.addLayer("mode"));
    std::istringstream input("review <+> copy\n");
    ASSERT_TRUE(visibility.applyActionFile("mode", input, "visible.txt"));
    ASSERT_TRUE(visibility.setActive("mode", {"edit"}));
    EXPECT_FALSE(editor.at("copy").isVisible());
    EXPECT_TRUE(editor.at("copy").isOn());
    EXPECT_EQ(editor.at("copy").switchCount(), 0);
}

}  // namespace
