// ondrik-demo: the console walk through the quorvel action-group library.
#include <algorithm>
#include <exception>
#include <iostream>
#include <iterator>
#include <vector>

#include "actionGroup/Member.h"
#include "actionGroup/Menu.h"
#include "demo/MenuGenerator.h"
#include "demo/Scenario.h"
#include "demo/onUnexpected.h"
#include "utils/VLog.h"
#include "utils/flushStandardOutput.h"

using quorvel::actionGroup::Member;
using quorvel::actionGroup::Menu;

int main() {
    std::set_terminate(quorvel::demo::onUnexpected);
    std::cout << "\n* START OF ONDRIK DEMO *" << std::endl;

    quorvel::utils::VLog demoLog("ondrik-demo.log");

    Member<Menu>::setNameMethod(&Menu::getName);
    Member<Menu>::setStateMethod(&Menu::setState);

    std::vector<Member<Menu>> menus;
    menus.reserve(10);
    std::generate_n(std::back_inserter(menus), 10, quorvel::demo::MenuGenerator());

    std::cout << "Our 10 MENUS:\n";
    std::copy(menus.begin(), menus.end(), std::ostream_iterator<Member<Menu>>(std::cout, "\n"));

    quorvel::demo::Scenario scenario(menus, demoLog);
    scenario.run();

    std::cout << "\n\nEND" << std::endl;

    for (const Member<Menu>& menu : menus) {
        delete menu.get();
    }
    scenario.deleteMenu();
    // A narrative that never reached its reader is not a complete run.
    if (!quorvel::utils::flushStandardOutput()) {
        std::cerr << "ondrik-demo: standard output could not be written" << std::endl;
        return 1;
    }
    return 0;
}
