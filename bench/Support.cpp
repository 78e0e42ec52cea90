// Benchmark support: menus and handles, a scratch folder, generated action files, a counting stream.
#include "bench/Support.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <stdexcept>
#include <utility>

namespace quorvel::bench {

// Builds the benchmarks' inputs and reads the process's memory peaks. The file generators draw
// from Random and write through FileWriter, which tallies each line as it goes; cachedFile keeps
// the resulting record in a static map, so a file is written once per key in a process. The
// generated files share one folder named after the process, made on first use. The cached records
// outlive that folder, so it may be removed only after the last generated file has been read.
std::uint64_t Random::next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::string menuName(std::size_t i) { return "m" + std::to_string(i); }

Menus::Menus(std::size_t count) {
    // These setters are called on the handle type, not on one handle, so each new Menus repeats
    // the same registration.
    MenuMember::setNameMethod(&Menu::getName);
    MenuMember::setStateMethod(&Menu::setState);
    owned.reserve(count);
    members.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Each menu has its own heap allocation because the handle is built from its raw address,
        // which stays put even if the vector moves its pointers. Handles copied out must not
        // outlive this object.
        owned.push_back(std::make_unique<Menu>(menuName(i), "no action", true));
        members.emplace_back(owned.back().get());
    }
}

std::vector<MenuMember> Menus::shuffled(std::uint64_t seed) const {
    std::vector<MenuMember> order = members;
    Random random(seed);
    // Fisher-Yates from the back: slot i - 1 gets one of the first i handles, possibly its own,
    // and is then settled. With three handles, i = 3 draws from 0..2 and i = 2 from 0..1. Stopping
    // at 1 leaves empty and single-handle lists alone and never passes below() a zero bound.
    for (std::size_t i = order.size(); i > 1; --i) {
        std::swap(order[i - 1], order[random.below(i)]);
    }
    return order;
}

