// An element type for Member<T> that lacks one requirement, chosen by a macro; none: complete.
#include <ostream>
#include <string>

#include "actionGroup/Member.h"

struct Element {
#ifdef QUORVEL_NAME_NOT_STRING
    const char* getName() const { return "element"; }
#elif defined(QUORVEL_NAME_BY_REFERENCE)
    const std::string& getName() const { return name; }
    std::string name = "element";
#else
    std::string getName() const { return "element"; }
#endif
#ifdef QUORVEL_STATE_NOT_BOOL
    void setState(int) {}
#else
    void setState(bool) {}
#endif
};

#ifndef QUORVEL_NO_STREAM_OUTPUT
std::ostream& operator<<(std::ostream& os, const Element&) { return os << "element"; }
#endif

int main() {
    using quorvel::actionGroup::Member;
    Member<Element>::setNameMethod(&Element::getName);
    Member<Element>::setStateMethod(&Element::setState);
    Element element;
    const Member<Element> member(&element);
    return member.getName() == "element" ? 0 : 1;
}
