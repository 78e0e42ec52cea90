// embedding: quorvel inside a program of one's own: relations from a string, diagnostics to the
// caller, lookups that do not throw, and the two activations side by side.
#include <exception>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "actionGroup/Diagnostic.h"
#include "actionGroup/MemberCollection.h"

namespace embedding {

/// The program's own element: a command that a toolbar shows enabled or greyed.
class Command {
public:
    explicit Command(std::string commandName) : label(std::move(commandName)) {}
    std::string name() const { return label; }
    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }
    friend std::ostream& operator<<(std::ostream& os, const Command& command) { return os << command.label; }

private:
    std::string label;
    bool enabled = true;
};

}  // namespace embedding

namespace {

using embedding::Command;
using quorvel::actionGroup::Diagnostic;
using quorvel::actionGroup::DiagnosticSink;
using quorvel::actionGroup::Member;
using quorvel::actionGroup::MemberCollection;
using quorvel::actionGroup::SkippedKinds;

// Relations shipped inside the program: copy belongs to the edit mode and to the read mode.
const char* const kRelations =
    "# modes and the commands they enable\n"
    "edit <+> paste\n"
    "read <+> find\n"
    "copy <*> edit\n"
    "copy <*> read\n"
    "print <+>\n"
    "save <+> export\n";

void showStates(const char* title, const MemberCollection<Command>& commands) {
    std::cout << title << ":";
    for (const char* name : {"copy", "edit", "find", "paste", "read", "save"}) {
        std::cout << " " << name << (commands.tryFind(name)->get()->isEnabled() ? "+" : "-");
    }
    std::cout << "\n";
}

int run() {
    Member<Command>::setNameMethod(&Command::name);
    Member<Command>::setStateMethod(&Command::setEnabled);

    std::vector<std::unique_ptr<Command>> owned;
    MemberCollection<Command> commands;
    for (const char* name : {"copy", "edit", "find", "paste", "read", "save"}) {
        owned.push_back(std::make_unique<Command>(name));
        commands.add(Member<Command>(owned.back().get()));
    }

    // Read the relations from a stream, and hear of every line they skip.
    std::istringstream relations(kRelations);
    std::vector<Diagnostic> problems;
    const DiagnosticSink sink([&problems](const Diagnostic& d) { problems.push_back(d); }, SkippedKinds::Reported);
    commands.applyActionFile(relations, "built-in relations", sink);
    for (const Diagnostic& problem : problems) {
        std::cout << problem.source << ", line " << problem.line << ": " << problem.message << "\n";
    }

    // Look names up without exceptions, as an event handler must.
    for (const char* name : {"edit", "undo"}) {
        std::cout << name << (commands.contains(name) ? " is a member\n" : " is not a member\n");
    }

    // The list order decides for copy, which is in both groups...
    const Member<Command>* edit = commands.tryFind("edit");
    commands.getGroupManager().activateExclusive(*edit);
    showStates("activateExclusive(edit)", commands);
    // ...while activateRelated enables everything that shares a group with edit.
    commands.getGroupManager().activateRelated(*edit);
    showStates("activateRelated(edit)  ", commands);
    return 0;
}

}  // namespace

int main() {
    // What the library throws (running out of memory, say) ends the program with its reason.
    try {
        return run();
    } catch (const std::exception& error) {
        std::cerr << "quorvel-embedding: " << error.what() << std::endl;
        return 1;
    }
}
