// ActionStates<T>: what a person reads of why an action is off, and the states that would turn it on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "actionGroup/Menu.h"
#include "support/Elements.h"

namespace {

using quorvel::actionGroup::ActionStates;
using quorvel::actionGroup::Member;
using quorvel::actionGroup::MemberCollection;
using quorvel::actionGroup::Menu;
using States = ActionStates<Menu>;
using Strings = std::vector<std::string>;

/// Members, layers read from texts, and their active states: the world a hint is asked of.
class World {
public:
    // Puts one element per name into the collection before a test adds a layer, so relations read
    // later can find their members. A name left out here, such as paste, is no member when it is
    // asked for.
    explicit World(const Strings& names) {
        for (const std::string& name : names) {
            collection.add(elements.make(name));
        }
    }

    // Creates the layer and then reads the text into it as if it came from a file called after the
    // layer, so mode reads as mode.txt. The return type has to be void because the ASSERT macros
    // return from the function they stand in. A failure here therefore leaves this helper, not the
    // calling test.
    void layer(const std::string& name, const std::string& text) {
        ASSERT_TRUE(states.addLayer(name));
        std::istringstream input(text);
        ASSERT_TRUE(states.applyActionFile(name, input, name + ".txt"));
    }

    // The order of these three fields matters. The states are built from the collection, so the
    // collection must be constructed first, and destruction runs the other way round, with the
    // elements going last.
    quorvel::test::Elements<Menu> elements;
    MemberCollection<Menu> collection;
    States states{collection};
};

// Deliberately not in alphabetical order, since the explainAll test compares against a sorted
// copy. No relation in this file names quit, which makes it the member that belongs to no group.
const Strings kNames = {"cut", "copy", "edit", "review", "browse", "view", "sel", "quit"};

// One row of the table: the layers to build, the states to set, the action to ask about and the
// answer wanted.
struct Case {
    const char* name;
    // A vector and not a map, because hints are expected in the order in which the layers were
    // added.
    std::vector<std::pair<std::string, std::string>> layers;  // name and file text, in layer order
    // Active state names by layer. A layer without an entry never gets a setActive call, as with
    // selection in most rows that have it, and there cut counts as off.
    std::map<std::string, Strings> active;
    std::map<std::string, std::map<std::string, std::string>> declared;  // by the program
    std::string asked;
    Strings hints;
    // A layer that holds the action but offers no declared state for it needs an entry with an
    // empty list; an entry left out means that the layer must not be reported.
    std::map<std::string, Strings> enabledBy;  // by layer, for the layers that hold `asked`
};

// The modes of the cases: three states with labels, cut in edit and review, copy everywhere.
const std::string kModes =
    "#: edit = Edit mode\n"
    "#: review = Review mode\n"
    "#: browse = Browse mode\n"
    "edit <+> cut\n"
    "review <+> review\n"
    "cut <*> review\n"
    "browse <+> copy\n"
    "copy <*> edit\n"
    "copy <*> review\n"
    "view <+> view\n";

// Takes copies of kModes during static initialisation, which runs in order of definition within a
// file, so kModes has to stay above. An example with view active: kModes relates cut to edit and
// to review but not to browse, so the made hint names Edit mode and Review mode. Once a statement
// in that layer brings its own hint for cut, that text replaces the made sentence, while enabledBy
// still lists edit and review.
const Case kCases[] = {
    {"a statement's hint, and no state declared: no enabledBy",
     {{"mode", "edit <+> cut  #: Switch to editing first\nview <+> view\n"}},
     {{"mode", {"view"}}},
     {},
     "cut",
     {"Switch to editing first"},
     {{"mode", {}}}},
    {"labels only: the hint is made of the labels of the states that would allow it",
     {{"mode", kModes}},
     {{"mode", {"view"}}},
     {},
     "cut",
     {"Available in Edit mode or Review mode"},
     {{"mode", {"edit", "review"}}}},
    {"three labels",
     {{"mode", kModes}},
     {{"mode", {"view"}}},
     {},
     "copy",
     {"Available in Browse mode, Edit mode or Review mode"},
     {{"mode", {"browse", "edit", "review"}}}},
    {"several blocking layers, in layer order",
     {{"mode", kModes}, {"selection", "sel <+> cut  #: Select some text first\n"}},
     {{"mode", {"view"}}},
     {},
     "cut",
     {"Available in Edit mode or Review mode", "Select some text first"},
     {{"mode", {"edit", "review"}}, {"selection", {}}}},
    {"a layer that allows it adds nothing",
     {{"mode", kModes}, {"selection", "sel <+> cut  #: Select some text first\n"}},
     {{"mode", {"edit"}}},
     {},
     "cut",
     {"Select some text first"},
     {{"mode", {}}, {"selection", {}}}},
    {"a layer's own hint stands before its labels",
     {{"mode", kModes + "cut <*> edit  #: Only while editing\n"}},
     {{"mode", {"view"}}},
     {},
     "cut",
     {"Only while editing"},
     {{"mode", {"edit", "review"}}}},
    {"repeated texts, within a layer and across layers, once each",
     {{"mode", "edit <+> cut  #: Not now\nreview <+> cut  #: Not now\nview <+> view\n"},
      {"selection", "sel <+> cut  #:Not now \n"}},
     {{"mode", {"view"}}},
     {},
     "cut",
     {"Not now"},
     {{"mode", {}}, {"selection", {}}}},
    {"hints in line order",
     {{"mode", "edit <+> cut  #: Second\ncut <*> edit  #: First\nview <+> view\n"}},
     {{"mode", {"view"}}},
     {},
     "cut",
     {"Second", "First"},
     {{"mode", {}}}},
    {"an action named on both sides",
     {{"mode", "cut <+> cut  #: Never on its own\nview <+> view\n"}},
     {{"mode", {"view"}}},
     {},
     "cut",
     {"Never on its own"},
     {{"mode", {}}}},
    {"an action that is on has no hint",
     {{"mode", kModes}, {"selection", "sel <+> cut  #: Select some text first\n"}},
     {{"mode", {"edit"}}, {"selection", {"sel"}}},
     {},
     "cut",
     {},
     {{"mode", {}}, {"selection", {}}}},
    {"an action in no group has no hint", {{"mode", kModes}}, {{"mode", {"view"}}}, {}, "quit", {}, {}},
    {"no member, no hint", {{"mode", kModes}}, {{"mode", {"view"}}}, {}, "paste", {}, {}},
    {"the hint of a statement that names another action is not this one's",
     {{"mode", "edit <+> cut\nedit <+> copy  #: Copy needs editing\nview <+> view\n"}},
     {{"mode", {"view"}}},
     {},
     "cut",
     {},
     {{"mode", {}}}},
    {"a plain comment is no hint, a CRLF line's carriage return is no part of one",
     {{"mode", "edit <+> cut  # a note for developers\r\nreview <+> cut  #:  Not here \r\nview <+> view\r\n"}},
     {{"mode", {"view"}}},
     {},
     "cut",
     {"Not here"},
     {{"mode", {}}}},
    {"a state declared without a label counts for enabledBy, not for the hint",
     {{"mode", "#: edit =\nedit <+> cut\nview <+> view\n"}},
     {{"mode", {"view"}}},
     {},
     "cut",
     {},
     {{"mode", {"edit"}}}},
    {"a declared name that no group shares with it, or no member, does not turn it on",
     {{"mode", "#: browse = Browse mode\n#: paste = Paste mode\nedit <+> cut\nbrowse <+> copy\nview <+> view\n"}},
     {{"mode", {"view"}}},
     {},
     "cut",
     {},
     {{"mode", {}}}},
    {"the program's states, and its label over the file's",
     {{"mode", kModes}},
     {{"mode", {"view"}}},
     {{"mode", {{"edit", "Editing"}, {"review", ""}}}},
     "cut",
     {"Available in Editing or Review mode"},
     {{"mode", {"edit", "review"}}}},
    {"the program's states where the file declares none",
     {{"mode", "edit <+> cut\nview <+> view\n"}},
     {{"mode", {"view"}}},
     {{"mode", {{"edit", "Editing"}, {"view", "Viewing"}}}},
     "cut",
     {"Available in Editing"},
     {{"mode", {"edit"}}}},
};

// Runs each row through the same steps: read the layers, declare the program's states, set the
// active ones, then ask for the explanation.
TEST(Hints, TableOfFilesAndStates) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new World for each row, so no layer, label or active state carries over from the row
        // before.
        World world(kNames);
        for (const auto& [layer, text] : c.layers) {
            world.layer(layer, text);
        }
        // Comes after the files are read, so a row can show the program's label winning: edit is
        // Edit mode in kModes, yet the hint says Editing once the program has declared that.
        for (const auto& [layer, labels] : c.declared) {
            ASSERT_TRUE(world.states.declareStates(layer, labels));
        }
        for (const auto& [layer, names] : c.active) {
            ASSERT_TRUE(world.states.setActive(layer, names));
        }
        const States::Explanation explained = world.states.explain(c.asked);
        EXPECT_EQ(explained.hints, c.hints);
        // Without a translation, hintsOf has to give the same texts as the hints already stored in
        // the explanation.
        EXPECT_EQ(States::hintsOf(explained), c.hints);
        std::map<std::string, Strings> enabledBy;
        for (const States::LayerReason& reason : explained.layers) {
            // The entry is made even when the list is empty, so the comparison below also checks
            // which layers were reported, not just the states they offer.
            enabledBy[reason.layer] = reason.enabledBy;
        }
        EXPECT_EQ(enabledBy, c.enabledBy);
    }
}

