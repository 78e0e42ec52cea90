// ParseClusters: the action-file line parser and a streaming reader of accepted statements.
#include "actionGroup/ParseClusters.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <ios>
#include <limits>
#include <new>
#include <string_view>
#include <utility>

#include "utils/intToString.h"

namespace quorvel::actionGroup {

namespace {

ParseClusters::ParseError parseError(std::string_view line, int lineNumber) {
    return ParseClusters::ParseError(lineMessage(DiagnosticKind::MalformedLine, lineNumber, std::string(line)));
}

// The parse looks for its characters eight at a step, as words, where the line is long enough:
// the distances are those within one line, too short for a library search to pay for its call.
constexpr std::uint64_t kOnes = 0x0101010101010101U;
constexpr std::uint64_t kHighs = 0x8080808080808080U;
constexpr std::ptrdiff_t kWord = 8;

bool isLittleEndian() {
    const std::uint16_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// The eight characters from `text` on, the first in the lowest byte whatever the byte order.
std::uint64_t wordAt(const char* text) {
    std::uint64_t word = 0;
    std::memcpy(&word, text, sizeof word);
    if (!isLittleEndian()) {
        std::uint64_t reversed = 0;
        for (int i = 0; i < kWord; ++i, word >>= 8U) {
            reversed = reversed << 8U | (word & 0xffU);
        }
        word = reversed;
    }
    return word;
}

// The high bit of each byte that equals `c`; exact up to the lowest such byte, which is all
// that a search for the first one needs.
std::uint64_t bytesEqual(std::uint64_t word, char c) {
    const std::uint64_t differ = word ^ (kOnes * static_cast<unsigned char>(c));
    return (differ - kOnes) & ~differ & kHighs;
}

// The index of the lowest flagged byte: the flag as 1 << 8k, multiplied so that k lands in the
// top byte.
std::ptrdiff_t lowestByte(std::uint64_t flags) {
    const std::uint64_t lowest = (flags & (~flags + 1)) >> 7U;
    return static_cast<std::ptrdiff_t>((lowest * 0x0001020304050607U) >> 56U);
}

// The first character of [first, last) that is not a blank, or last.
const char* skipBlanks(const char* first, const char* last) {
    while (first != last && *first == ' ') {
        ++first;
    }
    return first;
}

// The high bit of each byte that is not a blank; exact in every byte.
std::uint64_t nonBlanks(std::uint64_t word) {
    const std::uint64_t differ = word ^ (kOnes * static_cast<unsigned char>(' '));
    return (((differ & ~kHighs) + ~kHighs) | differ) & kHighs;
}

// The eight characters before `last`, the last in the lowest byte whatever the byte order.
std::uint64_t wordBefore(const char* last) {
    std::uint64_t word = 0;
    std::memcpy(&word, last - kWord, sizeof word);
    if (isLittleEndian()) {
        word = (word & 0x00000000ffffffffU) << 32U | word >> 32U;
        word = (word & 0x0000ffff0000ffffU) << 16U | (word >> 16U & 0x0000ffff0000ffffU);
        word = (word & 0x00ff00ff00ff00ffU) << 8U | (word >> 8U & 0x00ff00ff00ff00ffU);
    }
    return word;
}

// The blanks that open a word, its first character in the lowest byte: 0 to 8.
std::ptrdiff_t blanksOf(std::uint64_t word) {
    const std::uint64_t flags = nonBlanks(word);
    return flags == 0 ? kWord : lowestByte(flags);
}

// The memory a line lies in (the stream buffer's read area, or the line's own string): the words
// read around a name may reach past the name, never past these bounds.
struct Area {
    const char* first;
    const char* last;
};

// The blanks around a name are counted a word at a time rather than passed one by one: their
// runs differ in length from line to line, which a loop over characters pays for in branches it
// cannot foresee. The first character of [first, last) that is not a blank, or last.
const char* skipNameBlanks(const char* first, const char* last, Area area) {
    while (area.last - first >= kWord) {
        const std::ptrdiff_t blanks = blanksOf(wordAt(first));
        first += blanks;
        if (blanks != kWord || first >= last) {
            return first < last ? first : last;
        }
    }
    return skipBlanks(first, last);
}

// The end of [first, last) without its trailing blanks, counted as skipNameBlanks counts.
const char* dropNameBlanks(const char* first, const char* last, Area area) {
    while (last - area.first >= kWord) {
        const std::ptrdiff_t blanks = blanksOf(wordBefore(last));
        last -= blanks;
        if (blanks != kWord || last <= first) {
            return last > first ? last : first;
        }
    }
    while (last != first && *(last - 1) == ' ') {
        --last;
    }
    return last;
}

// The first `one` or `other` in [first, last), or last.
const char* findEither(const char* first, const char* last, char one, char other) {
    for (; last - first >= kWord; first += kWord) {
        const std::uint64_t word = wordAt(first);
        const std::uint64_t flags = bytesEqual(word, one) | bytesEqual(word, other);
        if (flags != 0) {
            return first + lowestByte(flags);
        }
    }
    while (first != last && *first != one && *first != other) {
        ++first;
    }
    return first;
}

// The operator's code by the character between "<" and ">": "+" 0, "-" 1, "*" 2, "%" 3, -1 for
// any other. A table, since statements mix the operators as a branch could not foresee.
constexpr std::array<signed char, 256> kOperatorCodes = [] {
    std::array<signed char, 256> codes{};
    for (signed char& code : codes) {
        code = -1;
    }
    codes['+'] = 0;
    codes['-'] = 1;
    codes['*'] = 2;
    codes['%'] = 3;
    return codes;
}();

// The operator's code, "<+>" 0, "<->" 1, "<*>" 2, "<%>" 3; -1 for any other text.
int operatorCodeOf(std::string_view op) {
    if (op.size() != 3 || op[0] != '<' || op[2] != '>') {
        return -1;
    }
    return kOperatorCodes[static_cast<unsigned char>(op[1])];
}

// Empties the token's strings, keeping their buffers.
void clearToken(ParseClusters::ActionToken& token) {
    token.left.clear();
    token.right.clear();
    token.operatorCode = 0;
    token.comment.clear();
}

// The read area of any stream buffer, as std::getline sees it from inside the library: lines
// are found and parsed where the stream buffer holds them, without a copy. The member pointers
// are formed in a derived class, which may name the protected members.
class ReadArea : public std::streambuf {
public:
    static const char* start(const std::streambuf& in) { return (in.*&ReadArea::eback)(); }
    static const char* next(const std::streambuf& in) { return (in.*&ReadArea::gptr)(); }
    static const char* end(const std::streambuf& in) { return (in.*&ReadArea::egptr)(); }
    /// Moves the next character on by `count`, which must not pass the end of the read area.
    static void consume(std::streambuf& in, std::size_t count) {
        constexpr auto kMost = static_cast<std::size_t>(std::numeric_limits<int>::max());
        for (; count > kMost; count -= kMost) {
            (in.*&ReadArea::gbump)(static_cast<int>(kMost));
        }
        (in.*&ReadArea::gbump)(static_cast<int>(count));
    }
};

// The read area of an action file the reader opens itself.
constexpr std::size_t kFileBuffer = std::size_t{1} << 16;

// The reader tells what it finds in its own diagnostics, whatever the stream's exception mask:
// the state is set before the stream throws, and the throw is the mask's, not a failure here.
void setStateQuietly(std::istream& stream, std::ios_base::iostate bits) {
    try {
        stream.setstate(bits);
    } catch (const std::ios_base::failure&) {
        return;
    }
}

// Appends [first, last) to `text`. A short piece is copied as 16 characters and cut to its
// length, where the area holds them: the copy then takes the same steps whatever the length of
// the name, which would otherwise pick among the copy's branches anew at each line.
void appendName(std::string& text, const char* first, const char* last, const char* areaLast) {
    constexpr std::ptrdiff_t kPiece = 16;
    const std::ptrdiff_t length = last - first;
    if (length <= kPiece && areaLast - first >= kPiece) {
        const std::size_t kept = text.size();
        text.append(first, kPiece);
        text.erase(kept + static_cast<std::size_t>(length));
    } else {
        text.append(first, static_cast<std::size_t>(length));
    }
}

// The steps of parseLine on the line's characters, into a token whose strings are empty: names
// are appended, so that a token used again keeps its buffers. `hash` is the line's first "#", or
// its end: the "<" and the ">" only count before it. Returns false for a blank or comment line,
// which names no operator; a comment line's text is kept only where `commentLinesHeard`, since
// the comment handler alone reads it.
inline bool parseLineInto(std::string_view line, const char* hash, Area area, bool commentLinesHeard, int lineNumber,
                          ParseClusters::ActionToken& token) {
    const char* const end = line.data() + line.size();
    const char* const text = skipBlanks(line.data(), hash);
    if (text == end) {
        return false;
    }
    if (text == hash) {
        if (commentLinesHeard) {
            token.comment.append(hash, static_cast<std::size_t>(end - hash));
        }
        return false;
    }
    if (hash != end) {
        token.comment.append(hash, static_cast<std::size_t>(end - hash));
    }
    const char* const open = findEither(text, hash, '<', '<');
    if (open == hash) {
        throw parseError(line, lineNumber);
    }
    // An operator of three characters is the rule, read where it stands; any other text is
    // searched as the general case, to the same result.
    int code = hash - open > 2 && open[2] == '>' ? kOperatorCodes[static_cast<unsigned char>(open[1])] : -1;
    const char* close = open + 2;
    if (code < 0) {
        close = findEither(open + 1, hash, '>', '>');
        if (close == hash) {
            throw parseError(line, lineNumber);
        }
        code = operatorCodeOf({open, static_cast<std::size_t>(close - open + 1)});
        if (code < 0) {
            throw parseError(line, lineNumber);
        }
    }
    appendName(token.left, text, dropNameBlanks(text, open, area), area.last);
    const char* const right = skipNameBlanks(close + 1, hash, area);
    appendName(token.right, right, dropNameBlanks(right, hash, area), area.last);
    token.operatorCode = code;
    return true;
}

// The first "#" of the line, or its end.
const char* firstHash(std::string_view line) { return findEither(line.data(), line.data() + line.size(), '#', '#'); }

}  // namespace

ParseClusters::ParseClusters(const char* name) : ParseClusters(name, DiagnosticSink()) {}

ParseClusters::ParseClusters(const char* name, DiagnosticSink diagnostics)
    : fileName(name != nullptr ? name : ""), fileBuffer(kFileBuffer), source(&input), sink(std::move(diagnostics)) {
    // Fewer and larger reads; set before the file is opened, as a file buffer asks.
    input.rdbuf()->pubsetbuf(fileBuffer.data(), static_cast<std::streamsize>(fileBuffer.size()));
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

// Inline, as the reader's loop calls it for every line: the line found whole in the read area
// here, everything else in lineAcross().
inline std::string_view ParseClusters::nextLine() {
    std::streambuf* const in = source == &input ? input.rdbuf() : source->rdbuf();
    if (spill.empty() && in != nullptr) {
        // The first "#" is found on the way, so that the parse need not look for it again.
        const char* const first = ReadArea::next(*in);
        const char* const last = ReadArea::end(*in);
        const char* feed = findEither(first, last, '\n', '#');
        hash = feed;
        if (feed != last && *feed == '#') {
            feed = findEither(feed, last, '\n', '\n');
        }
        if (feed != last) {
            if (*hash == '\n') {
                hash = feed;
            }
            areaFirst = ReadArea::start(*in);
            areaLast = last;
            const auto length = static_cast<std::size_t>(feed - first);
            ReadArea::consume(*in, length + 1);
            return {first, length};
        }
    }
    hash = nullptr;
    return lineAcross();
}

std::string_view ParseClusters::lineAcross() {
    if (!spilling && !spill.empty()) {
        // The last line was handed out from `spill`, which is about to change.
        if (viewer != nullptr) {
            viewer->keepLine();
        }
        spill.clear();
    }
    // The file's own buffer is reached without the stream's virtual base.
    std::streambuf* const in = source == &input ? input.rdbuf() : source->rdbuf();
    bool tieFlushed = false;
    for (;;) {
        const char* const first = in != nullptr ? ReadArea::next(*in) : nullptr;
        const char* const last = in != nullptr ? ReadArea::end(*in) : nullptr;
        if (first != last) {
            const auto size = static_cast<std::size_t>(last - first);
            const char* const feed = findEither(first, last, '\n', '\n');
            if (feed != last) {
                const auto length = static_cast<std::size_t>(feed - first);
                ReadArea::consume(*in, length + 1);
                if (!spilling) {
                    return {first, length};
                }
                spill.append(first, length);
                spilling = false;
                return spill;
            }
            spill.append(first, size);
            spilling = true;
            ReadArea::consume(*in, size);
        }
        const Next next = refill(tieFlushed);
        if (next == Next::More) {
            continue;
        }
        if (next == Next::Line) {
            return spill;
        }
        if (next == Next::End && spilling) {
            spilling = false;
            return spill;
        }
        // A line that a failed read cut short is not a line.
        spilling = false;
        spill.clear();
        ending = next;
        return {};
    }
}

ParseClusters::Next ParseClusters::refill(bool& tieFlushed) {
    // As std::getline's sentry: a stream that is not good gives nothing more, and the stream
    // tied to it is flushed before it is read.
    if (!source->good()) {
        setStateQuietly(*source, std::ios_base::failbit);
        return Next::End;
    }
    // Once a line, as std::getline does, not for each character of a stream without a read area,
    // also where the line began in the read area.
    if (!tieFlushed && source->tie() != nullptr) {
        source->tie()->flush();
    }
    tieFlushed = true;
    // Refilling overwrites the read area, where the viewer's line may lie.
    if (viewer != nullptr) {
        viewer->keepLine();
    }
    std::streambuf* const in = source->rdbuf();
    try {
        const auto c = in->sgetc();
        if (std::istream::traits_type::eq_int_type(c, std::istream::traits_type::eof())) {
            // As std::getline: a line cut by the end of the input was read, and sets eofbit alone.
            setStateQuietly(*source, spilling ? std::ios_base::eofbit : std::ios_base::eofbit | std::ios_base::failbit);
            return Next::End;
        }
        if (ReadArea::next(*in) == ReadArea::end(*in)) {
            // A stream buffer without a read area gives one character at a time.
            in->sbumpc();
            spilling = c != '\n';
            if (!spilling) {
                return Next::Line;
            }
            spill.push_back(std::istream::traits_type::to_char_type(c));
        }
    } catch (...) {
        // As std::getline: whatever the stream's buffer throws makes a failed read.
        setStateQuietly(*source, std::ios_base::badbit);
        return Next::Failed;
    }
    return Next::More;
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
    parseLineInto(line, firstHash(line), {line.data(), line.data() + line.size()}, true, lineNumber, *token);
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

void ParseClusters::iterator::take(iterator& other) noexcept {
    reader = std::exchange(other.reader, nullptr);
    token = std::move(other.token);
    current = std::exchange(other.current, nullptr);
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
    current = nullptr;
    if (reader == nullptr) {
        return false;
    }
    for (;;) {
        // As std::getline's sentry, a stream that is not good gives no line, even where its
        // buffer still holds some: a sink may have set its state on the line before.
        if (!reader->source->good()) {
            setStateQuietly(*reader->source, std::ios_base::failbit);
            return finish(Next::End);
        }
        const std::string_view text = reader->nextLine();
        if (text.data() == nullptr) {
            return finish(reader->ending);
        }
        // The count is an int: a line past its largest value ends the walk as a failed read does.
        if (lineNumber == std::numeric_limits<int>::max()) {
            return finish(Next::Failed);
        }
        ++lineNumber;
        if (reader->viewer != this) {
            reader->setViewer(this);
        }
        view = text;
        viewed = reader;
        if (!token) {
            token = std::make_unique<ActionToken>();
        }
        clearToken(*token);
        bool named = false;
        try {
            // A line found in the read area comes with its first "#" and the area's bounds.
            const bool inArea = reader->hash != nullptr;
            named = parseLineInto(text, inArea ? reader->hash : firstHash(text),
                                  inArea ? Area{reader->areaFirst, reader->areaLast}
                                         : Area{text.data(), text.data() + text.size()},
                                  static_cast<bool>(reader->onComment), lineNumber, *token);
        } catch (const ParseError& error) {
            // The whole message, not what(): a NUL byte in the line must not cut it short.
            reader->sink.report(
                {DiagnosticKind::MalformedLine, reader->fileName, lineNumber, getLine(), error.message()});
            continue;
        }
        if (!token->left.empty() && !token->right.empty()) {
            if (reader->source != &reader->input) {
                // The caller may use its stream between two steps, which would move the line.
                keepLine();
            }
            current = token.get();
            return true;
        }
        if (!named && !token->comment.empty() && reader->onComment) {
            reader->onComment(lineNumber, token->comment);
            continue;
        }
        if (named && reader->sink.wants(DiagnosticKind::IncompleteStatement)) {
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
