// intToString: the decimal text of an int.
#include "utils/intToString.h"

#include <sstream>

namespace quorvel::utils {

std::string intToString(int number) {
    std::ostringstream text;
    text << number;
    return text.str();
}

}  // namespace quorvel::utils
