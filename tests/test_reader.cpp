// ParseClusters as a reader: walking action files, numbering lines, reporting on standard error.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <ios>
#include <istream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "actionGroup/Diagnostic.h"
#include "actionGroup/ParseClusters.h"
#include "support/GetlineReader.h"
#include "support/Process.h"

namespace {

using quorvel::actionGroup::ParseClusters;
using quorvel::test::TempDir;
using quorvel::test::writeFile;

using Statements = std::vector<std::string>;

// A statement as "left|code|right", so that blanks at the ends of names would show.
std::string describe(const ParseClusters::ActionToken& token) {
    return token.left + "|" + std::to_string(token.operatorCode) + "|" + token.right;
}

struct Walk {
    Statements statements;
    std::string err;
    std::string out;
};

Walk walk(const std::string& fileName) {
    Walk result;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        ParseClusters reader(fileName.c_str());
        for (auto it = reader.begin(); it != reader.end(); ++it) {
            result.statements.push_back(describe(*it));
        }
    }
    result.err = testing::internal::GetCapturedStderr();
    result.out = testing::internal::GetCapturedStdout();
    return result;
}

class Reader : public testing::Test {
protected:
    std::string file(const std::string& name, const std::string& content) {
        const std::string path = (dir.path() / name).string();
        writeFile(path, content);
        return path;
    }

    TempDir dir;
};

TEST_F(Reader, WalksFilesAndReportsOnStandardError) {
    struct Case {
        const char* name;
        std::optional<std::string> content;  // none: the file is not made
        Statements statements;
        std::string err;  // "@" stands for the file name
    };
    const Case cases[] = {
        {"missing file", std::nullopt, {}, "@#Error: File not found or corrupted!\n"},
        {"zero-byte file", "", {}, "@#Error: File not found or corrupted!\n"},
        {"one line feed", "\n", {}, ""},
        {"only blank and comment lines", "# c\n\n   \n  # d\n", {}, ""},
        {"last line without line feed", "m1 <+> m2\nm3 <-> m4", {"m1|0|m2", "m3|1|m4"}, ""},
        {"one statement, no line feed", "a<%>b", {"a|3|b"}, ""},
        {"all four operators", "a <+> b\nc <-> d\ne <*> f\ng <%> h\n", {"a|0|b", "c|1|d", "e|2|f", "g|3|h"}, ""},
        {"tokens without a name dropped silently", "m1 <+>\n<-> m2\n<*>\nm1 <*> m2\n", {"m1|2|m2"}, ""},
        {"line numbers count every line",
         "# c\n\nm1 <+> m2\n   \nm9 m10\n",
         {"m1|0|m2"},
         "@#Parse error at line:5 [m9 m10]\n"},
        {"reading goes on after errors",
         "x\ny <+ z\nm1 <+> m2\nq < + > r\n",
         {"m1|0|m2"},
         "@#Parse error at line:1 [x]\n"
         "@#Parse error at line:2 [y <+ z]\n"
         "@#Parse error at line:4 [q < + > r]\n"},
        {"only errors", "bad\n", {}, "@#Parse error at line:1 [bad]\n"},
        {"carriage returns stay in the names", "m1 <+> m2\r\n\r\n", {"m1|0|m2\r"}, "@#Parse error at line:2 [\r]\n"},
        {"empty lines in a row", "\n\n\nm1 <+> m2\n\n", {"m1|0|m2"}, ""},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir.path() / ("case" + std::to_string(index++) + ".txt")).string();
        if (c.content) {
            writeFile(path, *c.content);
        }
        std::string err = c.err;
        for (std::size_t at = err.find('@'); at != std::string::npos; at = err.find('@', at + path.size())) {
            err.replace(at, 1, path);
        }

        const Walk result = walk(path);

        EXPECT_EQ(result.statements, c.statements);
        EXPECT_EQ(result.err, err);
        EXPECT_EQ(result.out, "") << "nothing goes to standard output";
    }
}

