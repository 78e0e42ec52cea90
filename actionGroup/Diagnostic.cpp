// Diagnostic and DiagnosticSink: what the action-file reader has to say, and where it goes.
#include "actionGroup/Diagnostic.h"

#include <iostream>
#include <utility>

#include "utils/intToString.h"

namespace quorvel::actionGroup {

bool isFileLevel(DiagnosticKind kind) { return kind == DiagnosticKind::UnreadableFile; }

std::string lineMessage(DiagnosticKind kind, int line, const std::string& rawLine) {
    const char* what = "#Parse error";
    if (kind == DiagnosticKind::UnknownMember) {
        what = "#Unknown member";
    } else if (kind == DiagnosticKind::IncompleteStatement) {
        what = "#Incomplete statement";
    }
    return what + (" at line:" + utils::intToString(line)) + " [" + rawLine + "]";
}

Diagnostic lineDiagnostic(DiagnosticKind kind, const std::string& source, int line, const std::string& rawLine) {
    return {kind, source, line, rawLine, lineMessage(kind, line, rawLine)};
}

DiagnosticSink::DiagnosticSink(Handler receiver, bool withSkipped)
    : handler(std::move(receiver)), skipped(withSkipped && handler != nullptr) {}

DiagnosticSink::DiagnosticSink(Handler receiver, SkippedKinds skippedKinds)
    : DiagnosticSink(std::move(receiver), skippedKinds == SkippedKinds::Reported) {}

// A moved-from std::function is left in an unspecified state, and a sink that still wanted the
// skipped kinds without a handler would write them on std::cerr; so the other becomes the default.
DiagnosticSink::DiagnosticSink(DiagnosticSink&& other) noexcept
    : handler(std::exchange(other.handler, nullptr)), skipped(std::exchange(other.skipped, false)) {}

DiagnosticSink& DiagnosticSink::operator=(DiagnosticSink&& other) noexcept {
    if (this != &other) {
        handler = std::exchange(other.handler, nullptr);
        skipped = std::exchange(other.skipped, false);
    }
    return *this;
}

bool DiagnosticSink::wants(DiagnosticKind kind) const {
    switch (kind) {
        case DiagnosticKind::UnknownMember:
        case DiagnosticKind::IncompleteStatement: return skipped;
        default: return true;
    }
}

void DiagnosticSink::report(const Diagnostic& diagnostic) const {
    if (!wants(diagnostic.kind)) {
        return;
    }
    if (handler) {
        handler(diagnostic);
        return;
    }
    // Written in the pieces the reader has always written, so that the stream sees the same calls.
    std::cerr << diagnostic.source << diagnostic.message << std::endl;
}

}  // namespace quorvel::actionGroup
