// ActionStates<T>: several states at once, each a layer of relations with its active members.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/Diagnostic.h"
#include "actionGroup/ElementTable.h"
#include "actionGroup/Group.h"
#include "actionGroup/GroupManager.h"
#include "actionGroup/Member.h"
#include "actionGroup/MemberCollection.h"
#include "actionGroup/ParseClusters.h"

namespace quorvel::actionGroup {

/// Named layers over the members of one collection, each with its own groups and its own active
/// members (a mode, a selection). The rule: a member grouped in some layers is on when, in each
/// of those layers, it shares a group with one of that layer's active members; a member in no
/// group of any layer keeps its state.
///
/// An update calls the state method of every grouped element once, in this order: layers in the
/// order added, each layer's groups in list order, each group in name order, an element at its
/// first meeting. Every switch is decided before the first is made, so a state method may change
/// the layers' groups. Active members are kept by name and looked up in the collection afresh at
/// each update. Never owns the collection or the elements.
template <typename T>
class ActionStates {
public:
    /// A member function of the element switching it on or off.
    using StateMethod = void (T::*)(bool);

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

        /// True when some active member of the layer shares a group with the member.
        bool allowed() const { return !allowedBy.empty(); }
    };

    /// Why a member is on or off.
    struct Explanation {
        std::string name;                 ///< The member asked about.
        bool grouped = false;             ///< False when no layer's groups hold it: it keeps its state.
        bool on = false;                  ///< The state the rule gives it; meaningful when grouped.
        std::vector<LayerReason> layers;  ///< The layers whose groups hold it, in layer order.

        /// "NAME: on" or "NAME: off", then a line per layer ("  mode: allowed by edit (modes.txt:3)",
        /// "  selection: not allowed (sel.txt:1)"), or "NAME: in no group"; lines end with "\n".
        std::string text() const {
            if (!grouped) {
                return name + ": in no group\n";
            }
            std::string out = name + (on ? ": on\n" : ": off\n");
            for (const LayerReason& reason : layers) {
                out += "  " + reason.layer + ": ";
                out += reason.allowed() ? "allowed by " + join(reason.allowedBy) : std::string("not allowed");
                if (!reason.statements.empty()) {
                    std::vector<std::string> places;
                    for (const StatementSource& place : reason.statements) {
                        places.push_back(place.source + ":" + std::to_string(place.line));
                    }
                    out += " (" + join(places) + ")";
                }
                out += "\n";
            }
            return out;
        }
    };

