// Checker: reads action files with the library's reader and applies them to one group manager.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "actionGroup/GroupManager.h"
#include "actionGroup/Member.h"
#include "check/Item.h"

namespace quorvel::check {

/// Checks action files against the names that exist and applies their accepted statements, in
/// order, to one group manager that starts without groups.
class Checker {
public:
    /// With no names, every name met in the files is a member.
    explicit Checker(std::optional<std::set<std::string>> names);

    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;
    Checker(Checker&&) = delete;
    Checker& operator=(Checker&&) = delete;
    ~Checker() = default;

    /// Reads the whole file; reports malformed lines, a missing or empty file and statements
    /// naming an unknown member on std::cerr. True when nothing was reported.
    bool checkFile(const std::string& fileName);

    /// Member name to handle, in name order.
    const std::map<std::string, actionGroup::Member<Item>>& getMembers() const { return members; }
    actionGroup::GroupManager<Item>& getManager() { return manager; }

private:
    using Handle = actionGroup::Member<Item>;

    /// The member of that name, made first when every name counts; null when it is unknown.
    const Handle* member(const std::string& name);
    void add(const std::string& name);

    bool everyNameCounts;
    std::map<std::string, std::unique_ptr<Item>> items;
    std::map<std::string, Handle> members;
    actionGroup::GroupManager<Item> manager;
};

}  // namespace quorvel::check
