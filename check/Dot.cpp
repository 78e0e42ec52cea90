// Dot: writes members and groups as a Graphviz graph.
#include "check/Dot.h"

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

}  // namespace

void writeDot(std::ostream& os, const std::map<std::string, actionGroup::Member<Item>>& members,
              const std::list<actionGroup::Group<Item>*>& groups) {
    os << "graph groups {\n";
    os << "    node [shape=ellipse];\n";
    for (const auto& entry : members) {
        os << "    " << memberId(entry.first) << " [label=" << quoted(entry.first) << "];\n";
    }
    int number = 1;
    for (const actionGroup::Group<Item>* group : groups) {
        os << "    " << groupId(number) << " [shape=box, label=" << quoted("group " + std::to_string(number)) << "];\n";
        for (const actionGroup::Member<Item>& member : *group) {
            os << "    " << groupId(number) << " -- " << memberId(member.getName()) << ";\n";
        }
        ++number;
    }
    os << "}\n";
}

}  // namespace quorvel::check
