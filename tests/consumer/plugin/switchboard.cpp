// The plugin: an element type of its own in a collection, related by lines that the library's
// compiled reader parses; its one entry point reports the number of failed checks.
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "actionGroup/MemberCollection.h"
#include "actionGroup/Menu.h"
#include "actionGroup/ParseClusters.h"
#include "utils/intToString.h"

namespace {

class Switch {
public:
    explicit Switch(int number) : label("s" + quorvel::utils::intToString(number)) {}
    std::string tag() const { return label; }
    void flip(bool on) { closed = on; }

    friend std::ostream& operator<<(std::ostream& os, const Switch& s) {
        return os << s.label << (s.closed ? "|" : "/");
    }

private:
    std::string label;
    bool closed = false;
};

}  // namespace

/// Runs the plugin's checks; the number of those that failed.
extern "C" int switchboardRun() {
    using quorvel::actionGroup::Member;
    using quorvel::actionGroup::ParseClusters;
    Member<Switch>::setNameMethod(&Switch::tag);
    Member<Switch>::setStateMethod(&Switch::flip);

    Switch first(1);
    Switch second(2);
    Switch third(3);
    quorvel::actionGroup::MemberCollection<Switch> board;
    for (Switch* s : {&first, &second, &third}) {
        board.add(Member<Switch>(s));
    }
    auto& groups = board.getGroupManager();
    for (const char* line : {"s1 <+> s3", "s2 <-> s1"}) {
        const std::unique_ptr<ParseClusters::ActionToken> token(ParseClusters::parseLine(line, 1));
        groups.applyStatement(token->operatorCode, board.find(token->left), board.find(token->right));
    }
    groups.activateExclusive(board.find("s3"));

    int failures = 0;
    const auto check = [&failures](bool holds, const std::string& what) {
        if (!holds) {
            std::cerr << "switchboard: " << what << '\n';
            ++failures;
        }
    };
    std::ostringstream printed;
    printed << groups;
    check(printed.str() ==
              "GroupManager (2)\n<<--------------\n"
              "1 - Group{\nMember[s1|]\nMember[s3|]\n}\n"
              "2 - Group{\nMember[s2/]\n}\n--------------->>\n",
          "unexpected groups: " + printed.str());
    std::ostringstream menu;
    menu << quorvel::actionGroup::Menu("board", "", false);
    check(menu.str() == "Menu(board)=<false>", "a menu printed as " + menu.str());
    return failures;
}
