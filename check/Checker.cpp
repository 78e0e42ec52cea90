// Checker: reads action files with the library's reader and applies them to layers of groups.
#include "check/Checker.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "actionGroup/ParseClusters.h"
#include "check/DescriptorInput.h"

namespace quorvel::check {

namespace {

constexpr const char* kHexDigits = "0123456789abcdef";

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
}

bool hasControl(const std::string& text) { return std::any_of(text.begin(), text.end(), isControl); }

std::string where(const std::string& source, int line) { return gnuFileName(source) + ":" + std::to_string(line); }

// The operator code of "<+>", join.
constexpr int kJoin = 0;

// The first group in list order that holds the member, or null.
const actionGroup::Group<Item>* firstHolder(const actionGroup::GroupManager<Item>& manager,
                                            const actionGroup::Member<Item>& member) {
    const actionGroup::Group<Item>* first = nullptr;
    manager.forEachGroupHolding(member, [&first](const actionGroup::Group<Item>* group) {
        first = first != nullptr ? first : group;
    });
    return first;
}

// True when a and b both have groups and their first groups differ, as a join then merges them.
bool inDifferentGroups(const actionGroup::GroupManager<Item>& manager, const actionGroup::Member<Item>& a,
                       const actionGroup::Member<Item>& b) {
    const actionGroup::Group<Item>* first = firstHolder(manager, a);
    const actionGroup::Group<Item>* second = firstHolder(manager, b);
    return first != nullptr && second != nullptr && first != second;
}

// How many of the manager's groups hold a, and b when it is another member.
std::size_t memberships(const actionGroup::GroupManager<Item>& manager, const actionGroup::Member<Item>& a,
                        const actionGroup::Member<Item>& b) {
    std::size_t count = 0;
    const auto counting = [&count](const actionGroup::Group<Item>* /*group*/) { ++count; };
    manager.forEachGroupHolding(a, counting);
    if (nameOf(b) != nameOf(a)) {
        manager.forEachGroupHolding(b, counting);
    }
    return count;
}

}  // namespace

void writeLine(std::ostream& os, std::string line) {
    line += '\n';
    os.write(line.data(), static_cast<std::streamsize>(line.size()));
    os.flush();
}

