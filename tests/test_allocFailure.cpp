// Allocation and log failures: each operation is run with its k-th allocation (or log byte) failing, for every k.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <ios>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "actionGroup/Group.h"
#include "actionGroup/GroupManager.h"
#include "actionGroup/Member.h"
#include "actionGroup/MemberCollection.h"
#include "actionGroup/Menu.h"
#include "actionGroup/ParseClusters.h"
#include "support/Elements.h"
#include "support/Process.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_TEST_ASAN
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_TEST_ASAN
#endif
#endif

#ifdef QUORVEL_TEST_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#else
#include <unistd.h>

#include <csignal>
#endif

namespace {

/// The blocks allocated during one trial and not yet freed: an open-addressing set of addresses
/// that never allocates, since it is updated from inside operator new and delete.
class BlockSet {
public:
    void clear() {
        slots.fill(nullptr);
        count = 0;
        overflowed = false;
    }

    void insert(const void* block) {
        // Half full at most, so that every probe sequence reaches an empty slot soon.
        if (count >= kSlots / 2) {
            overflowed = true;
            return;
        }
        std::size_t at = home(block);
        while (slots[at] != nullptr) {
            at = next(at);
        }
        slots[at] = block;
        ++count;
    }

    void erase(const void* block) {
        std::size_t hole = home(block);
        while (slots[hole] != block) {
            if (slots[hole] == nullptr) {
                return;
            }
            hole = next(hole);
        }
        // Backward shift instead of tombstones: each later entry of the run whose probe passes
        // the hole moves into it, so that no lookup stops short of an entry.
        for (std::size_t at = next(hole); slots[at] != nullptr; at = next(at)) {
            if (distance(home(slots[at]), at) >= distance(hole, at)) {
                slots[hole] = slots[at];
                hole = at;
            }
        }
        slots[hole] = nullptr;
        --count;
    }

    std::size_t size() const { return count; }
    bool hasOverflowed() const { return overflowed; }

private:
    static constexpr std::size_t kSlots = std::size_t{1} << 14;

    static std::size_t home(const void* block) { return (std::hash<const void*>()(block) >> 4U) & (kSlots - 1); }
    static std::size_t next(std::size_t at) { return (at + 1) & (kSlots - 1); }
    static std::size_t distance(std::size_t from, std::size_t to) { return (to - from) & (kSlots - 1); }

    std::array<const void*, kSlots> slots{};
    std::size_t count = 0;
    bool overflowed = false;
};

/// The state behind the replaced allocation functions: which allocation is to fail, and the
/// blocks of the trial being watched.
class Allocations {
public:
    /// From now on the k-th allocation fails, once.
    void arm(long k) {
        failAt = k;
        seen = 0;
        fired = false;
    }

    /// Stops failing; true when the armed failure happened.
    bool disarm() {
        failAt = 0;
        return std::exchange(fired, false);
    }

    /// Counts one allocation; true when it is the one to fail.
    bool failsNow() {
        if (failAt == 0 || fired) {
            return false;
        }
        fired = ++seen == failAt;
        return fired;
    }

    /// Remembers every block allocated from now on, until stopWatching.
    void startWatching() {
        blocks.clear();
        watching = true;
    }

    /// Stops remembering; the number of remembered blocks not freed since.
    std::size_t stopWatching() {
        watching = false;
        return blocks.size();
    }

    bool watchOverflowed() const { return blocks.hasOverflowed(); }

    void allocated(const void* block) {
        if (watching && unwatchedDepth == 0) {
            blocks.insert(block);
        }
    }

    void freed(const void* block) {
        if (watching) {
            blocks.erase(block);
        }
    }

