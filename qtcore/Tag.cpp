// Tag: a name without a toolkit action, as the element of quorvel's members.
#include "qtcore/Tag.h"

#include <mutex>
#include <utility>

#include "actionGroup/Member.h"

namespace quorvel::qt {

Tag::Tag(std::string name) : tagName(std::move(name)) { registerMethods(); }

std::ostream& operator<<(std::ostream& os, const Tag& tag) {
    return os << "Tag(" << tag.tagName << ")=<" << (tag.enabled ? "true" : "false") << ">";
}

void Tag::registerMethods() {
    // The registration is process-wide and tags may be made on several threads.
    static std::once_flag registered;
    std::call_once(registered, [] {
        actionGroup::Member<Tag>::setNameMethod(&Tag::name);
        actionGroup::Member<Tag>::setStateMethod(&Tag::setEnabled);
    });
}

}  // namespace quorvel::qt
