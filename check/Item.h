// Item: the element type of quorvel-check, a bare name with an on/off state.
#pragma once

#include <ostream>
#include <string>
#include <utility>

namespace quorvel::check {

/// A member of a checked action file: its name, printed alone, and a state that starts on.
class Item {
public:
    explicit Item(std::string itemName) : name(std::move(itemName)) {}

    /// The name where the item keeps it, so that comparing two members copies no name.
    const std::string& getName() const { return name; }
    void setState(bool on) { state = on; }
    bool isOn() const { return state; }

    friend std::ostream& operator<<(std::ostream& os, const Item& item) { return os << item.name; }

private:
    std::string name;
    bool state = true;
};

/// Where a name was given: a file and its line, or the command line when the source is empty.
struct Origin {
    std::string source;
    int line = 0;
};

/// The name of the item a handle (a Member<Item>) designates, where the item keeps it: the
/// handle's own getName answers a copy.
template <typename Handle>
const std::string& nameOf(const Handle& member) {
    return member.get()->getName();
}

}  // namespace quorvel::check
