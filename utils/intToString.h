// intToString: the decimal text of an int.
#pragma once

#include <string>

namespace quorvel::utils {

/// The number's decimal text: a minus sign when negative, no leading zeros or blanks.
std::string intToString(int number);

}  // namespace quorvel::utils