// A state without a label must not show up under its member name. Here review is declared with
// nothing after the equals sign: it still counts as a state that turns cut on, but the sentence
// mentions Edit mode alone.
TEST(Hints, MemberNamesNeverReachTheMadeHint) {
    World world(kNames);
    world.layer("mode", "#: edit = Edit mode\n#: review =\nedit <+> cut\nreview <+> review\ncut <*> review\n");
    ASSERT_TRUE(world.states.setActive("mode", {"view"}));
    const States::Explanation explained = world.states.explain("cut");
    // With at(), an explanation without layers throws and fails the test instead of reading past
    // the end.
    EXPECT_EQ(explained.layers.at(0).enabledBy, (Strings{"edit", "review"}));
    EXPECT_EQ(explained.layers.at(0).enabledByLabels, (Strings{"Edit mode"}));
    EXPECT_EQ(explained.hints, (Strings{"Available in Edit mode"}));
}

// The sentence is put together from patterns that are translated one by one. For copy, three
// labels are joined by the comma pattern and the or pattern, and the result goes into the
// Available pattern; the hint written in the selection layer is looked up as a whole.
TEST(Hints, TranslatedTextsLabelsAndTheWordsBetween) {
    World world(kNames);
    world.layer("mode", kModes);
    world.layer("selection", "sel <+> copy  #: Select some text first\n");
    ASSERT_TRUE(world.states.setActive("mode", {"view"}));
    // Browse mode is left out on purpose, to show that a label without a translation appears
    // unchanged inside the German sentence.
    const std::map<std::string, std::string> german = {
        {"Available in %1", "Verfügbar in %1"},
        {"%1, %2", "%1, %2"},
        {"%1 or %2", "%1 oder %2"},
        {"Edit mode", "Bearbeiten"},
        {"Review mode", "Prüfen"},
        {"Select some text first", "Erst Text wählen"},
    };
    // Returns the text itself when the table lacks it. The table is captured by reference and must
    // outlive this function object.
    const States::Translate translate = [&german](const std::string& id) {
        const auto found = german.find(id);
        return found != german.end() ? found->second : id;
    };
    EXPECT_EQ(States::hintsOf(world.states.explain("copy"), translate),
              (Strings{"Verfügbar in Browse mode, Bearbeiten oder Prüfen", "Erst Text wählen"}));
    // The stored hints stay in the original wording; translation happens only in hintsOf.
    EXPECT_EQ(world.states.explain("copy").hints,
              (Strings{"Available in Browse mode, Edit mode or Review mode", "Select some text first"}));
}

