// ActionStates<T>: several states at once, each a layer of relations with its active members.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "actionGroup/Diagnostic.h"
#include "actionGroup/ElementTable.h"
#include "actionGroup/Group.h"
#include "actionGroup/GroupManager.h"
#include "actionGroup/Member.h"
#include "actionGroup/MemberCollection.h"
#include "actionGroup/ParseClusters.h"
#include "actionGroup/StatementRecord.h"

namespace quorvel::actionGroup {

namespace detail {

// What a layer's part of an ActionStates plan was made of, and the planned groups that held its
// active members when they were last looked up.
template <typename T>
struct LayerPlan {
    std::uint64_t version = 0;       // the layer's version planned
    std::size_t elementsBefore = 0;  // the elements first met in the layers before it
    // The active members' groups as numbers, each once, found for `activeVersion` with
    // the collection at `mapGeneration`; 0 while none is kept.
    std::uint64_t activeVersion = 0;
    std::uint64_t mapGeneration = 0;
    std::vector<const Member<T>*> resolved;  // per active name, null for no member
    std::vector<std::size_t> allowing;
};

}  // namespace detail

/// The four relations, by the operator codes of an action file.
enum class Relation {
    Join = 0,      ///< "<+>": one group for both, merging their groups.
    Separate = 1,  ///< "<->": the first out of a group it shares with the second.
    Include = 2,   ///< "<*>": the first into the group of the second.
    Exclude = 3    ///< "<%>": the first out of the group of the second.
};

/// What a reread of a layer's relations did.
enum class Replace {
    Replaced,                 ///< The input read whole and no line was reported: its relations stand.
    ReplacedWithDiagnostics,  ///< The input read whole and the sink heard of some line: its relations stand.
    Kept                      ///< The input did not read whole, or there is no such layer: nothing changed.
};

/// Named layers over the members of one collection, each with its own groups and its own active
/// members (a mode, a selection). The rule: a member grouped in some layers is on when, in each
/// of those layers, it shares a group with one of that layer's active members; a member in no
/// group of any layer keeps its state, or, given a read method, gets back the one it had before
/// the layers first switched it.
///
/// An update calls the state method of every grouped element once, in this order: layers in the
/// order added, each layer's groups in list order, each group in name order, an element at its
/// first meeting; then, with a read method, every element that no layer's groups hold any more
/// gets back the state read before the layers first switched it, in the order first switched
/// (without one, it keeps the state it has). Every switch is decided before the first is made.
/// Active members are kept by name and looked up in the collection afresh at each update.
///
/// The setters (setActive, addActive, clearActive, removeLayer) and update() switch the elements;
/// reading relations (applyActionFile, replaceActionFile, replaceRelations, applyStatement) and
/// removals from the collection do not. A member that the collection removes leaves every
/// layer's groups and statements at once, keeps the state it has and is never switched again;
/// one added again under that name is in no group until its layer's relations are read again.
///
/// A state method may call the setters and update(), whose switches then win over the rest of
/// the running update, change the layers' groups, and remove members from the collection (the
/// update then decides afresh), but it must not destroy this object or the collection.
/// An update that fails (a state method throws, an allocation fails) leaves the layers not
/// applied, and the next setter updates even where nothing changed. Never owns the collection or
/// the elements.
template <typename T>
class ActionStates {
public:
    /// A member function of the element switching it on or off.
    using StateMethod = void (T::*)(bool);
    /// A const member function of the element answering the state the state method switches.
    using ReadMethod = bool (T::*)() const;

    /// Where an applied statement stands.
    struct StatementSource {
        std::string source;  ///< The file name, or the name given for a stream.
        int line = 0;        ///< Its line number in that source.

        /// Equal when source and line are.
        friend bool operator==(const StatementSource& a, const StatementSource& b) {
            return a.source == b.source && a.line == b.line;
        }
    };

    /// One layer's part in a member's state.
    struct LayerReason {
        std::string layer;                        ///< The layer's name.
        std::vector<std::string> allowedBy;       ///< Active members sharing a group with it, in byte order.
        std::vector<StatementSource> statements;  ///< The layer's applied statements naming it, in the order applied.
        /// Where the layer does not allow it: the layer's declared states that would (they share
        /// a group with it), in byte order; empty where it allows it or no declared state would.
        std::vector<std::string> enabledBy;
        /// Where the layer does not allow it: the hints ("#:" texts) of the statements naming it,
        /// in the order applied, each once.
        std::vector<std::string> hints;
        /// The labels of the enabledBy states that have one, in the order of enabledBy.
        std::vector<std::string> enabledByLabels;

        /// True when some active member of the layer shares a group with the member.
        bool allowed() const { return !allowedBy.empty(); }
    };

    /// Why a member is on or off.
    struct Explanation {
        std::string name;                 ///< The member asked about.
        bool member = false;              ///< False when the collection has no member of that name.
        bool grouped = false;             ///< False when no layer's groups hold it: it keeps its state.
        bool on = false;                  ///< The state the rule gives it; meaningful when grouped.
        std::vector<LayerReason> layers;  ///< The layers whose groups hold it, in layer order.
        /// For a member that is off: what a person reads of why, hintsOf(*this) untranslated.
        /// None for one that is on, in no group, or no member.
        std::vector<std::string> hints;

        /// "NAME: on" or "NAME: off", then a line per layer ("  mode: allowed by edit (modes.txt:3)",
        /// "  selection: not allowed (sel.txt:1)"); "NAME: in no group"; "NAME: no such member".
        /// Lines are joined by "\n", without one after the last.
        std::string text() const {
            if (!member) {
                return name + ": no such member";
            }
            if (!grouped) {
                return name + ": in no group";
            }
            std::string out = name + (on ? ": on" : ": off");
            for (const LayerReason& reason : layers) {
                out += "\n  " + reason.layer + ": ";
                out += reason.allowed() ? "allowed by " + join(reason.allowedBy) : std::string("not allowed");
                if (!reason.statements.empty()) {
                    std::vector<std::string> places;
                    for (const StatementSource& place : reason.statements) {
                        places.push_back(place.source + ":" + std::to_string(place.line));
                    }
                    out += " (" + join(places) + ")";
                }
            }
            return out;
        }
    };

    /// Turns a message id (a hint, a label, one of the texts a hint is made of) into the text
    /// shown, as a translation catalogue does; an empty one leaves every text as it is.
    using Translate = std::function<std::string(const std::string& messageId)>;

    /// The texts a hint made from states' labels is built of, in the files' language, each a
    /// message id for translators: "%1" stands for the list of labels, "%1"/"%2" for its parts.
    static constexpr const char* kAvailableIn = "Available in %1";
    static constexpr const char* kListPair = "%1, %2";    ///< Two labels of a longer list.
    static constexpr const char* kListLast = "%1 or %2";  ///< The last two labels of a list.

