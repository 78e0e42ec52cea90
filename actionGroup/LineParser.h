// LineParser: the steps of ParseClusters::parseLine on a view of the line, for the reader and
// for the checks that compare the reader with a plain line-by-line reading.
#pragma once

#include <string_view>

#include "actionGroup/ParseClusters.h"

namespace quorvel::actionGroup::detail {

/// Parses the line into a token whose strings are empty, appending the names and the comment,
/// so that a token used again keeps its buffers. Throws ParseClusters::ParseError as parseLine.
void parseInto(std::string_view line, int lineNumber, ParseClusters::ActionToken& token);

/// Empties the token's strings, keeping their buffers, and sets its code to 0.
void clear(ParseClusters::ActionToken& token);

/// True for a line that names an operator, so that a missing name makes it an incomplete
/// statement; blank and comment lines (after any blanks) have no names to miss.
bool isStatementLine(std::string_view line);

}  // namespace quorvel::actionGroup::detail
