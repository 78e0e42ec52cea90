// VLog: an output file stream that starts its file with a time stamp.
#pragma once

#include <fstream>
#include <string>

namespace quorvel::utils {

/// Opens (creates or truncates) the file at construction and writes the ctime line and an
/// empty line. A file that cannot be opened leaves the stream failed, silently.
class VLog : public std::ofstream {
public:
    /// Creates or truncates the file and writes the time line and an empty line.
    explicit VLog(const char* fileName);
    ~VLog() override;

    VLog(const VLog&) = delete;
    VLog& operator=(const VLog&) = delete;
    VLog(VLog&&) = delete;
    VLog& operator=(VLog&&) = delete;

private:
    std::string fileName;
};

}  // namespace quorvel::utils