    /// What a person reads of why the explained member is off: for each layer that does not
    /// allow it, in layer order, the layer's own hints for it; where it has none, "Available in
    /// LABEL", LABELs those of the states that would allow it ("A or B", "A, B or C"), and
    /// nothing where no such state has a label. Each text once, each translated by `translate`.
    /// Member names and file names never appear. None for a member that is on, in no group or no
    /// member.
    static std::vector<std::string> hintsOf(const Explanation& explanation, const Translate& translate = Translate()) {
        std::vector<std::string> out;
        if (!explanation.member || !explanation.grouped || explanation.on) {
            return out;
        }
        const auto shown = [&translate](const std::string& id) { return translate ? translate(id) : id; };
        const auto add = [&out](std::string text) {
            if (!text.empty() && std::find(out.begin(), out.end(), text) == out.end()) {
                out.push_back(std::move(text));
            }
        };
        for (const LayerReason& reason : explanation.layers) {
            if (reason.allowed()) {
                continue;
            }
            for (const std::string& hint : reason.hints) {
                add(shown(hint));
            }
            if (reason.hints.empty() && !reason.enabledByLabels.empty()) {
                std::string list = shown(reason.enabledByLabels.front());
                for (std::size_t i = 1; i < reason.enabledByLabels.size(); ++i) {
                    const bool last = i + 1 == reason.enabledByLabels.size();
                    list = filled(shown(last ? kListLast : kListPair), list, shown(reason.enabledByLabels[i]));
                }
                add(filled(shown(kAvailableIn), list, std::string()));
            }
        }
        return out;
    }

    /// Layers over the members of `collection` (not owned; it must outlive every call of this
    /// object, not the object itself), told of its removals. `method` switches an element; null stands for the state
    /// method registered with Member<T>. `read` answers an element's state, so that one the layers leave gets back the
    /// state it had before them; null, it keeps the state last given.
    explicit ActionStates(MemberCollection<T>& collection, StateMethod method = nullptr, ReadMethod read = nullptr)
        : members(collection),
          stateMethod(method),
          readMethod(read),
          removalHook(std::make_shared<typename MemberCollection<T>::RemovalHook>(
              [this](const Member<T>& removed) { forget(removed); })) {
        members.attach(removalHook);
    }

    // Bound to one collection by reference.
    ActionStates(const ActionStates&) = delete;
    ActionStates& operator=(const ActionStates&) = delete;
    ActionStates(ActionStates&&) = delete;
    ActionStates& operator=(ActionStates&&) = delete;
    ~ActionStates() = default;

    /// Adds a layer without groups or active members, last in layer order; its manager takes the
    /// collection's log stream and switch as they are now. False for an empty or present name.
    bool addLayer(const std::string& layer) {
        if (layer.empty() || find(layer) != nullptr) {
            return false;
        }
        auto made = std::make_unique<Layer>();
        made->name = layer;
        made->manager.setLog(members.getLog());
        made->manager.setVerbose(members.isLogging());
        made->version = ++stamps;
        made->activeVersion = ++stamps;
        byName.reserve(layers.size() + 1);
        layers.push_back(std::move(made));
        byName.emplace(layers.back()->name, layers.back().get());
        changedGroups();
        return true;
    }

    /// Removes the layer with its groups, statements and active members, and updates: its members
    /// follow the other layers, and those no layer groups any more return to their state from
    /// before the layers (with a read method; else they keep theirs). False for no such layer.
    bool removeLayer(const std::string& layer) {
        const auto found =
            std::find_if(layers.begin(), layers.end(), [&layer](const auto& each) { return each->name == layer; });
        if (found == layers.end()) {
            return false;
        }
        byName.erase((*found)->name);
        layers.erase(found);
        changedGroups();
        update();
        return true;
    }

    /// True when a layer has that name.
    bool hasLayer(const std::string& layer) const { return find(layer) != nullptr; }

    /// The layers' names in layer order.
    std::vector<std::string> layerNames() const {
        std::vector<std::string> names;
        names.reserve(layers.size());
        for (const auto& layer : layers) {
            names.push_back(layer->name);
        }
        return names;
    }

    /// The layer's own group manager, or null when there is no such layer. Statements applied
    /// through it directly are not recorded for explain(). What is done through it reaches the
    /// next update as a change made here does (each update asks every manager's generation);
    /// while a list its non-const getGroups() handed out may still be edited, every update
    /// decides afresh, as the first after a change does.
    GroupManager<T>* groupManager(const std::string& layer) {
        Layer* found = find(layer);
        return found != nullptr ? &found->manager : nullptr;
    }

    /// Applies an action file to the layer for the collection's members, recording each applied
    /// statement for explain(); diagnostics go to `sink`. Does not update. False when there is no
    /// such layer.
    bool applyActionFile(const std::string& layer, const char* fileName,
                         const DiagnosticSink& sink = DiagnosticSink()) {
        Layer* found = find(layer);
        if (found == nullptr) {
            return false;
        }
        const Changing changing(*this, *found);
        ParseClusters reader(fileName, sink);
        readInto(found->manager, reader, found->recorded);
        return true;
    }

    /// As above, reading the caller's stream; `name` stands for the file name in diagnostics and
    /// in explain().
    bool applyActionFile(const std::string& layer, std::istream& input, const std::string& name,
                         const DiagnosticSink& sink = DiagnosticSink()) {
        Layer* found = find(layer);
        if (found == nullptr) {
            return false;
        }
        const Changing changing(*this, *found);
        ParseClusters reader(input, name, sink);
        readInto(found->manager, reader, found->recorded);
        return true;
    }

    /// Reads the layer's relations afresh into new groups; only when the input read whole (no
    /// unreadable file, no read error) do they replace the layer's groups and recorded statements,
    /// and the answer is true. Does not update.
    bool replaceActionFile(const std::string& layer, std::istream& input, const std::string& name,
                           const DiagnosticSink& sink = DiagnosticSink()) {
        return replaceRelations(layer, input, name, sink) != Replace::Kept;
    }

