// StateTable: every action against every state of every layer, as a table and as checks.
#pragma once

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "check/Checker.h"
#include "check/Options.h"

namespace quorvel::check {

/// What each state of each layer allows, after the files: the states of a layer are the given
/// state names its groups hold, and a state allows what shares a group with it in that layer.
class StateSpace {
public:
    /// One layer's states and, for each member its groups hold, which of those states allow it.
    struct Layer {
        std::string name;
        std::vector<std::string> states;                     ///< In byte order.
        std::map<std::string, std::vector<bool>> allowedBy;  ///< Member to one flag per state.
    };

    /// Whether the members that no layer's groups hold are rows too, as when the members are given.
    enum class Ungrouped { Left, Kept };

    /// Reads the checker's layers as they are after the files.
    StateSpace(Checker& checker, const std::set<std::string>& stateNames, Ungrouped ungrouped = Ungrouped::Left);

    /// The layers, in the order of the files.
    const std::vector<Layer>& getLayers() const { return layers; }
    /// The members that some layer's groups hold and that are no state, in byte order.
    const std::vector<std::string>& getActions() const { return actions; }
    /// With Ungrouped::Kept, the members that no layer's groups hold and that are no state, in
    /// byte order: they keep their state in every choice of states.
    const std::vector<std::string>& getKept() const { return kept; }

private:
    std::vector<Layer> layers;
    std::vector<std::string> actions;
    std::vector<std::string> kept;
};

/// Writes the table: Markdown ("| action | L: S | ... |", on, off or - in each cell, kept in each
/// cell of a kept member's row; every cell renders as its text) or CSV
/// ("action,layer,state,allowed,lines", fields quoted as RFC 4180 says; a kept member's one record
/// has the layer, the state and the lines empty and allowed "kept"); the rows in byte order.
void writeTable(std::ostream& os, Checker& checker, const StateSpace& space, bool csv);

/// Warns, after the files, of each action that no choice of states turns on ("NAME is never on")
/// and of each pair of actions sharing a shortcut that one state per layer turns on together.
/// True when there was nothing to warn of.
bool checkStateSpace(Checker& checker, const StateSpace& space, const std::map<std::string, Shortcut>& shortcuts);

}  // namespace quorvel::check
