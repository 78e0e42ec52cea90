// Benchmark support: menus and handles, a scratch folder, generated action files, a counting stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "actionGroup/Member.h"
#include "actionGroup/Menu.h"

namespace quorvel::bench {

using Menu = actionGroup::Menu;
using MenuMember = actionGroup::Member<Menu>;

/// A small deterministic generator (splitmix64), the same on every standard library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t next();
    /// A number in [0, bound).
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }

private:
    std::uint64_t state;
};

/// The menu name of index i: "m" and the number, as the demo names its menus.
std::string menuName(std::size_t i);

/// Owns N menus m0 .. m(N-1), all on, and a handle on each; registers Menu with Member<Menu>.
class Menus {
public:
    explicit Menus(std::size_t count);
    const std::vector<MenuMember>& handles() const { return members; }
    /// The handles in a fixed shuffled order.
    std::vector<MenuMember> shuffled(std::uint64_t seed) const;

private:
    std::vector<std::unique_ptr<Menu>> owned;
    std::vector<MenuMember> members;
};

/// The process's scratch folder for generated files, made on first use and removed at exit.
const std::filesystem::path& scratchFolder();
void removeScratchFolder();

/// A generated action file and what it holds.
struct ActionFile {
    std::filesystem::path path;
    std::uintmax_t bytes = 0;
    std::size_t lines = 0;
    std::size_t statements = 0;
    std::size_t longestLine = 0;
};

/// Writes (once per size) a file of about `mebibytes` MiB of statements, trailing comments,
/// comment lines and blank lines, with menu names as they are written by hand.
const ActionFile& realisticFile(int mebibytes);

/// N joins m0 <+> m1, m1 <+> m2, ..., m(N-1) <+> m0 (once per N).
const ActionFile& joinChainFile(std::size_t count);
/// N statements over m0 .. m(N-1), the four relations in equal shares, each between two menus
/// of the same panel of 16 neighbours (once per N).
const ActionFile& relationMixFile(std::size_t count);

/// A stream buffer that counts and drops what is written.
class CountingBuffer : public std::streambuf {
public:
    std::size_t count() const { return written; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize n) override;

private:
    std::size_t written = 0;
};

/// Peak resident size of this process so far, in KiB, as getrusage reports it. On Linux this
/// survives execve, so a child started by a bigger process reports at least its parent's peak.
long peakRssKiB();

/// Peak resident size of this process image alone (VmHWM, which execve starts afresh), in KiB;
/// getrusage's figure where /proc is missing.
long imagePeakKiB();

/// Child mode: writes "imagePeakKiB peakRssKiB" to the report file; returns the exit status.
int reportPeak(const char* reportPath);

}  // namespace quorvel::bench
