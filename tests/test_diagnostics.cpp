// The reader over any stream, and its diagnostics as records for a sink or text on std::cerr.
#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <type_traits>
#include <vector>

#include "actionGroup/CountingSink.h"
#include "actionGroup/Diagnostic.h"
#include "actionGroup/ParseClusters.h"
#include "support/Process.h"

namespace {

using quorvel::actionGroup::Diagnostic;
using quorvel::actionGroup::DiagnosticKind;
using quorvel::actionGroup::DiagnosticSink;
using quorvel::actionGroup::ParseClusters;
using quorvel::test::TempDir;

using Statements = std::vector<std::string>;
using namespace std::string_literals;

std::string kindName(DiagnosticKind kind) {
    switch (kind) {
        case DiagnosticKind::MalformedLine: return "malformed";
        case DiagnosticKind::UnreadableFile: return "unreadable";
        case DiagnosticKind::ReadError: return "read error";
        case DiagnosticKind::UnknownMember: return "unknown";
        case DiagnosticKind::IncompleteStatement: return "incomplete";
    }
    return "?";
}

// A record as one comparable line: "kind|source|line|raw line|message".
std::string describe(const Diagnostic& d) {
    return kindName(d.kind) + "|" + d.source + "|" + std::to_string(d.line) + "|" + d.rawLine + "|" + d.message;
}

struct Walk {
    Statements statements;
    std::vector<std::string> records;  // what a sink received, when one was given
    std::string err;                   // what went to std::cerr
};

// Walks a reader to its end, collecting statements, records and standard error.
template <typename MakeReader>
Walk walk(MakeReader makeReader) {
    Walk result;
    testing::internal::CaptureStderr();
    {
        auto reader = makeReader(result.records);
        for (auto it = reader->begin(); it != reader->end(); ++it) {
            result.statements.push_back(it->left + "|" + std::to_string(it->operatorCode) + "|" + it->right);
        }
    }
    result.err = testing::internal::GetCapturedStderr();
    return result;
}

DiagnosticSink collecting(std::vector<std::string>& records, bool withSkipped) {
    return DiagnosticSink([&records](const Diagnostic& d) { records.push_back(describe(d)); }, withSkipped);
}

struct Content {
    const char* name;
    std::string bytes;
};

const Content kContents[] = {
    {"empty", ""},
    {"one line feed", "\n"},
    {"statements and comments", "# c\nm1 <+> m2\n\n  m3<->m4 # note\nm5 <*> m6"},
    {"malformed lines between statements", "x\nm1 <+> m2\ny <+ z\nq < + > r\nm3 <%> m4\n"},
    {"statements without a name", "m1 <+>\n<-> m2\n<*>\nm1 <*> m2\n  <%>  # c\n"},
    {"a NUL byte in a malformed line", "m1 \0 m2\nm1 <+> m2\n"s},
    {"CRLF endings", "m1 <+> m2\r\nm3 m4\r\n"},
};

// The stream form reads the same bytes into the same statements and messages as the file form,
// with the given name where the file name stands.
TEST(StreamReader, GivesWhatTheFileFormGivesOnTheSameBytes) {
    TempDir dir;
    for (const Content& c : kContents) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir.path() / "actions.txt").string();
        quorvel::test::writeFile(path, c.bytes);
        const Walk fromFile =
            walk([&](std::vector<std::string>&) { return std::make_unique<ParseClusters>(path.c_str()); });
        std::istringstream stream(c.bytes);
        const Walk fromStream =
            walk([&](std::vector<std::string>&) { return std::make_unique<ParseClusters>(stream, path); });
        EXPECT_EQ(fromStream.statements, fromFile.statements);
        EXPECT_EQ(fromStream.err, fromFile.err);
    }
}

TEST(StreamReader, AnEmptyStreamIsReportedAsAnEmptyFile) {
    std::istringstream stream("");
    const Walk result =
        walk([&](std::vector<std::string>&) { return std::make_unique<ParseClusters>(stream, "resource:menus"); });
    EXPECT_TRUE(result.statements.empty());
    EXPECT_EQ(result.err, "resource:menus#Error: File not found or corrupted!\n");
}