// Replacing a layer's file must drop what the old text brought along. The old statement hint for
// cut gives way to a sentence made from the new label, and no second setActive call is needed for
// that.
TEST(Hints, ReplacedRelationsReplaceHintsAndLabels) {
    World world(kNames);
    world.layer("mode", "#: edit = Edit mode\nedit <+> cut  #: Old hint\nview <+> view\n");
    ASSERT_TRUE(world.states.setActive("mode", {"view"}));
    EXPECT_EQ(world.states.explain("cut").hints, (Strings{"Old hint"}));
    std::istringstream fresh("#: review = Review mode\nreview <+> cut\nview <+> view\n");
    ASSERT_TRUE(world.states.replaceActionFile("mode", fresh, "mode.txt"));
    EXPECT_EQ(world.states.explain("cut").hints, (Strings{"Available in Review mode"}));
    // Compares the whole map, so a leftover label for edit would fail here even though the hint
    // above no longer shows it.
    EXPECT_EQ(world.states.stateLabels("mode"), (std::map<std::string, std::string>{{"review", "Review mode"}}));
}

TEST(Hints, ARemovedMemberTakesItsHintsAlong) {
    World world(kNames);
    const std::string text = "edit <+> cut  #: Switch to editing\nview <+> view\n";
    world.layer("mode", text);
    ASSERT_TRUE(world.states.setActive("mode", {"view"}));
    // Keeps hold of the member, so that the very same one can be added again after its removal.
    const Member<Menu> cut = world.collection.find("cut");
    world.collection.remove(cut);
    EXPECT_TRUE(world.states.explain("cut").hints.empty());
    world.collection.add(cut);
    // Adding the member back does not bring its relations back; it stays ungrouped until
    // statements name it again.
    EXPECT_FALSE(world.states.explain("cut").grouped);
    // A new stream is needed because the one inside layer() has been read and is gone. The text
    // goes into the existing layer a second time, with its view statement repeated, and that must
    // be accepted.
    std::istringstream again(text);
    ASSERT_TRUE(world.states.applyActionFile("mode", again, "mode.txt"));
    ASSERT_TRUE(world.states.setActive("mode", {"view"}));
    EXPECT_EQ(world.states.explain("cut").hints, (Strings{"Switch to editing"}));
}

