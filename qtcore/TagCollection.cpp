// TagCollection: names without toolkit actions as one collection with groups, for a program that has no QActions.
#include "qtcore/TagCollection.h"

#include "actionGroup/OwnedElements.h"

namespace quorvel::qt {

bool TagCollection::addTag(const QString& name) {
    return !name.isEmpty() && actionGroup::addOwnedElement(collection, tags, std::make_unique<Tag>(name.toStdString()));
}

bool TagCollection::contains(const QString& name) const { return collection.contains(name.toStdString()); }

Tag* TagCollection::element(const QString& name) {
    const actionGroup::Member<Tag>* const member = collection.tryFind(name.toStdString());
    return member != nullptr ? member->get() : nullptr;
}

}  // namespace quorvel::qt
