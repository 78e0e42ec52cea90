// Group<T>: a name-ordered set of members switched on and off as one; Belong and RemoveGroup.
#pragma once

#include <algorithm>
#include <ostream>
#include <set>
#include <stdexcept>

#include "actionGroup/Member.h"

namespace quorvel::actionGroup {

/// A set of member handles, one per name, iterated in ascending name order.
template <typename T>
class Group : public std::set<Member<T>> {
public:
    /// Inserts the member; a member of the same name already there stays.
    void add(const Member<T>& member) { this->insert(member); }

    /// True when the group holds a member of that name.
    bool contains(const Member<T>& member) const { return this->find(member) != this->end(); }

    /// Erases the member of that name; throws std::domain_error when there is none.
    void remove(const Member<T>& member) {
        if (this->erase(member) == 0) {
            throw std::domain_error("#Error: Can not remove a member that does not exists!");
        }
    }

    /// Switches every member's element, in ascending name order.
    void setState(bool on) {
        std::for_each(this->begin(), this->end(), [on](const Member<T>& member) { member.setState(on); });
    }

    /// Writes "Group{\n", one line per member, "}\n".
    void print(std::ostream& os) const {
        os << "Group{\n";
        for (const Member<T>& member : *this) {
            os << member << "\n";
        }
        os << "}\n";
    }
};

/// Answers whether the group holds the member (group first, member second).
template <typename T>
struct Belong {
    /// True when the group holds a member of that name.
    bool operator()(Group<T>* group, const Member<T>& member) const { return group->contains(member); }
};

/// Takes the member out of the group; deletes the group and answers true when that emptied it.
/// Meant for a pass over a manager's list that erases each entry it answers true for at once.
template <typename T>
struct RemoveGroup {
    /// True only when the group held the member, lost it and was deleted as empty.
    bool operator()(Group<T>* group, const Member<T>& member) const {
        // A copy: `member` may be a reference to the very handle that remove erases.
        const Member<T> target = member;
        if (!group->contains(target)) {
            return false;
        }
        group->remove(target);
        if (!group->empty()) {
            return false;
        }
        delete group;
        return true;
    }
};

}  // namespace quorvel::actionGroup