TEST_F(Reader, ReportsEachLineWhenTheIteratorReadsIt) {
    const std::string path = file("interleaved.txt",
                                  "# header\n"
                                  "bad line\n"
                                  "m1 <+> m2\n"
                                  "\n"
                                  "m3 <- m4\n"
                                  "# between\n"
                                  "m5 <%> m6\n");
    ParseClusters reader(path.c_str());

    testing::internal::CaptureStderr();
    auto it = reader.begin();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), path + "#Parse error at line:2 [bad line]\n");
    ASSERT_TRUE(it != reader.end());
    EXPECT_EQ(describe(*it), "m1|0|m2");

    testing::internal::CaptureStderr();
    ++it;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), path + "#Parse error at line:5 [m3 <- m4]\n");
    ASSERT_TRUE(it != reader.end());
    EXPECT_EQ(it->left, "m5");
    EXPECT_EQ(it->operatorCode, 3);
    EXPECT_EQ(it->right, "m6");

    testing::internal::CaptureStderr();
    ++it;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(it != reader.end());
    EXPECT_TRUE(it == reader.end());
    EXPECT_EQ(it.operator->(), nullptr);
}

TEST_F(Reader, ErrorsAfterTheLastStatementComeWithTheStepThatEnds) {
    const std::string path = file("tail.txt", "m1 <+> m2\n\nlast bad\n");
    ParseClusters reader(path.c_str());

    testing::internal::CaptureStderr();
    auto it = reader.begin();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    ++it;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), path + "#Parse error at line:3 [last bad]\n");
    EXPECT_TRUE(it == reader.end());
}

TEST_F(Reader, ASecondBeginOnAWalkedReaderFindsNoLine) {
    const std::string path = file("twice.txt", "m1 <+> m2\n");
    ParseClusters reader(path.c_str());
    testing::internal::CaptureStderr();
    Statements first;
    for (auto it = reader.begin(); it != reader.end(); ++it) {
        first.push_back(describe(*it));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(first, Statements{"m1|0|m2"});

    testing::internal::CaptureStderr();
    auto again = reader.begin();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), path + "#Error: File not found or corrupted!\n");
    EXPECT_TRUE(again == reader.end());
}

TEST_F(Reader, EndDoesNotTouchTheReader) {
    const std::string path = file("end-first.txt", "m1 <+> m2\n");
    ParseClusters reader(path.c_str());
    const auto end = reader.end();
    EXPECT_EQ(end.operator->(), nullptr);

    testing::internal::CaptureStderr();
    auto it = reader.begin();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(it != end);
    EXPECT_EQ(describe(*it), "m1|0|m2");
}

TEST_F(Reader, ReportsALineHoldingANulByteWhole) {
    const std::string line("m1\0m2", 5);
    const std::string path = file("nul.txt", line + "\nm3 <+> m4\n");

    const Walk result = walk(path);

    EXPECT_EQ(result.err, path + "#Parse error at line:1 [" + line + "]\n");
    EXPECT_EQ(result.statements, Statements{"m3|0|m4"});
}

TEST_F(Reader, ReadsALongFileStatementByStatement) {
    std::string content;
    Statements want;
    for (int i = 0; i < 2000; ++i) {
        const std::string left = "a" + std::to_string(i);
        const std::string right = "b" + std::to_string(i);
        content += left + " <*> " + right + " # " + std::to_string(i) + "\n";
        want.push_back(left + "|2|" + right);
    }
    content += "broken\n";
    const std::string path = file("long.txt", content);

    const Walk result = walk(path);

    EXPECT_EQ(result.statements, want);
    EXPECT_EQ(result.err, path + "#Parse error at line:2001 [broken]\n");
}

}  // namespace

// What the reader must match, case by case: the same bytes through the file form, the stream
// form and the plain loop of std::getline give the same statements, line numbers, raw lines and
// diagnostics, byte for byte.
namespace quorvel::actionGroup::detail {

// Sets an iterator's line count, so that the end of the int's range is reached without reading
// two thousand million lines.
struct IteratorAccess {
    static void setLineNumber(ParseClusters::iterator& it, int lineNumber) { it.lineNumber = lineNumber; }
};

}  // namespace quorvel::actionGroup::detail

