// Checker: reads action files with the library's reader and applies them to layers of groups.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "actionGroup/Diagnostic.h"
#include "actionGroup/GroupManager.h"
#include "actionGroup/Member.h"
#include "actionGroup/MemberCollection.h"
#include "check/Item.h"
#include "check/Messages.h"

namespace quorvel::check {

/// How diagnostics are written: as the reader writes them, or as "FILE:LINE: error: TEXT".
enum class Format { Reader, Gnu };

/// The diagnostic in the given form, without a line feed.
std::string formatDiagnostic(const actionGroup::Diagnostic& diagnostic, Format format);

/// Writes the line and a line feed at once and flushes, so that each diagnostic reaches the
/// stream whole and as soon as it is made.
void writeLine(std::ostream& os, std::string line);

/// The file name as the gnu form writes it: control bytes escaped as \n, \t or \xHH, so that a
/// message stays on one line; every other byte, ':' included, as it is.
std::string gnuFileName(const std::string& fileName);

/// What --lint looks for besides the reader's diagnostics.
struct LintOptions {
    /// Report the traps of the operators; off, nothing changes.
    bool on = false;
    /// The names of the states (modes), of which no group should hold two.
    std::set<std::string> states;
    /// The members to warn of when no group holds them, with where each was given.
    std::map<std::string, Origin> ungrouped;
};

/// How files map to layers: all to one layer named "*", or each to a layer named by the file.
enum class Layers { One, PerFile };

/// Checks action files against the names that exist and applies their accepted statements, in
/// order, to layers of groups that start without groups: one layer named "*" for all files, or
/// one layer for each file.
class Checker {
public:
    /// The name of the one layer when files do not have layers of their own.
    static constexpr const char* kOneLayer = "*";

    /// With no names, every name met in the files is a member. Diagnostics go to `errors`.
    Checker(std::optional<std::set<std::string>> names, Format format, std::ostream& errors,
            LintOptions lint = LintOptions(), Layers layers = Layers::One);

    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;
    Checker(Checker&&) = delete;
    Checker& operator=(Checker&&) = delete;
    ~Checker() = default;

    /// Reads the whole file ("-" is standard input, named "<stdin>") into its layer, added when
    /// it is not there yet; reports malformed lines,
    /// a missing, empty or failing file, statements with an empty name and statements naming an
    /// unknown member, and under --lint the warnings of each line. True when nothing was reported.
    bool checkFile(const std::string& fileName);

    /// Under --lint, warns of each member of the lint options' ungrouped names that no layer's
    /// groups hold, in name order; in the gnu form at the place it was given in a file. True when
    /// there was none to warn of.
    bool checkUngrouped();

    /// True when a diagnostic other than a warning was reported.
    bool hadErrors() const { return errorsReported; }
    /// Records an error that was reported around the checker (a file that did not fit in memory).
    void countError() { errorsReported = true; }
    /// The form of the diagnostics.
    Format getFormat() const { return format; }
    /// The stream the diagnostics go to.
    std::ostream& getErrors() const { return errors; }

    /// Member name to handle, in name order.
    const std::map<std::string, actionGroup::Member<Item>>& getMembers() const { return members; }
    /// The layers, with their groups and active members.
    actionGroup::ActionStates<Item>& getStates() { return states; }
    /// Every layer's group manager, in layer order, to read: reading through them keeps the
    /// managers' indexes of names.
    std::vector<const actionGroup::GroupManager<Item>*> getManagers();
    /// The element of that name, or null.
    const Item* item(const std::string& name) const;

    /// The "#:" texts of the files read, in reading order: statements' hints and states' labels.
    const std::vector<Message>& getMessages() const { return messages; }
    /// Declares to every layer its states, for the hints: the `names` and the states its files
    /// declare ("#: NAME = TEXT"), with the files' labels.
    void declareStates(const std::set<std::string>& names);

private:
    using Handle = actionGroup::Member<Item>;
    using Manager = actionGroup::GroupManager<Item>;
    using StatesHeld = std::vector<std::vector<std::size_t>>;
    using Holders = std::vector<const actionGroup::Group<Item>*>;

    /// The member of that name, made first when every name counts; null when it is unknown.
    const Handle* member(const std::string& name);
    /// Makes the member of that name, which is none yet, and answers the collection's handle.
    const Handle& add(const std::string& name);

    /// Applies one statement, warning under --lint of a statement that changes no group and of
    /// one that puts two states in a group for the first time.
    void apply(const std::string& layer, int operatorCode, const Handle& a, const Handle& b, const std::string& source,
               int line, const std::string& rawLine, const std::string& comment);
    /// Warns when a name of the statement holds a control byte.
    void lintNames(const std::string& left, const std::string& right, const std::string& source, int line,
                   const std::string& rawLine);
    void warn(const std::string& what, const std::string& source, int line, const std::string& rawLine);
    /// The groups that hold a or b, in list order, each once.
    static Holders holders(const Manager& manager, const Handle& a, const Handle& b);
    /// The states that each of the groups (sorted by address) holds, as positions in name order
    /// among the states, ascending; one entry for each group.
    StatesHeld statesHeld(const Manager& manager, const Holders& groups) const;
    /// True when a statement on a and b that left the groups `after` holding them (sorted by
    /// address; their states `now`) made some group hold a pair of states that no group held
    /// before: a pair that none of the groups holding a or b before (their states `before`) held
    /// and that no other group holds now. Only the groups holding a or b change in a relation, and
    /// a group holding neither before that holds one now is new.
    bool joinsStates(const Manager& manager, const Holders& after, const StatesHeld& before,
                     const StatesHeld& now) const;
    /// True when a group other than those of `after` (sorted by address) holds both members.
    static bool heldElsewhere(const Manager& manager, const Holders& after, const Handle& first, const Handle& second);

    bool everyNameCounts;
    Format format;
    std::ostream& errors;
    LintOptions lint;
    Layers layering;
    bool warned = false;
    bool errorsReported = false;
    std::deque<Item> items;  // where each member's element stays while the collection holds it
    actionGroup::MemberCollection<Item> collection;
    // The collection's own map, the one list of the members by name.
    const std::map<std::string, Handle>& members = collection.getMemberMap();
    // The member of each state, in name order among the states; null while there is none.
    std::vector<const Handle*> stateMembers;
    actionGroup::ActionStates<Item> states{collection};
    std::vector<Message> messages;
    // By layer, the states its files declare with their labels; the last label of a state stands.
    std::map<std::string, std::map<std::string, std::string>> fileStates;
};

}  // namespace quorvel::check
