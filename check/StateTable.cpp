// StateTable: every action against every state of every layer, as a table and as checks.
#include "check/StateTable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "check/Blocks.h"

namespace quorvel::check {

namespace {

using Reason = actionGroup::ActionStates<Item>::LayerReason;

// The layers' reasons for the member, in layer order: the layers whose groups hold it.
std::vector<Reason> reasonsOf(Checker& checker, const std::string& name) {
    return checker.getStates().explain(name).layers;
}

// The reason of the layer of that name, or null when its groups do not hold the member.
const Reason* reasonIn(const std::vector<Reason>& reasons, const std::string& layer) {
    const auto found =
        std::find_if(reasons.begin(), reasons.end(), [&layer](const Reason& reason) { return reason.layer == layer; });
    return found == reasons.end() ? nullptr : &*found;
}

// A Markdown cell that renders as the text: a '|' would end the cell, and the characters of inline
// syntax (escapes, entities, HTML, links; emphasis, strikethrough and code where the cell holds two
// of the character, since one alone opens nothing) are escaped as CommonMark allows for any ASCII
// punctuation. A control byte, which would end the row or vanish, is written as its character
// reference.
std::string cell(const std::string& text) {
    static const std::string kPaired = "*_~`";
    std::array<std::size_t, 4> counts{};
    for (const char c : text) {
        const std::size_t at = kPaired.find(c);
        if (at != std::string::npos) {
            ++counts[at];
        }
    }
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            out += "&#" + std::to_string(byte) + ";";
            continue;
        }
        const std::size_t pairable = kPaired.find(c);
        const bool paired = pairable != std::string::npos && counts[pairable] > 1;
        if (paired || std::string("\\|&<[]").find(c) != std::string::npos) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// Calls `row` with each row's name in byte order, and whether it is a kept member's.
template <typename Row>
void forEachRow(const StateSpace& space, Row row) {
    const std::vector<std::string>& actions = space.getActions();
    const std::vector<std::string>& kept = space.getKept();
    auto action = actions.begin();
    auto keptOne = kept.begin();
    while (action != actions.end() || keptOne != kept.end()) {
        if (keptOne == kept.end() || (action != actions.end() && *action < *keptOne)) {
            row(*action++, false);
        } else {
            row(*keptOne++, true);
        }
    }
}

// A CSV field, quoted as RFC 4180 says when it holds a comma, a quote or a line break.
std::string field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

std::string places(const Reason& reason) {
    std::string out;
    for (const auto& place : reason.statements) {
        out += (out.empty() ? "" : ";") + place.source + ":" + std::to_string(place.line);
    }
    return out;
}

void writeMarkdown(std::ostream& os, const StateSpace& space) {
    std::string header = "| action |";
    std::string rule = "|---|";
    for (const StateSpace::Layer& layer : space.getLayers()) {
        for (const std::string& state : layer.states) {
            header += " " + cell(layer.name) + ": " + cell(state) + " |";
            rule += "---|";
        }
    }
    os << header << "\n" << rule << "\n";
    forEachRow(space, [&os, &space](const std::string& action, bool kept) {
        std::string row = "| " + cell(action) + " |";
        for (const StateSpace::Layer& layer : space.getLayers()) {
            const auto held = layer.allowedBy.find(action);
            for (std::size_t i = 0; i < layer.states.size(); ++i) {
                row += kept ? " kept |" : held == layer.allowedBy.end() ? " - |" : held->second[i] ? " on |" : " off |";
            }
        }
        os << row << "\n";
    });
}

// A layer of the CSV table with its fields quoted once.
struct CsvLayer {
    const StateSpace::Layer* layer;
    std::string name;
    std::vector<std::string> states;
};

void writeCsv(std::ostream& os, Checker& checker, const StateSpace& space) {
    os << "action,layer,state,allowed,lines\n";
    std::vector<CsvLayer> csvLayers;
    for (const StateSpace::Layer& layer : space.getLayers()) {
        CsvLayer fields{&layer, field(layer.name), {}};
        for (const std::string& state : layer.states) {
            fields.states.push_back(field(state));
        }
        csvLayers.push_back(std::move(fields));
    }
    // An action's records are made whole and written at once.
    std::string records;
    forEachRow(space, [&](const std::string& action, bool kept) {
        const std::string actionField = field(action);
        if (kept) {
            os << actionField << ",,,kept,\n";
            return;
        }
        const std::vector<Reason> reasons = reasonsOf(checker, action);
        records.clear();
        for (const CsvLayer& csvLayer : csvLayers) {
            const StateSpace::Layer& layer = *csvLayer.layer;
            const auto held = layer.allowedBy.find(action);
            if (held == layer.allowedBy.end() || layer.states.empty()) {
                continue;
            }
            const Reason* reason = reasonIn(reasons, layer.name);
            const std::string lines = field(reason == nullptr ? std::string() : places(*reason));
            for (std::size_t i = 0; i < layer.states.size(); ++i) {
                records.append(actionField).append(",").append(csvLayer.name).append(",");
                records.append(csvLayer.states[i]).append(held->second[i] ? ",1," : ",0,").append(lines).append("\n");
            }
        }
        os << records;
    });
}

// The first state of the layer, in byte order, that allows every one of the actions its groups
// hold; "" when its groups hold none of them; none when no state does.
std::optional<std::string> choice(const StateSpace::Layer& layer, const std::vector<std::string>& actions) {
    std::vector<const std::vector<bool>*> held;
    for (const std::string& action : actions) {
        const auto found = layer.allowedBy.find(action);
        if (found != layer.allowedBy.end()) {
            held.push_back(&found->second);
        }
    }
    if (held.empty()) {
        return std::string();
    }
    for (std::size_t i = 0; i < layer.states.size(); ++i) {
        bool all = true;
        for (const std::vector<bool>* allowed : held) {
            all = all && (*allowed)[i];
        }
        if (all) {
            return layer.states[i];
        }
    }
    return std::nullopt;
}

// One warning after the files: "quorvel-check: warning: TEXT", or in the gnu form
// "FILE:LINE: warning: TEXT" at the place given.
std::string warningAt(const Checker& checker, const std::string& text, const std::string& source, int line) {
    if (checker.getFormat() == Format::Gnu && !source.empty()) {
        return gnuFileName(source) + ":" + std::to_string(line) + ": warning: " + text;
    }
    return "quorvel-check: warning: " + text;
}

void warnAt(Checker& checker, const std::string& text, const std::string& source, int line) {
    writeLine(checker.getErrors(), warningAt(checker, text, source, line));
}

// Warns of each action that some layer holding it allows in none of its states; in the gnu form
// at the first statement naming it in the first such layer.
bool checkNeverOn(Checker& checker, const StateSpace& space) {
    bool none = true;
    // A burst of lines with nothing else written between them.
    Blocks warnings(checker.getErrors());
    for (const std::string& action : space.getActions()) {
        for (const StateSpace::Layer& layer : space.getLayers()) {
            if (choice(layer, {action})) {
                continue;
            }
            // Only the gnu form names a place, and only it asks for the statements.
            std::string source;
            int line = 0;
            if (checker.getFormat() == Format::Gnu) {
                const std::vector<Reason> reasons = reasonsOf(checker, action);
                const Reason* reason = reasonIn(reasons, layer.name);
                if (reason != nullptr && !reason->statements.empty()) {
                    source = reason->statements.front().source;
                    line = reason->statements.front().line;
                }
            }
            warnings.line(warningAt(checker, action + " is never on", source, line));
            none = false;
            break;
        }
    }
    return none;
}

// Whether Qt can find both shortcuts active at once: an application shortcut wherever the other is
// active, two others only in one form, a widget shortcut only while the focus is in one of its
// widgets, which a window shortcut of its form shares and a widget shortcut must share.
bool activeTogether(const Shortcut& first, const Shortcut& second) {
    const auto inWidgets = [](const Shortcut& shortcut) {
        return shortcut.context == ShortcutContext::Widget || shortcut.context == ShortcutContext::WidgetWithChildren;
    };
    if ((inWidgets(first) && first.widgets.empty()) || (inWidgets(second) && second.widgets.empty())) {
        return false;
    }
    if (first.context == ShortcutContext::Application || second.context == ShortcutContext::Application) {
        return true;
    }
    if (first.form != second.form) {
        return false;
    }
    if (!inWidgets(first) || !inWidgets(second)) {
        return true;
    }
    return std::any_of(first.widgets.begin(), first.widgets.end(),
                       [&second](std::size_t widget) { return second.widgets.count(widget) != 0; });
}

// Warns of each pair of actions with one shortcut that one state per layer turns on together,
// naming the state chosen in each layer that holds either; in the gnu form at the second's shortcut.
bool checkClashes(Checker& checker, const StateSpace& space, const std::map<std::string, Shortcut>& shortcuts) {
    std::map<std::string, std::vector<std::string>> byKey;  // the actions of each key, in byte order
    for (const auto& [name, shortcut] : shortcuts) {
        byKey[shortcut.key].push_back(name);
    }
    std::vector<std::pair<std::pair<std::string, std::string>, std::string>> clashes;
    for (const auto& [key, names] : byKey) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            for (std::size_t j = i + 1; j < names.size(); ++j) {
                if (!activeTogether(shortcuts.at(names[i]), shortcuts.at(names[j]))) {
                    continue;
                }
                std::string chosen;
                bool possible = true;
                for (const StateSpace::Layer& layer : space.getLayers()) {
                    const std::optional<std::string> state = choice(layer, {names[i], names[j]});
                    possible = possible && state.has_value();
                    if (state && !state->empty()) {
                        chosen += (chosen.empty() ? "" : ", ") + layer.name + ": " + *state;
                    }
                }
                if (possible) {
                    clashes.push_back({{names[i], names[j]},
                                       names[i] + " and " + names[j] + " share the shortcut " + key +
                                           " and can be on at once (" + (chosen.empty() ? "any states" : chosen) +
                                           ")"});
                }
            }
        }
    }
    std::sort(clashes.begin(), clashes.end());
    for (const auto& [names, text] : clashes) {
        const Shortcut& second = shortcuts.at(names.second);
        warnAt(checker, text, second.form, second.line);
    }
    return clashes.empty();
}

}  // namespace

