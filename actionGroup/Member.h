// Member<T>: a one-pointer handle on an element, identified and ordered by the element's name.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace quorvel::actionGroup {

namespace detail {

template <typename T, typename = void>
struct IsStreamable : std::false_type {};

template <typename T>
struct IsStreamable<T, std::void_t<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>>
    : std::true_type {};

}  // namespace detail

/// A handle on an element of type T. Never owns the element; copies share it.
/// T must offer a name method `std::string (T::*)() const` (or one returning
/// `const std::string&`), a state method `void (T::*)(bool)` and
/// `std::ostream& operator<<(std::ostream&, const T&)`; the two methods are registered once with
/// setNameMethod and setStateMethod before any handle is made.
template <typename T>
class Member {
    static_assert(detail::IsStreamable<T>::value,
                  "quorvel: the element type needs stream output, "
                  "std::ostream& operator<<(std::ostream&, const T&)");

public:
    /// The name method: a const member function without arguments returning std::string.
    using NameMethod = std::string (T::*)() const;
    /// A name method that returns a reference to a name the element keeps.
    using NameReferenceMethod = const std::string& (T::*)() const;
    /// The state method: a member function taking one bool.
    using StateMethod = void (T::*)(bool);

    /// Registers the element's name method, by value or by const reference, replacing any
    /// earlier one of either form.
    template <typename Method>
    static void setNameMethod(Method method) {
        static_assert(std::is_convertible_v<Method, NameMethod> || std::is_convertible_v<Method, NameReferenceMethod>,
                      "quorvel: the name method must be a const member function of the element "
                      "type taking no arguments and returning std::string");
        if constexpr (std::is_convertible_v<Method, NameMethod>) {
            nameMethod = method;
            nameReferenceMethod = nullptr;
        } else if constexpr (std::is_convertible_v<Method, NameReferenceMethod>) {
            nameReferenceMethod = method;
            nameMethod = nullptr;
        }
    }

    /// Registers the element's state method, replacing any earlier one.
    template <typename Method>
    static void setStateMethod(Method method) {
        static_assert(std::is_convertible_v<Method, StateMethod>,
                      "quorvel: the state method must be a member function of the element type "
                      "taking one bool and returning nothing");
        if constexpr (std::is_convertible_v<Method, StateMethod>) {
            stateMethod = method;
        }
    }

    /// True when both methods are registered.
    static bool methodsSet() {
        return (nameMethod != nullptr || nameReferenceMethod != nullptr) && stateMethod != nullptr;
    }

    /// Makes a handle on the element (which may be null).
    /// Throws std::domain_error when the two methods are not both registered.
    explicit Member(T* target) : element(target) {
        if (!methodsSet()) {
            throw std::domain_error("#Error: Set 'name' and 'state' methods first!");
        }
    }

    /// Another handle on the same element; no registration check.
    Member(const Member& other) = default;

    /// Designates the other handle's element from now on.
    Member& operator=(const Member& other) {
        if (this != &other) {
            element = other.element;
        }
        return *this;
    }

    ~Member() = default;

    /// The element, not owned.
    T* get() const { return element; }

    /// Asks the element for its name; the element must not be null.
    std::string getName() const {
        return nameReferenceMethod != nullptr ? (element->*nameReferenceMethod)() : (element->*nameMethod)();
    }

    /// True when the element answers this name, asked afresh; false for a handle without element.
    /// A name method that returns a reference is compared where the element keeps the name.
    bool answersName(const std::string& name) const {
        if (element == nullptr) {
            return false;
        }
        if (nameReferenceMethod != nullptr) {
            return (element->*nameReferenceMethod)() == name;
        }
        return (element->*nameMethod)() == name;
    }

    /// Switches the element on or off (nothing for a null element); returns a copy of this handle.
    Member setState(bool on) const {
        if (element != nullptr) {
            (element->*stateMethod)(on);
        }
        return *this;
    }

    // Every comparison asks both names afresh, the right operand's first: nothing is cached,
    // so a renamed element is seen at once.
    /// Equal when the two elements answer the same name; two handles without element are equal,
    /// and one without element equals none with.
    friend bool operator==(const Member& left, const Member& right) { return compare(left, right) == 0; }

    /// True when the two handles are not equal.
    friend bool operator!=(const Member& left, const Member& right) { return compare(left, right) != 0; }

    /// Byte order of the names; handles without element sort first, equal among themselves.
    friend bool operator<(const Member& left, const Member& right) { return compare(left, right) < 0; }

    /// Writes "Member[", the element's own output, "]".
    friend std::ostream& operator<<(std::ostream& os, const Member& member) {
        return os << "Member[" << *member.element << "]";
    }

private:
    // Handles without element come before every other and ask no name.
    static int compare(const Member& left, const Member& right) {
        if (left.element == nullptr || right.element == nullptr) {
            return (left.element != nullptr ? 1 : 0) - (right.element != nullptr ? 1 : 0);
        }
        return compareNames(left, right);
    }

    static int compareNames(const Member& left, const Member& right) {
        if (nameReferenceMethod != nullptr) {
            // Names the elements keep are compared where they stand, without copies.
            const std::string& rightName = (right.element->*nameReferenceMethod)();
            return (left.element->*nameReferenceMethod)().compare(rightName);
        }
        const std::string rightName = right.getName();
        const std::string leftName = left.getName();
        return leftName.compare(rightName);
    }

    T* element;

    inline static NameMethod nameMethod = nullptr;
    inline static NameReferenceMethod nameReferenceMethod = nullptr;
    inline static StateMethod stateMethod = nullptr;
};

}  // namespace quorvel::actionGroup
