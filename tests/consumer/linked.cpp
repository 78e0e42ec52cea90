// A consumer of quorvel built from pkg-config's flags alone, using every compiled part of the
// library (Menu, the action-file reader, VLog, intToString) with an element type of its own.
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "actionGroup/MemberCollection.h"
#include "actionGroup/Menu.h"
#include "utils/VLog.h"
#include "utils/intToString.h"

namespace {

struct Lamp {
    std::string id;
    bool lit = false;
    std::string name() const { return id; }
    void light(bool on) { lit = on; }
};

std::ostream& operator<<(std::ostream& os, const Lamp& lamp) { return os << lamp.id << (lamp.lit ? "*" : "."); }

int failures = 0;

void check(bool holds, const std::string& what) {
    if (!holds) {
        std::cerr << "linked: " << what << '\n';
        ++failures;
    }
}

std::string contents(const char* fileName) {
    std::ifstream in(fileName);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main() {
    using quorvel::actionGroup::Member;
    Member<Lamp>::setNameMethod(&Lamp::name);
    Member<Lamp>::setStateMethod(&Lamp::light);

    Lamp hall{"hall"};
    Lamp porch{"porch"};
    Lamp attic{"attic"};
    quorvel::actionGroup::MemberCollection<Lamp> lamps;
    for (Lamp* lamp : {&hall, &porch, &attic}) {
        lamps.add(Member<Lamp>(lamp));
    }

    {
        std::ofstream actions("lamps.txt");
        actions << "hall <+> porch  # outside and in\nattic <*> attic\n";
    }
    lamps.getGroupManager().applyActionFile(lamps.getMemberMap(), "lamps.txt");
    lamps.getGroupManager().activateExclusive(lamps.find("porch"));
    std::ostringstream groups;
    groups << lamps.getGroupManager();
    check(groups.str() ==
              "GroupManager (2)\n<<--------------\n"
              "1 - Group{\nMember[hall*]\nMember[porch*]\n}\n"
              "2 - Group{\nMember[attic.]\n}\n"
              "--------------->>\n",
          "the action file built other groups: " + groups.str());

    std::ostringstream menu;
    menu << quorvel::actionGroup::Menu("file", "open", true);
    check(menu.str() == "Menu(file)=<true>", "a menu printed as " + menu.str());

    check(quorvel::utils::intToString(-204) == "-204", "intToString(-204) is not \"-204\"");

    {
        quorvel::utils::VLog log("lamps.log");
        log << "lit " << quorvel::utils::intToString(2) << '\n';
    }
    const std::string logged = contents("lamps.log");
    check(logged.size() > 8 && logged.compare(logged.size() - 7, 7, "\nlit 2\n") == 0,
          "the log file ends otherwise: " + logged);
    return failures == 0 ? 0 : 1;
}
