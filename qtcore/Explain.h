// explainMember: the reasons of a member's enabled state and visibility, as the Qt adapters explain them.
#pragma once

#include <QLatin1Char>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <string>

#include "actionGroup/ActionStates.h"

namespace quorvel::qt {

/// Why `name` is as it is under the layers that switch enabled and those that switch visible: for
/// each kind whose layers group it, "NAME: enabled" (disabled, shown, hidden) followed by the
/// layers' lines as the library writes them; "NAME: in no group" when neither kind groups it. The
/// lines are joined by line feeds, with none after the last.
template <typename Element>
QString explainMember(const QString& name, const actionGroup::ActionStates<Element>& enabling,
                      const actionGroup::ActionStates<Element>& showing) {
    using Layers = actionGroup::ActionStates<Element>;
    QStringList lines;
    for (const bool enabledKind : {true, false}) {
        const typename Layers::Explanation explanation = (enabledKind ? enabling : showing).explain(name.toStdString());
        if (!explanation.grouped) {
            continue;
        }
        const char* const word =
            enabledKind ? (explanation.on ? "enabled" : "disabled") : (explanation.on ? "shown" : "hidden");
        lines << name + QStringLiteral(": ") + QLatin1String(word);
        // The layers' lines as the library writes them; its own first line says "on" or "off",
        // which the property's word replaces.
        const std::string text = explanation.text();
        const QString reasons = QString::fromStdString(text.substr(text.find('\n') + 1));
        lines << reasons.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    if (lines.isEmpty()) {
        lines << name + QStringLiteral(": in no group");
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace quorvel::qt
