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

    std::string getName() const { return name; }
    void setState(bool on) { state = on; }
    bool isOn() const { return state; }

    friend std::ostream& operator<<(std::ostream& os, const Item& item) { return os << item.name; }

private:
    std::string name;
    bool state = true;
};

}  // namespace quorvel::check
