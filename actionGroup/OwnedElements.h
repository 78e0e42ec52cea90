// addOwnedElement and registerMethodsOnce: an element kept by the one who adds it, its member in a
// collection, and its methods registered once.
#pragma once

#include <memory>
#include <mutex>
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

namespace detail {

/// The once of each element type, whatever the types of the methods registered.
template <typename T>
struct RegistrationOnce {
    static inline std::once_flag flag;
};

}  // namespace detail

/// Registers `name` and `state` with Member<T> the first time it is called for T, from whichever
/// thread; every later call for T does nothing, whatever methods it names. For element types
/// that register themselves when made.
template <typename T, typename NameMethod, typename StateMethod>
void registerMethodsOnce(NameMethod name, StateMethod state) {
    std::call_once(detail::RegistrationOnce<T>::flag, [name, state] {
        Member<T>::setNameMethod(name);
        Member<T>::setStateMethod(state);
    });
}

}  // namespace quorvel::actionGroup