// Checks that explainAll gives one entry per member, sorted by name, each with the text and hints
// that explain gives for that name. Members in no group, such as quit, are listed too.
TEST(Hints, ExplainAllListsEveryMemberAsExplainDoes) {
    World world(kNames);
    world.layer("mode", kModes);
    world.layer("selection", "sel <+> cut  #: Select some text first\n");
    ASSERT_TRUE(world.states.setActive("mode", {"review"}));
    const std::vector<States::Explanation> all = world.states.explainAll();
    Strings names;
    for (const States::Explanation& each : all) {
        names.push_back(each.name);
        const States::Explanation one = world.states.explain(each.name);
        EXPECT_EQ(each.text(), one.text());
        EXPECT_EQ(each.hints, one.hints);
    }
    Strings sorted = kNames;
    std::sort(sorted.begin(), sorted.end());
    // Comparing whole lists catches a missing member, a repeated one and a wrong order at once.
    EXPECT_EQ(names, sorted);
}

// A program that runs a reader of its own gives each statement's comment to applyStatement and
// declares the states of the comment lines: it then has the hints that applyActionFile gives.
TEST(Hints, AReaderOfOnesOwnGivesTheHintsOfTheFile) {
    // The added lines mix tabs, extra spaces and carriage returns around a hint and a declaration,
    // so both ways of reading must trim alike. The last declaration follows the last statement,
    // which checks that comments at the end of the text are still delivered.
    const std::string text = kModes + "view <+> cut  #:  Switch to editing\t\r\n#:\tview = View mode \r\n";
    World read(kNames);
    read.layer("mode", text);
    World byHand(kNames);
    ASSERT_TRUE(byHand.states.addLayer("mode"));
    std::istringstream input(text);
    quorvel::actionGroup::ParseClusters reader(input, "mode.txt");
    std::map<std::string, std::string> labels;
    // Collects declarations while the loop below pulls statements from the reader. An empty state
    // name means that the comment declares nothing, and a later declaration of the same state
    // overwrites an earlier one.
    reader.setCommentHandler([&labels](int, const std::string& comment) {
        auto [state, label] = States::declaredState(comment);
        if (!state.empty()) {
            labels[state] = label;
        }
    });
    for (auto statement = reader.begin(); statement != reader.end(); ++statement) {
        // Passes the same file name and the line number of each statement, as reading the file
        // would, so that the explanations can be compared as full texts further down.
        ASSERT_TRUE(byHand.states.applyStatement("mode", statement->operatorCode,
                                                 byHand.collection.find(statement->left),
                                                 byHand.collection.find(statement->right), "mode.txt",
                                                 statement.getLineNumber(), statement->comment));
    }
    // Has to wait until the loop is done, because view is declared only on the last line and the
    // map is incomplete before that.
    ASSERT_TRUE(byHand.states.declareStates("mode", labels));
    EXPECT_EQ(byHand.states.stateLabels("mode"), read.states.stateLabels("mode"));
    // Two different situations: browse shares a statement with copy, while quit appears in no
    // statement at all.
    for (const Strings& active : {Strings{"browse"}, Strings{"quit"}}) {
        ASSERT_TRUE(read.states.setActive("mode", active));
        ASSERT_TRUE(byHand.states.setActive("mode", active));
        for (const std::string& name : kNames) {
            SCOPED_TRACE(active.front() + " " + name);
            const States::Explanation want = read.states.explain(name);
            const States::Explanation got = byHand.states.explain(name);
            EXPECT_EQ(got.text(), want.text());
            EXPECT_EQ(got.hints, want.hints);
            // Must be an ASSERT, since the loop below uses one index for both lists.
            ASSERT_EQ(got.layers.size(), want.layers.size());
            for (std::size_t i = 0; i < got.layers.size(); ++i) {
                EXPECT_EQ(got.layers[i].enabledBy, want.layers[i].enabledBy);
            }
        }
    }
    // One fixed expectation, so that the two worlds cannot pass merely by being wrong in the same
    // way. The hint must arrive without its leading spaces, its tab and its carriage return.
    ASSERT_TRUE(read.states.setActive("mode", {"browse"}));
    EXPECT_EQ(read.states.explain("cut").hints, (Strings{"Switch to editing"}));
}

