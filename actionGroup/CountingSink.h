// withCountingSink: a read's diagnostics passed on to a sink, and whether there were any.
#pragma once

#include <functional>
#include <utility>

#include "actionGroup/Diagnostic.h"

namespace quorvel::actionGroup {

/// Makes the diagnostic to pass on of the one reported (a reader's own account of a failure, say).
using DiagnosticRelay = std::function<Diagnostic(const Diagnostic&)>;

/// Runs `apply` once with a sink that passes every diagnostic on to `sink`, as `relay` makes it
/// (as it is for a null relay), and wants of the skipped statements what `sink` wants; true when
/// it passed none. Whatever `apply` or the sink throws passes out.
template <typename Apply>
bool withCountingSink(const DiagnosticSink& sink, Apply&& apply, const DiagnosticRelay& relay = {}) {
    bool clean = true;
    const DiagnosticSink counting(
        [&sink, &clean, &relay](const Diagnostic& diagnostic) {
            clean = false;
            sink.report(relay ? relay(diagnostic) : diagnostic);
        },
        sink.wants(DiagnosticKind::UnknownMember));
    std::forward<Apply>(apply)(counting);
    return clean;
}

}  // namespace quorvel::actionGroup
