// Tag: a name without a toolkit action, as the element of quorvel's members.
#include "qtcore/Tag.h"

#include <utility>

#include "actionGroup/Member.h"
#include "actionGroup/OwnedElements.h"

namespace quorvel::qt {

Tag::Tag(std::string name) : tagName(std::move(name)) { registerMethods(); }

std::ostream& operator<<(std::ostream& os, const Tag& tag) {
    return os << "Tag(" << tag.tagName << ")=<" << (tag.enabled ? "true" : "false") << ">";
}

void Tag::registerMethods() {
    // Elements may be made on several threads; the registration is process-wide.
    actionGroup::registerMethodsOnce<Tag>(&Tag::name, &Tag::setEnabled);
}

}  // namespace quorvel::qt