TEST(Hints, OnlyACommentBeginningWithTheMarkIsAHint) {
    struct Text {
        const char* comment;
        std::string hint;
        std::pair<std::string, std::string> declared;
    };
    // Each comment is put to both functions, since the same text can serve as a hint or as a
    // declaration. The name ends at the first equals sign, so a = b = c gives state a with label b
    // = c. With nothing before the sign there is no state, though the text still reads as a hint.
    const Text kTexts[] = {
        {"#: Select some text first \t\r", "Select some text first", {}},
        {"# Select some text first", "", {}},
        {"#:", "", {}},
        {"#:\tedit =  Edit mode\r", "edit =  Edit mode", {"edit", "Edit mode"}},
        {"#: edit =", "edit =", {"edit", ""}},
        {"#: = Edit mode", "= Edit mode", {}},
        {"#: a = b = c", "a = b = c", {"a", "b = c"}},
        {"", "", {}},
    };
    for (const Text& t : kTexts) {
        SCOPED_TRACE(t.comment);
        EXPECT_EQ(States::hintText(t.comment), t.hint);
        EXPECT_EQ(States::declaredState(t.comment), t.declared);
    }
}

// Declaring states does not create the layer: the call returns false and leaves no labels behind.
// Asking for the labels of an unknown layer gives an empty map.
TEST(Hints, DeclaringStatesOfNoLayerIsRefused) {
    World world(kNames);
    EXPECT_FALSE(world.states.declareStates("mode", {{"edit", "Edit mode"}}));
    EXPECT_TRUE(world.states.stateLabels("mode").empty());
}

}  // namespace
