// Fuzzes the action-file reader and applyActionFile: any bytes as a file applied to menus, and
// read in every form of the reader against a plain getline loop.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "actionGroup/Diagnostic.h"
#include "actionGroup/GroupManager.h"
#include "actionGroup/Member.h"
#include "actionGroup/MemberCollection.h"
#include "actionGroup/Menu.h"
#include "actionGroup/ParseClusters.h"
#include "fuzz/FuzzCheck.h"
#include "tests/support/GetlineReader.h"

using quorvel::actionGroup::Diagnostic;
using quorvel::actionGroup::DiagnosticKind;
using quorvel::actionGroup::DiagnosticSink;
using quorvel::actionGroup::GroupManager;
using quorvel::actionGroup::Member;
using quorvel::actionGroup::MemberCollection;
using quorvel::actionGroup::Menu;
using quorvel::actionGroup::ParseClusters;
using quorvel::fuzz::checkList;
using quorvel::fuzz::namesOf;
using quorvel::fuzz::registerMenu;
using quorvel::fuzz::require;
using quorvel::test::ChunkedBuffer;
using quorvel::test::Events;
using quorvel::test::readerEvents;
using quorvel::test::referenceEvents;

namespace {

const std::array<const char*, 7> menuNames = {"m0", "m1", "m2", "m3", "m4", "m5", "m10"};

// Sends std::cerr into a string for the lifetime of the object.
class CaptureCerr {
public:
    CaptureCerr() : saved(std::cerr.rdbuf(captured.rdbuf())) {}
    ~CaptureCerr() { std::cerr.rdbuf(saved); }
    CaptureCerr(const CaptureCerr&) = delete;
    CaptureCerr& operator=(const CaptureCerr&) = delete;
    std::string text() const { return captured.str(); }

private:
    std::ostringstream captured;
    std::streambuf* saved;
};

// The one action file of this process, removed when the fuzzer ends normally.
class ActionFile {
public:
    ActionFile()
        : path((std::filesystem::temp_directory_path() / ("quorvel-fuzz-actions-" + std::to_string(getpid()) + ".txt"))
                   .string()) {}
    ~ActionFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    ActionFile(const ActionFile&) = delete;
    ActionFile& operator=(const ActionFile&) = delete;

