// Dot: writes members and groups as a Graphviz graph.
#include "check/Dot.h"

#include <string>
#include <unordered_set>

#include "check/Blocks.h"

namespace quorvel::check {

namespace {

// Appends the quoted DOT string of prefix and text; the backslash is doubled too, so that a name
// ending in one cannot swallow the closing quote and no name is read as a label escape such as \n.
void appendQuoted(std::string& out, const char* prefix, const std::string& text) {
    out += '"';
    out += prefix;  // the ids' prefixes need no escape
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    out += '"';
}

// Members and groups have ids of their own, so that no member name can collide with a group.
void appendMemberId(std::string& out, const std::string& name) { appendQuoted(out, "member:", name); }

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
    {
        Blocks lines(os);
        std::string& out = lines.text();
        for (const auto& entry : members) {
            if (options.all || grouped.count(entry.second.get()) != 0) {
                out += "    ";
                appendMemberId(out, entry.first);
                out += " [label=";
                appendQuoted(out, "", entry.first);
                out += "];\n";
                lines.lineDone();
            }
        }
        int number = 1;
        std::string id;
        for (const actionGroup::Group<Item>* group : groups) {
            id.clear();
            appendQuoted(id, "group:", std::to_string(number));
            out += "    " + id + " [shape=box, label=";
            appendQuoted(out, "", groupLabel(*group, number, options.states));
            out += "];\n";
            for (const actionGroup::Member<Item>& member : *group) {
                out += "    ";
                out += id;
                out += " -- ";
                appendMemberId(out, nameOf(member));
                out += ";\n";
                lines.lineDone();
            }
            ++number;
        }
    }
    os << "}\n";
}

}  // namespace quorvel::check
