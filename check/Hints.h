// Hints: what --hint prints of an action, the person's text beside --explain's developer's.
#pragma once

#include <ostream>

#include "actionGroup/ActionStates.h"
#include "check/Item.h"

namespace quorvel::check {

/// Writes "NAME: TEXT" for each of the explained member's hints, then "NAME: on in LAYER: STATE,
/// ..." for each layer that does not allow it and has declared states that would; "NAME: no hint"
/// when there is neither.
void writeHints(std::ostream& os, const actionGroup::ActionStates<Item>::Explanation& explanation);

}  // namespace quorvel::check