namespace {

struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        // The process id keeps benchmark processes that run at the same time out of each other's
        // files.
        path = std::filesystem::temp_directory_path() / ("quorvel-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    // A copy or a moved-from object would delete the folder a second time, under its other user.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ScratchFolder(ScratchFolder&&) = delete;
    ScratchFolder& operator=(ScratchFolder&&) = delete;
    ~ScratchFolder() { remove(); }
    void remove() {
        // The error_code overload reports file system errors without throwing, as the destructor
        // needs, and a folder already removed is no error, so the explicit removal and the one at
        // exit can both run.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

ScratchFolder& scratch() {
    static ScratchFolder folder;
    return folder;
}

// Counts what goes into the file, so that a benchmark knows its bytes, lines and statements.
class FileWriter {
public:
    // Binary mode keeps '\n' a single byte on every platform, which the byte count relies on.
    explicit FileWriter(const std::filesystem::path& path) : out(path, std::ios::binary) {
        file.path = path;
        if (!out) {
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    // The text must hold no newline of its own, or the line count goes wrong. Lengths include the
    // newline: "m0 <+> m1" counts as 10 bytes.
    void line(const std::string& text, bool statement) {
        out << text << '\n';
        file.bytes += text.size() + 1;
        file.lines += 1;
        file.statements += statement ? 1 : 0;
        file.longestLine = std::max(file.longestLine, text.size() + 1);
    }
    ActionFile close() {
        // Closing flushes the buffer, and stream errors stick, so the one check below also catches
        // a write that failed earlier.
        out.close();
        if (!out) {
            throw std::runtime_error("cannot write " + file.path.string());
        }
        return file;
    }
    std::uintmax_t bytes() const { return file.bytes; }

private:
    std::ofstream out;
    ActionFile file;
};

constexpr std::array<const char*, 4> kOperators = {"<+>", "<->", "<*>", "<%>"};

std::string handWrittenName(Random& random) {
    static const std::array<const char*, 8> menus = {"file",   "edit",  "view",   "insert",
                                                     "format", "tools", "window", "help"};
    static const std::array<const char*, 10> items = {"open", "save", "close", "copy",  "paste",
                                                      "undo", "redo", "zoom",  "print", "find"};
    switch (random.below(3)) {
        case 0: return menuName(random.below(400));
        case 1: return std::string(menus[random.below(menus.size())]) + "_" + items[random.below(items.size())];
        default:
            return std::string(menus[random.below(menus.size())]) + "_" + items[random.below(items.size())] + "_" +
                   std::to_string(random.below(50));
    }
}

std::string statementLine(Random& random) {
    const std::string left = handWrittenName(random);
    const std::string right = handWrittenName(random);
    const char* op = kOperators[random.below(kOperators.size())];
    switch (random.below(4)) {
        case 0: return left + op + right;
        case 1: return "  " + left + "   " + op + "   " + right;
        default: return left + " " + op + " " + right;
    }
}

std::string commentText(Random& random) {
    static const std::array<const char*, 6> notes = {"# these switch together",
                                                     "# same panel",
                                                     "# keep apart: they share a shortcut",
                                                     "# TODO check with the toolbar",
                                                     "# added for the print preview",
                                                     "#"};
    return notes[random.below(notes.size())];
}

ActionFile writeRealisticFile(const std::filesystem::path& path, int mebibytes) {
    // A shift by 20 multiplies by 1048576. The size must not be negative, since the cast would
    // make it an enormous target.
    const std::uintmax_t target = static_cast<std::uintmax_t>(mebibytes) << 20;
    FileWriter writer(path);
    Random random(0x5eedULL + static_cast<std::uint64_t>(mebibytes));
    writer.line("# menus that belong together, one relation a line", false);
    // The size is tested before each line, so the file ends at or just past the target, by less
    // than its last line.
    while (writer.bytes() < target) {
        const std::size_t kind = random.below(100);
        // Out of 100 draws, about 58 give a plain statement, 22 a statement with a trailing
        // comment, 12 a comment line and 8 a blank one.
        if (kind < 58) {
            writer.line(statementLine(random), true);
        } else if (kind < 80) {
            writer.line(statementLine(random) + "          " + commentText(random), true);
        } else if (kind < 92) {
            writer.line((random.below(2) == 0 ? "" : "    ") + commentText(random), false);
        } else {
            writer.line(random.below(2) == 0 ? "" : "  ", false);
        }
    }
    return writer.close();
}

// make runs only on a miss, and before anything is inserted, so a throw leaves no entry and the
// next call tries again. Map nodes don't move, so the returned reference stays valid as other
// sizes are added.
template <typename Make>
const ActionFile& cachedFile(std::map<std::size_t, ActionFile>& cache, std::size_t key, Make make) {
    auto found = cache.find(key);
    if (found == cache.end()) {
        found = cache.emplace(key, make()).first;
    }
    return found->second;
}

}  // namespace

const std::filesystem::path& scratchFolder() { return scratch().path; }

void removeScratchFolder() { scratch().remove(); }

const ActionFile& realisticFile(int mebibytes) {
    static std::map<std::size_t, ActionFile> cache;
    return cachedFile(cache, static_cast<std::size_t>(mebibytes), [mebibytes] {
        return writeRealisticFile(scratchFolder() / ("realistic-" + std::to_string(mebibytes) + "MiB.txt"), mebibytes);
    });
}

const ActionFile& joinChainFile(std::size_t count) {
    static std::map<std::size_t, ActionFile> cache;
    return cachedFile(cache, count, [count] {
        FileWriter writer(scratchFolder() / ("join-chain-" + std::to_string(count) + ".txt"));
        for (std::size_t i = 0; i < count; ++i) {
            // The modulo closes the chain into a ring: for a count of 3 the last line is m2 <+>
            // m0. A count of 1 joins m0 to itself.
            writer.line(menuName(i) + " <+> " + menuName((i + 1) % count), true);
        }
        return writer.close();
    });
}

const ActionFile& relationMixFile(std::size_t count) {
    static std::map<std::size_t, ActionFile> cache;
    return cachedFile(cache, count, [count] {
        constexpr std::size_t kPanel = 16;
        FileWriter writer(scratchFolder() / ("relation-mix-" + std::to_string(count) + ".txt"));
        Random random(0x3117ULL);
        for (std::size_t i = 0; i < count; ++i) {
            // Integer division rounds the draw down to the start of its panel: 37 becomes 32.
            const std::size_t panel = random.below(count) / kPanel * kPanel;
            // The last panel may be short: with 40 menus, panel 32 has a width of 8, so no name
            // goes past m39.
            const std::size_t width = std::min(kPanel, count - panel);
            const std::size_t a = panel + random.below(width);
            const std::size_t b = panel + random.below(width);
            writer.line(menuName(a) + " " + kOperators[i % kOperators.size()] + " " + menuName(b), true);
        }
        return writer.close();
    });
}

CountingBuffer::int_type CountingBuffer::overflow(int_type c) {
    // No put area is ever set, so single characters arrive here. An eof argument carries no
    // character and isn't counted; not_eof turns it into a success value, as returning eof would
    // mark the stream as failed.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        ++written;
    }
    return traits_type::not_eof(c);
}

std::streamsize CountingBuffer::xsputn(const char*, std::streamsize n) {
    written += static_cast<std::size_t>(n);
    return n;
}

long peakRssKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long imagePeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string field;
    // Reads word by word until the label, whose next word is the number. If the file can't be
    // opened, the first read fails and the getrusage figure is used.
    while (status >> field) {
        if (field == "VmHWM:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return peakRssKiB();
}

int reportPeak(const char* reportPath) {
    // Both peaks are taken before the report is opened, so that its buffer can't add to them.
    const long image = imagePeakKiB();
    const long rusage = peakRssKiB();
    std::ofstream report(reportPath);
    report << image << ' ' << rusage << '\n';
    return report ? 0 : 1;
}

}  // namespace quorvel::bench
