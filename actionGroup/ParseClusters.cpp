// ParseClusters: the action-file line parser and a streaming reader of accepted statements.
#include "actionGroup/ParseClusters.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <utility>

#include "utils/intToString.h"

namespace quorvel::actionGroup {

namespace {

ParseClusters::ParseError parseError(const std::string& line, int lineNumber) {
    return ParseClusters::ParseError("#Parse error at line:" + utils::intToString(lineNumber) + " [" + line + "]");
}

// The position in this table is the operator's code.
int operatorCodeOf(const std::string& op) {
    static const std::array<const char*, 4> operators{"<+>", "<->", "<*>", "<%>"};
    const auto found = std::find(operators.begin(), operators.end(), op);
    return found == operators.end() ? -1 : static_cast<int>(found - operators.begin());
}

}  // namespace

ParseClusters::ParseClusters(const char* name) : fileName(name != nullptr ? name : "") {
    input.open(fileName.c_str(), std::ios::in);
}

ParseClusters::~ParseClusters() = default;

ParseClusters::iterator ParseClusters::begin() { return iterator(this); }

ParseClusters::iterator ParseClusters::end() { return {}; }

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
    if (trim(line).empty()) {
        return token.release();
    }

    bool commentLine = false;
    std::size_t hash = line.find('#');
    if (hash != std::string::npos) {
        token->comment = line.substr(hash);
        commentLine = trim(line.substr(0, hash)).empty();
    } else {
        hash = line.size();
    }

    const std::size_t open = line.find('<');
    if (open != std::string::npos && open < hash) {
        token->left = trim(line.substr(0, open));
    } else if (!commentLine) {
        throw parseError(line, lineNumber);
    }

    const std::size_t close = open == std::string::npos ? std::string::npos : line.find('>', open);
    if (close != std::string::npos && close < hash) {
        token->right = trim(line.substr(close + 1, hash - close - 1));
        const int code = operatorCodeOf(trim(line.substr(open, close - open + 1)));
        if (code < 0) {
            throw parseError(line, lineNumber);
        }
        token->operatorCode = code;
    } else if (!commentLine) {
        throw parseError(line, lineNumber);
    }
    return token.release();
}

ParseClusters::iterator::iterator(ParseClusters* walked) : reader(walked) { readNext(); }

ParseClusters::iterator::iterator(iterator&& other) noexcept
    : reader(std::exchange(other.reader, nullptr)),
      token(std::move(other.token)),
      lineNumber(std::exchange(other.lineNumber, 0)),
      line(std::move(other.line)) {}

ParseClusters::iterator& ParseClusters::iterator::operator=(iterator&& other) noexcept {
    if (this != &other) {
        reader = std::exchange(other.reader, nullptr);
        token = std::move(other.token);
        lineNumber = std::exchange(other.lineNumber, 0);
        line = std::move(other.line);
    }
    return *this;
}

ParseClusters::iterator::~iterator() = default;

ParseClusters::iterator& ParseClusters::iterator::operator++() {
    readNext();
    return *this;
}

bool ParseClusters::iterator::readNext() {
    token.reset();
    if (reader == nullptr) {
        return false;
    }
    while (std::getline(reader->input, line)) {
        ++lineNumber;
        try {
            token.reset(parseLine(line, lineNumber));
        } catch (const ParseError& error) {
            // The whole message, not what(): a NUL byte in the line must not cut it short.
            std::cerr << reader->fileName << error.message() << std::endl;
        } catch (const std::domain_error& error) {
            std::cerr << reader->fileName << error.what() << std::endl;
        }
        if (token && !token->left.empty() && !token->right.empty()) {
            return true;
        }
        token.reset();
    }
    if (lineNumber == 0) {
        std::cerr << reader->fileName << "#Error: File not found or corrupted!" << std::endl;
    }
    reader = nullptr;
    return false;
}

}  // namespace quorvel::actionGroup
