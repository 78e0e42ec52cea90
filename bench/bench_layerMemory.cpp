// quorvel-bench-memory: the heap a membership costs, counted by this program's own operator new:
// a hand-written map of names to elements, a collection's groups, and a layer's groups with and
// without its statements recorded for explain(), all over the same panels in one run.
#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <exception>
#include <iomanip>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "actionGroup/MemberCollection.h"
#include "bench/Support.h"

namespace {

std::size_t liveBytes = 0;

}  // namespace

// NOLINTBEGIN(cppcoreguidelines-no-malloc,misc-new-delete-overloads): replacing the global forms
// Every allocation of the program counted at the size the allocator gives it, as the heap holds it.
void* operator new(std::size_t size) {
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    liveBytes += malloc_usable_size(memory);
    return memory;
}

// g++ takes the memory for operator new's own, though that operator new above took it from malloc.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept {
    if (memory != nullptr) {
        liveBytes -= malloc_usable_size(memory);
        std::free(memory);
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void operator delete(void* memory, std::size_t /*size*/) noexcept { operator delete(memory); }
// NOLINTEND(cppcoreguidelines-no-malloc,misc-new-delete-overloads)

namespace {

using quorvel::bench::Menu;
using quorvel::bench::MenuMember;
using quorvel::bench::Menus;
using States = quorvel::actionGroup::ActionStates<Menu>;
using Collection = quorvel::actionGroup::MemberCollection<Menu>;

constexpr std::size_t kPanel = 16;

// The live heap that `make` leaves held, in bytes, over what was held before it.
template <typename Make>
std::size_t heldBy(const Make& make) {
    const std::size_t before = liveBytes;
    const auto made = make();
    const std::size_t held = liveBytes - before;
    static_cast<void>(made);
    return held;
}

// N members in panels of 16: the first of each panel joined to each other one.
void report(std::size_t n) {
    const Menus menus(n);
    const auto& handles = menus.handles();
    const std::size_t memberships = n;
    const auto joinsInto = [&handles, n](auto&& join) {
        for (std::size_t i = 0; i < n; ++i) {
            if (i % kPanel != 0) {
                join(handles[i - i % kPanel], handles[i]);
            }
        }
    };
    const std::size_t handMap = heldBy([&] {
        auto map = std::make_unique<std::unordered_map<std::string, std::vector<Menu*>>>();
        for (std::size_t i = 0; i < n; ++i) {
            (*map)["panel" + std::to_string(i / kPanel)].push_back(handles[i].get());
        }
        return map;
    });
    const auto collection = [&handles] {
        auto made = std::make_unique<Collection>();
        for (const MenuMember& member : handles) {
            made->add(member);
        }
        return made;
    };
    const std::size_t members = heldBy(collection);
    const std::size_t grouped = heldBy([&] {
        auto made = collection();
        joinsInto([&made](const MenuMember& a, const MenuMember& b) { made->getGroupManager().join(a, b); });
        return made;
    });
    const auto layered = [&](bool recorded) {
        return heldBy([&] {
            struct Made {
                std::unique_ptr<Collection> members;
                std::unique_ptr<States> states;
            };
            Made made{collection(), nullptr};
            made.states = std::make_unique<States>(*made.members);
            made.states->addLayer("panels");
            int line = 0;
            joinsInto([&](const MenuMember& a, const MenuMember& b) {
                if (recorded) {
                    made.states->applyStatement("panels", quorvel::actionGroup::Relation::Join, a, b, "panels.txt",
                                                ++line);
                } else {
                    made.states->groupManager("panels")->join(a, b);
                }
            });
            return std::make_shared<Made>(std::move(made));
        });
    };
    const std::size_t layer = layered(false);
    const std::size_t recordedLayer = layered(true);
    const auto per = [memberships](std::size_t bytes) {
        return static_cast<double>(bytes) / static_cast<double>(memberships);
    };
    std::cout << std::setw(9) << n << std::setw(12) << memberships << std::fixed << std::setprecision(1)
              << std::setw(11) << per(handMap) << std::setw(13) << per(grouped - members) << std::setw(13)
              << per(layer - members) << std::setw(19) << per(recordedLayer - members) << std::setw(17)
              << per(recordedLayer - layer) << "\n";
}

}  // namespace

int main() {
    try {
        std::cout << "bytes per membership (N members in panels of 16, one membership each)\n";
        std::cout << std::setw(9) << "N" << std::setw(12) << "memberships" << std::setw(11) << "hand map"
                  << std::setw(13) << "collection" << std::setw(13) << "layer" << std::setw(19) << "layer, recorded"
                  << std::setw(17) << "the records"
                  << "\n";
        for (const std::size_t n : {1000U, 10000U, 100000U}) {
            report(n);
        }
    } catch (const std::exception& error) {
        std::cerr << "quorvel-bench-memory: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
