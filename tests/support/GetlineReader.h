// GetlineReader: the action-file reader's previous algorithm, a loop of std::getline and a parse
// of each line apart, which ParseClusters must match; walks of either written down as events; a
// stream buffer that serves text in pieces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <ios>
#include <istream>
#include <limits>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "actionGroup/Diagnostic.h"
#include "actionGroup/ParseClusters.h"
#include "utils/intToString.h"

namespace quorvel::test {

/// The line parser as it was before the reader parsed in the stream's buffer: each step of
/// ParseClusters::parseLine on the line's characters, into a token whose strings are empty.
class PreviousParse {
public:
    using Token = actionGroup::ParseClusters::ActionToken;

    static void parseInto(const std::string& line, int lineNumber, Token& token) {
        const char* const end = line.data() + line.size();
        const char* const text = trimmed(line.data(), end).data();
        if (text == end) {
            return;
        }
        // Only blanks stand before `text`, so the first "#", "<" and ">" are all at or after it.
        const char* hash = findIn(text, end, '#');
        const bool commentLine = hash == text;
        if (hash != nullptr) {
            token.comment.append(hash, end);
        } else {
            hash = end;
        }
        const char* const open = findIn(text, hash, '<');
        if (open != nullptr) {
            token.left.append(trimmed(text, open));
        } else if (!commentLine) {
            throw error(line, lineNumber);
        }
        const char* const close = open == nullptr ? nullptr : findIn(open, hash, '>');
        if (close != nullptr) {
            token.right.append(trimmed(close + 1, hash));
            const int code = operatorCodeOf({open, static_cast<std::size_t>(close - open + 1)});
            if (code < 0) {
                throw error(line, lineNumber);
            }
            token.operatorCode = code;
        } else if (!commentLine) {
            throw error(line, lineNumber);
        }
    }

    static void clear(Token& token) {
        token.left.clear();
        token.right.clear();
        token.operatorCode = 0;
        token.comment.clear();
    }

    /// A line that names an operator: neither blank nor a comment after its blanks.
    static bool isStatementLine(const std::string& line) {
        const std::size_t first = line.find_first_not_of(' ');
        return first != std::string::npos && line[first] != '#';
    }

private:
    static actionGroup::ParseClusters::ParseError error(const std::string& line, int lineNumber) {
        return actionGroup::ParseClusters::ParseError(
            actionGroup::lineMessage(actionGroup::DiagnosticKind::MalformedLine, lineNumber, line));
    }
    static std::string_view trimmed(const char* first, const char* last) {
        while (first != last && *first == ' ') {
            ++first;
        }
        while (last != first && *(last - 1) == ' ') {
            --last;
        }
        return {first, static_cast<std::size_t>(last - first)};
    }
    static const char* findIn(const char* first, const char* last, char wanted) {
        return static_cast<const char*>(std::memchr(first, wanted, static_cast<std::size_t>(last - first)));
    }
    static int operatorCodeOf(std::string_view op) {
        if (op.size() != 3 || op[0] != '<' || op[2] != '>') {
            return -1;
        }
        switch (op[1]) {
            case '+': return 0;
            case '-': return 1;
            case '*': return 2;
            case '%': return 3;
            default: return -1;
        }
    }
};

/// Reads lines with std::getline and parses each with PreviousParse, reporting as the reader
/// does: the reader's algorithm before it found its lines in the stream's buffer.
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
            PreviousParse::clear(parsed);
            try {
                PreviousParse::parseInto(text, number, parsed);
            } catch (const actionGroup::ParseClusters::ParseError& error) {
                sink.report({DiagnosticKind::MalformedLine, name, number, text, error.message()});
                continue;
            }
            if (!parsed.left.empty() && !parsed.right.empty()) {
                return true;
            }
            if (sink.wants(DiagnosticKind::IncompleteStatement) && PreviousParse::isStatementLine(text)) {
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
