// Checker: reads action files with the library's reader and applies them to one group manager.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "actionGroup/Diagnostic.h"
#include "actionGroup/GroupManager.h"
#include "actionGroup/Member.h"
#include "check/Item.h"

namespace quorvel::check {

/// How diagnostics are written: as the reader writes them, or as "FILE:LINE: error: TEXT".
enum class Format { Reader, Gnu };

/// The diagnostic in the given form, without a line feed.
std::string formatDiagnostic(const actionGroup::Diagnostic& diagnostic, Format format);

/// Checks action files against the names that exist and applies their accepted statements, in
/// order, to one group manager that starts without groups.
class Checker {
public:
    /// With no names, every name met in the files is a member. Diagnostics go to `errors`.
    Checker(std::optional<std::set<std::string>> names, Format format, std::ostream& errors);

    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;
    Checker(Checker&&) = delete;
    Checker& operator=(Checker&&) = delete;
    ~Checker() = default;

    /// Reads the whole file ("-" is standard input, named "<stdin>"); reports malformed lines,
    /// a missing, empty or failing file, statements with an empty name and statements naming an
    /// unknown member. True when nothing was reported.
    bool checkFile(const std::string& fileName);

    /// Member name to handle, in name order.
    const std::map<std::string, actionGroup::Member<Item>>& getMembers() const { return members; }
    /// The manager that every checked file was applied to.
    actionGroup::GroupManager<Item>& getManager() { return manager; }
    /// The element of that name, or null.
    const Item* item(const std::string& name) const;

private:
    using Handle = actionGroup::Member<Item>;

    /// The member of that name, made first when every name counts; null when it is unknown.
    const Handle* member(const std::string& name);
    void add(const std::string& name);

    bool everyNameCounts;
    Format format;
    std::ostream& errors;
    std::map<std::string, std::unique_ptr<Item>> items;
    std::map<std::string, Handle> members;
    actionGroup::GroupManager<Item> manager;
};

}  // namespace quorvel::check
