// explainMember: the reasons of a member's enabled state and visibility, as the adapters explain them.
#pragma once

#include <QString>

#include "actionGroup/ActionStates.h"
#include "qt/ActionElement.h"

namespace quorvel::qt {

/// Why `name` is as it is under the layers that switch enabled and those that switch visible: for
/// each kind whose layers group it, "NAME: enabled" (disabled, shown, hidden) followed by the
/// layers' lines as the library writes them; "NAME: in no group" when neither kind groups it. The
/// lines are joined by line feeds, with none after the last. Internal to the adapters, not
/// installed.
QString explainMember(const QString& name, const actionGroup::ActionStates<ActionElement>& enabling,
                      const actionGroup::ActionStates<ActionElement>& showing);

}  // namespace quorvel::qt
