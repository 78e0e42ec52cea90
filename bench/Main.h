// The benchmark program's entry: its own path, and the child modes that measure peak memory.
#pragma once

#include <string>

namespace quorvel::bench {

/// The path of this program, for starting it again as a fresh child process.
const std::string& selfPath();

/// Child mode: walks the action file with the reader and returns the exit status.
int walkReader(const char* fileName);

}  // namespace quorvel::bench