namespace {

using quorvel::actionGroup::DiagnosticSink;
using quorvel::test::ChunkedBuffer;
using quorvel::test::Events;
using quorvel::test::readerEvents;
using quorvel::test::recording;
using quorvel::test::referenceEvents;
using namespace std::string_literals;

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

struct Content {
    const char* name;
    std::string bytes;
};

// Statements whose names, of lengths about a word and about the piece a name is copied in, stand
// among runs of blanks of every length up to past two words, with and without a comment.
std::string blankRunsAroundNames() {
    const std::size_t lengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 31};
    const char* const operators[] = {"<+>", "<->", "<*>", "<%>"};
    std::string text;
    for (std::size_t blanks = 0; blanks <= 18; ++blanks) {
        for (const std::size_t length : lengths) {
            const std::string run(blanks, ' ');
            const std::string other((blanks * 7 + length) % 19, ' ');
            const std::string left = std::string(length, 'l') + "x";
            const std::string right = "r" + std::string(length, 'r');
            const char* const op = operators[(blanks + length) % 4];
            text += run + left + other + op + run + right + other + "\n";
            text += other + left.substr(1) + run + op + other + right.substr(1) + run + "# note" + run + "\n";
        }
    }
    return text;
}

// Inputs at the edges of how the reader finds its lines: in the read area, across its end, longer
// than it, and at the end of the input.
const Content kEdgeContents[] = {
    {"empty", ""},
    {"one line feed", "\n"},
    {"line feeds only", "\n\n\n"},
    {"last line without line feed", "m1 <+> m2\nm3 <-> m4"},
    {"only a last line without line feed", "a<%>b"},
    {"a NUL byte in a statement and in a malformed line", "m1\0x <+> m2\nm3 \0 m4\n"s},
    {"carriage returns", "m1 <+> m2\r\n\r\nm3 m4\r\n  # c\r\n"},
    {"indented comment and statements without a name", "   # note\nm1 <+>\n<-> m2\n  <%>  # c\nm1 <*> m2\n"},
    {"malformed lines between statements", "x\nm1 <+> m2\ny <+ z\nq < + > r\nm3 <%> m4\n"},
    {"a statement over 64 KiB", "m1 <+> " + std::string(70000, 'n') + " # " + std::string(5000, 'c') + "\nm2 <-> m3\n"},
    {"a malformed line over 64 KiB, last", "m1 " + std::string(200000, 'x')},
    {"a blank line over 64 KiB", std::string(66000, ' ') + "\nm1 <+> m2\n"},
    {"many lines across the read area's end", repeated("m1 <+> m2 # across\n# c\n\nbad line\nm3<*>m4\n", 5000)},
    {"a last line without line feed after 64 KiB", repeated("m1 <+> m2\n", 7000) + "m3 <-> m4"},
    {"blank runs of every length around names", blankRunsAroundNames()},
    {"operators that are not three characters",
     "a <+>> b\na <> b\na <++> b\na <+\na <#> b\na <+># b\na > b < c\na<+>\n<+>b\na<+>b#c\na <<+> b\na <+>\n"},
    {"short statements from the first character on", "a<+>b\nc<->d\n e <*> f\n"},
};

// Each content through every form, compared with the getline loop on the same bytes.
TEST(ReaderForms, MatchTheGetlineLoopByteForByte) {
    const TempDir dir;
    const std::string path = (dir.path() / "actions.txt").string();
    for (const Content& c : kEdgeContents) {
        for (const bool withSkipped : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (withSkipped ? ", with the skipped kinds" : ""));
            writeFile(path, c.bytes);
            std::istringstream expected(c.bytes);
            const Events want = referenceEvents(expected, path, withSkipped);

            EXPECT_EQ(readerEvents(
                          [&](const DiagnosticSink& sink) {
                              return std::make_unique<ParseClusters>(path.c_str(), sink);
                          },
                          withSkipped),
                      want)
                << "the file form";
            std::istringstream stream(c.bytes);
            EXPECT_EQ(readerEvents(
                          [&](const DiagnosticSink& sink) {
                              return std::make_unique<ParseClusters>(stream, path, sink);
                          },
                          withSkipped),
                      want)
                << "the stream form";
            for (const std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{16},
                                            std::size_t{23}, std::size_t{4096}}) {
                ChunkedBuffer buffer(c.bytes, chunk);
                std::istream chunked(&buffer);
                EXPECT_EQ(readerEvents(
                              [&](const DiagnosticSink& sink) {
                                  return std::make_unique<ParseClusters>(chunked, path, sink);
                              },
                              withSkipped),
                          want)
                    << "a stream served " << chunk << " characters at a time";
            }
        }
    }
}

