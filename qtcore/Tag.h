// Tag: a name without a toolkit action, as the element of quorvel's members.
#pragma once

#include <ostream>
#include <string>

namespace quorvel::qt {

/// The element of a member that has no action (the names a QML program's action files relate):
/// it keeps the enabled state and visibility last given. Named once, when made.
class Tag {
public:
    /// A tag named `name`, enabled and shown. Registers the element's methods with Member<Tag>
    /// first (once).
    explicit Tag(std::string name);

    /// The name the tag was made with; it never changes.
    const std::string& name() const { return tagName; }

    /// Keeps the enabled state.
    void setEnabled(bool on) { enabled = on; }

    /// The enabled state last given; true at first.
    bool isEnabled() const { return enabled; }

    /// Keeps the visibility.
    void setVisible(bool on) { visible = on; }

    /// The visibility last given; true at first.
    bool isVisible() const { return visible; }

    /// Writes "Tag(name)=<true>" or "=<false>", after the enabled state.
    friend std::ostream& operator<<(std::ostream& os, const Tag& tag);

    /// Registers name and setEnabled with Member<Tag>; thread-safe, and done only once.
    static void registerMethods();

private:
    std::string tagName;
    bool enabled = true;
    bool visible = true;
};

}  // namespace quorvel::qt
