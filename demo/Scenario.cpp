// Scenario: the demonstration's scripted walk through collections, groups and action files.
#include "demo/Scenario.h"

#include <iostream>
#include <memory>

#include "actionGroup/GroupManager.h"

namespace quorvel::demo {

using actionGroup::GroupManager;
using actionGroup::Member;
using actionGroup::Menu;

Scenario::Scenario(const Menus& tenMenus, std::ostream& logStream) : menus(tenMenus), log(logStream) {}

void Scenario::run() {
    std::ostream& out = std::cout;

    mc.setLog(&log);
    mc.setVerbose(true);
    for (const Member<Menu>& menu : menus) {
        mc.add(menu);
    }
    auto made = std::make_unique<Menu>("m10", "no action", true);
    eleventhHandle.emplace(made.get());
    eleventh = made.release();
    mc.add(*eleventhHandle);

    out << "\nAccessing Menu2: " << *menus.at(2).get() << std::endl;

    GroupManager<Menu>& gm = mc.getGroupManager();
    gm.join(menus.at(1), menus.at(2));
    gm.separate(menus.at(1), menus.at(3));
    gm.include(menus.at(2), menus.at(3));

    out << "\n1 - Here is like our MemberCollection looks now:\n" << mc;

    {
        std::unique_ptr<std::vector<Member<Menu>>> snapshot(mc.getVector());
        removedFromMc.emplace(snapshot->at(0));
        mc.remove(*removedFromMc);
        mc.deleteVector(snapshot.release());
    }

    out << "\n2 - After delete of element at 0:\n" << mc;

    out << "\n3 - Testing copy:\n";
    mc2.emplace(mc);

    out << "\nA copy of member collection:\n" << *mc2;

    out << "\n4 - Removing an item from copy does not effect the original:\n"
        << "Removing m2:\n";
    removedFromMc2.emplace(mc2->find("m2"));
    mc2->remove(*removedFromMc2);

    out << "\nNow mc and mc2 look like this:\n(note that every diffect collection has a different numeric id)\n"
        << mc << *mc2;

    out << "\n5 - Reseting GroupManager at mc with relations\nfrom an external action file 'menus.txt'.\n"
           "Note that only members that exists are effected by this.";
    gm.reset();

    *mc.getLog() << "\nWriting gm to log file:\n" << gm << std::endl;

    gm.applyActionFile(mc.getMemberMap(), "menus.txt");

    out << mc << *mc2;

    out << "\n\nActivating group that has m3" << std::endl;
    gm.activateExclusive(menus.at(3));
    out << gm;

    out << "All disabled: " << std::endl;
    gm.deactivateAll();
    out << gm;
}

void Scenario::deleteMenu() {
    delete eleventh;
    eleventh = nullptr;
}

}  // namespace quorvel::demo
