// Dot: writes members and groups as a Graphviz graph.
#include "check/Dot.h"

#include <string>
#include <unordered_set>

namespace quorvel::check {

namespace {

// A quoted DOT string; the backslash is doubled too, so that a name ending in one cannot
// swallow the closing quote and no name is read as a label escape such as \n.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Members and groups have ids of their own, so that no member name can collide with a group.
std::string memberId(const std::string& name) { return quoted("member:" + name); }
std::string groupId(int number) { return quoted("group:" + std::to_string(number)); }

// The states the group holds, in name order, or "group N" when it holds none.
std::string groupLabel(const actionGroup::Group<Item>& group, int number, const std::set<std::string>& states) {
    std::string label;
    for (const actionGroup::Member<Item>& member : group) {
        if (states.count(nameOf(member)) != 0) {
            label += (label.empty() ? "" : ", ") + nameOf(member);
        }
    }
    return label.empty() ? "group " + std::to_string(number) : label;
}

}  // namespace

void writeDot(std::ostream& os, const std::map<std::string, actionGroup::Member<Item>>& members,
              const std::list<const actionGroup::Group<Item>*>& groups, const DotOptions& options) {
    os << "graph groups {\n";
    // dot would rank every group above every member, one row as wide as all the members; a
    // spring layout keeps each group among its members, and its edges bend around the nodes.
    os << "    graph [layout=neato, overlap=false, splines=true, sep=\"+6\"];\n";
    os << "    node [shape=ellipse];\n";
    // The grouped names once, rather than asking every group for every member.
    std::unordered_set<const Item*> grouped;
    if (!options.all) {
        for (const actionGroup::Group<Item>* group : groups) {
            for (const actionGroup::Member<Item>& member : *group) {
                grouped.insert(member.get());
            }
        }
    }
    for (const auto& entry : members) {
        if (options.all || grouped.count(entry.second.get()) != 0) {
            os << "    " << memberId(entry.first) << " [label=" << quoted(entry.first) << "];\n";
        }
    }
    int number = 1;
    for (const actionGroup::Group<Item>* group : groups) {
        os << "    " << groupId(number) << " [shape=box, label=" << quoted(groupLabel(*group, number, options.states))
           << "];\n";
        for (const actionGroup::Member<Item>& member : *group) {
            os << "    " << groupId(number) << " -- " << memberId(nameOf(member)) << ";\n";
        }
        ++number;
    }
    os << "}\n";
}

}  // namespace quorvel::check