// Each kind of diagnostic as a record; the default writes the text() of the kinds it reports.
TEST(Diagnostics, EachKindReachesTheSinkAsARecord) {
    struct Case {
        const char* name;
        std::optional<std::string> content;  // none: read a file that does not exist
        bool withSkipped;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {"missing file", std::nullopt, false, {"unreadable|@|0||#Error: File not found or corrupted!"}},
        {"empty stream", "", true, {"unreadable|@|0||#Error: File not found or corrupted!"}},
        {"malformed lines",
         "x\nm1 <+> m2\n\ny <+ z\n",
         false,
         {"malformed|@|1|x|#Parse error at line:1 [x]", "malformed|@|4|y <+ z|#Parse error at line:4 [y <+ z]"}},
        {"incomplete statements unheard without asking", "m1 <+>\n<*> m2\n", false, {}},
        {"incomplete statements when asked",
         "m1 <+>\n# m1 <+>\n\n<*> m2\n  <->  # c\nm1 <+> m2\n",
         true,
         {"incomplete|@|1|m1 <+>|#Incomplete statement at line:1 [m1 <+>]",
          "incomplete|@|4|<*> m2|#Incomplete statement at line:4 [<*> m2]",
          "incomplete|@|5|  <->  # c|#Incomplete statement at line:5 [  <->  # c]"}},
        {"a NUL byte stays in the raw line and the message",
         "a\0b\n"s,
         false,
         {"malformed|@|1|a\0b|#Parse error at line:1 [a\0b]"s}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source = c.content ? "stream" : (dir.path() / "nope.txt").string();
        std::vector<std::string> want;
        for (std::string record : c.records) {
            record.replace(record.find('@'), 1, source);
            want.push_back(record);
        }
        std::istringstream stream(c.content.value_or(""));
        const auto make = [&](std::vector<std::string>& records) {
            return c.content ? std::make_unique<ParseClusters>(stream, source, collecting(records, c.withSkipped))
                             : std::make_unique<ParseClusters>(source.c_str(), collecting(records, c.withSkipped));
        };
        const Walk result = walk(make);
        EXPECT_EQ(result.records, want);
        EXPECT_EQ(result.err, "") << "a sink takes the place of std::cerr";
    }
}

TEST(Diagnostics, TheDefaultWritesEachRecordsTextAndNothingOfTheSkippedKinds) {
    for (const Content& c : kContents) {
        SCOPED_TRACE(c.name);
        std::istringstream quiet(c.bytes);
        std::istringstream loud(c.bytes);
        std::vector<Diagnostic> records;
        const DiagnosticSink sink([&records](const Diagnostic& d) { records.push_back(d); }, true);
        walk([&](std::vector<std::string>&) { return std::make_unique<ParseClusters>(quiet, "name", sink); });
        const Walk byDefault =
            walk([&](std::vector<std::string>&) { return std::make_unique<ParseClusters>(loud, "name"); });
        std::string want;
        for (const Diagnostic& d : records) {
            if (DiagnosticSink().wants(d.kind)) {
                want += d.text() + "\n";
            }
        }
        EXPECT_EQ(byDefault.err, want);
    }
}

TEST(Diagnostics, LineMessagesAndTextFollowOneForm) {
    const Diagnostic d = quorvel::actionGroup::lineDiagnostic(DiagnosticKind::UnknownMember, "f.txt", 12, "x <+> y");
    EXPECT_EQ(d.message, "#Unknown member at line:12 [x <+> y]");
    EXPECT_EQ(d.text(), "f.txt#Unknown member at line:12 [x <+> y]");
    EXPECT_FALSE(quorvel::actionGroup::isFileLevel(d.kind));
    EXPECT_TRUE(quorvel::actionGroup::isFileLevel(DiagnosticKind::UnreadableFile));
    // A null handler is the default.
    const DiagnosticSink none(nullptr, true);
    EXPECT_FALSE(none.wants(DiagnosticKind::IncompleteStatement));
    EXPECT_TRUE(none.wants(DiagnosticKind::ReadError));
}

// The named form asks for the skipped kinds as the bool does.
TEST(Diagnostics, SkippedKindsNameWhatTheBoolAsks) {
    using quorvel::actionGroup::SkippedKinds;
    const auto ignore = [](const Diagnostic&) {};
    const DiagnosticSink reported(ignore, SkippedKinds::Reported);
    const DiagnosticSink dropped(ignore, SkippedKinds::Dropped);
    const DiagnosticSink withoutHandler(nullptr, SkippedKinds::Reported);
    for (const DiagnosticKind kind :
         {DiagnosticKind::MalformedLine, DiagnosticKind::UnreadableFile, DiagnosticKind::ReadError,
          DiagnosticKind::UnknownMember, DiagnosticKind::IncompleteStatement}) {
        SCOPED_TRACE(kindName(kind));
        EXPECT_EQ(reported.wants(kind), DiagnosticSink(ignore, true).wants(kind));
        EXPECT_EQ(dropped.wants(kind), DiagnosticSink(ignore, false).wants(kind));
        EXPECT_EQ(withoutHandler.wants(kind), DiagnosticSink().wants(kind));
    }
}

// A sink moved from, by construction or assignment, is the default: it wants no skipped kind
// and writes the others on std::cerr, while the sink moved to hears everything.
TEST(Diagnostics, AMovedFromSinkIsTheDefault) {
    const Diagnostic unknown = quorvel::actionGroup::lineDiagnostic(DiagnosticKind::UnknownMember, "f", 1, "a <+> b");
    const Diagnostic malformed = quorvel::actionGroup::lineDiagnostic(DiagnosticKind::MalformedLine, "f", 2, "a b");
    for (const bool byAssignment : {false, true}) {
        SCOPED_TRACE(byAssignment ? "assigned" : "constructed");
        std::vector<Diagnostic> heard;
        DiagnosticSink from([&heard](const Diagnostic& d) { heard.push_back(d); },
                            quorvel::actionGroup::SkippedKinds::Reported);
        DiagnosticSink to;
        if (byAssignment) {
            to = std::move(from);
        } else {
            DiagnosticSink made(std::move(from));
            to = made;
        }
        // NOLINTBEGIN(bugprone-use-after-move,hicpp-invalid-access-moved): the state after a move is the point
        EXPECT_FALSE(from.wants(DiagnosticKind::UnknownMember));
        EXPECT_FALSE(from.wants(DiagnosticKind::IncompleteStatement));
        testing::internal::CaptureStderr();
        from.report(unknown);
        from.report(malformed);
        // NOLINTEND(bugprone-use-after-move,hicpp-invalid-access-moved)
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "f#Parse error at line:2 [a b]\n");
        EXPECT_TRUE(heard.empty());
        to.report(unknown);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard.front().message, unknown.message);
    }
}

