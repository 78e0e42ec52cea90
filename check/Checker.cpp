// Checker: reads action files with the library's reader and applies them to one group manager.
#include "check/Checker.h"

#include <iostream>

#include "actionGroup/ParseClusters.h"
#include "utils/intToString.h"

namespace quorvel::check {

std::string formatDiagnostic(const actionGroup::Diagnostic& diagnostic, Format format) {
    if (format == Format::Reader) {
        return diagnostic.text();
    }
    const std::string where = actionGroup::isFileLevel(diagnostic.kind)
                                  ? diagnostic.source
                                  : diagnostic.source + ":" + utils::intToString(diagnostic.line);
    return where + ": error: " + diagnostic.message;
}

Checker::Checker(std::optional<std::set<std::string>> names, Format messageFormat, std::ostream& errorStream)
    : everyNameCounts(!names), format(messageFormat), errors(errorStream) {
    Handle::setNameMethod(&Item::getName);
    Handle::setStateMethod(&Item::setState);
    if (names) {
        for (const std::string& name : *names) {
            add(name);
        }
    }
}

bool Checker::checkFile(const std::string& fileName) {
    bool clean = true;
    // Statements with an empty name and unknown members are skipped by a program without a
    // word; a checker reports them.
    const actionGroup::DiagnosticSink sink(
        [this, &clean](const actionGroup::Diagnostic& diagnostic) {
            clean = false;
            errors << formatDiagnostic(diagnostic, format) << std::endl;
        },
        true);
    const bool standardInput = fileName == "-";
    std::unique_ptr<actionGroup::ParseClusters> reader =
        standardInput ? std::make_unique<actionGroup::ParseClusters>(std::cin, "<stdin>", sink)
                      : std::make_unique<actionGroup::ParseClusters>(fileName.c_str(), sink);
    for (auto statement = reader->begin(); statement != reader->end(); ++statement) {
        const Handle* a = member(statement->left);
        const Handle* b = member(statement->right);
        if (a == nullptr || b == nullptr) {
            sink.report(actionGroup::lineDiagnostic(actionGroup::DiagnosticKind::UnknownMember, reader->getFileName(),
                                                    statement.getLineNumber(), statement.getLine()));
            continue;
        }
        manager.applyStatement(statement->operatorCode, *a, *b);
    }
    return clean;
}

const Item* Checker::item(const std::string& name) const {
    const auto found = items.find(name);
    return found == items.end() ? nullptr : found->second.get();
}

const Checker::Handle* Checker::member(const std::string& name) {
    if (everyNameCounts && members.find(name) == members.end()) {
        add(name);
    }
    const auto found = members.find(name);
    return found == members.end() ? nullptr : &found->second;
}

void Checker::add(const std::string& name) {
    Item* made = items.emplace(name, std::make_unique<Item>(name)).first->second.get();
    members.emplace(name, Handle(made));
}

}  // namespace quorvel::check
