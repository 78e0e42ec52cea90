// Dot: writes members and groups as a Graphviz graph.
#pragma once

#include <list>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "actionGroup/Group.h"
#include "actionGroup/Member.h"
#include "check/Item.h"

namespace quorvel::check {

/// What the graph shows besides the groups and their members.
struct DotOptions {
    /// Names of states: a group node holding some is labelled by them rather than by its number.
    std::set<std::string> states;
    /// Keep the members in no group, each a node without an edge.
    bool all = false;
};

/// Writes an undirected graph: one node per grouped member (per member with `all`), one node per
/// group (numbered from 1 in list order, as the manager prints them) and one edge from a group to
/// each member it holds, with a layout that spreads a hundred members about as wide as tall.
void writeDot(std::ostream& os, const std::map<std::string, actionGroup::Member<Item>>& members,
              const std::list<const actionGroup::Group<Item>*>& groups, const DotOptions& options = DotOptions());

}  // namespace quorvel::check
