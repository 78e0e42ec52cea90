// throwing: installs ondrik-demo's unexpected-exception hook and lets an exception escape main.
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

#include "actionGroup/Member.h"
#include "actionGroup/Menu.h"
#include "demo/onUnexpected.h"

using quorvel::actionGroup::Member;
using quorvel::actionGroup::Menu;

// The first argument picks what escapes: "member" the library's own error, "int" a non-standard
// exception, anything else a std::runtime_error.
int main(int argc, char** argv) {
    std::set_terminate(quorvel::demo::onUnexpected);
    // Left unflushed: only an ordinary exit, as the hook promises, flushes it.
    std::cout << "before the throw";

    const std::string kind = argc > 1 ? argv[1] : "";
    if (kind == "member") {
        // No element methods are registered, so making the handle throws.
        Menu menu("m0", "no action", true);
        Member<Menu> handle(&menu);
        return handle.get() == &menu ? 0 : 2;
    }
    if (kind == "int") {
        throw 42;
    }
    throw std::runtime_error("escaped from main");
}
