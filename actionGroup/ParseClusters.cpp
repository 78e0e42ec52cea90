// ParseClusters: the action-file line parser and a streaming reader of accepted statements.
#include "actionGroup/ParseClusters.h"

#include <algorithm>
#include <cstring>
#include <ios>
#include <limits>
#include <new>
#include <string_view>
#include <utility>

#include "actionGroup/LineParser.h"
#include "utils/intToString.h"

namespace quorvel::actionGroup {

namespace {

ParseClusters::ParseError parseError(std::string_view line, int lineNumber) {
    return ParseClusters::ParseError(lineMessage(DiagnosticKind::MalformedLine, lineNumber, std::string(line)));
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

// The reader reads more once the buffer holds no whole line; a line longer than the buffer
// doubles it.
constexpr std::size_t kChunk = std::size_t{1} << 16;

// The reader tells what it finds in its own diagnostics, whatever the stream's exception mask:
// the state is set before the stream throws, and the throw is the mask's, not a failure here.
void setStateQuietly(std::istream& stream, std::ios_base::iostate bits) {
    try {
        stream.setstate(bits);
    } catch (const std::ios_base::failure&) {
        return;
    }
}

}  // namespace

namespace detail {

bool isStatementLine(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first != std::string_view::npos && line[first] != '#';
}

void parseInto(std::string_view line, int lineNumber, ParseClusters::ActionToken& token) {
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

}  // namespace detail

ParseClusters::ParseClusters(const char* name) : ParseClusters(name, DiagnosticSink()) {}

ParseClusters::ParseClusters(const char* name, DiagnosticSink diagnostics)
    : fileName(name != nullptr ? name : ""), source(&input), sink(std::move(diagnostics)) {
    input.open(fileName.c_str(), std::ios::in);
}

ParseClusters::ParseClusters(std::istream& stream, std::string name, DiagnosticSink diagnostics)
    : fileName(std::move(name)), source(&stream), sink(std::move(diagnostics)) {}

ParseClusters::~ParseClusters() {
    if (viewer != nullptr) {
        // An iterator may outlive its reader; it keeps its last line, or loses it when even
        // that copy cannot be made.
        try {
            viewer->keepLine();
        } catch (const std::bad_alloc&) {
            viewer->line.clear();
            viewer->viewed = nullptr;
        }
    }
}

ParseClusters::iterator ParseClusters::begin() { return iterator(this); }

ParseClusters::Next ParseClusters::nextLine(std::string_view& text) {
    for (;;) {
        if (scanned != filled) {
            const char* const data = buffer.data();
            const void* const feed = std::memchr(data + scanned, '\n', filled - scanned);
            if (feed != nullptr) {
                const auto end = static_cast<std::size_t>(static_cast<const char*>(feed) - data);
                text = {data + start, end - start};
                start = end + 1;
                scanned = start;
                return Next::Line;
            }
            scanned = filled;
        }
        const Next next = refill();
        if (next == Next::Line) {
            continue;
        }
        if (next == Next::End && start != filled) {
            text = {buffer.data() + start, filled - start};
            start = filled;
            scanned = filled;
            return Next::Line;
        }
        // A line that a failed read cut short is not a line.
        start = filled;
        scanned = filled;
        return next;
    }
}

ParseClusters::Next ParseClusters::refill() {
    // As std::getline's sentry: a stream that is not good gives nothing more, and the stream
    // tied to it is flushed before it is read.
    if (!source->good()) {
        setStateQuietly(*source, std::ios_base::failbit);
        return Next::End;
    }
    if (source->tie() != nullptr) {
        source->tie()->flush();
    }
    if (viewer != nullptr) {
        viewer->keepLine();
    }
    if (start != 0) {
        filled -= start;
        scanned -= start;
        std::memmove(buffer.data(), buffer.data() + start, filled);
        start = 0;
    }
    if (filled == buffer.size()) {
        buffer.resize(std::max(kChunk, buffer.size() * 2));
    }
    std::streambuf* const in = source->rdbuf();
    try {
        if (std::istream::traits_type::eq_int_type(in->sgetc(), std::istream::traits_type::eof())) {
            setStateQuietly(*source, std::ios_base::eofbit | std::ios_base::failbit);
            return Next::End;
        }
        // Only what is ready, so that a pipe or a terminal is read no further than a line needs,
        // and a failing read loses nothing that was read before it.
        const std::streamsize ready = in->in_avail();
        const auto room = static_cast<std::streamsize>(buffer.size() - filled);
        filled += static_cast<std::size_t>(in->sgetn(buffer.data() + filled, ready > 0 ? std::min(ready, room) : 1));
    } catch (...) {
        // As std::getline: whatever the stream's buffer throws makes a failed read.
        setStateQuietly(*source, std::ios_base::badbit);
        return Next::Failed;
    }
    return Next::Line;
}

void ParseClusters::setViewer(const iterator* reading) {
    if (viewer != reading && viewer != nullptr) {
        viewer->keepLine();
    }
    viewer = reading;
}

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
    detail::parseInto(line, lineNumber, *token);
    return token.release();
}

ParseClusters::iterator::iterator(ParseClusters* walked) : reader(walked) {
    // A constructor that throws runs no destructor, so the reader must not keep this viewer.
    try {
        readNext();
    } catch (...) {
        dropView();
        throw;
    }
}

ParseClusters::iterator::iterator(iterator&& other) noexcept { take(other); }

ParseClusters::iterator& ParseClusters::iterator::operator=(iterator&& other) noexcept {
    if (this != &other) {
        dropView();
        take(other);
    }
    return *this;
}

ParseClusters::iterator::~iterator() { dropView(); }

void ParseClusters::iterator::take(iterator& other) noexcept {
    reader = std::exchange(other.reader, nullptr);
    token = std::move(other.token);
    spare = std::move(other.spare);
    lineNumber = std::exchange(other.lineNumber, 0);
    view = other.view;
    viewed = std::exchange(other.viewed, nullptr);
    line = std::move(other.line);
    if (viewed != nullptr) {
        viewed->viewer = this;
    }
}

void ParseClusters::iterator::keepLine() const {
    if (viewed != nullptr) {
        line.assign(view);
        viewed->viewer = nullptr;
        viewed = nullptr;
    }
}

void ParseClusters::iterator::dropView() {
    if (viewed != nullptr) {
        viewed->viewer = nullptr;
        viewed = nullptr;
    }
}

const std::string& ParseClusters::iterator::getLine() const {
    keepLine();
    return line;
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
    std::string_view text;
    for (;;) {
        const Next next = reader->nextLine(text);
        if (next != Next::Line) {
            return finish(next);
        }
        // The count is an int: a line past its largest value ends the walk as a failed read does.
        if (lineNumber == std::numeric_limits<int>::max()) {
            return finish(Next::Failed);
        }
        ++lineNumber;
        reader->setViewer(this);
        view = text;
        viewed = reader;
        if (!spare) {
            spare = std::make_unique<ActionToken>();
        }
        detail::clear(*spare);
        try {
            detail::parseInto(text, lineNumber, *spare);
        } catch (const ParseError& error) {
            // The whole message, not what(): a NUL byte in the line must not cut it short.
            reader->sink.report(
                {DiagnosticKind::MalformedLine, reader->fileName, lineNumber, getLine(), error.message()});
            continue;
        }
        if (!spare->left.empty() && !spare->right.empty()) {
            token = std::move(spare);
            return true;
        }
        if (reader->sink.wants(DiagnosticKind::IncompleteStatement) && detail::isStatementLine(text)) {
            reader->sink.report(
                lineDiagnostic(DiagnosticKind::IncompleteStatement, reader->fileName, lineNumber, getLine()));
        }
    }
}

bool ParseClusters::iterator::finish(Next reason) {
    // A read that fails before any line was read is told apart from an empty file by nothing
    // a caller could act on, so both keep the one message; after a line, a failure is not an end.
    if (lineNumber == 0) {
        reader->sink.report(
            {DiagnosticKind::UnreadableFile, reader->fileName, 0, {}, "#Error: File not found or corrupted!"});
    } else if (reason == Next::Failed || reader->source->bad()) {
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
