// Diagnostic and DiagnosticSink: what the action-file reader has to say, and where it goes.
#pragma once

#include <functional>
#include <string>

namespace quorvel::actionGroup {

/// What a diagnostic of the reader or of applyActionFile is about.
enum class DiagnosticKind {
    MalformedLine,       ///< a line that is not a statement, a comment or blank: "#Parse error at line:N [line]"
    UnreadableFile,      ///< a missing, unreadable or empty file: "#Error: File not found or corrupted!"
    ReadError,           ///< reading failed after some lines: "#Error: Read error after line:N"
    UnknownMember,       ///< a statement naming a member that is not in the map: "#Unknown member at line:N [line]"
    IncompleteStatement  ///< a statement with an empty name: "#Incomplete statement at line:N [line]"
};

/// True for the kinds that concern the whole file rather than one of its lines.
bool isFileLevel(DiagnosticKind kind);

/// One diagnostic as a record. Every form of it is made from these fields.
struct Diagnostic {
    /// What it is about.
    DiagnosticKind kind = DiagnosticKind::MalformedLine;
    /// The file name, or the name given for a stream.
    std::string source;
    /// The number of the line concerned; for ReadError the last line read; 0 for UnreadableFile.
    int line = 0;
    /// The line as it stands in the file, without its line feed; empty for the file-level kinds.
    std::string rawLine;
    /// The text that follows the source name, such as "#Parse error at line:3 [m1 m2]".
    std::string message;

    /// The source directly followed by the message: the line the default writes on std::cerr.
    std::string text() const { return source + message; }
};

/// The message of a line's diagnostic: "#Parse error", "#Unknown member" or "#Incomplete statement"
/// by kind, then " at line:", the number, " [", the raw line and "]".
std::string lineMessage(DiagnosticKind kind, int line, const std::string& rawLine);

/// The diagnostic of one line of `source`, its message made by lineMessage.
Diagnostic lineDiagnostic(DiagnosticKind kind, const std::string& source, int line, const std::string& rawLine);

/// Whether a sink hears of the statements a program skips: UnknownMember and IncompleteStatement.
enum class SkippedKinds { Dropped, Reported };

/// Where diagnostics go. The default writes each diagnostic of the first three kinds as its
/// text() and std::endl on std::cerr, and stays silent about UnknownMember and IncompleteStatement.
class DiagnosticSink {
public:
    /// Receives one diagnostic.
    using Handler = std::function<void(const Diagnostic&)>;

    /// The default: std::cerr.
    DiagnosticSink() = default;

    /// Hands every diagnostic to `handler`; UnknownMember and IncompleteStatement only when
    /// `withSkipped` is true. A null handler stands for the default.
    explicit DiagnosticSink(Handler handler, bool withSkipped = false);

    /// Hands every diagnostic to `handler`; UnknownMember and IncompleteStatement only when
    /// `skipped` is SkippedKinds::Reported. A null handler stands for the default.
    explicit DiagnosticSink(Handler handler, SkippedKinds skipped);

    /// A copy that passes on what the other passes on, to the same handler.
    DiagnosticSink(const DiagnosticSink& other) = default;
    /// Takes the other's handler; the other is left the default.
    DiagnosticSink(DiagnosticSink&& other) noexcept;
    /// Passes on what the other passes on, to the same handler.
    DiagnosticSink& operator=(const DiagnosticSink& other) = default;
    /// Takes the other's handler; the other is left the default.
    DiagnosticSink& operator=(DiagnosticSink&& other) noexcept;
    ~DiagnosticSink() = default;

    /// True when report passes diagnostics of this kind on.
    bool wants(DiagnosticKind kind) const;

    /// Passes the diagnostic on when its kind is wanted. Whatever the handler throws passes out.
    void report(const Diagnostic& diagnostic) const;

private:
    Handler handler;
    bool skipped = false;
};

}  // namespace quorvel::actionGroup