    /// As replaceActionFile, answering whether the relations were replaced, and whether `sink`
    /// heard of some line meanwhile (a malformed line, and the skipped kinds it asks for). Kept,
    /// changing nothing, for an input that did not read whole or no such layer. Does not update.
    Replace replaceRelations(const std::string& layer, std::istream& input, const std::string& name,
                             const DiagnosticSink& sink = DiagnosticSink()) {
        Layer* found = find(layer);
        if (found == nullptr) {
            return Replace::Kept;
        }
        GroupManager<T> fresh;
        fresh.setLog(found->manager.getLog());
        fresh.setVerbose(found->manager.isLogging());
        Recorded recorded;
        bool whole = true;
        bool clean = true;
        const DiagnosticSink watching(
            [&sink, &whole, &clean](const Diagnostic& diagnostic) {
                if (isFileLevel(diagnostic.kind) || diagnostic.kind == DiagnosticKind::ReadError) {
                    whole = false;
                }
                clean = false;
                sink.report(diagnostic);
            },
            sink.wants(DiagnosticKind::UnknownMember));
        ParseClusters reader(input, name, watching);
        readInto(fresh, reader, recorded);
        if (!whole) {
            return Replace::Kept;
        }
        const Changing changing(*this, *found);
        found->manager = std::move(fresh);
        found->recorded.swap(recorded);
        return clean ? Replace::Replaced : Replace::ReplacedWithDiagnostics;
    }

    /// Applies one relation to the layer's groups and records it as standing at source:line, for
    /// programs that run a reader of their own; `comment`, the statement's as the reader gives it,
    /// is its hint when it begins with "#:". Does not update. False when there is no such layer.
    bool applyStatement(const std::string& layer, Relation relation, const Member<T>& a, const Member<T>& b,
                        const std::string& source, int line, const std::string& comment = std::string()) {
        Layer* found = find(layer);
        if (found == nullptr) {
            return false;
        }
        ParseClusters::ActionToken statement;
        statement.left = a.getName();
        statement.right = b.getName();
        statement.operatorCode = static_cast<int>(relation);
        statement.comment = comment;
        const Changing changing(*this, *found);
        found->manager.applyStatement(statement.operatorCode, a, b);
        recorder(found->recorded)(source, line, statement);
        return true;
    }

    /// As above with the relation's operator code as in an action file (0 to 3); false, applying
    /// and recording nothing, for any other code.
    bool applyStatement(const std::string& layer, int operatorCode, const Member<T>& a, const Member<T>& b,
                        const std::string& source, int line, const std::string& comment = std::string()) {
        if (operatorCode < static_cast<int>(Relation::Join) || operatorCode > static_cast<int>(Relation::Exclude)) {
            return false;
        }
        return applyStatement(layer, static_cast<Relation>(operatorCode), a, b, source, line, comment);
    }

    /// Makes `names` the layer's active members (a name given twice counts once) and updates.
    /// False, changing nothing, for no such layer or a name that is not a member of the collection.
    bool setActive(const std::string& layer, const std::vector<std::string>& names) {
        Layer* found = find(layer);
        if (found == nullptr || !allMembers(names)) {
            return false;
        }
        found->active = uniqueNames(names);
        found->activeVersion = ++stamps;
        update();
        return true;
    }

    /// Makes each layer named in `byLayer` have those active members, as setActive does, in one
    /// update with one log line; other layers keep theirs. False, changing nothing, for a name
    /// that is no layer or a name that is not a member of the collection.
    bool setActive(const std::map<std::string, std::vector<std::string>>& byLayer) {
        std::vector<std::pair<Layer*, std::vector<std::string>>> chosen;
        for (const auto& [layer, names] : byLayer) {
            Layer* found = find(layer);
            if (found == nullptr || !allMembers(names)) {
                return false;
            }
            chosen.emplace_back(found, uniqueNames(names));
        }
        for (auto& [found, names] : chosen) {
            found->active.swap(names);
            found->activeVersion = ++stamps;
        }
        update();
        return true;
    }

    /// Adds one active member to the layer and updates; true without a change when it is active
    /// already and the layers are applied. False, changing nothing, for no such layer or member.
    bool addActive(const std::string& layer, const std::string& name) {
        Layer* found = find(layer);
        if (found == nullptr || !members.contains(name)) {
            return false;
        }
        const bool present = std::find(found->active.begin(), found->active.end(), name) != found->active.end();
        if (!present) {
            found->active.push_back(name);
            found->activeVersion = ++stamps;
        }
        if (!present || !applied) {
            update();
        }
        return true;
    }

    /// Leaves the layer without active members, so that everything grouped in it goes off, and
    /// updates. False for no such layer.
    bool clearActive(const std::string& layer) {
        Layer* found = find(layer);
        if (found == nullptr) {
            return false;
        }
        found->active.clear();
        found->activeVersion = ++stamps;
        update();
        return true;
    }

    /// The layer's active members in the order set; none for no such layer. A name whose member
    /// the collection removed stays and counts for nothing until a member of that name is added.
    std::vector<std::string> active(const std::string& layer) const {
        const Layer* found = find(layer);
        return found != nullptr ? found->active : std::vector<std::string>();
    }

    /// True when the last update made all its switches (or a later one started within it did):
    /// the elements show what the layers hold. False after an update that failed.
    bool isApplied() const { return applied; }

    /// Applies the rule to every grouped element once, in the order the class documents, and
    /// writes "MC: ID(n) Updating states: LAYER(A, B) ..." on the collection's log first.
    void update() {
        applied = false;
        logUpdate();
        std::uint64_t deciding = ++generation;
        // The spare storage is taken out while the switches are made: an update that a state
        // method starts makes its own.
        Switches switches = std::move(spareSwitches);
        for (;;) {
            if (decideAndSwitch(switches, deciding)) {
                settled = deciding;
                applied = true;
                break;
            }
            if (settled == generation) {
                break;  // an update started by a state method has made the latest switches
            }
            deciding = generation;  // a removal, or a nested update that failed: decide afresh
        }
        spareSwitches = std::move(switches);
    }

    /// Why the member of that name is on or off under the layers' groups and active members as
    /// they are now; for a name that is no member of the collection, `member` is false.
    Explanation explain(const std::string& name) const {
        const Member<T>* member = std::as_const(members).tryFind(name);
        std::vector<std::size_t> holding;  // the layers whose groups hold it
        if (member != nullptr) {
            for (std::size_t number = 0; number < layers.size(); ++number) {
                bool held = false;
                layers[number]->manager.forEachGroupHolding(*member, [&held](const Group<T>*) { held = true; });
                if (held) {
                    holding.push_back(number);
                }
            }
        }
        std::vector<LayerContext> contexts;
        contexts.reserve(holding.size());
        std::vector<const LayerContext*> asked;
        for (const std::size_t number : holding) {
            contexts.push_back(contextOf(*layers[number]));
            asked.push_back(&contexts.back());
        }
        return explainWith(name, member, asked);
    }