StateSpace::StateSpace(Checker& checker, const std::set<std::string>& stateNames, Ungrouped ungrouped) {
    const auto& members = checker.getMembers();
    auto& states = checker.getStates();
    for (const std::string& name : states.layerNames()) {
        const actionGroup::GroupManager<Item>& manager = *states.groupManager(name);
        Layer layer;
        layer.name = name;
        // The elements the layer's groups hold; their names come in order from the members.
        std::unordered_set<const Item*> held;
        for (const actionGroup::Group<Item>* group : manager.getGroups()) {
            for (const actionGroup::Member<Item>& element : *group) {
                held.insert(element.get());
            }
        }
        for (const std::string& state : stateNames) {
            const auto found = members.find(state);
            if (found != members.end() && held.count(found->second.get()) != 0) {
                layer.states.push_back(state);
            }
        }
        for (const auto& [member, handle] : members) {
            if (held.count(handle.get()) != 0 && stateNames.count(member) == 0) {
                layer.allowedBy.emplace_hint(layer.allowedBy.end(), member,
                                             std::vector<bool>(layer.states.size(), false));
            }
        }
        // Each group holding a state with the states it holds, so that a group holding several is
        // walked once rather than once for each of them.
        std::map<const actionGroup::Group<Item>*, std::vector<std::size_t>> statesOf;
        for (std::size_t i = 0; i < layer.states.size(); ++i) {
            manager.forEachGroupHolding(members.at(layer.states[i]),
                                        [&statesOf, i](const actionGroup::Group<Item>* group) {
                                            statesOf[group].push_back(i);
                                        });
        }
        for (const auto& [group, allowing] : statesOf) {
            for (const actionGroup::Member<Item>& element : *group) {
                const auto found = layer.allowedBy.find(nameOf(element));
                if (found != layer.allowedBy.end()) {
                    for (const std::size_t i : allowing) {
                        found->second[i] = true;
                    }
                }
            }
        }
        layers.push_back(std::move(layer));
    }
    for (const auto& entry : members) {
        const bool held = std::any_of(layers.begin(), layers.end(),
                                      [&entry](const Layer& layer) { return layer.allowedBy.count(entry.first) != 0; });
        if (held) {
            actions.push_back(entry.first);
        } else if (ungrouped == Ungrouped::Kept && stateNames.count(entry.first) == 0) {
            kept.push_back(entry.first);
        }
    }
}

void writeTable(std::ostream& os, Checker& checker, const StateSpace& space, bool csv) {
    if (csv) {
        writeCsv(os, checker, space);
    } else {
        writeMarkdown(os, space);
    }
}

bool checkStateSpace(Checker& checker, const StateSpace& space, const std::map<std::string, Shortcut>& shortcuts) {
    const bool neverOn = checkNeverOn(checker, space);
    const bool clashes = checkClashes(checker, space, shortcuts);
    return neverOn && clashes;
}

}  // namespace quorvel::check