std::string gnuFileName(const std::string& fileName) {
    std::string out;
    for (const char c : fileName) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (isControl(c)) {
            const auto byte = static_cast<unsigned char>(c);
            out += "\\x";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string formatDiagnostic(const actionGroup::Diagnostic& diagnostic, Format format) {
    if (format == Format::Reader) {
        return diagnostic.text();
    }
    const std::string place = actionGroup::isFileLevel(diagnostic.kind) ? gnuFileName(diagnostic.source)
                                                                        : where(diagnostic.source, diagnostic.line);
    return place + ": error: " + diagnostic.message;
}

Checker::Checker(std::optional<std::set<std::string>> names, Format messageFormat, std::ostream& errorStream,
                 LintOptions lintOptions, Layers layers)
    : everyNameCounts(!names),
      format(messageFormat),
      errors(errorStream),
      lint(std::move(lintOptions)),
      layering(layers) {
    Handle::setNameMethod(&Item::getName);
    Handle::setStateMethod(&Item::setState);
    stateMembers.assign(lint.states.size(), nullptr);
    if (names) {
        for (const std::string& name : *names) {
            add(name);
        }
    }
    if (layering == Layers::One) {
        states.addLayer(kOneLayer);
    }
}

bool Checker::checkFile(const std::string& fileName) {
    bool clean = true;
    warned = false;
    const std::string layer = layering == Layers::One ? std::string(kOneLayer) : fileName;
    states.addLayer(layer);
    // Statements with an empty name and unknown members are skipped by a program without a
    // word; a checker reports them.
    const actionGroup::DiagnosticSink sink(
        [this, &clean](const actionGroup::Diagnostic& diagnostic) {
            clean = false;
            errorsReported = true;
            writeLine(errors, formatDiagnostic(diagnostic, format));
            if (lint.on && diagnostic.kind == actionGroup::DiagnosticKind::IncompleteStatement) {
                const std::unique_ptr<actionGroup::ParseClusters::ActionToken> token(
                    actionGroup::ParseClusters::parseLine(diagnostic.rawLine, diagnostic.line));
                lintNames(token->left, token->right, diagnostic.source, diagnostic.line, diagnostic.rawLine);
            }
        },
        actionGroup::SkippedKinds::Reported);
    const bool standardInput = fileName == "-";
    // Standard input through its descriptor rather than std::cin, whose stdio takes a failing
    // read for the end of the input.
    std::unique_ptr<DescriptorInput> input = standardInput ? std::make_unique<DescriptorInput>() : nullptr;
    std::unique_ptr<actionGroup::ParseClusters> reader =
        standardInput ? std::make_unique<actionGroup::ParseClusters>(*input, "<stdin>", sink)
                      : std::make_unique<actionGroup::ParseClusters>(fileName.c_str(), sink);
    // The texts as the library reads them, with its own helpers: the same trimming, the same rules.
    using States = actionGroup::ActionStates<Item>;
    reader->setCommentHandler([this, &layer, &reader](int line, const std::string& comment) {
        auto [state, label] = States::declaredState(comment);
        if (state.empty()) {
            return;
        }
        if (!label.empty()) {
            messages.push_back({label, reader->getFileName(), line, true});
        }
        fileStates[layer][std::move(state)] = std::move(label);
    });
    for (auto statement = reader->begin(); statement != reader->end(); ++statement) {
        const Handle* a = member(statement->left);
        const Handle* b = member(statement->right);
        const std::string& source = reader->getFileName();
        const int line = statement.getLineNumber();
        std::string hint = States::hintText(statement->comment);
        if (!hint.empty()) {
            messages.push_back({std::move(hint), source, line, false});
        }
        if (a == nullptr || b == nullptr) {
            sink.report(actionGroup::lineDiagnostic(actionGroup::DiagnosticKind::UnknownMember, source, line,
                                                    statement.getLine()));
            lintNames(statement->left, statement->right, source, line, statement.getLine());
            continue;
        }
        lintNames(statement->left, statement->right, source, line, statement.getLine());
        apply(layer, statement->operatorCode, *a, *b, source, line, statement.getLine(), statement->comment);
    }
    return clean && !warned;
}

bool Checker::checkUngrouped() {
    if (!lint.on || everyNameCounts) {
        return true;
    }
    bool none = true;
    for (const auto& [name, origin] : lint.ungrouped) {
        if (!states.explain(name).grouped) {
            const std::string text = name + " is in no group";
            writeLine(errors, format == Format::Gnu && !origin.source.empty()
                                  ? where(origin.source, origin.line) + ": warning: " + text
                                  : "quorvel-check: warning: " + text);
            none = false;
        }
    }
    return none;
}

std::vector<const actionGroup::GroupManager<Item>*> Checker::getManagers() {
    std::vector<const actionGroup::GroupManager<Item>*> managers;
    for (const std::string& layer : states.layerNames()) {
        managers.push_back(states.groupManager(layer));
    }
    return managers;
}

void Checker::apply(const std::string& layer, int operatorCode, const Handle& a, const Handle& b,
                    const std::string& source, int line, const std::string& rawLine, const std::string& comment) {
    if (!lint.on) {
        states.applyStatement(layer, operatorCode, a, b, source, line, comment);
        return;
    }
    // The list is read through a const reference, so that the manager keeps its index of names.
    const Manager& manager = *states.groupManager(layer);
    // A relation changes nothing but the groups holding a or b: it adds a or b to a group, takes
    // one out, or makes or merges groups. So the groups are the same after it exactly when their
    // number and the memberships of a and b are, and only those groups can bring states together.
    const std::size_t groupsBefore = manager.getGroups().size();
    const std::size_t membershipsBefore = memberships(manager, a, b);
    // A group comes to hold a state only when the state is a or b, or when a join unites the
    // groups of a and b; any other relation leaves every group's states as they were.
    const bool mayJoinStates =
        !lint.states.empty() && (lint.states.count(nameOf(a)) != 0 || lint.states.count(nameOf(b)) != 0 ||
                                 (operatorCode == kJoin && inDifferentGroups(manager, a, b)));
    const StatesHeld statesBefore = mayJoinStates ? statesHeld(manager, holders(manager, a, b)) : StatesHeld();
    states.applyStatement(layer, operatorCode, a, b, source, line, comment);
    if (manager.getGroups().size() == groupsBefore && memberships(manager, a, b) == membershipsBefore) {
        warn("#Statement without effect", source, line, rawLine);
    }
    if (mayJoinStates) {
        const Holders after = holders(manager, a, b);
        if (joinsStates(manager, after, statesBefore, statesHeld(manager, after))) {
            warn("#Several states in one group", source, line, rawLine);
        }
    }
}

void Checker::lintNames(const std::string& left, const std::string& right, const std::string& source, int line,
                        const std::string& rawLine) {
    if (lint.on && (hasControl(left) || hasControl(right))) {
        warn("#Control character in a name", source, line, rawLine);
    }
}

void Checker::warn(const std::string& what, const std::string& source, int line, const std::string& rawLine) {
    warned = true;
    const std::string message = what + " at line:" + std::to_string(line) + " [" + rawLine + "]";
    writeLine(errors, format == Format::Gnu ? where(source, line) + ": warning: " + message : source + message);
}

Checker::Holders Checker::holders(const Manager& manager, const Handle& a, const Handle& b) {
    Holders found;
    manager.forEachGroupHolding(a, [&found](const actionGroup::Group<Item>* group) { found.push_back(group); });
    if (nameOf(b) != nameOf(a)) {
        manager.forEachGroupHolding(b, [&found](const actionGroup::Group<Item>* group) { found.push_back(group); });
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

Checker::StatesHeld Checker::statesHeld(const Manager& manager, const Holders& groups) const {
    // Each state's groups through the index, so that no group is searched by name.
    StatesHeld held(groups.size());
    for (std::size_t state = 0; state < stateMembers.size(); ++state) {
        if (stateMembers[state] == nullptr) {
            continue;
        }
        manager.forEachGroupHolding(*stateMembers[state], [&](const actionGroup::Group<Item>* group) {
            const auto at = std::lower_bound(groups.begin(), groups.end(), group);
            if (at != groups.end() && *at == group) {
                held[static_cast<std::size_t>(at - groups.begin())].push_back(state);
            }
        });
    }
    return held;
}

bool Checker::joinsStates(const Manager& manager, const Holders& after, const StatesHeld& before,
                          const StatesHeld& now) const {
    const auto holds = [](const std::vector<std::size_t>& held, std::size_t state) {
        return std::binary_search(held.begin(), held.end(), state);
    };
    for (const std::vector<std::size_t>& together : now) {
        // A group holding only states that one group held together before brings no pair
        // together: the common case of a join into a group that holds its states already.
        if (together.size() < 2 || std::any_of(before.begin(), before.end(), [&together](const auto& held) {
                return std::includes(held.begin(), held.end(), together.begin(), together.end());
            })) {
            continue;
        }
        for (std::size_t i = 0; i < together.size(); ++i) {
            for (std::size_t j = i + 1; j < together.size(); ++j) {
                const std::size_t first = together[i];
                const std::size_t second = together[j];
                if (std::any_of(before.begin(), before.end(), [&](const std::vector<std::size_t>& held) {
                        return holds(held, first) && holds(held, second);
                    })) {
                    continue;
                }
                if (!heldElsewhere(manager, after, *stateMembers[first], *stateMembers[second])) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool Checker::heldElsewhere(const Manager& manager, const Holders& after, const Handle& first, const Handle& second) {
    bool held = false;
    manager.forEachGroupHolding(first, [&](const actionGroup::Group<Item>* group) {
        held = held || (!std::binary_search(after.begin(), after.end(), group) && group->contains(second));
    });
    return held;
}

void Checker::declareStates(const std::set<std::string>& names) {
    for (const std::string& layer : states.layerNames()) {
        std::map<std::string, std::string> labels = fileStates[layer];
        for (const std::string& name : names) {
            labels.emplace(name, std::string());
        }
        states.declareStates(layer, labels);
    }
}

const Item* Checker::item(const std::string& name) const {
    const auto found = members.find(name);
    return found == members.end() ? nullptr : found->second.get();
}

const Checker::Handle* Checker::member(const std::string& name) {
    const auto found = members.find(name);
    if (found != members.end()) {
        return &found->second;
    }
    return everyNameCounts ? &add(name) : nullptr;
}

const Checker::Handle& Checker::add(const std::string& name) {
    items.emplace_back(name);
    const Handle& made = collection.add(Handle(&items.back())).first->second;
    const auto state = lint.states.find(name);
    if (state != lint.states.end()) {
        stateMembers[static_cast<std::size_t>(std::distance(lint.states.begin(), state))] = &made;
    }
    return made;
}

}  // namespace quorvel::check