// A read that fails partway, wherever it falls in a line or between lines, is reported after the
// last whole line, as the getline loop reports it; the line it cut short is not read.
TEST(ReaderForms, ReportAReadErrorPartwayAsTheGetlineLoopDoes) {
    const Content contents[] = {
        {"before any line", ""},
        {"inside the first line", "m1 <+"},
        {"after a line feed", "m1 <+> m2\n"},
        {"inside a later line", "m1 <+> m2\nbad\n# c\nm5 <*"},
        {"inside a long line", "m1 <+> m2\n" + std::string(70000, 'x')},
    };
    for (const Content& c : contents) {
        for (const std::size_t chunk : {std::size_t{0}, std::size_t{3}, std::size_t{4096}}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(chunk) + " characters at a time");
            ChunkedBuffer expectedBuffer(c.bytes, chunk, ChunkedBuffer::After::Failure);
            std::istream expected(&expectedBuffer);
            const Events want = referenceEvents(expected, "disk", true);
            ASSERT_TRUE(expected.bad());

            ChunkedBuffer buffer(c.bytes, chunk, ChunkedBuffer::After::Failure);
            std::istream stream(&buffer);
            EXPECT_EQ(readerEvents(
                          [&](const DiagnosticSink& sink) {
                              return std::make_unique<ParseClusters>(stream, "disk", sink);
                          },
                          true),
                      want);
            EXPECT_TRUE(stream.bad());
        }
    }
}

// A named pipe given as the file is read as it arrives, in pieces of any size.
TEST(ReaderForms, ReadAFifoAsAFile) {
    const TempDir dir;
    const std::string path = (dir.path() / "actions.fifo").string();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const std::string content = repeated("m1 <+> m2 # piped\nbad\n", 3000) + "m3 <*> m4";
    std::thread writer([&] {
        std::ofstream fifo(path, std::ios::binary);
        for (std::size_t at = 0; at < content.size(); at += 1000) {
            fifo << content.substr(at, 1000) << std::flush;
        }
    });
    const Events got =
        readerEvents([&](const DiagnosticSink& sink) { return std::make_unique<ParseClusters>(path.c_str(), sink); },
                     true);
    writer.join();
    std::istringstream expected(content);
    EXPECT_EQ(got, referenceEvents(expected, path, true));
}

TEST(ReaderForms, ReadAFolderAsAnUnreadableFile) {
    const TempDir dir;
    const std::string folder = dir.path().string();
    const Events got =
        readerEvents([&](const DiagnosticSink& sink) { return std::make_unique<ParseClusters>(folder.c_str(), sink); },
                     true);
    EXPECT_EQ(got, Events{"diagnostic|unreadable|" + folder + "|0||#Error: File not found or corrupted!"});
}

// The line count is an int: the line after line 2147483647 ends the walk with a read error
// rather than a count that overflows.
TEST(ReaderLineNumbers, StopAtTheLargestInt) {
    constexpr int kLargest = std::numeric_limits<int>::max();
    std::istringstream stream("a <+> b\nc <+> d\n\nx y\ne <+> f\n");
    Events events;
    ParseClusters reader(stream, "huge", recording(events, true));
    auto it = reader.begin();
    ASSERT_TRUE(it != reader.end());
    quorvel::actionGroup::detail::IteratorAccess::setLineNumber(it, kLargest - 3);

    ++it;
    ASSERT_TRUE(it != reader.end());
    EXPECT_EQ(it.getLineNumber(), kLargest - 2);
    EXPECT_EQ(it->left, "c");

    ++it;
    EXPECT_TRUE(it == reader.end());
    EXPECT_EQ(it.getLineNumber(), kLargest);
    EXPECT_EQ(events, (Events{"diagnostic|malformed|huge|2147483647|x y|#Parse error at line:2147483647 [x y]",
                              "diagnostic|read error|huge|2147483647||#Error: Read error after line:2147483647"}));
}