    void enterUnwatched() { ++unwatchedDepth; }
    void leaveUnwatched() { --unwatchedDepth; }

private:
    long failAt = 0;
    long seen = 0;
    bool fired = false;
    bool watching = false;
    int unwatchedDepth = 0;
    BlockSet blocks;
};

Allocations allocations;

// Blocks come from malloc, so that AddressSanitizer and LeakSanitizer see each of them as it is.
void* fromMalloc(std::size_t size, std::size_t alignment) {
    const std::size_t bytes = std::max<std::size_t>(size, 1);
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
        return std::malloc(bytes);  // NOLINT(cppcoreguidelines-no-malloc): the allocator under test
    }
    return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
}

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
    if (allocations.failsNow()) {
        throw std::bad_alloc();
    }
    for (;;) {
        void* block = fromMalloc(size, alignment);
        if (block != nullptr) {
            allocations.allocated(block);
            return block;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

void* allocateOrNull(std::size_t size, std::size_t alignment) noexcept {
    try {
        return allocateOrThrow(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void release(void* block) noexcept {
    if (block != nullptr) {
        allocations.freed(block);
        std::free(block);  // NOLINT(cppcoreguidelines-no-malloc): the allocator under test
    }
}

std::size_t sizeOf(std::align_val_t alignment) { return static_cast<std::size_t>(alignment); }

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return allocateOrThrow(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t& /*unused*/) noexcept { return allocateOrNull(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t& /*unused*/) noexcept { return allocateOrNull(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateOrThrow(size, sizeOf(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateOrThrow(size, sizeOf(alignment)); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t& /*unused*/) noexcept {
    return allocateOrNull(size, sizeOf(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& /*unused*/) noexcept {
    return allocateOrNull(size, sizeOf(alignment));
}

void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t& /*unused*/) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t& /*unused*/) noexcept { release(block); }
void operator delete(void* block, std::size_t /*unused*/) noexcept { release(block); }
void operator delete[](void* block, std::size_t /*unused*/) noexcept { release(block); }
void operator delete(void* block, std::align_val_t /*unused*/) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t /*unused*/) noexcept { release(block); }
void operator delete(void* block, std::size_t /*unused*/, std::align_val_t /*unused*/) noexcept { release(block); }
void operator delete[](void* block, std::size_t /*unused*/, std::align_val_t /*unused*/) noexcept { release(block); }
void operator delete(void* block, std::align_val_t /*unused*/, const std::nothrow_t& /*unused*/) noexcept {
    release(block);
}
void operator delete[](void* block, std::align_val_t /*unused*/, const std::nothrow_t& /*unused*/) noexcept {
    release(block);
}

namespace {

using quorvel::actionGroup::Group;
using quorvel::actionGroup::GroupManager;
using quorvel::actionGroup::Member;
using quorvel::actionGroup::MemberCollection;
using quorvel::actionGroup::Menu;
using quorvel::actionGroup::ParseClusters;

/// Allocations made while one lives are not watched: the test's own records of a trial.
class Unwatched {
public:
    Unwatched() { allocations.enterUnwatched(); }
    ~Unwatched() { allocations.leaveUnwatched(); }
    Unwatched(const Unwatched&) = delete;
    Unwatched& operator=(const Unwatched&) = delete;
};

// The trial in progress, in a fixed buffer, so that a crash or a sanitizer's report can name it.
std::array<char, 256> trialLabel{};
std::size_t trialLabelLength = 0;

void setTrialLabel(std::string_view operation, std::string_view setup, long k) {
    std::size_t length = 0;
    const auto put = [&length](std::string_view text) {
        const std::size_t n = std::min(text.size(), trialLabel.size() - length);
        std::copy_n(text.begin(), n, trialLabel.begin() + static_cast<std::ptrdiff_t>(length));
        length += n;
    };
    std::array<char, 24> digits{};
    const auto printed = std::to_chars(digits.begin(), digits.end(), k);
    put("\nallocation-failure trial: operation ");
    put(operation);
    put(", setup ");
    put(setup);
    put(", k=");
    put({digits.data(), static_cast<std::size_t>(printed.ptr - digits.begin())});
    put("\n");
    trialLabelLength = length;
}

#ifdef QUORVEL_TEST_ASAN
// Through C's stderr: std::cerr may be sent elsewhere while the operation runs.
void reportTrial() { std::fwrite(trialLabel.data(), 1, trialLabelLength, stderr); }

void nameTrialsOnCrash() { __sanitizer_set_death_callback(&reportTrial); }

bool isFreed(const void* block) { return __asan_address_is_poisoned(block) != 0; }
#else
extern "C" void reportTrialAndDie(int signal) {
    [[maybe_unused]] const auto written = write(STDERR_FILENO, trialLabel.data(), trialLabelLength);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void nameTrialsOnCrash() {
    for (const int signal : {SIGSEGV, SIGBUS, SIGABRT}) {
        std::signal(signal, &reportTrialAndDie);
    }
}

// Without AddressSanitizer a freed group cannot be told from a live one.
bool isFreed(const void* /*block*/) { return false; }
#endif

/// A log that takes a set number of bytes and refuses the rest, as a full disk would.
class FailingLogBuffer : public std::streambuf {
public:
    /// Takes that many bytes from now on; a negative number takes everything.
    void allow(std::streamsize bytes) {
        budget = bytes;
        refused = false;
    }

    /// True when bytes were refused since the last allow.
    bool hasRefused() const { return refused; }

    /// Every byte taken.
    const std::string& text() const { return received; }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }

    std::streamsize xsputn(const char* bytes, std::streamsize n) override {
        std::streamsize taken = n;
        if (budget >= 0) {
            if (taken > budget) {
                taken = budget;
                refused = true;
            }
            budget -= taken;
        }
        received.append(bytes, static_cast<std::size_t>(taken));
        return taken;
    }

private:
    std::streamsize budget = -1;
    bool refused = false;
    std::string received;
};

/// Sends std::cerr to another stream's buffer while it lives; the reader reports there.
class CerrTo {
public:
    explicit CerrTo(std::ostream& target) : saved(std::cerr.rdbuf(target.rdbuf())) {}
    ~CerrTo() { std::cerr.rdbuf(saved); }
    CerrTo(const CerrTo&) = delete;
    CerrTo& operator=(const CerrTo&) = delete;

private:
    std::streambuf* saved;
};

enum class Log { off, memory, failing };

struct TrialSetup {
    const char* name;
    bool longNames;  // over 15 bytes, beyond std::string's own buffer, so every comparison allocates
    Log log;         // off; a std::ostringstream; a stream that throws once its buffer refuses bytes
};

const TrialSetup kSetups[] = {
    {"shortNamesReportingOff", false, Log::off},   {"shortNamesLogInMemory", false, Log::memory},
    {"shortNamesFailingLog", false, Log::failing}, {"longNamesReportingOff", true, Log::off},
    {"longNamesLogInMemory", true, Log::memory},   {"longNamesFailingLog", true, Log::failing},
};

constexpr int kElements = 6;  // m0 to m4 are in the collection, m5 is not

std::string nameOf(int index, bool longName) {
    return (longName ? "menu-entry-with-a-long-name-" : "m") + std::to_string(index);
}

// The action file of the reader's operations, "@i" standing for the name of m<i>: the fourth line
// is malformed, and m5 is not in the collection.
const char* const kActionFile =
    "# menus that switch together\n"
    "@0 <+> @1\n"
    "@2 <*> @0   # follows\n"
    "@3 @4\n"
    "@1 <-> @0\n"
    "@5 <+> @3\n"
    "@4 <%> @2\n"
    "@3 <+> @4\n";

std::string withNames(const std::string& text, bool longNames) {
    std::string named;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '@' && at + 1 < text.size()) {
            named += nameOf(text[++at] - '0', longNames);
        } else {
            named += text[at];
        }
    }
    return named;
}

/// The objects of one trial: the elements, a collection of m0 to m4 with its log, the objects
/// that copies and moves make, and what the operation writes.
struct World {
    World(const TrialSetup& setup, const std::string& file) : actionFile(file) {
        for (int i = 0; i < kElements; ++i) {
            m.push_back(elements.make(nameOf(i, setup.longNames)));
        }
        failingLog.exceptions(std::ios::badbit);
        if (setup.log == Log::memory) {
            log = &memoryLog;
        } else if (setup.log == Log::failing) {
            log = &failingLog;
        }
        attachLog(collection);
        for (int i = 0; i + 1 < kElements; ++i) {
            collection.add(m[i]);
        }
    }

    void attachLog(MemberCollection<Menu>& target) {
        if (log != nullptr) {
            target.setLog(log);
            target.setVerbose(true);
        }
    }

    GroupManager<Menu>& manager() { return collection.getGroupManager(); }

    std::string logText() const { return log == &memoryLog ? memoryLog.str() : failingBuffer.text(); }

    quorvel::test::Elements<Menu> elements;
    std::vector<Member<Menu>> m;
    std::ostringstream memoryLog;
    FailingLogBuffer failingBuffer;
    std::ostream failingLog{&failingBuffer};
    std::ostream* log = nullptr;
    MemberCollection<Menu> collection;
    std::optional<GroupManager<Menu>> otherManager;
    std::optional<MemberCollection<Menu>> otherCollection;
    std::string line;  // the input of parseLine
    const std::string& actionFile;
    std::ostringstream out;  // what the operation writes
    std::ostringstream err;  // what goes to std::cerr during the operation
};

using Step = std::function<void(World&)>;

struct Relation {
    char op;  // '+' join, '-' separate, '*' include, '%' exclude
    int a;
    int b;
};

void relate(World& world, const Relation& relation) {
    const Member<Menu>& a = world.m[relation.a];
    const Member<Menu>& b = world.m[relation.b];
    switch (relation.op) {
        case '+': world.manager().join(a, b); break;
        case '-': world.manager().separate(a, b); break;
        case '*': world.manager().include(a, b); break;
        default: world.manager().exclude(a, b); break;
    }
}

Step relation(char op, int a, int b) {
    return [relation = Relation{op, a, b}](World& world) { relate(world, relation); };
}

Step removal(int index) {
    return [index](World& world) { world.collection.remove(world.m[index]); };
}

void parse(World& world) {
    const std::unique_ptr<ParseClusters::ActionToken> token(ParseClusters::parseLine(world.line, 7));
    world.out << token->left << '|' << token->operatorCode << '|' << token->right << '|' << token->comment;
}

Step lineOf(int a, const char* between, int b) {
    return [=](World& world) { world.line = "  " + world.m[a].getName() + between + world.m[b].getName(); };
}

void read(World& world) {
    ParseClusters reader(world.actionFile.c_str());
    for (auto statement = reader.begin(); statement != reader.end(); ++statement) {
        world.out << statement->left << ' ' << statement->operatorCode << ' ' << statement->right << '\n';
    }
}

void snapshot(World& world) {
    std::vector<Member<Menu>>* members = world.collection.getVector();
    for (const Member<Menu>& member : *members) {
        world.out << member << '\n';
    }
    world.collection.deleteVector(members);
}

void makeOtherManager(World& world) {
    world.otherManager.emplace();
    world.otherManager->join(world.m[4], world.m[5]);
    world.otherManager->separate(world.m[3], world.m[3]);
}

void makeOtherCollection(World& world) {
    world.otherCollection.emplace();
    world.attachLog(*world.otherCollection);
    world.otherCollection->add(world.m[5]);
    world.otherCollection->getGroupManager().join(world.m[5], world.m[5]);
}

// The members the copies and moves work on: {m0, m1, m3}, {m2}.
const std::vector<Relation> kCopied = {{'+', 0, 1}, {'-', 2, 2}, {'*', 3, 1}};

enum class Guarantee { basic, strong };  // strong: a failure leaves every object printing as before

struct Operation {
    const char* name;
    std::vector<Relation> relations;  // made before the operation, on the collection's manager
    Step run;
    Guarantee guarantee = Guarantee::basic;
    Step prepare = nullptr;  // the rest of the preparation, after the relations
};

const Operation kOperations[] = {
    // join: neither member grouped, one grouped (either side), both in one group, the same member on
    // both sides; members of different groups are merged, which the header promises to undo
    {"joinNeitherGrouped", {{'+', 2, 3}}, relation('+', 0, 1)},
    {"joinFirstGrouped", {{'+', 0, 2}}, relation('+', 0, 1)},
    {"joinSecondGrouped", {{'+', 1, 2}}, relation('+', 0, 1)},
    {"joinBothInOneGroup", {{'+', 0, 1}, {'+', 2, 3}}, relation('+', 1, 0)},
    {"joinSameMemberUngrouped", {{'+', 1, 2}}, relation('+', 0, 0)},
    {"joinSameMemberGrouped", {{'+', 0, 1}}, relation('+', 0, 0)},
    {"joinMergesOneMemberGroups", {{'-', 0, 0}, {'-', 1, 1}, {'+', 2, 3}}, relation('+', 0, 1), Guarantee::strong},
    {"joinMergesLargerGroups", {{'+', 0, 1}, {'-', 4, 4}, {'+', 2, 3}}, relation('+', 1, 2), Guarantee::strong},

    // separate, include and exclude, each branch
    {"separateNeitherGrouped", {{'+', 2, 3}}, relation('-', 0, 1)},
    {"separateFirstGrouped", {{'+', 0, 2}}, relation('-', 0, 1)},
    {"separateSecondGrouped", {{'+', 1, 2}}, relation('-', 0, 1)},
    {"separateBothInOneGroup", {{'+', 0, 1}, {'+', 0, 2}}, relation('-', 0, 1)},
    {"separateDifferentGroups", {{'+', 0, 2}, {'+', 1, 3}}, relation('-', 0, 1)},
    {"separateSameMember", {{'+', 0, 1}}, relation('-', 0, 0)},
    {"includeNeitherGrouped", {{'+', 2, 3}}, relation('*', 0, 1)},
    {"includeFirstGrouped", {{'+', 0, 2}}, relation('*', 0, 1)},
    {"includeSecondGrouped", {{'+', 1, 2}}, relation('*', 0, 1)},
    {"includeBothInOneGroup", {{'+', 0, 1}}, relation('*', 0, 1)},
    {"includeDifferentGroups", {{'+', 0, 2}, {'+', 1, 3}}, relation('*', 0, 1)},
    {"includeSameMember", {{'+', 1, 2}}, relation('*', 0, 0)},
    {"excludeNeitherGrouped", {{'+', 2, 3}}, relation('%', 0, 1)},
    {"excludeFirstGrouped", {{'+', 0, 2}}, relation('%', 0, 1)},
    {"excludeSecondGrouped", {{'+', 1, 2}}, relation('%', 0, 1)},
    {"excludeBothInOneGroup", {{'+', 0, 1}, {'+', 0, 2}}, relation('%', 0, 1)},
    {"excludeDifferentGroups", {{'+', 0, 2}, {'+', 1, 3}}, relation('%', 0, 1)},
    {"excludeSameMemberEmptiesAnEarlierGroup", {{'-', 0, 0}, {'+', 2, 3}}, relation('%', 0, 0)},
    // a log that throws the report stops reset before it deletes a group
    {"reset", {{'+', 0, 1}, {'+', 2, 3}}, [](World& world) { world.manager().reset(); }, Guarantee::strong},

    // copies and moves of the manager and of the collection
    {"managerCopyConstruction", kCopied, [](World& world) { world.otherManager.emplace(world.manager()); }},
    {"managerCopyAssignment", kCopied, [](World& world) { *world.otherManager = world.manager(); }, Guarantee::strong,
     makeOtherManager},
    {"managerMoveConstruction", kCopied, [](World& world) { world.otherManager.emplace(std::move(world.manager())); }},
    {"managerMoveAssignment", kCopied, [](World& world) { *world.otherManager = std::move(world.manager()); },
     Guarantee::basic, makeOtherManager},
    {"collectionCopyConstruction", kCopied, [](World& world) { world.otherCollection.emplace(world.collection); }},
    {"collectionCopyAssignment", kCopied, [](World& world) { *world.otherCollection = world.collection; },
     Guarantee::strong, makeOtherCollection},
    // The collection has no move operations: a move copies.
    {"collectionMoveConstruction", kCopied,
     [](World& world) { world.otherCollection.emplace(std::move(world.collection)); }},
    // NOLINTNEXTLINE(performance-move-const-arg)
    {"collectionMoveAssignment", kCopied, [](World& world) { *world.otherCollection = std::move(world.collection); },
     Guarantee::basic, makeOtherCollection},

    // the collection's members: add, and remove from one group (emptying a group before the last
    // or not) and from several
    {"collectionAdd", {{'+', 0, 1}}, [](World& world) { world.collection.add(world.m[5]); }},
    {"removeEmptiesAnEarlierGroup", {{'-', 0, 0}, {'+', 1, 2}}, removal(0)},
    {"removeFromALargerGroup", {{'+', 0, 1}, {'+', 2, 3}}, removal(2)},
    {"removeFromSeveralGroups", {{'+', 0, 1}, {'-', 0, 0}, {'+', 2, 3}, {'*', 0, 2}, {'-', 4, 4}}, removal(0)},

    // printing and snapshots
    {"printCollection", kCopied, [](World& world) { world.out << world.collection; }},
    {"printManager", kCopied, [](World& world) { world.out << world.manager(); }},
    {"getVectorDeleteVector", kCopied, snapshot},

    // action files: one line, a whole file read, a whole file applied
    {"parseGoodLine", {}, parse, Guarantee::basic, lineOf(0, " <*> ", 1)},
    {"parseMalformedLine", {}, parse, Guarantee::basic, lineOf(0, " <*  ", 1)},
    {"readActionFile", {}, read},
    {"applyActionFile",
     {{'+', 0, 1}},
     [](World& world) { world.manager().applyActionFile(world.collection.getMemberMap(), world.actionFile.c_str()); }},
};

/// The text with every "ID(n)" written relative to the collection numbered `base`, "ID(#0)",
/// so that trials, which make new collections, compare.
std::string withRelativeIds(std::string text, int base) {
    const std::string marker = "ID(";
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const std::size_t first = at + marker.size();
        std::size_t last = first;
        while (last < text.size() && text[last] >= '0' && text[last] <= '9') {
            ++last;
        }
        if (last != first) {
            const int id = std::stoi(text.substr(first, last - first));
            text.replace(first, last - first, "#" + std::to_string(id - base));
        }
    }
    return text;
}

// Printing reports through the log when the collection logs; the state is printed without that.
void printQuietly(std::ostream& os, MemberCollection<Menu>& collection) {
    const bool logging = collection.isLogging();
    if (logging) {
        collection.setVerbose(false);
    }
    collection.print(os);
    if (logging) {
        collection.setVerbose(true);
    }
}

std::string stateOf(World& world) {
    std::ostringstream os;
    printQuietly(os, world.collection);
    if (world.otherManager) {
        os << "other manager:\n" << *world.otherManager;
    }
    if (world.otherCollection) {
        os << "other collection:";
        printQuietly(os, *world.otherCollection);
    }
    return withRelativeIds(os.str(), world.collection.getId());
}

/// The broken invariants of a manager's list: a null, freed or repeated entry, an empty group,
/// a name twice in a group. Entries that would be deleted wrongly are taken out of the list, so
/// that the report names the trial instead of dying in the manager's destructor.
std::string brokenInvariants(GroupManager<Menu>& manager, const std::string& which) {
    std::string problems;
    std::set<const Group<Menu>*> seen;
    auto& groups = manager.getGroups();
    for (auto entry = groups.begin(); entry != groups.end();) {
        const Group<Menu>* group = *entry;
        const std::string where = which + ", group " + std::to_string(std::distance(groups.begin(), entry) + 1);
        if (group == nullptr || isFreed(group) || !seen.insert(group).second) {
            problems += where + (group == nullptr ? " is null\n" : isFreed(group) ? " is freed\n" : " is repeated\n");
            entry = groups.erase(entry);
            continue;
        }
        if (group->empty()) {
            problems += where + " is empty\n";
        }
        std::set<std::string> names;
        for (const Member<Menu>& member : *group) {
            if (!names.insert(member.getName()).second) {
                problems += where + " holds " + member.getName() + " twice\n";
            }
        }
        ++entry;
    }
    return problems;
}

std::string brokenInvariants(World& world) {
    std::string problems = brokenInvariants(world.manager(), "collection's manager");
    if (world.otherManager) {
        problems += brokenInvariants(*world.otherManager, "other manager");
    }
    if (world.otherCollection) {
        problems += brokenInvariants(world.otherCollection->getGroupManager(), "other collection's manager");
    }
    return problems;
}

enum class Thrown { nothing, failure, parseError, unexpected };  // failure: std::bad_alloc or std::ios_base::failure

struct Outcome {
    Thrown kind = Thrown::nothing;
    std::string text;  // the exception's type and message
};

Outcome outcomeOf(const std::exception_ptr& error) {
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return {Thrown::failure, "std::bad_alloc"};
    } catch (const std::ios_base::failure& failure) {
        return {Thrown::failure, std::string("std::ios_base::failure: ") + failure.what()};
    } catch (const ParseClusters::ParseError& parseError) {
        return {Thrown::parseError, "ParseError: " + parseError.message()};
    } catch (const std::exception& other) {
        return {Thrown::unexpected, std::string("unexpected exception: ") + other.what()};
    } catch (...) {
        return {Thrown::unexpected, "unexpected exception of unknown type"};
    }
}

/// What one trial gave.
struct Trial {
    bool failed = false;   // the injected failure happened
    Outcome outcome;       // what escaped the operation
    std::string before;    // every object, printed, before the operation
    std::string state;     // the same after it
    std::string output;    // what the operation wrote, to its stream and to std::cerr
    std::string log;       // the whole log
    std::string problems;  // broken invariants and leaks
};

constexpr long kNoFailure = -1;

/// Builds the world, runs the operation with the k-th allocation failing (or the log refusing
/// every byte after the k-th), and records what it gave after destroying the world.
Trial runTrial(const Operation& operation, const TrialSetup& setup, const std::string& file, long k) {
    setTrialLabel(operation.name, setup.name, k);
    Trial run;
    allocations.startWatching();
    {
        World world(setup, file);
        for (const Relation& relation : operation.relations) {
            relate(world, relation);
        }
        if (operation.prepare) {
            operation.prepare(world);
        }
        {
            const Unwatched unwatched;
            run.before = stateOf(world);
        }
        std::exception_ptr error;
        {
            const CerrTo redirect(world.err);
            if (k != kNoFailure) {
                if (setup.log == Log::failing) {
                    world.failingBuffer.allow(k);
                } else {
                    allocations.arm(k);
                }
            }
            try {
                operation.run(world);
            } catch (...) {
                error = std::current_exception();
            }
            run.failed = allocations.disarm() || world.failingBuffer.hasRefused();
            world.failingBuffer.allow(-1);
        }
        const Unwatched unwatched;
        run.outcome = outcomeOf(error);
        run.problems = brokenInvariants(world);
        run.state = stateOf(world);
        const int base = world.collection.getId();
        run.output = withRelativeIds(world.out.str() + "\n[std::cerr]\n" + world.err.str(), base);
        run.log = withRelativeIds(world.logText(), base);
    }
    const std::size_t leaked = allocations.stopWatching();
    if (allocations.watchOverflowed()) {
        run.problems += "too many blocks to watch\n";
    } else if (leaked != 0) {
        run.problems += std::to_string(leaked) + " blocks leaked\n";
    }
    return run;
}

/// What is wrong with a trial, judged against the unfailed run.
std::string judge(const Trial& got, const Trial& want, const Operation& operation) {
    std::string problems = got.problems;
    const auto differs = [&problems](const char* what, const std::string& left, const std::string& right) {
        if (left != right) {
            problems += std::string(what) + " differs:\n--- expected\n" + right + "\n--- got\n" + left + "\n";
        }
    };
    if (got.outcome.kind == Thrown::unexpected) {
        problems += got.outcome.text + "\n";
    }
    if (!got.failed) {
        differs("the outcome", got.outcome.text, want.outcome.text);
        differs("the state", got.state, want.state);
        differs("the output", got.output, want.output);
        differs("the log", got.log, want.log);
        return problems;
    }
    if (got.outcome.kind == Thrown::nothing && want.outcome.kind != Thrown::nothing) {
        problems += "completed without the expected " + want.outcome.text + "\n";
    }
    if (got.outcome.kind == Thrown::parseError) {
        differs("the parse error", got.outcome.text, want.outcome.text);
    }
    if (operation.guarantee == Guarantee::strong && got.outcome.kind == Thrown::failure) {
        differs("the state after the failure", got.state, got.before);
    }
    return problems;
}

// gtest names the parameters of a failing instance with these.
void PrintTo(const Operation& operation, std::ostream* os) { *os << operation.name; }
void PrintTo(const TrialSetup& setup, std::ostream* os) { *os << setup.name; }

// Far beyond the allocations of any operation here; reaching it means the sweep cannot end.
constexpr long kLastK = 100000;

class AllocFailure : public testing::TestWithParam<std::tuple<Operation, TrialSetup>> {
protected:
    static void SetUpTestSuite() { nameTrialsOnCrash(); }
};

TEST_P(AllocFailure, EveryFailureLeavesConsistentObjectsAndTheCompletedRunMatchesTheUnfailedOne) {
    const Operation& operation = std::get<0>(GetParam());
    const TrialSetup& setup = std::get<1>(GetParam());
    const quorvel::test::TempDir dir;
    const std::string file = (dir.path() / "actions.txt").string();
    quorvel::test::writeFile(file, withNames(kActionFile, setup.longNames));

    const Trial want = runTrial(operation, setup, file, kNoFailure);
    ASSERT_EQ(judge(want, want, operation), "") << "unfailed run";
    ASSERT_TRUE(want.outcome.kind == Thrown::nothing || want.outcome.kind == Thrown::parseError) << want.outcome.text;

    const char* unit = setup.log == Log::failing ? " bytes taken by the log" : " allocations, the last failing";
    for (long k = setup.log == Log::failing ? 0 : 1;; ++k) {
        const Trial got = runTrial(operation, setup, file, k);
        const std::string problems = judge(got, want, operation);
        if (!problems.empty()) {
            ADD_FAILURE() << "operation " << operation.name << ", setup " << setup.name << ", k=" << k << " (" << k
                          << unit << "):\n"
                          << problems;
            return;
        }
        if (!got.failed) {
            break;
        }
        ASSERT_LT(k, kLastK) << operation.name << " never completes";
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, AllocFailure,
                         testing::Combine(testing::ValuesIn(kOperations), testing::ValuesIn(kSetups)),
                         [](const testing::TestParamInfo<AllocFailure::ParamType>& instance) {
                             return std::string(std::get<0>(instance.param).name) + "_" +
                                    std::get<1>(instance.param).name;
                         });

}  // namespace
