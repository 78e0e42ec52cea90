// ScanManager<T>: the four relations by plain scans of the group list, the reference the indexed
// GroupManager is checked and measured against.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <list>
#include <memory>
#include <ostream>
#include <string>

#include "actionGroup/Group.h"
#include "actionGroup/Member.h"

namespace quorvel::test {

/// Owns a list of groups and applies join, separate, include, exclude and reset to it as the
/// relations are defined: every lookup scans the list. Reports as GroupManager does.
template <typename T>
class ScanManager {
public:
    using Group = actionGroup::Group<T>;
    using Member = actionGroup::Member<T>;
    using GroupList = std::list<Group*>;

    ScanManager() = default;
    ScanManager(const ScanManager&) = delete;
    ScanManager& operator=(const ScanManager&) = delete;
    ~ScanManager() { clear(); }

    /// Reports go to `stream` (not owned) from now on; null for none.
    void setLog(std::ostream* stream) { log = stream; }

    /// The list itself, for the same edits a caller makes to a GroupManager's list.
    GroupList& getGroups() { return groups; }

    /// The relation an action file's operator code names, as GroupManager::applyStatement.
    void applyStatement(int operatorCode, const Member& a, const Member& b) {
        using Relation = void (ScanManager::*)(Member, Member);
        static constexpr std::array<Relation, 4> kRelations = {&ScanManager::join, &ScanManager::separate,
                                                               &ScanManager::include, &ScanManager::exclude};
        if (operatorCode >= 0 && operatorCode < static_cast<int>(kRelations.size())) {
            (this->*kRelations[static_cast<std::size_t>(operatorCode)])(a, b);
        }
    }

    void join(Member a, Member b) {
        report(a, "+", b);
        const auto ga = firstHolding(a);
        const auto gb = firstHolding(b);
        if (a == b) {
            if (ga == groups.end()) {
                aloneOrNew(a);
            }
        } else if (ga == groups.end() && gb == groups.end()) {
            aloneOrNew(a)->add(b);
        } else if (ga == groups.end() || gb == groups.end()) {
            Group* target = ga != groups.end() ? *ga : *gb;
            target->add(a);
            target->add(b);
        } else if (ga != gb) {
            auto united = std::make_unique<Group>();
            std::set_union((*ga)->begin(), (*ga)->end(), (*gb)->begin(), (*gb)->end(),
                           std::inserter(*united, united->end()));
            groups.push_back(nullptr);
            groups.back() = united.release();
            delete *ga;
            delete *gb;
            groups.erase(ga);
            groups.erase(gb);
        }
    }

    void separate(Member a, Member b) {
        report(a, "-", b);
        if (a == b) {
            aloneOrNew(a);
            return;
        }
        const auto ga = firstHolding(a);
        const auto gb = firstHolding(b);
        if (ga != groups.end() && ga == gb && (*ga)->size() > 1) {
            (*ga)->remove(a);
            aloneOrNew(a);
        }
        if (ga == groups.end()) {
            aloneOrNew(a);
        }
        if (gb == groups.end()) {
            aloneOrNew(b);
        }
    }

    void include(Member a, Member b) {
        report(a, "*", b);
        if (a == b) {
            if (firstHolding(a) == groups.end()) {
                aloneOrNew(a);
            }
            return;
        }
        const auto gb = firstHolding(b);
        (gb != groups.end() ? *gb : aloneOrNew(a))->add(a);
    }

    void exclude(Member a, Member b) {
        report(a, "%", b);
        const auto gb = firstHolding(b);
        if (gb == groups.end()) {
            aloneOrNew(b);
        } else if ((*gb)->contains(a)) {
            (*gb)->remove(a);
            if ((*gb)->empty()) {
                delete *gb;
                groups.erase(gb);
            }
        }
    }

    void reset() {
        if (log != nullptr) {
            *log << "GM ACTION: reset" << std::endl;
        }
        clear();
    }

private:
    typename GroupList::iterator firstHolding(const Member& member) {
        return std::find_if(groups.begin(), groups.end(), [&member](Group* group) { return group->contains(member); });
    }

    // The last group that holds the member alone, else a new one at the end.
    Group* aloneOrNew(const Member& member) {
        const auto found = std::find_if(groups.rbegin(), groups.rend(), [&member](Group* group) {
            return group->size() == 1 && group->contains(member);
        });
        if (found != groups.rend()) {
            return *found;
        }
        auto fresh = std::make_unique<Group>();
        fresh->add(member);
        groups.push_back(nullptr);
        groups.back() = fresh.release();
        return groups.back();
    }

    void report(const Member& a, const char* op, const Member& b) {
        if (log != nullptr) {
            *log << "GM ACTION: " << a.getName() << "<" << op << ">" << b.getName() << std::endl;
        }
    }

    void clear() {
        for (Group* group : groups) {
            delete group;
        }
        groups.clear();
    }

    GroupList groups;
    std::ostream* log = nullptr;
};

}  // namespace quorvel::test