// A stream buffer that serves its text, then fails the read as a failing disk would: its
// underflow throws, which the stream turns into badbit.
template <typename Failure>
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string served) : text(std::move(served)) {
        setg(text.data(), text.data(), text.data() + text.size());
    }

protected:
    int_type underflow() override { throw Failure(); }

private:
    std::string text;
};

struct ReadFailure : std::ios_base::failure {
    ReadFailure() : std::ios_base::failure("input/output error") {}
};

template <typename Failure>
class ReadErrors : public testing::Test {};

using Failures = testing::Types<ReadFailure, std::bad_alloc>;
/// Readable names for the typed tests.
struct FailureName {
    template <typename Failure>
    static std::string GetName(int) {
        return std::is_same_v<Failure, ReadFailure> ? "IoError" : "OutOfMemory";
    }
};
TYPED_TEST_SUITE(ReadErrors, Failures, FailureName);

// A read that fails after some lines is no end of file: it is reported, and nothing after it
// is read. One that fails before any line keeps the message of an unreadable file.
TYPED_TEST(ReadErrors, AreReportedAfterTheLastLineRead) {
    struct Case {
        const char* name;
        std::string served;
        Statements statements;
        std::string err;
    };
    const Case cases[] = {
        {"before any line", "", {}, "disk#Error: File not found or corrupted!\n"},
        {"after two lines",
         "m1 <+> m2\nm3 m4\n",
         {"m1|0|m2"},
         "disk#Parse error at line:2 [m3 m4]\ndisk#Error: Read error after line:2\n"},
        {"inside the third line", "m1 <+> m2\n# c\nm5 <*", {"m1|0|m2"}, "disk#Error: Read error after line:2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailingBuffer<TypeParam> buffer(c.served);
        std::istream stream(&buffer);
        const Walk result =
            walk([&](std::vector<std::string>&) { return std::make_unique<ParseClusters>(stream, "disk"); });
        EXPECT_EQ(result.statements, c.statements);
        EXPECT_EQ(result.err, c.err);
        EXPECT_TRUE(stream.bad());
    }
}

TEST(Diagnostics, AReadErrorRecordNamesTheLastLineRead) {
    FailingBuffer<ReadFailure> buffer("a <+> b\nc <+> d\n");
    std::istream stream(&buffer);
    const Walk result = walk([&](std::vector<std::string>& records) {
        return std::make_unique<ParseClusters>(stream, "disk", collecting(records, false));
    });
    EXPECT_EQ(result.statements, (Statements{"a|0|b", "c|0|d"}));
    EXPECT_EQ(result.records, (std::vector<std::string>{"read error|disk|2||#Error: Read error after line:2"}));
}

// The counting sink that the adapters read through: it passes on what the sink wants, as the
// relay makes it, and tells whether it passed anything.
TEST(Diagnostics, ACountingSinkPassesOnWhatTheSinkWantsAndTellsWhetherItDid) {
    const Diagnostic malformed = quorvel::actionGroup::lineDiagnostic(DiagnosticKind::MalformedLine, "f", 2, "a b");
    const Diagnostic unknown = quorvel::actionGroup::lineDiagnostic(DiagnosticKind::UnknownMember, "f", 3, "x <+> y");
    const Diagnostic unreadable{DiagnosticKind::UnreadableFile, "f", 0, {}, "#Error: File not found or corrupted!"};
    // A relay as a reader of devices has one: an unreadable file becomes a read error.
    const quorvel::actionGroup::DiagnosticRelay toReadError = [](const Diagnostic& d) {
        return d.kind == DiagnosticKind::UnreadableFile
                   ? Diagnostic{DiagnosticKind::ReadError, d.source, 0, {}, "#Error: Read error after line:0"}
                   : d;
    };
    struct Case {
        const char* name;
        quorvel::actionGroup::SkippedKinds skipped;
        std::vector<Diagnostic> reported;
        bool relayed;
        bool clean;
        std::vector<std::string> heard;
    };
    using quorvel::actionGroup::SkippedKinds;
    const Case cases[] = {
        {"nothing reported", SkippedKinds::Reported, {}, false, true, {}},
        {"a malformed line", SkippedKinds::Dropped, {malformed}, false, false, {describe(malformed)}},
        // A skipped statement that the sink drops is no diagnostic of the read.
        {"an unknown member, dropped", SkippedKinds::Dropped, {unknown}, false, true, {}},
        {"an unknown member, reported",
         SkippedKinds::Reported,
         {unknown, malformed},
         false,
         false,
         {describe(unknown), describe(malformed)}},
        {"relayed as the relay makes it",
         SkippedKinds::Dropped,
         {unreadable, malformed},
         true,
         false,
         {"read error|f|0||#Error: Read error after line:0", describe(malformed)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> heard;
        const DiagnosticSink sink([&heard](const Diagnostic& d) { heard.push_back(describe(d)); }, c.skipped);
        const bool clean = quorvel::actionGroup::withCountingSink(
            sink,
            [&c](const DiagnosticSink& counting) {
                for (const Diagnostic& each : c.reported) {
                    counting.report(each);
                }
            },
            c.relayed ? toReadError : quorvel::actionGroup::DiagnosticRelay());
        EXPECT_EQ(clean, c.clean);
        EXPECT_EQ(heard, c.heard);
    }
}

}  // namespace
