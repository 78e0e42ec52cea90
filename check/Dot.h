// Dot: writes members and groups as a Graphviz graph.
#pragma once

#include <list>
#include <map>
#include <ostream>
#include <string>

#include "actionGroup/Group.h"
#include "actionGroup/Member.h"
#include "check/Item.h"

namespace quorvel::check {

/// Writes an undirected graph: one node per member, one node per group (numbered from 1 in list
/// order, as the manager prints them) and one edge from a group to each member it holds.
void writeDot(std::ostream& os, const std::map<std::string, actionGroup::Member<Item>>& members,
              const std::list<actionGroup::Group<Item>*>& groups);

}  // namespace quorvel::check
