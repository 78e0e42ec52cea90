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
