// Options: the command line of quorvel-check.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "check/Item.h"
#include "check/Messages.h"

namespace quorvel::check {

/// A command line that cannot be run; what() says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A file of the command line that cannot be read as it must be: a usage error at a place of the
/// file (line 0 for the whole file), which the gnu form writes as "FILE:LINE: error: REASON".
class FileError : public UsageError {
public:
    FileError(const std::string& what, Origin where, std::string why)
        : UsageError(what), place(std::move(where)), reason(std::move(why)) {}

    /// Where the fault is.
    const Origin& getPlace() const { return place; }
    /// The fault without the file's name.
    const std::string& getReason() const { return reason; }
    /// True when the command line asked for the gnu form.
    bool inGnuForm() const { return gnu; }
    void setGnuForm(bool on) { gnu = on; }

private:
    Origin place;
    std::string reason;
    bool gnu = false;
};

/// Where a shortcut is active, as Qt::ShortcutContext says: while the focus is in one of the
/// widgets the action is added to (WidgetShortcut), in them or their children, in the action's
/// window (the default), or in any window of the program.
enum class ShortcutContext { Widget, WidgetWithChildren, Window, Application };

/// An action's shortcut as a form gives it: its key text as Qt reads it, where the form gives it,
/// and where it is active.
struct Shortcut {
    std::string key;
    std::string form;
    int line = 0;
    ShortcutContext context = ShortcutContext::Window;
    /// With a widget context, the form's widgets (by their place in the form) whose focus makes it
    /// active.
    std::set<std::size_t> widgets;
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
    /// The names that --lint warns of when no group holds them, with where each was given: the
    /// --members and --members-file names, the --states beside a form, and with
    /// --warn-ungrouped-form the forms' own names.
    std::map<std::string, Origin> warnUngrouped;
    /// --warn-ungrouped-form: the forms' actions and menus in no group are warned of too.
    bool warnUngroupedForm = false;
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
