// RelationTwins: a GroupManager and the plain-scan reference driven by the same steps, callers'
// edits of the list included, and what differs between them after each step.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/Diagnostic.h"
#include "actionGroup/Group.h"
#include "actionGroup/GroupManager.h"
#include "actionGroup/Member.h"
#include "actionGroup/Menu.h"
#include "tests/support/ScanManager.h"

namespace quorvel::test {

/// Both managers over the menus "m0", "m1", "m10", "m2", "x y" and a second menu also named "m1"
/// (and, with `withNull`, a handle without element; both then report nothing, since a report
/// asks both names), then `extra` menus "e0", "e1", ... for groups of many members (at most
/// 249 of them, as a byte picks a handle). Each step is named by three bytes; step() tells what
/// then differs.
class RelationTwins {
public:
    using Menu = actionGroup::Menu;
    using Member = actionGroup::Member<Menu>;
    using GroupList = std::list<actionGroup::Group<Menu>*>;

    /// The kinds of step, the first byte modulo their number.
    enum Kind {
        Relation = 0,  // 0 to 7: the relation of code kind % 4
        Reset = 8,
        // a caller's edits of the list, the same on both, up to ApplyFile
        EraseGroup,
        AddMember,
        RemoveMember,  // deleting the group it empties
        PushGroup,
        MoveToFront,
        Reverse,
        RemoveEverywhere,  // as MemberCollection::remove does it
        ApplyFile,         // three statements, the second naming an unknown member whose sink edits
        CopyAndMoveBack,   // the indexed manager copied, and the copy moved back
        MoveAndCopyBack,   // the indexed manager moved out, and copied back
        RemoveFromGroups,  // through the index on the indexed manager, as RemoveEverywhere on the scan
        Kinds
    };

    explicit RelationTwins(bool withNull, std::size_t extra = 0) {
        Member::setNameMethod(&Menu::getName);
        Member::setStateMethod(&Menu::setState);
        for (const char* name : {"m0", "m1", "m10", "m2", "x y", "m1"}) {
            addMenu(name);
        }
        if (withNull) {
            handles.emplace_back(nullptr);
        }
        firstExtra = handles.size();
        for (std::size_t i = 0; i < extra; ++i) {
            addMenu("e" + std::to_string(i));
        }
        if (!withNull) {
            indexed.setLog(&indexedLog);
            indexed.setVerbose(true);
            scan.setLog(&scanLog);
        }
    }

    /// Runs the step on both; empty when groups, order, elements and log still agree, else both.
    std::string step(std::uint8_t kindByte, std::uint8_t first, std::uint8_t second) {
        const int kind = kindByte % Kinds;
        const Member& a = handles[first % handles.size()];
        const Member& b = handles[second % handles.size()];
        if (kind < Reset) {
            indexed.applyStatement(kind % 4, a, b);
            scan.applyStatement(kind % 4, a, b);
        } else if (kind == Reset) {
            indexed.reset();
            scan.reset();
        } else if (kind < ApplyFile) {
            edit(indexed.getGroups(), kind, a, second);
            edit(scan.getGroups(), kind, a, second);
        } else if (kind == ApplyFile) {
            applyFile(first, second);
        } else if (kind == RemoveFromGroups) {
            indexed.removeFromGroups(a);
            edit(scan.getGroups(), RemoveEverywhere, a, second);
        } else if (kind == CopyAndMoveBack) {
            actionGroup::GroupManager<Menu> copy(indexed);
            indexed = std::move(copy);
        } else {  // MoveAndCopyBack
            actionGroup::GroupManager<Menu> moved(std::move(indexed));
            indexed = moved;
        }
        const std::string got = describe(std::as_const(indexed).getGroups()) + indexedLog.str();
        const std::string want = describe(scan.getGroups()) + scanLog.str();
        return got == want ? std::string() : "indexed:\n" + got + "\nscan:\n" + want;
    }

    /// Empty when, for every handle, the indexed manager's forEachGroupHolding visits the groups
    /// of its own list that hold that name, in list order; else the first handle that differs.
    std::string holdersDiffer() const {
        const GroupList& groups = std::as_const(indexed).getGroups();
        for (std::size_t at = 0; at < handles.size(); ++at) {
            std::vector<const actionGroup::Group<Menu>*> visited;
            indexed.forEachGroupHolding(handles[at], [&visited](const actionGroup::Group<Menu>* group) {
                visited.push_back(group);
            });
            std::vector<const actionGroup::Group<Menu>*> holding;
            std::copy_if(groups.begin(), groups.end(), std::back_inserter(holding),
                         [&](const actionGroup::Group<Menu>* group) { return group->contains(handles[at]); });
            if (visited != holding) {
                return "the groups holding handle " + std::to_string(at) + " differ";
            }
        }
        return {};
    }

    /// The order in which extras() gives the extra menus.
    enum class Order { Ascending, Descending, Shuffled };

