// Hints: what --hint prints of an action, the person's text beside --explain's developer's.
#include "check/Hints.h"

#include <cstddef>
#include <string>

namespace quorvel::check {

// Hints come first and layers after, each in the order the explanation holds them; one flag spans
// both loops.
void writeHints(std::ostream& os, const actionGroup::ActionStates<Item>::Explanation& explanation) {
    const std::string& name = explanation.name;
    bool told = false;
    for (const std::string& hint : explanation.hints) {
        os << name << ": " << hint << "\n";
        told = true;
    }
    for (const auto& reason : explanation.layers) {
        // A layer that blocks the action but lists no states leaves the flag unset, so "no hint"
        // can still follow.
        if (reason.allowed() || reason.enabledBy.empty()) {
            continue;
        }
        os << name << ": on in " << reason.layer << ":";
        // Never empty here; states A and B give ": A, B".
        for (std::size_t i = 0; i < reason.enabledBy.size(); ++i) {
            os << (i == 0 ? " " : ", ") << reason.enabledBy[i];
        }
        os << "\n";
        told = true;
    }
    if (!told) {
        os << name << ": no hint\n";
    }
}

}  // namespace quorvel::check
