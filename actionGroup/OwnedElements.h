// addOwnedElement: an element kept by the one who adds it, and its member in a collection.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "actionGroup/Member.h"
#include "actionGroup/MemberCollection.h"

namespace quorvel::actionGroup {

/// Keeps `element` in `owned` and adds its member to `collection`, unless the collection has a
/// member of that name already: then nothing is kept or added, and the element is destroyed.
/// True when it was added. `owned` must outlive the collection's use of the member.
template <typename T>
bool addOwnedElement(MemberCollection<T>& collection, std::vector<std::unique_ptr<T>>& owned,
                     std::unique_ptr<T> element) {
    const Member<T> member(element.get());
    if (collection.contains(member.getName())) {
        return false;
    }
    owned.push_back(std::move(element));
    collection.add(member);
    return true;
}

}  // namespace quorvel::actionGroup