    const std::string path;
};

const std::string& actionFilePath() {
    static const ActionFile file;
    return file.path;
}

// The file's lines as the format defines them: split at line feeds, no empty line after a final one.
std::vector<std::string> linesOf(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t feed = content.find('\n', start);
        const std::size_t end = feed == std::string::npos ? content.size() : feed;
        lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

struct Statement {
    std::string left;
    std::string right;
    int operatorCode;
};

// What the reader must hand out and report for the content, from parseLine line by line.
void expectedReading(const std::string& content, const std::string& fileName, std::vector<Statement>& statements,
                     std::string& messages, int& incomplete) {
    const std::vector<std::string> lines = linesOf(content);
    if (lines.empty()) {
        messages = fileName + "#Error: File not found or corrupted!\n";
        return;
    }
    int number = 0;
    for (const std::string& line : lines) {
        ++number;
        try {
            std::unique_ptr<ParseClusters::ActionToken> token(ParseClusters::parseLine(line, number));
            if (!token->left.empty() && !token->right.empty()) {
                statements.push_back({token->left, token->right, token->operatorCode});
            } else {
                // A name is missing from a line that is neither blank nor a comment.
                const std::size_t first = line.find_first_not_of(' ');
                incomplete += first != std::string::npos && line[first] != '#' ? 1 : 0;
            }
        } catch (const ParseClusters::ParseError& error) {
            messages += fileName + error.message() + "\n";
        }
    }
}

const std::array<const char*, 4> operatorTexts = {"+", "-", "*", "%"};

// The reader in every form against the plain getline loop on the same bytes: statements, line
// numbers, raw lines and diagnostics, byte for byte; the stream also served in pieces whose size
// the content picks, so that lines run across the end of the stream's read area.
void checkForms(const std::string& content, const std::string& path) {
    for (const bool withSkipped : {false, true}) {
        std::istringstream expected(content);
        const Events want = referenceEvents(expected, path, withSkipped);
        require(readerEvents(
                    [&](const DiagnosticSink& sink) { return std::make_unique<ParseClusters>(path.c_str(), sink); },
                    withSkipped) == want,
                "the file form reads as the getline loop");
        std::istringstream stream(content);
        require(readerEvents(
                    [&](const DiagnosticSink& sink) { return std::make_unique<ParseClusters>(stream, path, sink); },
                    withSkipped) == want,
                "the stream form reads as the getline loop");
        const std::size_t chunk = content.empty() ? 0 : static_cast<unsigned char>(content[0]) % 33;
        ChunkedBuffer buffer(content, chunk);
        std::istream chunked(&buffer);
        require(readerEvents(
                    [&](const DiagnosticSink& sink) { return std::make_unique<ParseClusters>(chunked, path, sink); },
                    withSkipped) == want,
                "a stream served in pieces reads as the getline loop");
    }
}

void checkGroups(GroupManager<Menu>& manager, const MemberCollection<Menu>::MemberMap& members) {
    checkList(manager.getGroups());
    for (const auto* group : manager.getGroups()) {
        for (const Member<Menu>& member : *group) {
            require(members.count(member.getName()) == 1, "only members of the map are grouped");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerMenu();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    const std::string& path = actionFilePath();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << content;
        require(static_cast<bool>(file.flush()), "the action file is written");
    }

    checkForms(content, path);

    std::vector<std::unique_ptr<Menu>> menus;
    MemberCollection<Menu> mc;
    std::ostringstream log;
    for (const char* name : menuNames) {
        menus.push_back(std::make_unique<Menu>(name, "no action", true));
        mc.add(Member<Menu>(menus.back().get()));
    }
    mc.setLog(&log);
    mc.setVerbose(true);
    GroupManager<Menu>& gm = mc.getGroupManager();

    std::string messages;
    try {
        CaptureCerr cerr;
        gm.applyActionFile(mc.getMemberMap(), path.c_str());
        messages = cerr.text();
    } catch (const std::exception&) {
        require(false, "applyActionFile throws nothing for any file content");
    }
    checkGroups(gm, mc.getMemberMap());

    std::vector<Statement> statements;
    std::string wantMessages;
    int wantIncomplete = 0;
    expectedReading(content, path, statements, wantMessages, wantIncomplete);
    require(messages == wantMessages, "the reader reports exactly the malformed lines, or the empty file");

    // The same statements applied by hand must give the same log and the same groups.
    GroupManager<Menu> replay;
    std::ostringstream replayLog;
    replay.setLog(&replayLog);
    replay.setVerbose(true);
    std::string wantLog;
    int wantUnknown = 0;
    for (const Statement& statement : statements) {
        const auto& members = mc.getMemberMap();
        const auto left = members.find(statement.left);
        const auto right = members.find(statement.right);
        if (left == members.end() || right == members.end()) {
            ++wantUnknown;
            continue;
        }
        wantLog +=
            "GM ACTION: " + statement.left + "<" + operatorTexts[statement.operatorCode] + ">" + statement.right + "\n";
        switch (statement.operatorCode) {
            case 0: replay.join(left->second, right->second); break;
            case 1: replay.separate(left->second, right->second); break;
            case 2: replay.include(left->second, right->second); break;
            default: replay.exclude(left->second, right->second); break;
        }
    }
    require(log.str() == wantLog, "one report line per applied statement, in file order");
    require(replayLog.str() == wantLog, "the relation operations report as the file states them");
    require(namesOf(gm.getGroups()) == namesOf(replay.getGroups()), "applying the file equals calling the operations");

    // The same bytes as a stream, to a sink that hears every kind: the same groups, the default's
    // text for the kinds it reports, and one record for each statement a program skips.
    GroupManager<Menu> streamed;
    std::istringstream input(content);
    std::string streamMessages;
    int unknown = 0;
    int incomplete = 0;
    const DiagnosticSink sink(
        [&](const Diagnostic& d) {
            if (d.kind == DiagnosticKind::UnknownMember) {
                ++unknown;
            } else if (d.kind == DiagnosticKind::IncompleteStatement) {
                ++incomplete;
            } else {
                streamMessages += d.text() + "\n";
            }
        },
        true);
    streamed.applyActionFile(mc.getMemberMap(), input, path, sink);
    require(namesOf(streamed.getGroups()) == namesOf(gm.getGroups()), "a stream applies as the file does");
    require(streamMessages == wantMessages, "a sink receives the default's messages as records");
    require(unknown == wantUnknown, "one record for each statement naming an unknown member");
    require(incomplete == wantIncomplete, "one record for each statement with an empty name");

    std::ostringstream printed;
    printed << mc;
    require(printed.str().find("GroupManager (" + std::to_string(gm.getGroups().size()) + ")\n") != std::string::npos,
            "the printed collection shows its group count");
    return 0;
}