    /// explain() of every member of the collection, in name order: what a list of every command
    /// shows (its state, its hints, the states that would turn it on).
    std::vector<Explanation> explainAll() const {
        std::vector<LayerContext> contexts;
        contexts.reserve(layers.size());
        for (const auto& layer : layers) {
            contexts.push_back(contextOf(*layer));
        }
        // The layers whose groups hold an element of each name, in layer order, found in one
        // walk of every group, so that each member asks only the layers that hold it.
        std::unordered_map<std::string, std::vector<std::size_t>> layersOf;
        for (std::size_t number = 0; number < layers.size(); ++number) {
            for (const Group<T>* group : std::as_const(layers[number]->manager).getGroups()) {
                for (const Member<T>& element : *group) {
                    if (element.get() == nullptr) {
                        continue;  // answers no name
                    }
                    std::vector<std::size_t>& found = layersOf[element.getName()];
                    if (found.empty() || found.back() != number) {
                        found.push_back(number);
                    }
                }
            }
        }
        std::vector<Explanation> all;
        all.reserve(std::as_const(members).getMemberMap().size());
        std::vector<const LayerContext*> asked;
        for (const auto& [name, member] : std::as_const(members).getMemberMap()) {
            asked.clear();
            const auto found = layersOf.find(member.getName());
            if (found != layersOf.end()) {
                for (const std::size_t number : found->second) {
                    asked.push_back(&contexts[number]);
                }
            }
            all.push_back(explainWith(name, &member, asked));
        }
        return all;
    }

    /// Declares the program's own states of the layer, each with its label for people (a message
    /// id; empty for none), in place of those it declared before; an empty map declares none.
    /// They count for enabledBy and the hints made from labels, beside the states the layer's
    /// files declare ("#: NAME = TEXT"); where both label a state, the program's label stands.
    /// False for no such layer.
    bool declareStates(const std::string& layer, const std::map<std::string, std::string>& labels) {
        Layer* found = find(layer);
        if (found == nullptr) {
            return false;
        }
        found->declared = labels;
        return true;
    }

    /// The layer's declared states, the files' and the program's, each with its label (empty
    /// for none), in byte order; none for no such layer.
    std::map<std::string, std::string> stateLabels(const std::string& layer) const {
        const Layer* found = find(layer);
        if (found == nullptr) {
            return {};
        }
        return labelsOf(*found);
    }

    /// A statement's comment as the reader gives it, as a hint for people: what follows a leading
    /// "#:", without blanks, tabs and carriage returns at either end; empty for any other comment.
    static std::string hintText(const std::string& comment) {
        if (comment.size() < 2 || comment[0] != '#' || comment[1] != ':') {
            return {};
        }
        return trimmedHint(comment.substr(2));
    }

    /// The state and label a comment line "#: NAME = TEXT" declares, each trimmed as a hint is;
    /// both empty where the line declares none (no "=", or nothing before it).
    static std::pair<std::string, std::string> declaredState(const std::string& comment) {
        const std::string text = hintText(comment);
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) {
            return {};
        }
        std::string state = trimmedHint(text.substr(0, equals));
        if (state.empty()) {
            return {};
        }
        return {std::move(state), trimmedHint(text.substr(equals + 1))};
    }

private:
    // Without blanks, tabs and the carriage return of a CRLF file at either end: a hint is read by
    // people, who see none of them.
    static std::string trimmedHint(const std::string& text) {
        const char* const spaces = " \t\r";
        const std::size_t first = text.find_first_not_of(spaces);
        if (first == std::string::npos) {
            return {};
        }
        return text.substr(first, text.find_last_not_of(spaces) - first + 1);
    }

    // One decided switch; a restoring one gives an element the layers left its state from before them.
    struct Decided {
        T* element;
        bool on;
        bool restoring;
    };
    using Switches = std::vector<Decided>;

    // An element's state before the layers first switched it; null once given back or removed.
    struct Prior {
        T* element;
        bool state;
    };

    // What a layer's reading recorded for explain(): by member name, each statement under both
    // its names, with the statements' hints; and the states its comment lines declared.
    struct Recorded {
        detail::StatementRecord statements;
        std::map<std::string, std::string> labels;

        void swap(Recorded& other) noexcept {
            statements.swap(other.statements);
            labels.swap(other.labels);
        }
        void forget(const std::string& name) { statements.forget(name); }
    };

    struct Layer {
        std::string name;
        GroupManager<T> manager;
        std::vector<std::string> active;
        Recorded recorded;
        std::map<std::string, std::string> declared;  // the program's states and their labels
        // The manager's generation as the last update heard of it.
        std::uint64_t heardAt = 0;
        // Stamps, unique over the object's life: `version` moved by every change to the layer's
        // groups, `activeVersion` by every setter of its active members.
        std::uint64_t version = 0;
        std::uint64_t activeVersion = 0;
    };

    // Moves the version of the layers' groups on both sides of a change that may call out (a
    // sink, an element's name), so that an update started from there plans nothing kept.
    class Changing {
    public:
        Changing(ActionStates& owner, Layer& changed) : states(owner), layer(changed) { states.changedGroups(layer); }
        Changing(const Changing&) = delete;
        Changing& operator=(const Changing&) = delete;
        Changing(Changing&&) = delete;
        Changing& operator=(Changing&&) = delete;
        ~Changing() { states.changedGroups(layer); }

    private:
        ActionStates& states;
        Layer& layer;
    };

    // The layers' groups as an update walks them, valid while the version it was made for
    // stands: the grouped elements once each in the order of first meeting over the layers, the
    // groups' memberships as positions into them, and how many layers group each element. An
    // update then marks what the active members' groups allow and makes the calls.
    struct Plan {
        using LayerPlan = detail::LayerPlan<T>;
        std::uint64_t removals = 0;                                // the removals when it was made
        std::vector<LayerPlan> layerPlans;                         // per layer planned, in layer order
        std::vector<const Group<T>*> groups;                       // group g
        std::vector<T*> elements;                                  // the grouped elements, by address once each
        std::vector<std::uint32_t> memberships;                    // every layer's groups' members as positions
        std::vector<std::size_t> ends;                             // group g's memberships end at ends[g]
        std::vector<std::size_t> layerEnds;                        // layer l's groups end at layerEnds[l]
        std::unordered_map<const Group<T>*, std::size_t> groupAt;  // a group's number
        std::vector<std::uint32_t> layersGrouping;                 // per element
        std::vector<std::uint32_t> layersAllowing;                 // per element, this update's
        std::vector<std::uint64_t> elementMark;                    // per element: the last mark given
        std::vector<std::uint64_t> groupMark;                      // per group: the last mark given
        std::uint64_t mark = 0;                                    // one for each layer of each update
        detail::PositionTable<T> positions;                        // placed among `elements`
        // The priors that the plan does not group, by index into priors, in their order: found
        // among priors[0, priorsChecked) while no prior was forgotten since priorsEpoch.
        std::vector<std::size_t> outside;
        std::size_t priorsChecked = 0;
        std::uint64_t priorsEpoch = 0;
        // Per element: 1 once its prior is known to be kept, so that a switch does not look it up
        // again. Good for the plan's life: a planned element's prior is forgotten only when it
        // leaves the collection, which moves the version.
        std::vector<unsigned char> priorKnown;
    };

