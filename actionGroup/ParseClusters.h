// ParseClusters: the action-file line parser and a streaming reader of accepted statements.
#pragma once

#include <cstddef>
#include <fstream>
#include <functional>
#include <istream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "actionGroup/Diagnostic.h"

namespace quorvel::actionGroup {

namespace detail {
struct IteratorAccess;  // the tests' access to an iterator's line count
}  // namespace detail

/// Reads an action file (or any input stream) lazily, one line at a time as std::getline would,
/// and hands out its accepted statements ("left <op> right" with both names non-empty) through
/// an input iterator. Malformed lines, a missing or empty file and a read error are reported,
/// prefixed with the file name, to a DiagnosticSink: by default on std::cerr. The stream's
/// exception mask changes nothing of this, and is left as it is.
class ParseClusters {
public:
    /// One parsed line: the two trimmed names, the operator's code (0 "+", 1 "-", 2 "*", 3 "%")
    /// and the comment from the first "#" on.
    struct ActionToken {
        std::string left;      ///< The name before the operator, trimmed.
        std::string right;     ///< The name after the operator, trimmed.
        int operatorCode = 0;  ///< 0 join "+", 1 separate "-", 2 include "*", 3 exclude "%".
        std::string comment;   ///< The text from the first "#" on, or empty.
    };

    /// The error of a malformed line. what() is the message; message() is the same text whole,
    /// also when the raw line holds a NUL byte (where what(), a C string, stops).
    class ParseError : public std::domain_error {
    public:
        /// An error whose message is the whole text.
        explicit ParseError(const std::string& text)
            : std::domain_error(text), whole(std::make_shared<std::string>(text)) {}
        /// The whole message, NUL bytes included.
        const std::string& message() const noexcept { return *whole; }

    private:
        std::shared_ptr<const std::string> whole;  // shared, so that copying the error cannot throw
    };

    class iterator;

    /// Opens the file for reading; a file that cannot be opened is reported by the first step.
    explicit ParseClusters(const char* fileName);
    /// As above, with the diagnostics going to `sink`.
    ParseClusters(const char* fileName, DiagnosticSink sink);
    /// Reads from a stream the caller owns, which must outlive the reader. `name` stands in the
    /// messages where a file name would; an empty stream, or one that is not good, is reported
    /// as an empty file is. The stream is read no further than the lines handed out.
    ParseClusters(std::istream& input, std::string name, DiagnosticSink sink = DiagnosticSink());
    ~ParseClusters();

    ParseClusters(const ParseClusters&) = delete;
    ParseClusters& operator=(const ParseClusters&) = delete;
    ParseClusters(ParseClusters&&) = delete;
    ParseClusters& operator=(ParseClusters&&) = delete;

    /// An iterator standing on the first accepted statement, or equal to end().
    iterator begin();
    /// The end iterator.
    iterator end();

    /// Parses one line (without its line feed). Returns a token made with new, owned by the
    /// caller. Throws ParseError, a std::domain_error, with "#Parse error at line:N [line]".
    static ActionToken* parseLine(std::string line, int lineNumber);

    /// The text without its leading and trailing blanks (code 32 only).
    static std::string trim(std::string text);

    /// The file name, or the name given for the stream, with which every message begins.
    const std::string& getFileName() const { return fileName; }
    /// Where the reader's diagnostics go.
    const DiagnosticSink& getSink() const { return sink; }

    /// Told of each line that holds a comment alone: its number and its text from the "#" on.
    using CommentHandler = std::function<void(int lineNumber, const std::string& comment)>;
    /// Tells `handler` of each comment line read from now on (an empty one tells nobody); what it
    /// throws leaves the walk as a sink's exception does.
    void setCommentHandler(CommentHandler handler) { onComment = std::move(handler); }

private:
    friend class iterator;

    /// What a request for the next line found: a line, more to look through, the end, a failed read.
    enum class Next { Line, More, End, Failed };

    /// The next line, without its line feed, as a view that stays valid until the stream's
    /// buffer is refilled or the next line is asked for (the reader tells its viewer first).
    /// A view without data when there is none, with the reason in `ending`.
    std::string_view nextLine();
    /// nextLine() where the line is not whole in the read area: it reads on, keeping the start
    /// of the line in `spill`, or finds the end.
    std::string_view lineAcross();
    /// Has the stream's buffer refilled (or, for a stream buffer without a read area, takes one
    /// character into `spill`, and gives Line when it ends the line there). The tied stream is
    /// flushed first, unless `tieFlushed` says it was for this line; it is set after.
    Next refill(bool& tieFlushed);
    /// Makes the iterator the one whose line is a view.
    void setViewer(const iterator* reading);

