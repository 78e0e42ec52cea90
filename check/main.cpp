// quorvel-check: checks action files and shows the groups they build, as a listing or a graph.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "check/Checker.h"
#include "check/Dot.h"
#include "check/Options.h"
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

int run(const quorvel::check::Options& options) {
    quorvel::check::Checker checker(options.members,
                                    options.gnuFormat ? quorvel::check::Format::Gnu : quorvel::check::Format::Reader,
                                    std::cerr, {options.lint, options.states});
    bool clean = true;
    // Every file is read to its end, whatever the files before it held.
    for (const std::string& file : options.files) {
        clean = checker.checkFile(file) && clean;
    }
    clean = checker.checkUngrouped() && clean;
    if (options.groups) {
        std::cout << checker.getManager();
    }
    if (options.dot) {
        quorvel::check::writeDot(std::cout, checker.getMembers(), checker.getManager().getGroups(),
                                 {options.states, options.dotAll});
    }
    int status = clean ? kClean : kReported;
    if (options.activate) {
        const auto found = checker.getMembers().find(*options.activate);
        if (found == checker.getMembers().end()) {
            std::cerr << "quorvel-check: --activate: no member named '" << *options.activate << "'" << std::endl;
            status = kUsage;
        } else {
            checker.getManager().activateRelated(found->second);
            printStates(checker);
        }
    }
    return status;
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
    } catch (const quorvel::check::UsageError& error) {
        std::cerr << "quorvel-check: " << error.what() << "\n"
                  << "Try 'quorvel-check --help'." << std::endl;
        return kUsage;
    }
    if (options.help) {
        std::cout << quorvel::check::helpText();
        return finish(kClean);
    }
    return finish(run(options));
}
