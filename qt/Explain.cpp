// explainMember: the reasons of a member's enabled state and visibility, as the adapters explain them.
#include "qt/Explain.h"

#include <QStringList>
#include <string>

namespace quorvel::qt {

QString explainMember(const QString& name, const actionGroup::ActionStates<ActionElement>& enabling,
                      const actionGroup::ActionStates<ActionElement>& showing) {
    using Layers = actionGroup::ActionStates<ActionElement>;
    QStringList lines;
    for (const bool enabledKind : {true, false}) {
        const Layers::Explanation explanation = (enabledKind ? enabling : showing).explain(name.toStdString());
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