    std::string fileName;
    std::vector<char> fileBuffer;  // the read area of `input`, larger than the default
    std::ifstream input;
    std::istream* source;  // `input`, or the caller's stream
    DiagnosticSink sink;
    CommentHandler onComment;
    std::string spill;                // a line that runs past the end of the stream's buffer
    bool spilling = false;            // `spill` holds the start of the line being read
    Next ending = Next::End;          // why the last nextLine() found no line
    const char* hash = nullptr;       // the first "#" of the last line, or its end; null when not looked for
    const char* areaFirst = nullptr;  // the read area the last line lies in, while `hash` is set
    const char* areaLast = nullptr;
    const iterator* viewer = nullptr;  // the iterator whose line is a view
};

/// Input iterator over the accepted statements of one reader. Owns its token and is therefore
/// move-only; a step parses the next line into the same token, so the previous statement is not
/// to be used after it. A line past the largest int ends the walk with a read error.
class ParseClusters::iterator {
public:
    using iterator_category = std::input_iterator_tag;  ///< A single-pass input iterator.
    using value_type = ActionToken;                     ///< The statement it stands on.
    using difference_type = std::ptrdiff_t;             ///< As std::iterator_traits asks.
    using pointer = const ActionToken*;                 ///< What operator-> returns.
    using reference = const ActionToken&;               ///< What operator* returns.

    /// The end iterator.
    // Not defaulted: a defaulted one makes end() zero the whole object before the member
    // initialisers, which every loop condition pays for.
    iterator() noexcept {}  // NOLINT(modernize-use-equals-default)
    /// Stands on the reader's next accepted statement (reading up to it), or at the end.
    explicit iterator(ParseClusters* reader);

    iterator(const iterator&) = delete;
    iterator& operator=(const iterator&) = delete;
    /// Takes the other's reader, token and line; the other is left at the end.
    iterator(iterator&& other) noexcept;
    /// Takes the other's reader, token and line; the other is left at the end.
    iterator& operator=(iterator&& other) noexcept;
    ~iterator() {
        if (viewed != nullptr) {
            dropView();
        }
    }

    /// Moves to the next accepted statement; false when the end is reached.
    bool readNext();

    /// The number of lines this iterator has read; also the number of the last line read.
    int getLineNumber() const { return lineNumber; }
    /// The last line read, as it stands in the file (without its line feed).
    const std::string& getLine() const;

    /// Moves to the next accepted statement, or to the end.
    iterator& operator++();

    /// The current statement; only valid while the iterator is not at the end.
    const ActionToken& operator*() const { return *current; }
    /// The current statement; null at the end.
    const ActionToken* operator->() const { return current; }

    /// Equal when both stand on the same reader; an iterator equals end() once it has no reader.
    bool operator==(const iterator& other) const { return reader == other.reader; }
    /// Not equal while they stand on different readers.
    bool operator!=(const iterator& other) const { return reader != other.reader; }

private:
    friend class ParseClusters;
    friend struct detail::IteratorAccess;

    /// Copies the line out of the reader's buffers, which are about to change.
    void keepLine() const;
    /// Stops viewing the reader's buffers, without keeping the line.
    void dropView();
    /// Takes the other's state; this iterator views nothing before.
    void take(iterator& other) noexcept;
    /// Reports the end of the input, and leaves the iterator at the end.
    bool finish(Next reason);

    ParseClusters* reader = nullptr;
    std::unique_ptr<ActionToken> token;    // made once, parsed into line after line, so that its buffers are reused
    const ActionToken* current = nullptr;  // `token` while it holds the statement the iterator stands on
    int lineNumber = 0;
    std::string_view view;                    // the last line, in the reader's buffers, while `viewed` is set
    mutable ParseClusters* viewed = nullptr;  // the reader that `view` lies in; null once copied
    mutable std::string line;                 // the last line, copied when asked for or before its bytes go
};

// Inline, as every loop condition makes one.
inline ParseClusters::iterator ParseClusters::end() { return {}; }

}  // namespace quorvel::actionGroup
