// ActionStates<T>: the rule over layers, its explanation, the setters, reloads and re-entrant switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ios>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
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
    /// Sets the state as the program would, not counted as a switch.
    void force(bool state) { on = state; }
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
    /// `read`, when given, lets the layers give an element they leave its earlier state back.
    explicit Editor(ActionStates<Switch>::ReadMethod read = nullptr) : states(collection, nullptr, read) {
        Member<Switch>::setNameMethod(&Switch::name);
        Member<Switch>::setStateMethod(&Switch::set);
        for (const char* name : {"about", "copy", "cut", "edit", "find", "paste", "read", "review", "sel"}) {
            add(name);
        }
    }

    void add(const std::string& name) {
        elements[name] = std::make_unique<Switch>(name);
        collection.add(Member<Switch>(elements.at(name).get()));
    }

    void addLayer(const std::string& layer, const std::string& text, const std::string& source) {
        ASSERT_TRUE(states.addLayer(layer));
        std::istringstream input(text);
        ASSERT_TRUE(states.applyActionFile(layer, input, source));
        files[layer] = {text, source};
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

    // "name:on" for each element in name order, without the counts.
    std::string statesNow() const {
        std::string text;
        for (const auto& [name, element] : elements) {
            text += name + ":" + (element->isOn() ? "on" : "off") + " ";
        }
        return text;
    }

    std::map<std::string, std::unique_ptr<Switch>> elements;
    std::map<std::string, std::pair<std::string, std::string>> files;  // layer: text, source
    MemberCollection<Switch> collection;
    ActionStates<Switch> states;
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

// A program's calls as lines of words, run on an editor with modes and a selection:
//   set LAYER a,b | add LAYER a | clear LAYER | sets LAYER=a,b/LAYER=c | drop LAYER | update
//   remove NAME (from the collection) | destroy NAME (the element freed) | readd NAME (a new element)
//   reread LAYER [TEXT with | for line feeds] (replaceActionFile, the file first read when no TEXT)
//   apply LAYER [TEXT] (applyActionFile over the layer's groups, named as the file first read)
//   on NAME | off NAME (the program sets the state itself) | applied yes|no | active LAYER a,b
//   hook NAME STEP;STEP... (run once, from NAME's state method at its next switch)
//   throw (from a hook: the state method throws) | try STEP (from a hook: its exception caught)
// A step's answer must be true; "throws STEP" expects the call to throw.
class Program {
public:
    explicit Program(Editor& program) : editor(program) {}

    void run(const std::string& step) {
        SCOPED_TRACE(step);
        std::istringstream words(step);
        std::string verb;
        std::string first;
        words >> verb >> first;
        std::string rest;
        std::getline(words >> std::ws, rest);
        if (verb == "throws") {
            EXPECT_THROW(run(step.substr(step.find(' ') + 1)), std::runtime_error);
        } else if (verb == "try") {
            try {
                run(step.substr(step.find(' ') + 1));
            } catch (const std::runtime_error&) {
            }
        } else if (verb == "throw") {
            throw std::runtime_error("refused");
        } else if (verb == "set") {
            EXPECT_TRUE(editor.states.setActive(first, split(rest, ',')));
        } else if (verb == "add") {
            EXPECT_TRUE(editor.states.addActive(first, rest));
        } else if (verb == "clear") {
            EXPECT_TRUE(editor.states.clearActive(first));
        } else if (verb == "sets") {
            std::map<std::string, std::vector<std::string>> byLayer;
            for (const std::string& part : split(first, '/')) {
                byLayer[part.substr(0, part.find('='))] = split(part.substr(part.find('=') + 1), ',');
            }
            EXPECT_TRUE(editor.states.setActive(byLayer));
        } else if (verb == "drop") {
            EXPECT_TRUE(editor.states.removeLayer(first));
        } else if (verb == "update") {
            editor.states.update();
        } else if (verb == "remove") {
            editor.collection.remove(editor.collection.find(first));
        } else if (verb == "destroy") {
            editor.elements.erase(first);
        } else if (verb == "readd") {
            editor.add(first);
        } else if (verb == "reread" || verb == "apply") {
            std::string text = rest.empty() ? editor.files.at(first).first : rest;
            std::replace(text.begin(), text.end(), '|', '\n');
            std::istringstream input(text);
            const std::string& source = editor.files.at(first).second;
            EXPECT_TRUE(verb == "reread" ? editor.states.replaceActionFile(first, input, source)
                                         : editor.states.applyActionFile(first, input, source));
        } else if (verb == "on" || verb == "off") {
            editor.at(first).force(verb == "on");
        } else if (verb == "applied") {
            EXPECT_EQ(editor.states.isApplied(), first == "yes");
        } else if (verb == "active") {
            EXPECT_EQ(editor.states.active(first), split(rest, ','));
        } else if (verb == "hook") {
            hook(first, split(rest, ';'));
        } else {
            FAIL() << "no such step";
        }
    }

private:
    static std::vector<std::string> split(const std::string& text, char separator) {
        std::vector<std::string> parts;
        std::istringstream in(text);
        for (std::string part; std::getline(in, part, separator);) {
            parts.push_back(part);
        }
        return parts;
    }

    void hook(const std::string& name, std::vector<std::string> steps) {
        pending[name] = std::move(steps);
        editor.at(name).hook = [this](Switch& element) {
            const auto found = pending.find(element.name());
            if (found == pending.end()) {
                return;
            }
            const std::vector<std::string> due = std::move(found->second);  // once
            pending.erase(found);
            for (const std::string& step : due) {
                run(step);
            }
        };
    }

    std::map<std::string, std::vector<std::string>> pending;
    Editor& editor;
};

/// A sequence of calls and what the elements and explain show after it.
struct Sequence {
    const char* name;
    std::vector<std::string> steps;
    std::string want;                                       // Editor::statesNow()
    std::vector<std::pair<std::string, std::string>> told;  // explain(name).text()
};

// Explain and the switches agree: a grouped member shows the state explain gives it, and the next
// update switches each grouped member once and nothing else, restored or removed.
void expectAgreement(Editor& editor) {
    for (const auto& [name, element] : editor.elements) {
        SCOPED_TRACE(name);
        const auto explanation = editor.states.explain(name);
        if (explanation.grouped) {
            EXPECT_EQ(explanation.on, element->isOn());
        }
    }
    editor.states.update();  // gives back what a step left ungrouped
    editor.resetCounts();
    editor.states.update();
    for (const auto& [name, element] : editor.elements) {
        SCOPED_TRACE(name);
        const auto explanation = editor.states.explain(name);
        EXPECT_EQ(explanation.member, editor.collection.contains(name));
        EXPECT_EQ(element->switchCount(), explanation.grouped ? 1 : 0);
        if (explanation.grouped) {
            EXPECT_EQ(explanation.on, element->isOn());
        }
    }
}

void runSequences(const Sequence* first, const Sequence* last, ActionStates<Switch>::ReadMethod read = nullptr) {
    for (const Sequence* c = first; c != last; ++c) {
        SCOPED_TRACE(c->name);
        Editor editor(read);
        editor.addModesAndSelection();
        Program program(editor);
        for (const std::string& step : c->steps) {
            program.run(step);
        }
        EXPECT_EQ(editor.statesNow(), c->want);
        for (const auto& [name, text] : c->told) {
            EXPECT_EQ(editor.states.explain(name).text(), text);
        }
        expectAgreement(editor);
    }
}

// The modes' groups: {cut, edit, paste}, {copy, edit, find, review}, {find, read}; the selection's
// {copy, cut, sel}.
const char* const kUnderRead = "about:on copy:off cut:off edit:off find:on paste:off read:on review:off sel:off ";
const char* const kUnderEdit = "about:on copy:off cut:off edit:on find:on paste:on read:off review:on sel:off ";
const char* const kUnderEditAndSel = "about:on copy:on cut:on edit:on find:on paste:on read:off review:on sel:on ";

TEST(ActionStates, AMemberRemovedFromTheCollectionLeavesEveryLayer) {
    const Sequence cases[] = {
        {"removed and destroyed, then an update",
         {"set mode edit", "remove paste", "destroy paste", "set mode read"},
         "about:on copy:off cut:off edit:off find:on read:on review:off sel:off ",
         {{"paste", "paste: no such member"},
          {"cut",
           "cut: off\n  mode: not allowed (modes.txt:1)\n"
           "  selection: not allowed (sel.txt:1)"}}},
        {"a removed active member allows nothing and stays named",
         {"set mode edit", "set selection sel", "remove edit", "destroy edit", "update", "active mode edit"},
         "about:on copy:off cut:off find:off paste:off read:off review:off sel:on ",
         {{"paste", "paste: off\n  mode: not allowed (modes.txt:2)"}, {"edit", "edit: no such member"}}},
        {"added again under its name: in no group until its layers are read again",
         {"set mode edit", "set selection sel", "remove cut", "destroy cut", "readd cut", "off cut", "update"},
         "about:on copy:on cut:off edit:on find:on paste:on read:off review:on sel:on ",
         {{"cut", "cut: in no group"}}},
        {"added again, then read again: related again",
         {"set mode edit", "set selection sel", "remove cut", "destroy cut", "readd cut", "off cut", "update",
          "reread mode", "reread selection", "update"},
         kUnderEditAndSel,
         {{"cut", "cut: on\n  mode: allowed by edit (modes.txt:1)\n  selection: allowed by sel (sel.txt:1)"}}},
        {"added again, then its line applied again: the statements from before are gone",
         {"set mode edit", "remove cut", "destroy cut", "readd cut", "apply mode edit <+> cut", "update"},
         "about:on copy:off cut:on edit:on find:on paste:on read:off review:on sel:off ",
         {{"cut", "cut: on\n  mode: allowed by edit (modes.txt:1)"}}},
        {"removed but alive: keeps the state it has and is switched no more",
         {"set mode read", "remove cut", "set mode edit", "set selection sel"},
         "about:on copy:on cut:off edit:on find:on paste:on read:off review:on sel:on ",
         {{"cut", "cut: no such member"}}},
    };
    runSequences(std::begin(cases), std::end(cases));
}

TEST(ActionStates, TheLastOfNestedUpdatesWins) {
    const Sequence cases[] = {
        {"a state method sets the mode again",
         {"hook cut set mode read", "set mode edit", "active mode read"},
         kUnderRead,
         {}},
        {"a state method adds an active member",
         {"hook paste add mode read", "set mode edit", "active mode edit,read"},
         "about:on copy:off cut:off edit:on find:on paste:on read:on review:on sel:off ",
         {}},
        {"a state method clears the mode",
         {"hook cut clear mode", "set mode edit"},
         "about:on copy:off cut:off edit:off find:off paste:off read:off review:off sel:off ",
         {}},
        {"a state method sets both layers in one update",
         {"hook cut sets mode=edit/selection=sel", "set mode read"},
         kUnderEditAndSel,
         {}},
        {"a state method removes a layer",
         {"hook cut drop selection", "set mode edit"},
         "about:on copy:on cut:on edit:on find:on paste:on read:off review:on sel:on ",
         {{"cut", "cut: on\n  mode: allowed by edit (modes.txt:1)"}}},
        {"two levels deep", {"hook cut set mode review", "hook copy set mode read", "set mode edit"}, kUnderRead, {}},
        {"a nested update that fails, its exception caught",
         {"hook paste try set mode read", "hook find throw", "set mode edit", "applied yes", "active mode read"},
         kUnderRead,
         {}},
    };
    runSequences(std::begin(cases), std::end(cases));
}

// A state method may remove members and destroy their elements (it must not destroy the layers or
// the collection): the running update decides afresh and never touches what is gone.
TEST(ActionStates, AStateMethodMayRemoveMembersDuringAnUpdate) {
    const Sequence cases[] = {
        {"one switched later in the same update",
         {"hook cut remove paste;destroy paste", "set mode edit"},
         "about:on copy:off cut:off edit:on find:on read:off review:on sel:off ",
         {}},
        {"the active member",
         {"hook cut remove edit;destroy edit", "set mode edit", "applied yes"},
         "about:on copy:off cut:off find:off paste:off read:off review:off sel:off ",
         {}},
        {"every member of a group, then a setter",
         {"hook copy remove read;destroy read;remove find;destroy find;set mode review", "set mode read"},
         "about:on copy:off cut:off edit:on paste:off review:on sel:off ",
         {}},
    };
    runSequences(std::begin(cases), std::end(cases));
}

TEST(ActionStates, AFailedUpdateLeavesTheLayersNotAppliedSoTheNextCallApplies) {
    const Sequence cases[] = {
        {"retried with addActive of an active member",
         {"hook cut throw", "throws set mode edit", "applied no", "add mode edit", "applied yes"},
         kUnderEdit,
         {}},
        {"retried with the same setActive",
         {"hook cut throw", "throws set mode edit", "applied no", "set mode edit", "applied yes"},
         kUnderEdit,
         {}},
        {"retried with update", {"hook cut throw", "throws set mode edit", "update", "applied yes"}, kUnderEdit, {}},
        {"a failed nested update, the outer call retried",
         {"hook cut set mode read", "hook find throw", "throws set mode edit", "applied no", "add mode read"},
         kUnderRead,
         {}},
    };
    runSequences(std::begin(cases), std::end(cases));
}

TEST(ActionStates, AMemberTheLayersLeaveGetsBackItsEarlierState) {
    const char* const withoutPaste = "edit <+> cut|review <+> copy|edit <*> copy|read <+> find|find <*> review";
    const Sequence reading[] = {
        {"dropped from the files by a reload",
         {"set mode read", std::string("reread mode ") + withoutPaste, "update"},
         "about:on copy:off cut:off edit:off find:on paste:on read:on review:off sel:off ",
         {{"paste", "paste: in no group"}}},
        {"the state the program gave it before the layers",
         {"off paste", "set mode edit", std::string("reread mode ") + withoutPaste, "update"},
         "about:on copy:off cut:off edit:on find:on paste:off read:off review:on sel:off ",
         {}},
        {"first switched by the update after one that failed before it",
         {"off paste", "hook cut throw", "throws set mode edit", "update", "update",
          std::string("reread mode ") + withoutPaste, "update"},
         "about:on copy:off cut:off edit:on find:on paste:off read:off review:on sel:off ",
         {}},
        {"grouped again: its state read afresh",
         {"set mode read", std::string("reread mode ") + withoutPaste, "update", "off paste", "reread mode",
          "set mode edit", std::string("reread mode ") + withoutPaste, "update"},
         "about:on copy:off cut:off edit:on find:on paste:off read:off review:on sel:off ",
         {}},
        {"removed from the collection once the layers left it: keeps the state they gave it",
         {"set mode read", std::string("reread mode ") + withoutPaste, "remove paste", "update"},
         "about:on copy:off cut:off edit:off find:on paste:off read:on review:off sel:off ",
         {{"paste", "paste: no such member"}}},
        {"a removed layer's members follow the others or come back",
         {"set mode edit", "drop selection"},
         "about:on copy:on cut:on edit:on find:on paste:on read:off review:on sel:on ",
         {{"sel", "sel: in no group"}}},
        {"a member never grouped keeps its state",
         {"off about", "set mode edit", "set selection sel"},
         "about:off copy:on cut:on edit:on find:on paste:on read:off review:on sel:on ",
         {}},
    };
    runSequences(std::begin(reading), std::end(reading), &Switch::isOn);
    const Sequence keeping[] = {
        {"without a read method, the state last given",
         {"set mode read", std::string("reread mode ") + withoutPaste, "update"},
         "about:on copy:off cut:off edit:off find:on paste:off read:on review:off sel:off ",
         {}},
    };
    runSequences(std::begin(keeping), std::end(keeping));
}

TEST(ActionStates, ReplaceRelationsAnswersWhatItDid) {
    using quorvel::actionGroup::Replace;
    struct Case {
        const char* name;
        const char* layer;
        std::string input;
        bool hearsSkipped;  // the sink asks for the skipped kinds
        Replace want;
        std::string pasteAfter;  // explain("paste").text() afterwards
    };
    const std::string replaced = "paste: off\n  mode: not allowed (modes.txt:2)\n  selection: not allowed (new.txt:1)";
    const std::string kept = "paste: off\n  mode: not allowed (modes.txt:2)";
    const Case cases[] = {
        {"read whole and clean", "selection", "sel <+> paste\n", false, Replace::Replaced, replaced},
        {"a malformed line", "selection", "sel <+> paste\nsel <?> cut\n", false, Replace::ReplacedWithDiagnostics,
         replaced},
        {"an unknown member, the sink asking", "selection", "sel <+> paste\nsel <+> ghost\n", true,
         Replace::ReplacedWithDiagnostics, replaced},
        {"an unknown member, the sink not asking", "selection", "sel <+> paste\nsel <+> ghost\n", false,
         Replace::Replaced, replaced},
        {"an empty input", "selection", "", false, Replace::Kept, kept},
        {"no such layer", "ghost", "sel <+> paste\n", false, Replace::Kept, kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor editor;
        editor.addModesAndSelection();
        std::vector<Diagnostic> heard;
        const DiagnosticSink sink([&heard](const Diagnostic& diagnostic) { heard.push_back(diagnostic); },
                                  c.hearsSkipped);
        std::istringstream input(c.input);
        EXPECT_EQ(editor.states.replaceRelations(c.layer, input, "new.txt", sink), c.want);
        EXPECT_EQ(editor.states.explain("paste").text(), c.pasteAfter);
        std::istringstream again(c.input);
        Editor twin;
        twin.addModesAndSelection();
        EXPECT_EQ(twin.states.replaceActionFile(c.layer, again, "new.txt", sink), c.want != Replace::Kept);
    }
}

TEST(ActionStates, ApplyStatementTakesTheFourRelationsAndRefusesOtherCodes) {
    using quorvel::actionGroup::Relation;
    struct Case {
        const char* name;
        int code;
        bool want;
        std::string cut;  // explain("cut").text() with edit active
    };
    const std::string related = "cut: on\n  mode: allowed by edit (by hand:7)";
    const Case cases[] = {
        {"join", static_cast<int>(Relation::Join), true, related},
        {"separate", static_cast<int>(Relation::Separate), true, "cut: off\n  mode: not allowed (by hand:7)"},
        {"include, into a group of its own", static_cast<int>(Relation::Include), true,
         "cut: off\n  mode: not allowed (by hand:7)"},
        {"exclude", static_cast<int>(Relation::Exclude), true, "cut: in no group"},
        {"below the codes", -1, false, "cut: in no group"},
        {"above the codes", 4, false, "cut: in no group"},
        {"far above", 7, false, "cut: in no group"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(typed ? "the enum form" : "the int form");
            if (typed && !c.want) {
                continue;
            }
            Editor editor;
            ASSERT_TRUE(editor.states.addLayer("mode"));
            const Member<Switch> edit = editor.collection.find("edit");
            const Member<Switch> cut = editor.collection.find("cut");
            const bool answer =
                typed ? editor.states.applyStatement("mode", static_cast<Relation>(c.code), cut, edit, "by hand", 7)
                      : editor.states.applyStatement("mode", c.code, cut, edit, "by hand", 7);
            EXPECT_EQ(answer, c.want);
            ASSERT_TRUE(editor.states.setActive("mode", {"edit"}));
            EXPECT_EQ(editor.states.explain("cut").text(), c.cut);
            EXPECT_EQ(editor.states.groupManager("mode")->getGroups().empty(), !c.want);
        }
    }
}

TEST(ActionStates, ExplainTellsAMemberInNoGroupFromANameThatIsNoMember) {
    struct Case {
        const char* name;
        bool member;
        bool grouped;
        std::string text;
    };
    const Case cases[] = {
        {"ghost", false, false, "ghost: no such member"},
        {"about", true, false, "about: in no group"},
        {"paste", true, true, "paste: on\n  mode: allowed by edit (modes.txt:2)"},
    };
    Editor editor;
    editor.addModesAndSelection();
    ASSERT_TRUE(editor.states.setActive("mode", {"edit"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto explanation = editor.states.explain(c.name);
        EXPECT_EQ(explanation.member, c.member);
        EXPECT_EQ(explanation.grouped, c.grouped);
        EXPECT_EQ(explanation.text(), c.text);
    }
}

// Several layers in one update, and a layer removed: the answers, the log lines and the switches.
TEST(ActionStates, SetActiveOverLayersAndRemoveLayer) {
    using ByLayer = std::map<std::string, std::vector<std::string>>;
    struct Case {
        const char* name;
        std::function<bool(ActionStates<Switch>&)> call;
        bool want;
        std::string log;  // after "MC: ID(n) Updating states:"; empty for no update
        std::string after;
    };
    const char* const readAndSel = "about:on copy:off cut:off edit:off find:on paste:off read:on review:off sel:on ";
    const Case cases[] = {
        {"two layers",
         [](auto& states) {
             return states.setActive(ByLayer{{"mode", {"edit"}}, {"selection", {"sel"}}});
         },
         true, " mode(edit) selection(sel)", kUnderEditAndSel},
        {"one layer, the other kept",
         [](auto& states) {
             return states.setActive(ByLayer{{"mode", {"edit", "edit"}}});
         },
         true, " mode(edit) selection(sel)", kUnderEditAndSel},
        {"a layer missing",
         [](auto& states) {
             return states.setActive(ByLayer{{"mode", {"edit"}}, {"ghost", {}}});
         },
         false, "", readAndSel},
        {"a name that is no member",
         [](auto& states) {
             return states.setActive(ByLayer{{"mode", {"edit"}}, {"selection", {"ghost"}}});
         },
         false, "", readAndSel},
        {"no layers named", [](auto& states) { return states.setActive(ByLayer{}); }, true,
         " mode(read) selection(sel)", readAndSel},
        {"remove a layer", [](auto& states) { return states.removeLayer("mode"); }, true, " selection(sel)",
         "about:on copy:on cut:on edit:off find:on paste:off read:on review:off sel:on "},
        {"remove no layer", [](auto& states) { return states.removeLayer("ghost"); }, false, "", readAndSel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor editor;
        std::ostringstream log;
        editor.collection.setLog(&log);
        editor.collection.setVerbose(true);
        editor.addModesAndSelection();
        ASSERT_TRUE(editor.states.setActive("mode", {"read"}));
        ASSERT_TRUE(editor.states.setActive("selection", {"sel"}));
        log.str("");
        EXPECT_EQ(c.call(editor.states), c.want);
        const std::string line = "MC: ID(" + std::to_string(editor.collection.getId()) + ") Updating states:";
        EXPECT_EQ(log.str(), c.log.empty() ? "" : line + c.log + "\n");
        EXPECT_EQ(editor.statesNow(), c.after);
    }
}

}  // namespace

namespace {

// An assignment replaces every member: the layers let go of the old elements, which may be freed.
TEST(ActionStates, AnAssignedCollectionLeavesTheLayersNoOldElement) {
    for (const bool withRead : {false, true}) {
        SCOPED_TRACE(withRead ? "with a read method" : "without one");
        Editor editor(withRead ? &Switch::isOn : nullptr);
        editor.addModesAndSelection();
        ASSERT_TRUE(editor.states.setActive("mode", {"edit"}));
        // Elements of the same names, but new ones: the old ones go once the assignment is made.
        std::map<std::string, std::unique_ptr<Switch>> fresh;
        MemberCollection<Switch> other;
        for (const auto& entry : editor.elements) {
            fresh[entry.first] = std::make_unique<Switch>(entry.first);
            other.add(Member<Switch>(fresh.at(entry.first).get()));
        }
        editor.collection = other;
        editor.elements.clear();
        EXPECT_EQ(editor.states.explain("cut").text(), "cut: in no group");
        std::istringstream modes(kModes);
        ASSERT_TRUE(editor.states.replaceActionFile("mode", modes, "modes.txt"));
        ASSERT_TRUE(editor.states.setActive("mode", {"review"}));  // switches the new elements alone
        EXPECT_TRUE(editor.states.isApplied());
        EXPECT_FALSE(fresh.at("cut")->isOn());
        EXPECT_TRUE(fresh.at("copy")->isOn());
        EXPECT_EQ(editor.states.explain("cut").text(), "cut: off\n  mode: not allowed (modes.txt:1)");
    }
}

}  // namespace
