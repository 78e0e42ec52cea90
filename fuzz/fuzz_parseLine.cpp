// Fuzzes ParseClusters::parseLine: any bytes as one line, checked against the format's rules.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "actionGroup/ParseClusters.h"
#include "fuzz/FuzzCheck.h"

using quorvel::actionGroup::ParseClusters;
using quorvel::fuzz::require;

namespace {

constexpr std::size_t none = std::string::npos;

std::string stripBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == none ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool isTrimmed(const std::string& text) { return text.empty() || (text.front() != ' ' && text.back() != ' '); }

// What the format makes of a line: an error, or the token's four fields.
struct Outcome {
    bool error = false;
    ParseClusters::ActionToken token;
};

Outcome expectedOutcome(const std::string& line) {
    Outcome outcome;
    const std::size_t firstText = line.find_first_not_of(' ');
    if (firstText == none) {
        return outcome;
    }
    const std::size_t hash = line.find('#');
    const std::size_t statementEnd = hash == none ? line.size() : hash;
    if (hash != none) {
        outcome.token.comment = line.substr(hash);
        if (firstText == hash) {
            return outcome;
        }
    }
    const std::size_t open = line.find('<');
    const std::size_t close = open == none ? none : line.find('>', open);
    // Both searches yield npos when absent, which is never before statementEnd.
    if (open >= statementEnd || close >= statementEnd) {
        outcome.error = true;
        return outcome;
    }
    static const std::array<const char*, 4> operators = {"<+>", "<->", "<*>", "<%>"};
    const std::string op = line.substr(open, close - open + 1);
    outcome.error = true;
    for (int code = 0; code < 4; ++code) {
        if (op == operators[code]) {
            outcome.error = false;
            outcome.token.operatorCode = code;
        }
    }
    if (!outcome.error) {
        outcome.token.left = stripBlanks(line.substr(0, open));
        outcome.token.right = stripBlanks(line.substr(close + 1, statementEnd - close - 1));
    }
    return outcome;
}

void checkToken(const ParseClusters::ActionToken& token, const std::string& line) {
    require(isTrimmed(token.left) && isTrimmed(token.right), "left and right are trimmed of blanks");
    require(token.operatorCode >= 0 && token.operatorCode <= 3, "operatorCode is in 0..3");
    require(token.comment.empty() || token.comment.front() == '#', "a comment starts with '#'");
    require(token.comment.empty() || token.comment == line.substr(line.find('#')),
            "the comment runs from the first '#' to the end of the line");
    require(token.left.find_first_of("<#") == none, "the left name holds no '<' or '#'");
    require(token.right.find('#') == none, "the right name holds no '#'");

    const Outcome want = expectedOutcome(line);
    require(!want.error, "a malformed line is rejected");
    require(token.left == want.token.left, "left is the trimmed text before the first '<'");
    require(token.right == want.token.right, "right is the trimmed text between the operator and the first '#'");
    require(token.operatorCode == want.token.operatorCode, "operatorCode is the operator's code");
    require(token.comment == want.token.comment, "comment is set exactly when the line holds a '#'");
}

void checkError(const ParseClusters::ParseError& error, const std::string& line, int lineNumber) {
    require(expectedOutcome(line).error, "only a malformed line is rejected");
    const std::string want = "#Parse error at line:" + std::to_string(lineNumber) + " [" + line + "]";
    require(error.message() == want, R"(the message is "#Parse error at line:" N " [" line "]")");
    require(std::string(error.what()) == want.substr(0, want.find('\0')), "what() is the message as a C string");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A leading 0xFF takes the next four bytes as the line number; any other first byte is it.
    int lineNumber = 1;
    std::size_t skip = 0;
    if (size >= 5 && data[0] == 0xFF) {
        std::int32_t chosen = 0;
        std::memcpy(&chosen, data + 1, sizeof chosen);
        lineNumber = chosen;
        skip = 5;
    } else if (size >= 1) {
        lineNumber = data[0];
        skip = 1;
    }
    const std::string line(reinterpret_cast<const char*>(data) + skip, size - skip);

    require(ParseClusters::trim(line) == stripBlanks(line), "trim removes the leading and trailing blanks only");
    try {
        std::unique_ptr<ParseClusters::ActionToken> token(ParseClusters::parseLine(line, lineNumber));
        require(token != nullptr, "parseLine never returns null");
        checkToken(*token, line);
    } catch (const ParseClusters::ParseError& error) {
        checkError(error, line, lineNumber);
    } catch (const std::exception&) {
        require(false, "parseLine throws nothing but ParseError");
    }
    return 0;
}
