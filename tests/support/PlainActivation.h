// The activations written plainly, with node-based sets: the reference the fast ones must match.
#pragma once

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "actionGroup/GroupManager.h"
#include "actionGroup/Member.h"

namespace quorvel::test {

/// The switches activateRelated makes for these active members, in its order: groups in list
/// order, each in name order, an element at its first meeting; on when it shares a group with one.
template <typename T>
std::vector<std::pair<T*, bool>> plainRelated(const actionGroup::GroupManager<T>& manager,
                                              const std::vector<actionGroup::Member<T>>& active) {
    std::unordered_set<const T*> related;
    for (const auto* group : manager.getGroups()) {
        for (const auto& member : active) {
            if (group->contains(member)) {
                for (const auto& element : *group) {
                    related.insert(element.get());
                }
            }
        }
    }
    std::unordered_set<const T*> switched;
    std::vector<std::pair<T*, bool>> switches;
    for (const auto* group : manager.getGroups()) {
        for (const auto& element : *group) {
            if (switched.insert(element.get()).second) {
                switches.emplace_back(element.get(), related.count(element.get()) != 0);
            }
        }
    }
    return switches;
}

/// The switches activateExclusive makes: every group in list order, each in name order, on
/// when the group holds the member.
template <typename T>
std::vector<std::pair<T*, bool>> plainExclusive(const actionGroup::GroupManager<T>& manager,
                                                const actionGroup::Member<T>& member) {
    std::vector<std::pair<T*, bool>> switches;
    for (const auto* group : manager.getGroups()) {
        const bool on = group->contains(member);
        for (const auto& element : *group) {
            switches.emplace_back(element.get(), on);
        }
    }
    return switches;
}

/// One layer as the plain rule sees it: its groups and its active members.
template <typename T>
struct PlainLayer {
    const actionGroup::GroupManager<T>* manager;
    std::vector<actionGroup::Member<T>> active;
};

/// The switches of the layers' rule, in the order of first meeting over the layers in order:
/// on when every layer that groups the element allows it.
template <typename T>
std::vector<std::pair<T*, bool>> plainLayers(const std::vector<PlainLayer<T>>& layers) {
    std::vector<T*> order;
    std::unordered_set<const T*> met;
    std::unordered_set<const T*> denied;
    for (const PlainLayer<T>& layer : layers) {
        for (const auto& [element, on] : plainRelated(*layer.manager, layer.active)) {
            if (met.insert(element).second) {
                order.push_back(element);
            }
            if (!on) {
                denied.insert(element);
            }
        }
    }
    std::vector<std::pair<T*, bool>> switches;
    for (T* element : order) {
        switches.emplace_back(element, denied.count(element) == 0);
    }
    return switches;
}

/// The layers' update over many rounds, written plainly: the rule's switches, then each element
/// no layer groups any more given back the state read before the layers first switched it, in
/// the order first switched.
template <typename T>
class PlainStates {
public:
    /// Reads an element's state.
    using ReadMethod = bool (T::*)() const;

    explicit PlainStates(ReadMethod method) : read(method) {}

    /// The switches of one update of these layers, the elements' states read as they are now.
    std::vector<std::pair<T*, bool>> update(const std::vector<PlainLayer<T>>& layers) {
        std::vector<std::pair<T*, bool>> switches = plainLayers(layers);
        std::unordered_set<const T*> grouped;
        for (const auto& decided : switches) {
            grouped.insert(decided.first);
            const auto known = std::find_if(priors.begin(), priors.end(),
                                            [&decided](const auto& prior) { return prior.first == decided.first; });
            if (decided.first != nullptr && known == priors.end()) {
                priors.emplace_back(decided.first, (decided.first->*read)());
            }
        }
        std::vector<std::pair<T*, bool>> kept;
        for (const auto& prior : priors) {
            if (grouped.count(prior.first) == 0) {
                switches.push_back(prior);
            } else {
                kept.push_back(prior);
            }
        }
        priors.swap(kept);
        return switches;
    }

    /// Forgets the element's earlier state: it left the collection.
    void forget(const T* element) {
        priors.erase(std::remove_if(priors.begin(), priors.end(),
                                    [element](const auto& prior) { return prior.first == element; }),
                     priors.end());
    }

private:
    ReadMethod read;
    std::vector<std::pair<T*, bool>> priors;  // in the order first switched
};

}  // namespace quorvel::test
