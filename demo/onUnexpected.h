// onUnexpected: the demonstration's last word when an exception escapes.
#pragma once

#include <cstdlib>
#include <iostream>

namespace quorvel::demo {

/// Writes "#Ondrik DEMO - unexpected exception" (no newline) to std::cerr and exits with 1.
/// Installed as the termination handler, since C++17 has no unexpected-exception handler.
[[noreturn]] inline void onUnexpected() {
    std::cerr << "#Ondrik DEMO - unexpected exception";
    std::exit(1);
}

}  // namespace quorvel::demo
