// quorvel-check: checks action files and shows the groups they build, as a listing or a graph.
#include <exception>
#include <iostream>
#include <list>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "check/Checker.h"
#include "check/Dot.h"
#include "check/Hints.h"
#include "check/Messages.h"
#include "check/Options.h"
#include "check/StateTable.h"
#include "utils/flushStandardOutput.h"

namespace {

constexpr int kClean = 0;
constexpr int kReported = 1;
constexpr int kUsage = 2;
constexpr int kOutputFailed = 3;

void printStates(const quorvel::check::Checker& checker) {
    for (const auto& entry : checker.getMembers()) {
        std::cout << entry.first << (checker.item(entry.first)->isOn() ? " on" : " off") << "\n";
    }
}

// "NAME: on|off", then a line for each layer whose groups hold it, or "  in no group".
void printExplanation(quorvel::check::Checker& checker, const std::string& name) {
    const auto explanation = checker.getStates().explain(name);
    if (explanation.grouped) {
        std::cout << explanation.text() << "\n";
    } else {
        std::cout << name << (checker.item(name)->isOn() ? ": on" : ": off") << "\n  in no group\n";
    }
}

void printGroups(quorvel::check::Checker& checker, bool layers) {
    auto& states = checker.getStates();
    for (const std::string& layer : states.layerNames()) {
        if (layers) {
            std::cout << layer << ":\n";
        }
        std::cout << *states.groupManager(layer);
    }
}

// The name among `names` that is no member, or null.
const std::string* firstUnknown(const quorvel::check::Checker& checker, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (checker.getMembers().count(name) == 0) {
            return &name;
        }
    }
    return nullptr;
}

// A file too large for the memory (a line of hundreds of megabytes) is that file's failure, not
// the program's end: the reader's buffers are freed on the way out, so the message can be made.
bool checkFileInMemory(quorvel::check::Checker& checker, const std::string& file,
                       const quorvel::check::Options& options) {
    try {
        return checker.checkFile(file);
    } catch (const std::bad_alloc&) {
        const quorvel::actionGroup::Diagnostic failure{quorvel::actionGroup::DiagnosticKind::UnreadableFile,
                                                       file == "-" ? "<stdin>" : file,
                                                       0,
                                                       {},
                                                       "#Error: Out of memory"};
        std::cerr << quorvel::check::formatDiagnostic(failure, options.gnuFormat ? quorvel::check::Format::Gnu
                                                                                 : quorvel::check::Format::Reader)
                  << std::endl;
        checker.countError();
        return false;
    }
}

int run(const quorvel::check::Options& options) {
    quorvel::check::Checker checker(options.members,
                                    options.gnuFormat ? quorvel::check::Format::Gnu : quorvel::check::Format::Reader,
                                    std::cerr, {options.lint, options.states, options.warnUngrouped},
                                    options.layers ? quorvel::check::Layers::PerFile : quorvel::check::Layers::One);
    bool clean = true;
    // Every file is read to its end, whatever the files before it held.
    for (const std::string& file : options.files) {
        clean = checkFileInMemory(checker, file, options) && clean;
    }
    clean = checker.checkUngrouped() && clean;
    // The whole space of states: built once for the checks and the table.
    std::unique_ptr<quorvel::check::StateSpace> space;
    if (options.table || (options.lint && !options.states.empty())) {
        // Given the members, the table shows every one: those in no group as kept.
        space =
            std::make_unique<quorvel::check::StateSpace>(checker, options.states,
                                                         options.members ? quorvel::check::StateSpace::Ungrouped::Kept
                                                                         : quorvel::check::StateSpace::Ungrouped::Left);
    }
    if (options.lint && !options.states.empty()) {
        clean = quorvel::check::checkStateSpace(checker, *space, options.shortcuts) && clean;
    }
    if (options.groups) {
        printGroups(checker, options.layers);
    }
    if (options.dot) {
        // The layers' groups in one graph, numbered on from one layer to the next.
        std::list<const quorvel::actionGroup::Group<quorvel::check::Item>*> groups;
        for (const auto* manager : checker.getManagers()) {
            groups.insert(groups.end(), manager->getGroups().begin(), manager->getGroups().end());
        }
        quorvel::check::writeDot(std::cout, checker.getMembers(), groups, {options.states, options.dotAll});
    }
    if (options.table) {
        quorvel::check::writeTable(std::cout, checker, *space, options.csv);
    }
    if (options.messages) {
        quorvel::check::writeCatalogue(std::cout, checker.getMessages(), *options.messages);
    }
    // Warnings that do not fail leave the status to the errors.
    const bool failed = options.warningsDoNotFail ? checker.hadErrors() : !clean;
    const int status = failed ? kReported : kClean;
    if (options.activate.empty() && options.explain.empty() && options.hints.empty()) {
        return status;
    }
    for (const auto& [option, names] :
         {std::pair{"--activate", &options.activate}, std::pair{"--explain", &options.explain},
          std::pair{"--hint", &options.hints}}) {
        if (const std::string* unknown = firstUnknown(checker, *names)) {
            std::cerr << "quorvel-check: " << option << ": no member named '" << *unknown << "'" << std::endl;
            return kUsage;
        }
    }
    auto& states = checker.getStates();
    for (const std::string& layer : states.layerNames()) {
        states.setActive(layer, options.activate);
    }
    if (!options.activate.empty()) {
        printStates(checker);
    }
    for (const std::string& name : options.explain) {
        printExplanation(checker, name);
    }
    if (!options.hints.empty()) {
        checker.declareStates(options.states);
    }
    for (const std::string& name : options.hints) {
        quorvel::check::writeHints(std::cout, states.explain(name));
    }
    return status;
}

int usageError(const quorvel::check::UsageError& error) {
    std::cerr << "quorvel-check: " << error.what() << "\n"
              << "Try 'quorvel-check --help'." << std::endl;
    return kUsage;
}

// Output that never reached standard output is no result, whatever the files held.
int finish(int status) {
    if (!quorvel::utils::flushStandardOutput()) {
        std::cerr << "quorvel-check: standard output could not be written" << std::endl;
        return kOutputFailed;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    quorvel::check::Options options;
    try {
        options = quorvel::check::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const quorvel::check::FileError& error) {
        // In the gnu form a file's fault is one line at its place, as the files' own findings are.
        if (!error.inGnuForm()) {
            return usageError(error);
        }
        const quorvel::check::Origin& place = error.getPlace();
        std::cerr << quorvel::check::gnuFileName(place.source)
                  << (place.line > 0 ? ":" + std::to_string(place.line) : std::string())
                  << ": error: " << error.getReason() << std::endl;
        return kUsage;
    } catch (const quorvel::check::UsageError& error) {
        return usageError(error);
    }
    if (options.help) {
        std::cout << quorvel::check::helpText();
        return finish(kClean);
    }
    return finish(run(options));
}
