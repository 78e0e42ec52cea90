// Options: the command line of quorvel-check.
#pragma once

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel::check {

/// A command line that cannot be run; what() says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    std::vector<std::string> files;
    /// The names given with --members and --members-file; none when neither was given.
    std::optional<std::set<std::string>> members;
    bool groups = false;
    bool dot = false;
    bool help = false;
    /// The members to activate after the files, in every layer, in the order given.
    std::vector<std::string> activate;
    /// The members whose state to explain after the listing, in the order given.
    std::vector<std::string> explain;
    /// --layers: each file is a layer of its own, named by the file.
    bool layers = false;
    /// --format gnu: diagnostics as "FILE:LINE: error: TEXT".
    bool gnuFormat = false;
    /// --lint: warnings of the operators' traps too.
    bool lint = false;
    /// The names given with --states, the states (modes) of the files.
    std::set<std::string> states;
    /// --dot-all: the graph keeps the members in no group.
    bool dotAll = false;
};

/// Reads the arguments (without the program name); reads the members files it names.
/// Throws UsageError for an unknown option or format, a missing value, a members file that cannot
/// be read whole (missing, a folder, failing partway), no FILE, or with --layers a FILE given twice.
Options parseOptions(const std::vector<std::string>& args);

/// The text of --help.
const char* helpText();

}  // namespace quorvel::check