// A caller's exception mask changes nothing that the reader reports, and is left as it was:
// the reader reports the end and a failed read itself.
TEST(ReaderStreams, GiveTheSameWalkWhateverTheExceptionMask) {
    const std::ios_base::iostate masks[] = {
        std::ios_base::eofbit,
        std::ios_base::failbit,
        std::ios_base::badbit,
        std::ios_base::eofbit | std::ios_base::failbit | std::ios_base::badbit,
    };
    struct Input {
        const char* name;
        std::string bytes;
        ChunkedBuffer::After after;
    };
    const Input inputs[] = {
        {"a last statement without line feed", "m1 <+> m2\nbad\nm3 <-> m4", ChunkedBuffer::After::End},
        {"a last line feed", "m1 <+> m2\n", ChunkedBuffer::After::End},
        {"empty", "", ChunkedBuffer::After::End},
        {"a read error partway", "m1 <+> m2\nm3 <*", ChunkedBuffer::After::Failure},
    };
    for (const Input& input : inputs) {
        ChunkedBuffer plainBuffer(input.bytes, 5, input.after);
        std::istream plain(&plainBuffer);
        const Events want =
            readerEvents([&](const DiagnosticSink& sink) { return std::make_unique<ParseClusters>(plain, "s", sink); },
                         true);
        for (const std::ios_base::iostate mask : masks) {
            SCOPED_TRACE(std::string(input.name) + ", mask " + std::to_string(static_cast<int>(mask)));
            ChunkedBuffer buffer(input.bytes, 5, input.after);
            std::istream stream(&buffer);
            stream.exceptions(mask);
            Events got;
            EXPECT_NO_THROW(
                got = readerEvents(
                    [&](const DiagnosticSink& sink) { return std::make_unique<ParseClusters>(stream, "s", sink); },
                    true));
            EXPECT_EQ(got, want);
            EXPECT_EQ(stream.exceptions(), mask);
            EXPECT_EQ(stream.rdstate(), plain.rdstate());
        }
    }
}

TEST(ReaderStreams, LeaveTheExceptionMaskAsItWasWhenASinkThrows) {
    std::istringstream stream("bad\nm1 <+> m2");
    stream.exceptions(std::ios_base::eofbit | std::ios_base::failbit);
    const DiagnosticSink throwing([](const quorvel::actionGroup::Diagnostic&) { throw std::runtime_error("sink"); });
    ParseClusters reader(stream, "s", throwing);
    EXPECT_THROW(reader.begin(), std::runtime_error);
    EXPECT_EQ(stream.exceptions(), std::ios_base::eofbit | std::ios_base::failbit);
    EXPECT_NO_THROW({
        auto it = reader.begin();
        EXPECT_TRUE(it != reader.end());
        ++it;
        EXPECT_TRUE(it == reader.end());
    });
    EXPECT_EQ(stream.exceptions(), std::ios_base::eofbit | std::ios_base::failbit);
}

// Comment lines, indented or not, name no operator, so a sink that asks for the skipped kinds
// hears of the statements without a name only.
TEST(ReaderSkippedKinds, NoCommentLineIsAnIncompleteStatement) {
    std::istringstream stream("# top\n   # indented\n \t# tab first: malformed\nm1 <+>\n  <-> m2 # c\n    #\n");
    Events events;
    {
        ParseClusters reader(stream, "s", recording(events, true));
        for (auto it = reader.begin(); it != reader.end(); ++it) {
            ADD_FAILURE() << "no statement expected";
        }
    }
    EXPECT_EQ(
        events,
        (Events{
            "diagnostic|malformed|s|3| \t# tab first: malformed|#Parse error at line:3 [ \t# tab first: malformed]",
            "diagnostic|incomplete|s|4|m1 <+>|#Incomplete statement at line:4 [m1 <+>]",
            "diagnostic|incomplete|s|5|  <-> m2 # c|#Incomplete statement at line:5 [  <-> m2 # c]",
        }));
}

// The raw line is copied only when asked for; until then it lies in the reader's buffers, and
// whatever moves them first hands the line to the iterator that stands on it.
TEST(ReaderLines, StayTheIteratorsWhateverReadsAfterIt) {
    const TempDir dir;
    const std::string path = (dir.path() / "lines.txt").string();
    // More than one read area, so that the second iterator's reading refills it.
    std::string content = "first <+> line # kept\n";
    for (int i = 0; i < 20000; ++i) {
        content += "m" + std::to_string(i) + " <+> n" + std::to_string(i) + "\n";
    }
    writeFile(path, content);

    auto reader = std::make_unique<ParseClusters>(path.c_str());
    auto first = reader->begin();
    ASSERT_TRUE(first != reader->end());
    auto second = reader->begin();
    for (int i = 0; i < 19000 && second != reader->end(); ++i) {
        ++second;
    }
    ASSERT_TRUE(second != reader->end());
    EXPECT_EQ(first.getLine(), "first <+> line # kept");
    EXPECT_EQ(second.getLine(), "m19000 <+> n19000");

    ParseClusters::iterator moved(std::move(second));
    ++first;
    EXPECT_EQ(first.getLine(), "m19001 <+> n19001");
    reader.reset();
    EXPECT_EQ(moved.getLine(), "m19000 <+> n19000") << "an iterator keeps its line when its reader goes";
}

}  // namespace

