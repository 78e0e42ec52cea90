// ParseClusters::parseLine and trim: the line format of action files.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "actionGroup/ParseClusters.h"

namespace {

using quorvel::actionGroup::ParseClusters;

// Checks parseLine against a table of lines, each paired with either the token it must give or the
// full text of the std::domain_error it must raise. The table feeds one parameterized test, which
// handles both outcomes. Two further tests cover what the table cannot: that nothing carries over
// from one call to the next, even after an error, and that trim removes blanks but no other white
// space.
struct Token {
    std::string left;
    std::string right;
    // The table expects 0 for <+>, 1 for <->, 2 for <*> and 3 for <%>. Blank and comment lines
    // give 0 too, so the code alone does not show that an operator was present.
    int operatorCode;
    std::string comment;
};

struct Case {
    const char* name;
    std::string line;
    int lineNumber;
    Token want;         // when `error` is empty
    std::string error;  // the complete message of the std::domain_error
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Must stay defined above kCases: the table copies it while being initialised, and objects in one
// source file are initialised in order of definition.
const Token kEmpty{"", "", 0, ""};

Token commentOnly(const std::string& comment) { return Token{"", "", 0, comment}; }

std::string errorFor(int lineNumber, const std::string& line) {
    return "#Parse error at line:" + std::to_string(lineNumber) + " [" + line + "]";
}

// One string serves as both the input and the quoted text, so an error row also demands that the
// message shows the line untrimmed and with its comment.
Case errorCase(const char* name, const std::string& line, int lineNumber) {
    return Case{name, line, lineNumber, kEmpty, errorFor(lineNumber, line)};
}

// Together the rows fix the format: a comment runs from the first '#' to the end, and the operator
// from the first '<' to the next '>'. In "m1 <+ # > m2" the '>' belongs to the comment, so the
// operator stays unclosed and the line is an error.
const Case kCases[] = {
    // The ten lines of the example file.
    {"example 1: comment line", "# menus that must not be active together", 1,
     commentOnly("# menus that must not be active together"), ""},
    {"example 2: join with blanks", "m1 <+> m2", 2, {"m1", "m2", 0, ""}, ""},
    {"example 3: empty line", "", 3, kEmpty, ""},
    {"example 4: separate without blanks, trailing comment",
     "m3<->m4 # same panel",
     4,
     {"m3", "m4", 1, "# same panel"},
     ""},
    {"example 5: include", "m5 <*> m6", 5, {"m5", "m6", 2, ""}, ""},
    {"example 6: exclude with several blanks", "m7   <%>   m8", 6, {"m7", "m8", 3, ""}, ""},
    {"example 7: no right name", "m9 <+>", 7, {"m9", "", 0, ""}, ""},
    errorCase("example 8: no operator", "m9 m10", 8),
    errorCase("example 9: unclosed operator", "m1 <+ m2", 9),
    errorCase("example 10: blanks inside the operator", "m1 < + > m2", 10),

    // Edge cases of the format.
    {"only blanks", "    ", 1, kEmpty, ""},
    {"comment holding an operator", "# a <+> b", 1, commentOnly("# a <+> b"), ""},
    {"blanks before a comment", "   # note", 1, commentOnly("# note"), ""},
    {"comment line with an unclosed operator", "# a <+ b", 1, commentOnly("# a <+ b"), ""},
    {"no blanks needed", "m1<+>m2", 1, {"m1", "m2", 0, ""}, ""},
    errorCase("'>' without '<' is ordinary text", "a > b", 1),
    {"'>' before '<' belongs to the left name", "a > <+> b", 1, {"a >", "b", 0, ""}, ""},
    {"a second operator is part of the right name", "m1 <+> m2 <-> m3", 1, {"m1", "m2 <-> m3", 0, ""}, ""},
    {"'>' inside the right name", "m1 <%> m2>m3", 1, {"m1", "m2>m3", 3, ""}, ""},
    errorCase("the only '>' lies in the comment", "m1 <+ # > m2", 1),
    errorCase("the first '<' lies after the '#'", "m1#x <+> m2", 1),
    {"'#' inside the right name ends it", "m1 <+> m#2", 1, {"m1", "m", 0, "#2"}, ""},
    {"comment kept untrimmed", "m1 <*> m2 #  spaced  ", 1, {"m1", "m2", 2, "#  spaced  "}, ""},
    {"no left name", "<+> m2", 1, {"", "m2", 0, ""}, ""},
    {"no right name, trailing blank", "m1 <-> ", 1, {"m1", "", 1, ""}, ""},
    {"nothing but an operator", "<->", 1, {"", "", 1, ""}, ""},
    {"inner blanks of a name stay", "  big menu  <+>  small menu  ", 1, {"big menu", "small menu", 0, ""}, ""},
    {"tab is not trimmed", "m1\t<+> m2", 1, {"m1\t", "m2", 0, ""}, ""},
    {"carriage return is not trimmed", "m1 <+> m2\r", 1, {"m1", "m2\r", 0, ""}, ""},
    errorCase("a tab before '#' makes no comment line", "\t# c", 1),
    errorCase("an operator of one's own", "m1 <=> m2", 1),
    errorCase("an empty operator", "m1 <> m2", 1),

    // Error messages quote the raw line and carry any line number.
    errorCase("raw line with leading blanks and comment", "  m1 m2 # note", 12),
    errorCase("large line number", "m1 <+ m2", 1234567),
    errorCase("line number zero", "m1", 0),
    errorCase("negative line number", "m1", -3),
};

class ParseLine : public testing::TestWithParam<Case> {};

TEST_P(ParseLine, GivesTheTokenOrTheError) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.name);
    // The caller owns the token parseLine returns; holding it here frees it even when an ASSERT
    // below leaves the test early.
    std::unique_ptr<ParseClusters::ActionToken> token;
    try {
        token.reset(ParseClusters::parseLine(c.line, c.lineNumber));
    } catch (const std::domain_error& error) {
        // A row expecting a token has an empty error, so an unexpected throw fails here and shows
        // its message. The return is needed because token is still null.
        EXPECT_EQ(error.what(), c.error);
        return;
    }
    // Reached only when nothing was thrown. Stopping here keeps an error row from also reporting
    // mismatches against its unused empty token.
    ASSERT_EQ(c.error, "") << "no error was raised";
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->left, c.want.left);
    EXPECT_EQ(token->right, c.want.right);
    EXPECT_EQ(token->operatorCode, c.want.operatorCode);
    EXPECT_EQ(token->comment, c.want.comment);
}