    /// The bytes that pick the extra menus, in that order; `seed` shuffles them.
    std::vector<std::uint8_t> extras(Order order, std::uint32_t seed) const {
        std::vector<std::uint8_t> picks;
        for (std::size_t at = firstExtra; at < handles.size(); ++at) {
            picks.push_back(static_cast<std::uint8_t>(at));
        }
        if (order == Order::Descending) {
            std::reverse(picks.begin(), picks.end());
        } else if (order == Order::Shuffled) {
            std::shuffle(picks.begin(), picks.end(), std::mt19937(seed));
        }
        return picks;
    }

private:
    void addMenu(const std::string& name) {
        menus.push_back(std::make_unique<Menu>(name, "no action", true));
        handles.emplace_back(menus.back().get());
        if (name != "x y") {
            members.emplace(name, handles.back());
        }
    }

    static constexpr std::array<const char*, 4> kOperators = {"<+>", "<->", "<*>", "<%>"};

    // The same edit on either list; `at` picks the group.
    static void edit(GroupList& groups, int kind, const Member& member, std::size_t at) {
        if (kind == PushGroup) {
            auto fresh = std::make_unique<actionGroup::Group<Menu>>();
            fresh->add(member);
            groups.push_back(nullptr);
            groups.back() = fresh.release();
            return;
        }
        if (kind == RemoveEverywhere) {
            for (auto group = groups.begin(); group != groups.end();) {
                group = actionGroup::RemoveGroup<Menu>()(*group, member) ? groups.erase(group) : std::next(group);
            }
            return;
        }
        if (groups.empty()) {
            return;
        }
        const auto chosen = std::next(groups.begin(), static_cast<std::ptrdiff_t>(at % groups.size()));
        switch (kind) {
            case EraseGroup:
                delete *chosen;
                groups.erase(chosen);
                break;
            case AddMember: (*chosen)->add(member); break;
            case RemoveMember:
                if (actionGroup::RemoveGroup<Menu>()(*chosen, member)) {
                    groups.erase(chosen);
                }
                break;
            case MoveToFront: groups.splice(groups.begin(), groups, chosen); break;
            default: groups.reverse(); break;
        }
    }

    // Three statements from a stream; the sink edits the indexed manager's list on the second,
    // which names no member, and the scan gets the same edit between the same two relations.
    void applyFile(std::uint8_t first, std::uint8_t second) {
        std::vector<std::string> names;
        for (const auto& entry : members) {
            names.push_back(entry.first);
        }
        const auto nameOf = [&names](unsigned index) { return names[index % names.size()]; };
        const int kind = EraseGroup + second % (ApplyFile - EraseGroup);
        const Member& edited = members.begin()->second;
        const std::array<int, 2> codes = {first % 4, second % 4};
        const std::array<std::pair<std::string, std::string>, 2> operands = {
            {{nameOf(first), nameOf(second)}, {nameOf(second / 4U), nameOf(first / 4U)}}};
        std::istringstream file(operands[0].first + " " + kOperators[codes[0]] + " " + operands[0].second +
                                "\nghost <+> " + operands[1].first + "\n" + operands[1].first + " " +
                                kOperators[codes[1]] + " " + operands[1].second + "\n");
        const actionGroup::DiagnosticSink sink(
            [&](const actionGroup::Diagnostic& diagnostic) {
                indexedLog << "[" << diagnostic.message << "]\n";
                edit(indexed.getGroups(), kind, edited, second);
            },
            true);
        indexed.applyActionFile(members, file, "twins", sink);
        scan.applyStatement(codes[0], members.at(operands[0].first), members.at(operands[0].second));
        scanLog << "[#Unknown member at line:2 [ghost <+> " << operands[1].first << "]]\n";
        edit(scan.getGroups(), kind, edited, second);
        scan.applyStatement(codes[1], members.at(operands[1].first), members.at(operands[1].second));
    }

    // Each group as the numbers of its menus, in list order.
    std::string describe(const GroupList& groups) const {
        std::ostringstream out;
        for (const auto* group : groups) {
            out << "{";
            for (const Member& member : *group) {
                const auto found = std::find_if(menus.begin(), menus.end(),
                                                [&member](const auto& menu) { return menu.get() == member.get(); });
                out << " " << (found == menus.end() ? -1 : std::distance(menus.begin(), found));
            }
            out << " }";
        }
        return out.str() + "\n";
    }

    std::vector<std::unique_ptr<Menu>> menus;
    std::vector<Member> handles;
    std::size_t firstExtra = 0;             // the first extra menu's handle
    std::map<std::string, Member> members;  // the first menu of each name but "x y", as a file names them
    std::ostringstream indexedLog;
    std::ostringstream scanLog;
    actionGroup::GroupManager<Menu> indexed;
    ScanManager<Menu> scan;
};

}  // namespace quorvel::test
