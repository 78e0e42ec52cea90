// The activations as they were made before the plans: the switches decided afresh at each call,
// through a flat table of element addresses. The reference a plan rebuilt for one activation is
// measured against.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "actionGroup/ElementTable.h"
#include "actionGroup/Group.h"
#include "actionGroup/GroupManager.h"
#include "actionGroup/Member.h"

namespace quorvel::test {

/// Decides and makes the switches of activateRelated and activateExclusive (without their log
/// lines), keeping its table and its vector of switches from one call to the next.
template <typename T>
class TableActivation {
public:
    using Member = actionGroup::Member<T>;
    using Manager = actionGroup::GroupManager<T>;

    void related(const Manager& manager, const std::vector<Member>& active) {
        using Table = actionGroup::detail::ElementTable<T>;
        const std::size_t memberships = countMemberships(manager);
        switches.clear();
        table.reset(memberships);
        for (const Member& member : active) {
            manager.forEachGroupHolding(member, [this](const actionGroup::Group<T>* group) {
                for (const Member& element : *group) {
                    table[element.get()].set(Table::Related);
                }
            });
        }
        switches.reserve(memberships);
        for (const actionGroup::Group<T>* group : manager.getGroups()) {
            for (const Member& element : *group) {
                auto marks = table[element.get()];
                if (!marks.has(Table::Seen)) {
                    marks.set(Table::Seen);
                    switches.emplace_back(element, marks.has(Table::Related));
                }
            }
        }
        makeSwitches();
    }

    void exclusive(const Manager& manager, const Member& member) {
        std::vector<const actionGroup::Group<T>*> holding;
        manager.forEachGroupHolding(member,
                                    [&holding](const actionGroup::Group<T>* group) { holding.push_back(group); });
        switches.clear();
        switches.reserve(countMemberships(manager));
        auto next = holding.begin();  // the holders come in list order
        for (const actionGroup::Group<T>* group : manager.getGroups()) {
            const bool on = next != holding.end() && *next == group;
            next += on ? 1 : 0;
            for (const Member& element : *group) {
                switches.emplace_back(element, on);
            }
        }
        makeSwitches();
    }

private:
    static std::size_t countMemberships(const Manager& manager) {
        std::size_t count = 0;
        for (const actionGroup::Group<T>* group : manager.getGroups()) {
            count += group->size();
        }
        return count;
    }

    void makeSwitches() const {
        for (const auto& decided : switches) {
            decided.first.setState(decided.second);
        }
    }

    actionGroup::detail::ElementTable<T> table;
    std::vector<std::pair<Member, bool>> switches;
};

}  // namespace quorvel::test