    static std::string join(const std::vector<std::string>& parts) {
        std::string out;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            out += (i == 0 ? "" : ", ") + parts[i];
        }
        return out;
    }

    // The names in the order given, each at its first place.
    static std::vector<std::string> uniqueNames(const std::vector<std::string>& names) {
        std::unordered_set<std::string_view> met;
        met.reserve(names.size());
        std::vector<std::string> out;
        out.reserve(names.size());
        for (const std::string& name : names) {
            if (met.insert(name).second) {
                out.push_back(name);
            }
        }
        return out;
    }

    static typename GroupManager<T>::AppliedHandler recorder(Recorded& recorded) {
        return [&recorded](const std::string& source, int line, const ParseClusters::ActionToken& statement) {
            const std::string hint = hintText(statement.comment);
            for (const std::string* name : {&statement.left, &statement.right}) {
                if (name == &statement.right && statement.right == statement.left) {
                    break;
                }
                recorded.statements.add(*name, source, line, hint);
            }
        };
    }

    // Applies the reader's statements to `manager`, recording them, their hints and the states
    // that its comment lines declare ("#: NAME = TEXT"; the last label of a name stands).
    void readInto(GroupManager<T>& manager, ParseClusters& reader, Recorded& recorded) {
        reader.setCommentHandler([&recorded](int, const std::string& comment) {
            auto [state, label] = declaredState(comment);
            if (!state.empty()) {
                recorded.labels[std::move(state)] = std::move(label);
            }
        });
        manager.applyActionFile(std::as_const(members).getMemberMap(), reader, recorder(recorded));
    }

    // "%1" in `pattern` replaced by `first`, "%2" by `second`, each once.
    static std::string filled(std::string pattern, const std::string& first, const std::string& second) {
        const std::size_t one = pattern.find("%1");
        const std::size_t two = pattern.find("%2");
        std::string out;
        for (std::size_t at = 0; at < pattern.size(); ++at) {
            if (at == one || at == two) {
                out += at == one ? first : second;
                ++at;
            } else {
                out += pattern[at];
            }
        }
        return out;
    }

    // The layer's declared states with their labels: the files', then the program's over them.
    static std::map<std::string, std::string> labelsOf(const Layer& layer) {
        std::map<std::string, std::string> labels = layer.recorded.labels;
        for (const auto& [state, label] : layer.declared) {
            std::string& kept = labels[state];
            if (!label.empty() || kept.empty()) {
                kept = label;
            }
        }
        return labels;
    }

    // What explain() asks of each layer, found once for any number of members: the groups of
    // the layer's active members and of its declared states, each with the name that holds it.
    struct LayerContext {
        const Layer* layer = nullptr;
        std::vector<std::pair<const Group<T>*, const std::string*>> activeGroups;
        std::map<std::string, std::string> labels;
        std::vector<std::pair<const Group<T>*, const std::string*>> stateGroups;  // states in byte order
    };

    LayerContext contextOf(const Layer& layer) const {
        LayerContext context;
        context.layer = &layer;
        const auto groupsOf = [this, &layer](const std::string& name, auto& into) {
            if (const Member<T>* member = std::as_const(members).tryFind(name)) {
                layer.manager.forEachGroupHolding(*member, [&into, &name](const Group<T>* group) {
                    into.emplace_back(group, &name);
                });
            }
        };
        for (const std::string& name : layer.active) {
            groupsOf(name, context.activeGroups);
        }
        context.labels = labelsOf(layer);
        for (const auto& entry : context.labels) {
            groupsOf(entry.first, context.stateGroups);
        }
        return context;
    }

    // The names of `named` whose group is one of `holding`, each once, in the order of `named`.
    static std::vector<std::string> namesIn(const std::vector<std::pair<const Group<T>*, const std::string*>>& named,
                                            const std::vector<const Group<T>*>& holding) {
        std::vector<std::string> names;
        for (const auto& [group, name] : named) {
            if (std::find(holding.begin(), holding.end(), group) != holding.end() &&
                std::find(names.begin(), names.end(), *name) == names.end()) {
                names.push_back(*name);
            }
        }
        return names;
    }

    Explanation explainWith(const std::string& name, const Member<T>* member,
                            const std::vector<const LayerContext*>& contexts) const {
        Explanation explanation;
        explanation.name = name;
        if (member == nullptr) {
            return explanation;
        }
        explanation.member = true;
        bool on = true;
        std::vector<const Group<T>*> holding;
        for (const LayerContext* asked : contexts) {
            const LayerContext& context = *asked;
            const Layer& layer = *context.layer;
            holding.clear();
            layer.manager.forEachGroupHolding(*member, [&holding](const Group<T>* group) { holding.push_back(group); });
            if (holding.empty()) {
                continue;
            }
            LayerReason reason;
            reason.layer = layer.name;
            reason.allowedBy = namesIn(context.activeGroups, holding);
            std::sort(reason.allowedBy.begin(), reason.allowedBy.end());
            layer.recorded.statements.forEachPlace(name, [&reason](std::string_view source, int line) {
                reason.statements.push_back({std::string(source), line});
            });
            if (!reason.allowed()) {
                blockedIn(context, name, holding, reason);
            }
            on = on && reason.allowed();
            explanation.layers.push_back(std::move(reason));
        }
        explanation.grouped = !explanation.layers.empty();
        explanation.on = explanation.grouped && on;
        explanation.hints = hintsOf(explanation);
        return explanation;
    }

    // What a layer that does not allow the member `name` says of it: its declared states that
    // share one of the `holding` groups with it, their labels, and its statements' hints.
    static void blockedIn(const LayerContext& context, const std::string& name,
                          const std::vector<const Group<T>*>& holding, LayerReason& reason) {
        reason.enabledBy = namesIn(context.stateGroups, holding);
        for (const std::string& state : reason.enabledBy) {
            const std::string& label = context.labels.at(state);
            if (!label.empty()) {
                reason.enabledByLabels.push_back(label);
            }
        }
        context.layer->recorded.statements.forEachHint(name, [&reason](std::string_view hint) {
            if (std::find(reason.hints.begin(), reason.hints.end(), hint) == reason.hints.end()) {
                reason.hints.emplace_back(hint);
            }
        });
    }

    Layer* find(const std::string& layer) const {
        const auto found = byName.find(layer);
        return found != byName.end() ? found->second : nullptr;
    }

    bool allMembers(const std::vector<std::string>& names) const {
        return std::all_of(names.begin(), names.end(),
                           [this](const std::string& name) { return members.contains(name); });
    }

    // The collection removes `removed`: out of every layer's groups and statements, its element's
    // state from before the layers forgotten, and a running update decides afresh.
    void forget(const Member<T>& removed) {
        for (const auto& layer : layers) {
            // The groups holding the name are found through the manager's index of names, and
            // the manager takes the member out of them as the collection's own removal does. A
            // caller's list that was out stays out: nothing told the caller of this change.
            const bool callersListOut = listOut(*layer);
            layer->manager.forEachGroupHolding(removed, [this, &removed](const Group<T>* group) {
                const auto held = group->find(removed);
                if (held != group->end()) {
                    forgetPrior(held->get());
                }
            });
            layer->manager.removeFromGroups(removed);
            if (callersListOut) {
                static_cast<void>(layer->manager.getGroups());
            }
            layer->recorded.forget(removed.getName());
        }
        forgetPrior(removed.get());
        ++generation;
        ++removals;
        changedGroups();
    }

    void forgetPrior(const T* element) {
        const auto found = priorAt.find(element);
        if (found != priorAt.end()) {
            priors[found->second].element = nullptr;
            priorAt.erase(found);
            ++priorsEpoch;
        }
    }

    void changedGroups() noexcept { ++groupsVersion; }
    void changedGroups(Layer& layer) noexcept {
        ++groupsVersion;
        layer.version = ++stamps;
    }

    // True while a list that the layer's manager handed out to a caller may still be edited.
    static bool listOut(const Layer& layer) noexcept { return layer.manager.isListHandedOut(); }

    // What is done through a manager that groupManager() handed out moves the manager's
    // generation, not the version: heard of here, before each decision. While a list handed out
    // may still be edited, the version moves at every update, so that none is planned.
    void hearOfManagers() noexcept {
        for (const auto& layer : layers) {
            const std::uint64_t now = layer->manager.getGeneration();
            if (now != layer->heardAt || listOut(*layer)) {
                layer->heardAt = now;
                changedGroups(*layer);
            }
        }
    }

    // Decides and makes the switches, false as makeSwitches. From the kept plan while the layers'
    // groups stand as planned; the first update after a change decides directly (a plan made for
    // one update costs more than it saves), and so does every update while a list handed out by
    // a layer's manager may still be edited. The plan is taken out while in use, so that an
    // update a state method starts plans for itself; the last one to finish is kept.
    bool decideAndSwitch(Switches& switches, std::uint64_t deciding) {
        std::unique_ptr<Plan> work = planFor();
        if (!work) {
            decideDirectly(switches);
            return makeSwitches(switches, deciding);
        }
        decidePlanned(*work, switches);
        const bool made = switchPlanned(*work, deciding) && makeSwitches(switches, deciding);
        plan = std::move(work);
        return made;
    }

    // The kept plan, made afresh from the first layer whose groups changed since it was made,
    // so that a layer added or read last costs its own part. When every layer's part of a plan
    // is to be made again, the first update after the change decides directly (a plan made for
    // one update costs more than it saves); the first plan is made at once.
    std::unique_ptr<Plan> planFor() {
        hearOfManagers();
        const bool repeated = lastDecided == groupsVersion;
        lastDecided = groupsVersion;
        const std::size_t standing = plan ? layersStanding(*plan) : 0;
        if (plan && standing == layers.size() && standing == plan->layerPlans.size()) {
            return std::move(plan);
        }
        if (standing == 0 && !repeated && plan && !plan->layerPlans.empty()) {
            return nullptr;
        }
        std::unique_ptr<Plan> work = plan ? std::move(plan) : std::make_unique<Plan>();
        if (standing == 0) {
            buildPlan(*work);
        } else {
            truncatePlan(*work, standing);
            extendPlan(*work, standing);
        }
        return work;
    }

    // How many layers, from the first, stand as the plan has them.
    std::size_t layersStanding(const Plan& work) const noexcept {
        if (work.removals != removals) {
            return 0;
        }
        const std::size_t planned = std::min(work.layerPlans.size(), layers.size());
        std::size_t standing = 0;
        while (standing < planned && work.layerPlans[standing].version == layers[standing]->version) {
            ++standing;
        }
        return standing;
    }

    void buildPlan(Plan& work) {
        work.layerPlans.clear();
        work.groups.clear();
        work.elements.clear();
        work.memberships.clear();
        work.ends.clear();
        work.layerEnds.clear();
        work.groupAt.clear();
        work.layersGrouping.clear();
        work.priorKnown.clear();
        std::size_t memberships = 0;
        for (const auto& layer : layers) {
            for (const Group<T>* group : std::as_const(layer->manager).getGroups()) {
                memberships += group->size();
            }
        }
        work.positions.reset(memberships);
        work.memberships.reserve(memberships);
        work.removals = removals;
        extendPlan(work, 0);
    }

    // The plan without the parts of the layers from `kept` on: their groups, their memberships,
    // the elements first met in them, and what they count of the elements met before.
    void truncatePlan(Plan& work, std::size_t kept) {
        const std::size_t keptGroups = kept == 0 ? 0 : work.layerEnds[kept - 1];
        const std::size_t keptMemberships = membershipsBefore(work, keptGroups);
        const std::size_t keptElements =
            kept < work.layerPlans.size() ? work.layerPlans[kept].elementsBefore : work.elements.size();
        for (std::size_t layer = kept; layer < work.layerPlans.size(); ++layer) {
            const std::uint64_t mark = ++work.mark;
            const std::size_t end = membershipsBefore(work, work.layerEnds[layer]);
            for (std::size_t at = membershipsBefore(work, layer == 0 ? 0 : work.layerEnds[layer - 1]); at < end; ++at) {
                const std::uint32_t position = work.memberships[at];
                if (position < keptElements && work.elementMark[position] != mark) {
                    work.elementMark[position] = mark;
                    --work.layersGrouping[position];
                }
            }
        }
        for (std::size_t group = keptGroups; group < work.groups.size(); ++group) {
            work.groupAt.erase(work.groups[group]);
        }
        work.layerPlans.resize(kept);
        work.groups.resize(keptGroups);
        work.ends.resize(keptGroups);
        work.layerEnds.resize(kept);
        work.memberships.resize(keptMemberships);
        work.elements.resize(keptElements);
        work.layersGrouping.resize(keptElements);
        work.priorKnown.resize(keptElements);
        work.positions.truncate(keptElements);
        work.outside.clear();
        work.priorsChecked = 0;
    }

    // The memberships of the groups before group `group`.
    static std::size_t membershipsBefore(const Plan& work, std::size_t group) noexcept {
        return group == 0 ? 0 : work.ends[group - 1];
    }

    // Plans the layers from `first` on after the plan's part of the layers before.
    void extendPlan(Plan& work, std::size_t first) {
        for (std::size_t number = first; number < layers.size(); ++number) {
            const Layer& layer = *layers[number];
            typename Plan::LayerPlan part;
            part.version = layer.version;
            part.elementsBefore = work.elements.size();
            const std::size_t firstMembership = work.memberships.size();
            for (const Group<T>* group : std::as_const(layer.manager).getGroups()) {
                work.groupAt.emplace(group, work.ends.size());
                work.groups.push_back(group);
                for (const Member<T>& element : *group) {
                    const auto [position, fresh] = work.positions.placeAmong(element.get(), work.elements);
                    if (fresh) {
                        work.elements.push_back(element.get());
                        work.layersGrouping.push_back(0);
                    }
                    work.memberships.push_back(static_cast<std::uint32_t>(position));
                }
                work.ends.push_back(work.memberships.size());
            }
            work.layerEnds.push_back(work.ends.size());
            // Each element this layer groups, once.
            work.elementMark.resize(work.elements.size(), 0);
            const std::uint64_t mark = ++work.mark;
            for (std::size_t at = firstMembership; at < work.memberships.size(); ++at) {
                const std::uint32_t position = work.memberships[at];
                work.layersGrouping[position] += work.elementMark[position] == mark ? 0 : 1;
                work.elementMark[position] = mark;
            }
            work.layerPlans.push_back(std::move(part));
        }
        work.layersAllowing.resize(work.elements.size(), 0);
        work.elementMark.resize(work.elements.size(), 0);
        work.groupMark.resize(work.ends.size(), 0);
        work.outside.clear();
        work.priorsChecked = 0;
        work.priorsEpoch = priorsEpoch;
        work.priorKnown.resize(work.elements.size(), 0);
    }

    // The rule from the plan: per layer, each group holding an active member once, each element
    // in those groups counted once as allowed there; on where every layer that groups it allows
    // it (switchPlanned makes those switches). In `switches`, the states given back to the
    // priors' elements that the plan does not group, made after those.
    void decidePlanned(Plan& work, Switches& switches) {
        std::fill(work.layersAllowing.begin(), work.layersAllowing.end(), 0);
        for (std::size_t layerNumber = 0; layerNumber < layers.size(); ++layerNumber) {
            typename Plan::LayerPlan& part = work.layerPlans[layerNumber];
            if (!allowingStands(part, *layers[layerNumber])) {
                findAllowing(work, layerNumber);
            }
            const std::uint64_t mark = ++work.mark;
            for (const std::size_t number : part.allowing) {
                const std::size_t end = work.ends[number];
                for (std::size_t at = membershipsBefore(work, number); at < end; ++at) {
                    const std::uint32_t position = work.memberships[at];
                    if (work.elementMark[position] != mark) {
                        work.elementMark[position] = mark;
                        ++work.layersAllowing[position];
                    }
                }
            }
        }
        keepPriors();
        if (work.priorsEpoch != priorsEpoch) {
            work.outside.clear();
            work.priorsChecked = 0;
            work.priorsEpoch = priorsEpoch;
        }
        for (; work.priorsChecked < priors.size(); ++work.priorsChecked) {
            if (work.positions.positionAmong(priors[work.priorsChecked].element, work.elements) >=
                work.elements.size()) {
                work.outside.push_back(work.priorsChecked);
            }
        }
        switches.clear();
        switches.reserve(work.outside.size());
        roomForPriors(work.elements.size());
        for (const std::size_t at : work.outside) {
            switches.push_back({priors[at].element, priors[at].state, true});
        }
    }

    // True when the groups kept for the layer's active members are those a lookup would find
    // now: the same names set, the same members under them (nothing added or removed, no
    // reference handed out to edit them), and each member still answering its name.
    bool allowingStands(const typename Plan::LayerPlan& part, const Layer& layer) const {
        if (part.activeVersion != layer.activeVersion || part.mapGeneration != members.getMapGeneration() ||
            members.isMapHandedOut()) {
            return false;
        }
        for (std::size_t at = 0; at < part.resolved.size(); ++at) {
            if (part.resolved[at] != nullptr && !part.resolved[at]->answersName(layer.active[at])) {
                return false;
            }
        }
        return true;
    }

    // The planned groups of the layer that hold one of its active members, each once, in the
    // order met; kept for the next update where the members answer their names.
    void findAllowing(Plan& work, std::size_t layerNumber) {
        const Layer& layer = *layers[layerNumber];
        typename Plan::LayerPlan& part = work.layerPlans[layerNumber];
        part.activeVersion = 0;
        part.allowing.clear();
        part.resolved.clear();
        const std::uint64_t mark = ++work.mark;
        const std::size_t firstGroup = layerNumber == 0 ? 0 : work.layerEnds[layerNumber - 1];
        const std::size_t endGroup = work.layerEnds[layerNumber];
        bool answering = true;
        for (const std::string& name : layer.active) {
            const Member<T>* member = std::as_const(members).tryFind(name);
            part.resolved.push_back(member);
            if (member == nullptr) {
                continue;
            }
            answering = answering && member->answersName(name);
            layer.manager.forEachGroupHolding(*member, [&](const Group<T>* group) {
                const auto found = work.groupAt.find(group);
                if (found == work.groupAt.end() || found->second < firstGroup || found->second >= endGroup ||
                    work.groupMark[found->second] == mark) {
                    return;
                }
                work.groupMark[found->second] = mark;
                part.allowing.push_back(found->second);
            });
        }
        if (answering) {
            part.activeVersion = layer.activeVersion;
            part.mapGeneration = members.getMapGeneration();
        }
    }

    // Per layer: mark what its active members allow, each group once, note each element it groups
    // as met and, when not allowed there, denied, then take the allowing marks back. Then the
    // switches, in the order of first meeting, and the states given back to the elements left.
    void decideDirectly(Switches& switches) {
        using Table = detail::ElementTable<T>;
        std::size_t memberships = 0;
        for (const auto& layer : layers) {
            for (const Group<T>* group : std::as_const(layer->manager).getGroups()) {
                memberships += group->size();
            }
        }
        table.reset(memberships);
        std::vector<T*>& order = spareOrder;
        order.clear();
        order.reserve(memberships);
        for (const auto& each : layers) {
            const Layer& layer = *each;
            std::vector<const Group<T>*>& allowing = spareAllowing;
            allowing.clear();
            spareMet.clear();
            for (const std::string& name : layer.active) {
                if (const Member<T>* member = std::as_const(members).tryFind(name)) {
                    layer.manager.forEachGroupHolding(*member, [this, &allowing](const Group<T>* group) {
                        if (spareMet.insert(group).second) {
                            allowing.push_back(group);
                        }
                    });
                }
            }
            const auto markAllowed = [this, &allowing](bool allowed) {
                for (const Group<T>* group : allowing) {
                    for (const Member<T>& element : *group) {
                        auto marks = table[element.get()];
                        allowed ? marks.set(Table::Related) : marks.clear(Table::Related);
                    }
                }
            };
            markAllowed(true);
            for (const Group<T>* group : std::as_const(layer.manager).getGroups()) {
                for (const Member<T>& element : *group) {
                    auto marks = table[element.get()];
                    if (!marks.has(Table::Seen)) {
                        marks.set(Table::Seen);
                        order.push_back(element.get());
                    }
                    if (!marks.has(Table::Related)) {
                        marks.set(Table::Denied);
                    }
                }
            }
            markAllowed(false);  // the next layer allows afresh
        }
        switches.clear();
        switches.reserve(order.size() + priorAt.size());
        for (T* element : order) {
            switches.push_back({element, !table[element].has(Table::Denied), false});
        }
        keepPriors();
        roomForPriors(order.size());
        for (const Prior& prior : priors) {
            if (!table[prior.element].has(Table::Seen)) {
                switches.push_back({prior.element, prior.state, true});
            }
        }
    }

    // The priors without the forgotten ones, in the order first switched.
    void keepPriors() {
        if (priors.size() == priorAt.size()) {
            return;
        }
        std::size_t kept = 0;
        for (const Prior& prior : priors) {
            if (prior.element != nullptr) {
                priorAt[prior.element] = kept;
                priors[kept++] = prior;
            }
        }
        priors.resize(kept);
    }

    // False as soon as a switch's state method starts another update or removes a member: the
    // switches left were decided on what no longer stands.
    bool makeSwitches(const Switches& switches, std::uint64_t deciding) {
        for (const Decided& decided : switches) {
            if (!makeSwitch(decided.element, decided.on, decided.restoring, deciding)) {
                return false;
            }
        }
        return true;
    }

    // As makeSwitches, for the plan's elements in its order: everything it calls inlined (the
    // compilers leave Member's calls out of so long a function), as tight as a caller's own loop.
    [[gnu::flatten]] bool switchPlanned(Plan& work, std::uint64_t deciding) {
        const std::size_t count = work.elements.size();
        for (std::size_t position = 0; position < count; ++position) {
            T* const element = work.elements[position];
            if (element == nullptr) {
                continue;
            }
            if (readMethod != nullptr && work.priorKnown[position] == 0) {
                keepPrior(element);
                work.priorKnown[position] = 1;
            }
            const bool on = work.layersAllowing[position] == work.layersGrouping[position];
            if (!switchOnly(element, on, deciding)) {
                return false;
            }
        }
        return true;
    }

    // One switch, false as soon as its state method has started another update or removed a member.
    bool makeSwitch(T* element, bool on, bool restoring, std::uint64_t deciding) {
        if (element == nullptr) {
            return true;
        }
        if (!restoring && readMethod != nullptr) {
            keepPrior(element);
        }
        if (!switchOnly(element, on, deciding)) {
            return false;
        }
        if (restoring) {
            forgetPrior(element);
        }
        return true;
    }

    // Room in priors for `more`, growing geometrically: an update reserves for all it may switch.
    void roomForPriors(std::size_t more) {
        const std::size_t needed = priors.size() + more;
        if (priors.capacity() < needed) {
            priors.reserve(std::max(needed, 2 * priors.capacity()));
        }
    }

    // The element's state from before the layers first switched it, read and kept unless it is.
    void keepPrior(T* element) {
        if (priorAt.count(element) == 0) {
            // The read and the index first: the room in priors was made while deciding, so
            // that nothing that fails leaves one of the two without the other.
            const bool state = (element->*readMethod)();
            priorAt.emplace(element, priors.size());
            priors.push_back({element, state});
        }
    }

    // The state method's call alone; false when it has started another update or removed a member.
    bool switchOnly(T* element, bool on, std::uint64_t deciding) {
        if (stateMethod != nullptr) {
            (element->*stateMethod)(on);
        } else {
            Member<T>(element).setState(on);
        }
        return generation == deciding;
    }

    void logUpdate() {
        if (!members.isLogging()) {
            return;
        }
        std::string line = "MC: ID(" + std::to_string(members.getId()) + ") Updating states:";
        for (const auto& layer : layers) {
            line += " " + layer->name + "(" + join(layer->active) + ")";
        }
        *members.getLog() << line << std::endl;
    }

    MemberCollection<T>& members;
    StateMethod stateMethod;
    ReadMethod readMethod;
    // Held by the collection weakly: it goes with this object, whichever of the two goes first.
    std::shared_ptr<typename MemberCollection<T>::RemovalHook> removalHook;
    std::vector<std::unique_ptr<Layer>> layers;
    std::unordered_map<std::string_view, Layer*> byName;  // keys the layers' own names
    // In the order first switched; priorAt finds an element's entry.
    std::vector<Prior> priors;
    std::unordered_map<const T*, std::size_t> priorAt;
    // Counts the updates started and the removals; `settled` is the count when the last update
    // that made all its switches decided them.
    std::uint64_t generation = 0;
    std::uint64_t settled = 0;
    bool applied = true;
    // Storage an update decides with, kept from one update to the next.
    detail::ElementTable<T> table;
    std::vector<T*> spareOrder;
    std::vector<const Group<T>*> spareAllowing;
    std::unordered_set<const Group<T>*> spareMet;
    Switches spareSwitches;  // by pointer, so that a layer stays where it is while a sink adds one
    // Moved by every change to the layers' groups that this object makes or hears of (a manager's
    // generation moved, a list handed out), and by every layer added or removed; `lastDecided` is
    // the version of the last update.
    std::uint64_t groupsVersion = 1;
    std::uint64_t lastDecided = 0;
    std::uint64_t priorsEpoch = 0;  // moved by every prior forgotten
    std::uint64_t stamps = 0;       // the last stamp given to a layer
    std::uint64_t removals = 0;     // moved by every member the collection removes
    std::unique_ptr<Plan> plan;
};

}  // namespace quorvel::actionGroup