    /// Layers over the members of `collection` (not owned; it must outlive this object). `method`
    /// switches an element; null stands for the state method registered with Member<T>.
    explicit ActionStates(MemberCollection<T>& collection, StateMethod method = nullptr)
        : members(collection), stateMethod(method) {}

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
        layers.push_back(std::move(made));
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
    /// through it directly are not recorded for explain().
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
        found->manager.applyActionFile(members.getMemberMap(), fileName, sink, recorder(found->statements));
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
        found->manager.applyActionFile(members.getMemberMap(), input, name, sink, recorder(found->statements));
        return true;
    }

    /// Reads the layer's relations afresh into new groups; only when the input read whole (no
    /// unreadable file, no read error) do they replace the layer's groups and recorded statements,
    /// and the answer is true. Does not update.
    bool replaceActionFile(const std::string& layer, std::istream& input, const std::string& name,
                           const DiagnosticSink& sink = DiagnosticSink()) {
        Layer* found = find(layer);
        if (found == nullptr) {
            return false;
        }
        GroupManager<T> fresh;
        fresh.setLog(found->manager.getLog());
        fresh.setVerbose(found->manager.isLogging());
        Statements statements;
        bool whole = true;
        const DiagnosticSink watching(
            [&sink, &whole](const Diagnostic& diagnostic) {
                if (isFileLevel(diagnostic.kind) || diagnostic.kind == DiagnosticKind::ReadError) {
                    whole = false;
                }
                sink.report(diagnostic);
            },
            sink.wants(DiagnosticKind::UnknownMember));
        fresh.applyActionFile(members.getMemberMap(), input, name, watching, recorder(statements));
        if (!whole) {
            return false;
        }
        found->manager = std::move(fresh);
        found->statements.swap(statements);
        return true;
    }

    /// Applies one statement (operator code as in an action file) to the layer's groups and
    /// records it as standing at source:line, for programs that run a reader of their own. Does
    /// not update. False when there is no such layer.
    bool applyStatement(const std::string& layer, int operatorCode, const Member<T>& a, const Member<T>& b,
                        const std::string& source, int line) {
        Layer* found = find(layer);
        if (found == nullptr) {
            return false;
        }
        ParseClusters::ActionToken statement;
        statement.left = a.getName();
        statement.right = b.getName();
        statement.operatorCode = operatorCode;
        found->manager.applyStatement(operatorCode, a, b);
        recorder(found->statements)(source, line, statement);
        return true;
    }

    /// Makes `names` the layer's active members (a name given twice counts once) and updates.
    /// False, changing nothing, for no such layer or a name that is not a member of the collection.
    bool setActive(const std::string& layer, const std::vector<std::string>& names) {
        Layer* found = find(layer);
        if (found == nullptr || !allMembers(names)) {
            return false;
        }
        std::vector<std::string> unique;
        for (const std::string& name : names) {
            if (std::find(unique.begin(), unique.end(), name) == unique.end()) {
                unique.push_back(name);
            }
        }
        found->active.swap(unique);
        update();
        return true;
    }

    /// Adds one active member to the layer and updates; true without a change when it is active
    /// already. False, changing nothing, for no such layer or member.
    bool addActive(const std::string& layer, const std::string& name) {
        Layer* found = find(layer);
        if (found == nullptr || !members.contains(name)) {
            return false;
        }
        if (std::find(found->active.begin(), found->active.end(), name) == found->active.end()) {
            found->active.push_back(name);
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
        update();
        return true;
    }

    /// The layer's active members in the order set; none for no such layer.
    std::vector<std::string> active(const std::string& layer) const {
        const Layer* found = find(layer);
        return found != nullptr ? found->active : std::vector<std::string>();
    }

    /// Applies the rule to every grouped element once, in the order the class documents, and
    /// writes "MC: ID(n) Updating states: LAYER(A, B) ..." on the collection's log first.
    void update() {
        logUpdate();
        // The spare storage is taken out while the switches are made: an update that a state
        // method starts makes its own.
        Switches switches = std::move(spareSwitches);
        decide(switches);
        makeSwitches(switches);
        spareSwitches = std::move(switches);
    }

    /// Why the member of that name is on or off under the layers' groups and active members as
    /// they are now. A name that is not a member of the collection is in no group.
    Explanation explain(const std::string& name) const {
        Explanation explanation;
        explanation.name = name;
        const Member<T>* member = members.tryFind(name);
        if (member == nullptr) {
            return explanation;
        }
        bool on = true;
        for (const auto& each : layers) {
            const Layer& layer = *each;
            std::vector<const Group<T>*> holding;
            layer.manager.forEachGroupHolding(*member, [&holding](const Group<T>* group) { holding.push_back(group); });
            if (holding.empty()) {
                continue;
            }
            LayerReason reason;
            reason.layer = layer.name;
            for (const std::string& activeName : layer.active) {
                const Member<T>* activeMember = members.tryFind(activeName);
                if (activeMember != nullptr &&
                    std::any_of(holding.begin(), holding.end(),
                                [activeMember](const Group<T>* group) { return group->contains(*activeMember); })) {
                    reason.allowedBy.push_back(activeName);
                }
            }
            std::sort(reason.allowedBy.begin(), reason.allowedBy.end());
            const auto recorded = layer.statements.find(name);
            if (recorded != layer.statements.end()) {
                reason.statements = recorded->second;
            }
            on = on && reason.allowed();
            explanation.layers.push_back(std::move(reason));
        }
        explanation.grouped = !explanation.layers.empty();
        explanation.on = explanation.grouped && on;
        return explanation;
    }

private:
    using Statements = std::map<std::string, std::vector<StatementSource>>;
    using Switches = std::vector<std::pair<T*, bool>>;

    struct Layer {
        std::string name;
        GroupManager<T> manager;
        std::vector<std::string> active;
        Statements statements;  // by member name, each statement under both its names
    };

    static std::string join(const std::vector<std::string>& parts) {
        std::string out;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            out += (i == 0 ? "" : ", ") + parts[i];
        }
        return out;
    }

    static typename GroupManager<T>::AppliedHandler recorder(Statements& statements) {
        return [&statements](const std::string& source, int line, const ParseClusters::ActionToken& statement) {
            statements[statement.left].push_back({source, line});
            if (statement.right != statement.left) {
                statements[statement.right].push_back({source, line});
            }
        };
    }

    const Layer* find(const std::string& layer) const { return findIn(layers, layer); }
    Layer* find(const std::string& layer) { return findIn(layers, layer); }

    template <typename Layers>
    static auto findIn(Layers& all, const std::string& layer) -> decltype(all.front().get()) {
        const auto found =
            std::find_if(all.begin(), all.end(), [&layer](const auto& each) { return each->name == layer; });
        return found != all.end() ? found->get() : nullptr;
    }

    bool allMembers(const std::vector<std::string>& names) const {
        return std::all_of(names.begin(), names.end(),
                           [this](const std::string& name) { return members.contains(name); });
    }

    // Per layer: mark what its active members allow, note each element it groups as met and,
    // when not allowed there, denied, then take the allowing marks back. Then the switches, in
    // the order of first meeting.
    void decide(Switches& switches) {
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
            std::vector<Member<T>> active;
            for (const std::string& name : layer.active) {
                if (const Member<T>* member = members.tryFind(name)) {
                    active.push_back(*member);
                }
            }
            const auto markAllowed = [this, &layer, &active](bool allowed) {
                for (const Member<T>& member : active) {
                    layer.manager.forEachGroupHolding(member, [this, allowed](const Group<T>* group) {
                        for (const Member<T>& element : *group) {
                            auto marks = table[element.get()];
                            allowed ? marks.set(Table::Related) : marks.clear(Table::Related);
                        }
                    });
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
        switches.reserve(order.size());
        for (T* element : order) {
            switches.emplace_back(element, !table[element].has(Table::Denied));
        }
    }

    void makeSwitches(const Switches& switches) const {
        for (const auto& decided : switches) {
            if (decided.first == nullptr) {
                continue;
            }
            if (stateMethod != nullptr) {
                (decided.first->*stateMethod)(decided.second);
            } else {
                Member<T>(decided.first).setState(decided.second);
            }
        }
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
    std::vector<std::unique_ptr<Layer>> layers;
    // Storage an update decides with, kept from one update to the next.
    detail::ElementTable<T> table;
    std::vector<T*> spareOrder;
    Switches spareSwitches;  // by pointer, so that a layer stays where it is while a sink adds one
};

}  // namespace quorvel::actionGroup
