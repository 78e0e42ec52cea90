// Options: the command line of quorvel-check.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "check/Messages.h"

namespace quorvel::check {

/// A command line that cannot be run; what() says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An action's shortcut as a form gives it: its key text, and where the form gives it.
struct Shortcut {
    std::string key;
    std::string form;
    int line = 0;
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
    /// --table: every action against every state of every layer.
    bool table = false;
    /// --format csv: the table as comma-separated values rather than Markdown.
    bool csv = false;
    /// The forms given with --form, in the order given.
    std::vector<std::string> forms;
    /// The names of the forms' actions.
    std::set<std::string> formActions;
    /// The shortcuts of the forms' actions, by action name.
    std::map<std::string, Shortcut> shortcuts;
    /// --warnings-do-not-fail: under --lint, warnings leave the exit status as it is.
    bool warningsDoNotFail = false;
    /// The members whose hints to print after the explanations, in the order given.
    std::vector<std::string> hints;
    /// --messages: the catalogue of the files' "#:" texts to write, in place of every other output.
    std::optional<Catalogue> messages;
};

/// Reads the arguments (without the program name); reads the members files and forms it names.
/// Throws UsageError for an unknown option or format, a missing value, a members file or form that
/// cannot be read whole (missing, a folder, failing partway, a form that is no well-formed XML), no
/// FILE, with --layers a FILE given twice, --table without --states, --format csv without --table, an
/// unknown --messages form, or --messages beside another output.
Options parseOptions(const std::vector<std::string>& args);

/// The text of --help.
const char* helpText();

}  // namespace quorvel::check
