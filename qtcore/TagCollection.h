// TagCollection: names without toolkit actions as one collection with groups, for a program that has no QActions.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "actionGroup/MemberCollection.h"
#include "qtcore/Tag.h"

namespace quorvel::qt {

/// A MemberCollection of Tags that owns the tags and hands their members to the collection and
/// its group manager.
class TagCollection {
public:
    /// The underlying collection of members.
    using Collection = actionGroup::MemberCollection<Tag>;

    /// An empty collection.
    TagCollection() = default;
    ~TagCollection() = default;

    // The members point at the tags owned here, so the collection is neither copied nor moved.
    TagCollection(const TagCollection&) = delete;
    TagCollection& operator=(const TagCollection&) = delete;
    TagCollection(TagCollection&&) = delete;
    TagCollection& operator=(TagCollection&&) = delete;

    /// Adds a tag; false, adding nothing, for an empty or present name.
    bool addTag(const QString& name);

    /// True when a member has that name.
    bool contains(const QString& name) const;

    /// The tag of that name, or null; it lives as long as its member.
    Tag* element(const QString& name);

    /// The longest silence, in milliseconds, that a read of a sequential device waits for
    /// (readDevice's `waitMsecs`); negative: no limit. 30000 at first.
    int readTimeout() const { return readTimeoutMsecs; }

    /// Sets readTimeout().
    void setReadTimeout(int msecs) { readTimeoutMsecs = msecs; }

    /// The collection itself: relations, groups, printing and logging.
    Collection& members() { return collection; }

private:
    int readTimeoutMsecs = 30000;
    std::vector<std::unique_ptr<Tag>> tags;
    Collection collection;  // after `tags`, so that it is destroyed first
};

}  // namespace quorvel::qt
