// Menu: its printed form, its setters and the copy of the name it hands out.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "actionGroup/Menu.h"

namespace {

using quorvel::actionGroup::Menu;

// Compares the exact text that a Menu writes to a stream with the expected string, covering name
// and state, chained output, the setters and the returned name. The helper below prints one menu
// into a fresh stream, so no text carries over between checks. Tests build their own menus and
// share nothing.
std::string printed(const Menu& menu) {
    std::ostringstream os;
    os << menu;
    return os.str();
}

TEST(Menu, PrintsNameAndStateOnly) {
    struct Case {
        const char* name;
        std::string menuName;
        std::string action;
        bool state;
        std::string want;
    };
    // The fifth row gives the action a distinctive text, yet still wants "Menu(m1)=<true>", so an
    // action leaking into the output would fail it.
    const Case cases[] = {
        {"active", "m10", "no action", true, "Menu(m10)=<true>"},
        {"inactive", "m10", "no action", false, "Menu(m10)=<false>"},
        {"empty name, active", "", "no action", true, "Menu()=<true>"},
        {"empty name, inactive", "", "no action", false, "Menu()=<false>"},
        {"action never shown", "m1", "open the file", true, "Menu(m1)=<true>"},
        {"blanks kept in the name", " m 2 ", "", false, "Menu( m 2 )=<false>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(printed(Menu(c.menuName, c.action, c.state)), c.want);
    }
}

TEST(Menu, OutputReturnsTheStreamForChaining) {
    const Menu first("m1", "no action", true);
    const Menu second("m2", "no action", false);
    std::ostringstream os;
    os << first << "|" << second;
    EXPECT_EQ(os.str(), "Menu(m1)=<true>|Menu(m2)=<false>");
}

TEST(Menu, SettersChangeWhatIsPrinted) {
    Menu menu("m10", "no action", true);
    menu.setState(false);
    EXPECT_EQ(printed(menu), "Menu(m10)=<false>");
    menu.setState(true);
    EXPECT_EQ(printed(menu), "Menu(m10)=<true>");
    menu.setName("m7");
    EXPECT_EQ(printed(menu), "Menu(m7)=<true>");
    EXPECT_EQ(menu.getName(), "m7");
    // The state and name set earlier must survive this call, hence the same text as before.
    menu.setAction("something else");
    EXPECT_EQ(printed(menu), "Menu(m7)=<true>");
}

TEST(Menu, GetNameReturnsAnIndependentCopy) {
    const Menu menu("m3", "no action", true);
    std::string name = menu.getName();
    EXPECT_EQ(name, "m3");
    // Index 1 is the digit, so the copy goes from "m3" to "m9" and then "m9x". Overwriting in
    // place and growing are both tried, and neither may reach the menu.
    name[1] = '9';
    name += "x";
    EXPECT_EQ(menu.getName(), "m3");
    EXPECT_EQ(printed(menu), "Menu(m3)=<true>");
}

}  // namespace