namespace {

// A stream that is no longer good gives no line, though its buffer holds some, as getline's
// sentry has it.
TEST(ReaderStreams, ReadNothingFromAStreamThatIsNotGood) {
    for (const std::ios_base::iostate state : {std::ios_base::failbit, std::ios_base::eofbit, std::ios_base::badbit}) {
        SCOPED_TRACE(static_cast<int>(state));
        std::istringstream expected("m1 <+> m2\n");
        expected.setstate(state);
        const Events want = referenceEvents(expected, "s", true);
        std::istringstream stream("m1 <+> m2\n");
        stream.setstate(state);
        EXPECT_EQ(
            readerEvents([&](const DiagnosticSink& sink) { return std::make_unique<ParseClusters>(stream, "s", sink); },
                         true),
            want);
        EXPECT_EQ(want, Events{"diagnostic|unreadable|s|0||#Error: File not found or corrupted!"});
    }
}

}  // namespace

namespace {

// Counts the flushes of the stream it serves.
class FlushCounter : public std::streambuf {
public:
    int flushes = 0;

protected:
    int sync() override {
        ++flushes;
        return 0;
    }
};

// Before it reads, the reader flushes the stream tied to its own, as std::getline does: once a
// line, also where each character is a read of its own.
TEST(ReaderStreams, FlushTheTiedStreamOnceALine) {
    const std::string content = "m1 <+> m2\nbad line\n# c\nm3 <*> m4";
    FlushCounter expectedFlushes;
    std::ostream expectedTie(&expectedFlushes);
    ChunkedBuffer expectedBuffer(content, 0);
    std::istream expected(&expectedBuffer);
    expected.tie(&expectedTie);
    const Events want = referenceEvents(expected, "s", true);

    FlushCounter flushes;
    std::ostream tie(&flushes);
    ChunkedBuffer buffer(content, 0);
    std::istream stream(&buffer);
    stream.tie(&tie);
    EXPECT_EQ(readerEvents(
                  [&](const DiagnosticSink& sink) { return std::make_unique<ParseClusters>(stream, "s", sink); }, true),
              want);
    EXPECT_EQ(flushes.flushes, expectedFlushes.flushes);
    EXPECT_GT(flushes.flushes, 0);
}

}  // namespace