INSTANTIATE_TEST_SUITE_P(ActionFileLines, ParseLine, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                             // Test names allow only letters, digits and underscores, which the
                             // case names break, so the index is used. It counts from zero:
                             // "line0" is example 1, and inserting a row renumbers those after it.
                             return "line" + std::to_string(param.index);
                         });

TEST(ParseLine, KeepsNoStateBetweenCalls) {
    // This first call fills the right name, code 3 and a comment, so that anything left over would
    // show in the last token, which wants code 0 and no comment.
    std::unique_ptr<ParseClusters::ActionToken> first(ParseClusters::parseLine("a <%> b # c", 1));
    EXPECT_THROW(ParseClusters::parseLine("broken", 2), std::domain_error);
    std::unique_ptr<ParseClusters::ActionToken> second(ParseClusters::parseLine("x <+> y", 3));
    EXPECT_EQ(second->left, "x");
    EXPECT_EQ(second->right, "y");
    EXPECT_EQ(second->operatorCode, 0);
    EXPECT_EQ(second->comment, "");
}

TEST(Trim, RemovesOnlyLeadingAndTrailingBlanks) {
    struct TrimCase {
        const char* name;
        std::string text;
        std::string want;
    };
    // The rows ending in a tab, or in a carriage return and line feed, show that trimming stops at
    // the first character that is not a blank: "  \t  " becomes "\t".
    const TrimCase cases[] = {
        {"empty", "", ""},
        {"only blanks", "   ", ""},
        {"nothing to trim", "m1", "m1"},
        {"both ends", "  m1  ", "m1"},
        {"inner blanks stay", "  big  menu ", "big  menu"},
        {"one character", " x ", "x"},
        {"tab stays", "\tm1\t", "\tm1\t"},
        {"carriage return and line feed stay", " \r\n ", "\r\n"},
        {"blanks outside a tab", "  \t  ", "\t"},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseClusters::trim(c.text), c.want);
    }
}

}  // namespace
