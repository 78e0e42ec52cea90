// flushStandardOutput: whether everything a program wrote on standard output reached it.
#pragma once

#include <cstdio>
#include <iostream>

namespace quorvel::utils {

/// Flushes std::cout and the C stream stdout beneath it; false when any write to either failed
/// (a full disk, a closed pipe with SIGPIPE ignored), now or earlier in the run.
inline bool flushStandardOutput() {
    std::cout.flush();
    const bool streamGood = !std::cout.fail();
    const bool flushed = std::fflush(stdout) == 0;
    return streamGood && flushed && std::ferror(stdout) == 0;
}

}  // namespace quorvel::utils
