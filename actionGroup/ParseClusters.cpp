// ParseClusters: the action-file line parser and a streaming reader of accepted statements.
#include "actionGroup/ParseClusters.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "utils/intToString.h"

namespace quorvel::actionGroup {

namespace {

ParseClusters::ParseError parseError(const std::string& line, int lineNumber) {
    return ParseClusters::ParseError(lineMessage(DiagnosticKind::MalformedLine, lineNumber, line));
}

// A line that names an operator, so that a missing name makes it an incomplete statement;
// blank and comment lines have no names to miss.
bool isStatementLine(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first != std::string::npos && line[first] != '#';
}

// The text between first and last without the blanks at either end.
std::string_view trimmed(const char* first, const char* last) {
    while (first != last && *first == ' ') {
        ++first;
    }
    while (last != first && *(last - 1) == ' ') {
        --last;
    }
    return {first, static_cast<std::size_t>(last - first)};
}

// The first `wanted` in [first, last), or null.
const char* findIn(const char* first, const char* last, char wanted) {
    return static_cast<const char*>(std::memchr(first, wanted, static_cast<std::size_t>(last - first)));
}

// The operator's code, "<+>" 0, "<->" 1, "<*>" 2, "<%>" 3; -1 for any other text.
int operatorCodeOf(std::string_view op) {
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

// The steps of parseLine on the line's characters, into a token whose strings are empty. Names
// are appended to them, so that a token used again keeps its buffers.
void parseInto(const std::string& line, int lineNumber, ParseClusters::ActionToken& token) {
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

    // The "<" and the ">" only count before the first "#", so the comment is not searched.
    const char* const open = findIn(text, hash, '<');
    if (open != nullptr) {
        token.left.append(trimmed(text, open));
    } else if (!commentLine) {
        throw parseError(line, lineNumber);
    }

    const char* const close = open == nullptr ? nullptr : findIn(open, hash, '>');
    if (close != nullptr) {
        token.right.append(trimmed(close + 1, hash));
        const int code = operatorCodeOf({open, static_cast<std::size_t>(close - open + 1)});
        if (code < 0) {
            throw parseError(line, lineNumber);
        }
        token.operatorCode = code;
    } else if (!commentLine) {
        throw parseError(line, lineNumber);
    }
}

void clear(ParseClusters::ActionToken& token) {
    token.left.clear();
    token.right.clear();
    token.operatorCode = 0;
    token.comment.clear();
}

}  // namespace

ParseClusters::ParseClusters(const char* name) : ParseClusters(name, DiagnosticSink()) {}

ParseClusters::ParseClusters(const char* name, DiagnosticSink diagnostics)
    : fileName(name != nullptr ? name : ""), source(&input), sink(std::move(diagnostics)) {
    input.open(fileName.c_str(), std::ios::in);
}

ParseClusters::ParseClusters(std::istream& stream, std::string name, DiagnosticSink diagnostics)
    : fileName(std::move(name)), source(&stream), sink(std::move(diagnostics)) {}

ParseClusters::~ParseClusters() = default;

ParseClusters::iterator ParseClusters::begin() { return iterator(this); }

std::string ParseClusters::trim(std::string text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(' ');
    text.erase(last + 1);
    text.erase(0, first);
    return text;
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): by value, as the interface has it
ParseClusters::ActionToken* ParseClusters::parseLine(std::string line, int lineNumber) {
    auto token = std::make_unique<ActionToken>();
    parseInto(line, lineNumber, *token);
    return token.release();
}

ParseClusters::iterator::iterator(ParseClusters* walked) : reader(walked) { readNext(); }

ParseClusters::iterator::iterator(iterator&& other) noexcept
    : reader(std::exchange(other.reader, nullptr)),
      token(std::move(other.token)),
      spare(std::move(other.spare)),
      lineNumber(std::exchange(other.lineNumber, 0)),
      line(std::move(other.line)) {}

ParseClusters::iterator& ParseClusters::iterator::operator=(iterator&& other) noexcept {
    if (this != &other) {
        reader = std::exchange(other.reader, nullptr);
        token = std::move(other.token);
        spare = std::move(other.spare);
        lineNumber = std::exchange(other.lineNumber, 0);
        line = std::move(other.line);
    }
    return *this;
}

ParseClusters::iterator& ParseClusters::iterator::operator++() {
    readNext();
    return *this;
}

bool ParseClusters::iterator::readNext() {
    if (token) {
        spare = std::move(token);
    }
    if (reader == nullptr) {
        return false;
    }
    while (std::getline(*reader->source, line)) {
        ++lineNumber;
        if (!spare) {
            spare = std::make_unique<ActionToken>();
        }
        clear(*spare);
        try {
            parseInto(line, lineNumber, *spare);
        } catch (const ParseError& error) {
            // The whole message, not what(): a NUL byte in the line must not cut it short.
            reader->sink.report({DiagnosticKind::MalformedLine, reader->fileName, lineNumber, line, error.message()});
            continue;
        } catch (const std::domain_error& error) {
            reader->sink.report({DiagnosticKind::MalformedLine, reader->fileName, lineNumber, line, error.what()});
            continue;
        }
        if (!spare->left.empty() && !spare->right.empty()) {
            token = std::move(spare);
            return true;
        }
        if (reader->sink.wants(DiagnosticKind::IncompleteStatement) && isStatementLine(line)) {
            reader->sink.report(
                lineDiagnostic(DiagnosticKind::IncompleteStatement, reader->fileName, lineNumber, line));
        }
    }
    // A read that fails before any line was read is told apart from an empty file by nothing
    // a caller could act on, so both keep the one message; after a line, a failure is not an end.
    if (lineNumber == 0) {
        reader->sink.report(
            {DiagnosticKind::UnreadableFile, reader->fileName, 0, {}, "#Error: File not found or corrupted!"});
    } else if (reader->source->bad()) {
        reader->sink.report({DiagnosticKind::ReadError,
                             reader->fileName,
                             lineNumber,
                             {},
                             "#Error: Read error after line:" + utils::intToString(lineNumber)});
    }
    reader = nullptr;
    return false;
}

}  // namespace quorvel::actionGroup
