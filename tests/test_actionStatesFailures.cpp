// ActionStates<T> when an update fails: every allocation failing in turn, then the next call applies.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/ActionStates.h"
#include "actionGroup/MemberCollection.h"
#include "support/Elements.h"

namespace {

// The allocation that fails: counted down while armed, none when zero.
long failAfter = 0;
bool failed = false;

void* allocate(std::size_t size) {
    if (failAfter > 0 && --failAfter == 0) {
        failed = true;
        throw std::bad_alloc();
    }
    // From malloc, so that the sanitizers see each block as it is.
    void* block = std::malloc(size == 0 ? 1 : size);  // NOLINT(cppcoreguidelines-no-malloc): the allocator under test
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
// NOLINTBEGIN(cppcoreguidelines-no-malloc): the allocator under test
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*unused*/) noexcept { std::free(block); }
// NOLINTEND(cppcoreguidelines-no-malloc)

namespace {

using quorvel::actionGroup::ActionStates;
using quorvel::actionGroup::Member;
using quorvel::actionGroup::MemberCollection;
using quorvel::test::Widget;
using ByLayer = std::map<std::string, std::vector<std::string>>;

/// Modes and a selection over a few widgets, logged, the layers reading the widgets' states.
class Panel {
public:
    Panel() {
        quorvel::test::registerWidget();
        for (const char* name : {"copy", "cut", "edit", "find", "paste", "read", "sel"}) {
            widgets.emplace(name, std::make_unique<Widget>(name));
            collection.add(Member<Widget>(widgets.at(name).get()));
        }
        collection.setLog(&log);
        collection.setVerbose(true);
        read("mode", "edit <+> cut\nedit <+> paste\nedit <*> copy\nread <+> find\n");
        read("selection", "sel <+> cut\nsel <+> copy\n");
        states.setActive("mode", {"read"});
    }

    void read(const std::string& layer, const std::string& text) {
        states.addLayer(layer);
        std::istringstream input(text);
        states.applyActionFile(layer, input, layer + ".txt");
    }

    std::string shown() const {
        std::string text;
        for (const auto& [name, widget] : widgets) {
            text += name + (widget->isEnabled() ? ":on " : ":off ");
        }
        return text;
    }

    // Where every grouped widget shows what explain gives it.
    bool agrees() const {
        for (const auto& [name, widget] : widgets) {
            const auto explanation = states.explain(name);
            if (explanation.grouped && explanation.on != widget->isEnabled()) {
                return false;
            }
        }
        return true;
    }

    std::ostringstream log;
    std::map<std::string, std::unique_ptr<Widget>> widgets;
    MemberCollection<Widget> collection;
    ActionStates<Widget> states{collection, nullptr, &Widget::isEnabled};
};

using Call = std::function<void(ActionStates<Widget>&)>;

TEST(ActionStatesFailures, EveryAllocationFailingInTurnLeavesTheLayersNotAppliedAndTheNextCallApplies) {
    struct Case {
        const char* name;
        Call call;
        Call retry;  // the same call again, or one that changes nothing where the failed one made its change
    };
    const Case cases[] = {
        {"setActive", [](auto& states) { states.setActive("mode", {"edit"}); },
         [](auto& states) { states.setActive("mode", {"edit"}); }},
        {"addActive", [](auto& states) { states.addActive("mode", "edit"); },
         [](auto& states) { states.addActive("mode", "edit"); }},
        {"setActive over layers",
         [](auto& states) {
             states.setActive(ByLayer{{"mode", {"edit"}}, {"selection", {"sel"}}});
         },
         [](auto& states) {
             states.setActive(ByLayer{{"mode", {"edit"}}, {"selection", {"sel"}}});
         }},
        {"removeLayer", [](auto& states) { states.removeLayer("selection"); },
         [](auto& states) { states.addActive("mode", "read"); }},
        {"clearActive", [](auto& states) { states.clearActive("mode"); },
         [](auto& states) { states.clearActive("mode"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel unfailed;
        c.call(unfailed.states);
        ASSERT_TRUE(unfailed.states.isApplied());
        for (long k = 1;; ++k) {
            SCOPED_TRACE("allocation " + std::to_string(k) + " failing");
            Panel panel;
            failed = false;
            failAfter = k;
            try {
                c.call(panel.states);
            } catch (const std::bad_alloc&) {
            }
            failAfter = 0;
            if (!failed) {
                EXPECT_EQ(panel.shown(), unfailed.shown());
                break;
            }
            // Applied only where the elements show what the layers hold.
            EXPECT_TRUE(!panel.states.isApplied() || panel.agrees());
            c.retry(panel.states);
            EXPECT_TRUE(panel.states.isApplied());
            EXPECT_TRUE(panel.agrees());
            EXPECT_EQ(panel.shown(), unfailed.shown());
            ASSERT_LT(k, 10000) << "the call never completes";
        }
    }
}

}  // namespace
