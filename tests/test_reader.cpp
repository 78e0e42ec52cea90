// ParseClusters as a reader: walking action files, numbering lines, reporting on standard error.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "actionGroup/ParseClusters.h"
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