namespace {

// A sink that leaves the stream no longer good, on the first malformed line, ends the walk at
// once, as std::getline's loop ends it: the statement after it, already in the read area, is not
// applied.
TEST(ReaderStreams, StopAtOnceWhenASinkLeavesTheStreamNotGood) {
    const std::string content = "bad\nm1 <+> m2\nm3 <*> m4\n";
    for (const std::ios_base::iostate bit : {std::ios_base::failbit, std::ios_base::badbit, std::ios_base::eofbit}) {
        SCOPED_TRACE(static_cast<int>(bit));
        // Each walk writes down what it hears, and sets the bit on its stream when it hears of a
        // malformed line.
        const auto setting = [bit](Events& events, std::istream& stream) {
            const DiagnosticSink inner = recording(events, true);
            return DiagnosticSink(
                [inner, bit, &stream](const quorvel::actionGroup::Diagnostic& d) {
                    inner.report(d);
                    if (d.kind == quorvel::actionGroup::DiagnosticKind::MalformedLine) {
                        stream.setstate(bit);
                    }
                },
                true);
        };
        std::istringstream expected(content);
        Events want;
        quorvel::test::GetlineReader reference(expected, "s", setting(want, expected));
        while (reference.next()) {
            want.push_back(quorvel::test::statementEvent(reference.lineNumber(), reference.token(), reference.line()));
        }
        ASSERT_EQ(want.size(), bit == std::ios_base::badbit ? 2U : 1U);

        std::istringstream stream(content);
        Events got;
        ParseClusters reader(stream, "s", setting(got, stream));
        for (auto it = reader.begin(); it != reader.end(); ++it) {
            got.push_back(quorvel::test::statementEvent(it.getLineNumber(), *it, it.getLine()));
        }
        EXPECT_EQ(got, want);
        EXPECT_EQ(stream.rdstate(), expected.rdstate());
    }
}

// The stream's state after each statement, and at the end, of a walk over `stream`.
std::vector<std::ios_base::iostate> readerStates(std::istream& stream) {
    std::vector<std::ios_base::iostate> states;
    ParseClusters reader(stream, "s", DiagnosticSink([](const quorvel::actionGroup::Diagnostic&) {}));
    for (auto it = reader.begin(); it != reader.end(); ++it) {
        states.push_back(stream.rdstate());
    }
    states.push_back(stream.rdstate());
    return states;
}

// As std::getline leaves it: a last line without a line feed sets eofbit alone, so that the
// caller may seek back and read the stream again.
TEST(ReaderStreams, LeaveTheStreamsStateAsGetlineDoes) {
    for (const Content& c : kEdgeContents) {
        for (const std::size_t chunk : {std::size_t{0}, std::size_t{7}, std::size_t{1} << 20U}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(chunk) + " characters at a time");
            ChunkedBuffer expectedBuffer(c.bytes, chunk);
            std::istream expected(&expectedBuffer);
            std::vector<std::ios_base::iostate> want;
            quorvel::test::GetlineReader reference(expected, "s",
                                                   DiagnosticSink([](const quorvel::actionGroup::Diagnostic&) {}));
            while (reference.next()) {
                want.push_back(expected.rdstate());
            }
            want.push_back(expected.rdstate());

            ChunkedBuffer buffer(c.bytes, chunk);
            std::istream stream(&buffer);
            EXPECT_EQ(readerStates(stream), want);
        }
    }
    std::istringstream stream("m1 <+> m2\nm3 <-> m4");
    ParseClusters reader(stream, "s");
    auto it = reader.begin();
    ++it;
    ASSERT_TRUE(it != reader.end());
    EXPECT_EQ(stream.rdstate(), std::ios_base::eofbit);
    stream.seekg(0);
    EXPECT_TRUE(stream.good()) << "the stream can be read again from its start";
}

// Writes down, at each read of its source, how often the tied stream had been flushed.
class FlushWatch : public ChunkedBuffer {
public:
    FlushWatch(std::string served, std::size_t chunk, const FlushCounter& watched)
        : ChunkedBuffer(std::move(served), chunk), tie(watched) {}

    std::vector<int> flushesAtReads;

protected:
    int_type underflow() override {
        if (gptr() == egptr()) {
            flushesAtReads.push_back(tie.flushes);
        }
        return ChunkedBuffer::underflow();
    }

private:
    const FlushCounter& tie;
};

// Each read of the source is preceded by a flush of the tied stream, also for a line that began
// in the read area and ends past it, as std::getline flushes before it may block.
TEST(ReaderStreams, FlushTheTiedStreamBeforeEveryLineThatReads) {
    FlushCounter flushes;
    std::ostream tie(&flushes);
    // Chunks of 16: each line but the first begins in the read area and ends in the next chunk.
    FlushWatch buffer("m1 <+> m2\nm3 <+> m4\nm5 <+> m6\n", 16, flushes);
    std::istream stream(&buffer);
    stream.tie(&tie);
    ParseClusters reader(stream, "s");
    int statements = 0;
    for (auto it = reader.begin(); it != reader.end(); ++it) {
        ++statements;
    }
    EXPECT_EQ(statements, 3);
    EXPECT_EQ(buffer.flushesAtReads, (std::vector<int>{1, 2, 3}));
}

}  // namespace

namespace {

// A comment line reaches the handler with its number and its text; a statement's comment stays its own.
TEST(ReaderComments, EachCommentLineReachesTheHandler) {
    std::istringstream input("# first\n  #: edit = Edit mode\nm1 <+> m2  # not a comment line\n\n#\n");
    ParseClusters reader(input, "c.txt");
    std::vector<std::pair<int, std::string>> heard;
    reader.setCommentHandler([&heard](int line, const std::string& comment) { heard.emplace_back(line, comment); });
    Statements statements;
    for (const ParseClusters::ActionToken& token : reader) {
        statements.push_back(describe(token) + " " + token.comment);
    }
    EXPECT_EQ(heard, (std::vector<std::pair<int, std::string>>{{1, "# first"}, {2, "#: edit = Edit mode"}, {5, "#"}}));
    EXPECT_EQ(statements, (Statements{"m1|0|m2 # not a comment line"}));
}

}  // namespace
