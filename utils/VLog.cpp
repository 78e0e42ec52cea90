// VLog: an output file stream that starts its file with a time stamp.
#include "utils/VLog.h"

#include <ctime>
#include <ostream>

namespace quorvel::utils {

VLog::VLog(const char* name) : fileName(name != nullptr ? name : "") {
    open(fileName.c_str());
    const std::time_t now = std::time(nullptr);
    // ctime gives null for a time it cannot represent; then the line holds the newline alone.
    const char* stamp = std::ctime(&now);
    *this << (stamp != nullptr ? stamp : "") << std::endl;
}

VLog::~VLog() = default;

}  // namespace quorvel::utils
