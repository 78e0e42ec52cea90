// GetlineReader: the action-file reader as a plain loop of std::getline, which ParseClusters must
// match; walks of either written down as events; a stream buffer that serves text in pieces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <ios>
#include <istream>
#include <limits>
#include <memory>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/Diagnostic.h"
#include "actionGroup/LineParser.h"
#include "actionGroup/ParseClusters.h"
#include "utils/intToString.h"

namespace quorvel::test {

/// Reads lines with std::getline and parses each with the reader's line parser, reporting as the
/// reader does: the algorithm before the reader found its lines in the stream's buffer.
class GetlineReader {
public:
    GetlineReader(std::istream& stream, std::string sourceName, actionGroup::DiagnosticSink diagnostics = {})
        : input(stream), name(std::move(sourceName)), sink(std::move(diagnostics)) {}

    /// Moves to the next accepted statement; false at the end, after the end's diagnostics.
    bool next() {
        using actionGroup::DiagnosticKind;
        while (std::getline(input, text)) {
            if (number == std::numeric_limits<int>::max()) {
                return end(true);
            }
            ++number;
            actionGroup::detail::clear(parsed);
            try {
                actionGroup::detail::parseInto(text, number, parsed);
            } catch (const actionGroup::ParseClusters::ParseError& error) {
                sink.report({DiagnosticKind::MalformedLine, name, number, text, error.message()});
                continue;
            }
            if (!parsed.left.empty() && !parsed.right.empty()) {
                return true;
            }
            if (sink.wants(DiagnosticKind::IncompleteStatement) && actionGroup::detail::isStatementLine(text)) {
                sink.report(actionGroup::lineDiagnostic(DiagnosticKind::IncompleteStatement, name, number, text));
            }
        }
        return end(input.bad());
    }

    const actionGroup::ParseClusters::ActionToken& token() const { return parsed; }
    int lineNumber() const { return number; }
    const std::string& line() const { return text; }

private:
    bool end(bool failed) {
        using actionGroup::DiagnosticKind;
        if (number == 0) {
            sink.report({DiagnosticKind::UnreadableFile, name, 0, {}, "#Error: File not found or corrupted!"});
        } else if (failed) {
            sink.report({DiagnosticKind::ReadError,
                         name,
                         number,
                         {},
                         "#Error: Read error after line:" + utils::intToString(number)});
        }
        return false;
    }

    std::istream& input;
    std::string name;
    actionGroup::DiagnosticSink sink;
    actionGroup::ParseClusters::ActionToken parsed;
    std::string text;
    int number = 0;
};

/// A stream buffer that serves its text `chunk` characters at a time, as a pipe or a slow disk
/// would, then ends, or fails as a failing disk does (its underflow throws). With `chunk` 0 it has
/// no read area at all and serves one character a call.
class ChunkedBuffer : public std::streambuf {
public:
    enum class After { End, Failure };

    ChunkedBuffer(std::string served, std::size_t chunk, After then = After::End)
        : text(std::move(served)), size(chunk), after(then) {}

protected:
    int_type underflow() override {
        if (gptr() != egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        if (next == text.size()) {
            return finished();
        }
        if (size == 0) {
            return traits_type::to_int_type(text[next]);
        }
        const std::size_t count = std::min(size, text.size() - next);
        setg(&text[next], &text[next], &text[next] + count);
        next += count;
        return traits_type::to_int_type(*gptr());
    }
    int_type uflow() override {
        if (size != 0) {
            return std::streambuf::uflow();
        }
        if (next == text.size()) {
            return finished();
        }
        return traits_type::to_int_type(text[next++]);
    }

private:
    int_type finished() {
        if (after == After::Failure) {
            throw std::ios_base::failure("input/output error");
        }
        return traits_type::eof();
    }

    std::string text;
    std::size_t size;
    After after;
    std::size_t next = 0;
};

/// A walk written down: "statement|N|left|code|right|comment|raw line" for each statement and
/// "diagnostic|kind|source|N|raw line|message" for each diagnostic, in the order they came.
using Events = std::vector<std::string>;

inline const char* kindName(actionGroup::DiagnosticKind kind) {
    switch (kind) {
        case actionGroup::DiagnosticKind::MalformedLine: return "malformed";
        case actionGroup::DiagnosticKind::UnreadableFile: return "unreadable";
        case actionGroup::DiagnosticKind::ReadError: return "read error";
        case actionGroup::DiagnosticKind::UnknownMember: return "unknown";
        case actionGroup::DiagnosticKind::IncompleteStatement: return "incomplete";
    }
    return "?";
}

/// A sink that writes each diagnostic it hears into `events`.
inline actionGroup::DiagnosticSink recording(Events& events, bool withSkipped) {
    return actionGroup::DiagnosticSink(
        [&events](const actionGroup::Diagnostic& d) {
            events.push_back(std::string("diagnostic|") + kindName(d.kind) + "|" + d.source + "|" +
                             std::to_string(d.line) + "|" + d.rawLine + "|" + d.message);
        },
        withSkipped);
}

inline std::string statementEvent(int lineNumber, const actionGroup::ParseClusters::ActionToken& token,
                                  const std::string& line) {
    return "statement|" + std::to_string(lineNumber) + "|" + token.left + "|" + std::to_string(token.operatorCode) +
           "|" + token.right + "|" + token.comment + "|" + line;
}

/// Walks the reader that `make` builds with the sink it is given.
inline Events readerEvents(
    const std::function<std::unique_ptr<actionGroup::ParseClusters>(actionGroup::DiagnosticSink)>& make,
    bool withSkipped) {
    Events events;
    const auto reader = make(recording(events, withSkipped));
    for (auto it = reader->begin(); it != reader->end(); ++it) {
        events.push_back(statementEvent(it.getLineNumber(), *it, it.getLine()));
    }
    return events;
}

/// Walks the stream with GetlineReader.
inline Events referenceEvents(std::istream& input, const std::string& name, bool withSkipped) {
    Events events;
    GetlineReader reader(input, name, recording(events, withSkipped));
    while (reader.next()) {
        events.push_back(statementEvent(reader.lineNumber(), reader.token(), reader.line()));
    }
    return events;
}

}  // namespace quorvel::test
