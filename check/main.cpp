// quorvel-check: checks action files and shows the groups they build, as a listing or a graph.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "check/Checker.h"
#include "check/Dot.h"
#include "check/Options.h"

namespace {

constexpr int kClean = 0;
constexpr int kReported = 1;
constexpr int kUsage = 2;

int run(const quorvel::check::Options& options) {
    quorvel::check::Checker checker(options.members);
    bool clean = true;
    // Every file is read to its end, whatever the files before it held.
    for (const std::string& file : options.files) {
        clean = checker.checkFile(file) && clean;
    }
    if (options.groups) {
        std::cout << checker.getManager();
    }
    if (options.dot) {
        quorvel::check::writeDot(std::cout, checker.getMembers(), checker.getManager().getGroups());
    }
    std::cout.flush();
    return clean ? kClean : kReported;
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
        return kClean;
    }
    return run(options);
}
