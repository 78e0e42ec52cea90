// MemberCollection<T>: a numbered collection of members by name, with its group manager.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/Diagnostic.h"
#include "actionGroup/Group.h"
#include "actionGroup/GroupManager.h"
#include "actionGroup/Member.h"

namespace quorvel::actionGroup {

/// Members keyed by name, numbered from 1 in order of making, each collection with its own
/// GroupManager. Reports "MC: ID(n) ..." lines through the manager's log stream and switch.
/// Never owns the elements.
template <typename T>
class MemberCollection {
public:
    /// Name to member, in name order.
    using MemberMap = std::map<std::string, Member<T>>;

    /// Told of each member that remove() takes out, with the stored handle, before it leaves the
    /// map, and of each member an assignment replaces.
    using RemovalHook = std::function<void(const Member<T>& member)>;

    /// An empty collection with the next number; no log stream, reporting off.
    MemberCollection() : id(++lastId) {}

    /// A new collection (new number) assigned from `source`; writes no report.
    MemberCollection(const MemberCollection& source) : MemberCollection() { *this = source; }

    /// Copies the members and, deeply, the groups, log stream and switch; the number stays. The
    /// attached hooks hear of each member held before as of a removal.
    MemberCollection& operator=(const MemberCollection& source) {
        logLine(") Creating a Copy!");
        if (this == &source) {
            return *this;
        }
        MemberMap copy = source.members;
        GroupManager<T> groups = source.groupManager;
        // Every member held so far leaves, as remove() takes one out: the layers over this
        // collection let go of the elements, which the caller may free once they are replaced.
        for (const auto& entry : members) {
            tellRemoved(entry.second);
        }
        groupManager = std::move(groups);
        members.swap(copy);
        ++mapGeneration;
        return *this;
    }

    ~MemberCollection() = default;

    /// Sets the manager's log stream (not owned) when it has none yet.
    void setLog(std::ostream* log) { groupManager.setLog(log); }
    /// Switches the reports of the collection and its manager on or off.
    void setVerbose(bool on) { groupManager.setVerbose(on); }
    /// True when a log stream is set and reporting is on.
    bool isLogging() const { return groupManager.isLogging(); }
    /// The manager's log stream, or null.
    std::ostream* getLog() const { return groupManager.getLog(); }

    /// The collection's number.
    int getId() const { return id; }

    /// Calls `*hook` on each removal for as long as the caller keeps `hook`, which the collection
    /// holds weakly. Hooks belong to this object: neither copied nor assigned with the members.
    void attach(const std::shared_ptr<RemovalHook>& hook) {
        removalHooks.erase(std::remove_if(removalHooks.begin(), removalHooks.end(),
                                          [](const auto& held) { return held.expired(); }),
                           removalHooks.end());
        removalHooks.push_back(hook);
    }

    /// The collection's own group manager.
    GroupManager<T>& getGroupManager() { return groupManager; }

    /// The name-to-member map itself. From then on isMapHandedOut() is true: the caller may edit it.
    MemberMap& getMemberMap() {
        mapHandedOut = true;
        return members;
    }

    /// The name-to-member map, to read.
    const MemberMap& getMemberMap() const { return members; }

    /// Moves with every member added or removed and every assignment; the members stored under
    /// each name stand while it stays, unless isMapHandedOut().
    std::uint64_t getMapGeneration() const noexcept { return mapGeneration; }

    /// True once a reference that edits the map or a stored handle was handed out (the non-const
    /// getMemberMap(), find() and tryFind()): then getMapGeneration() does not tell every change.
    bool isMapHandedOut() const noexcept { return mapHandedOut; }

    /// Applies an action file's relations to the collection's own manager for its own members,
    /// as getGroupManager().applyActionFile(getMemberMap(), fileName, sink) does.
    void applyActionFile(const char* fileName, const DiagnosticSink& sink = DiagnosticSink()) {
        groupManager.applyActionFile(members, fileName, sink);
    }

    /// As above, reading the caller's stream; `name` stands for the file name in the diagnostics.
    void applyActionFile(std::istream& input, const std::string& name, const DiagnosticSink& sink = DiagnosticSink()) {
        groupManager.applyActionFile(members, input, name, sink);
    }

    /// The manager's activateRelated for the member of that name; false, changing nothing and
    /// reporting nothing, when there is none.
    bool activateRelated(const std::string& name) {
        const auto found = members.find(name);
        if (found == members.end()) {
            return false;
        }
        // A copy: a state method may change the collection while the manager switches.
        const Member<T> member = found->second;
        groupManager.activateRelated(member);
        return true;
    }

    /// Stores the member under its name; throws std::domain_error when the name is present.
    std::pair<typename MemberMap::iterator, bool> add(const Member<T>& member) {
        logLine(") Adding ", member);
        std::string name = member.getName();
        if (members.find(name) != members.end()) {
            throw std::domain_error("#Error: Already member in collection!");
        }
        ++mapGeneration;
        return members.insert(std::make_pair(std::move(name), member));
    }

    /// Removes the member of that name and takes it out of every group, deleting groups it
    /// empties, then tells the attached hooks (the layers over it take it out of theirs). Throws
    /// std::domain_error when the name is not stored; nothing changes then.
    void remove(const Member<T>& member) {
        logLine(") Removing ", member);
        const auto found = members.find(member.getName());
        if (found == members.end()) {
            throw std::domain_error("#Error: Member not found in collection!");
        }
        groupManager.removeFromGroups(member);
        tellRemoved(found->second);
        ++mapGeneration;
        members.erase(found);
    }

    /// The stored handle of that name; throws std::domain_error when there is none.
    Member<T>& find(const std::string& name) {
        mapHandedOut = true;
        const auto found = members.find(name);
        if (found == members.end()) {
            throw std::domain_error("#Error: Member not found in collection!");
        }
        return found->second;
    }

    /// True when a member of that name is stored.
    bool contains(const std::string& name) const { return members.find(name) != members.end(); }

    /// The stored handle of that name, or null when there is none; never throws.
    Member<T>* tryFind(const std::string& name) {
        mapHandedOut = true;
        const auto found = members.find(name);
        return found == members.end() ? nullptr : &found->second;
    }

    /// The stored handle of that name, or null when there is none; never throws.
    const Member<T>* tryFind(const std::string& name) const {
        const auto found = members.find(name);
        return found == members.end() ? nullptr : &found->second;
    }

    /// A new vector of copies of the members in name order. The caller owns it and gives it
    /// back with deleteVector.
    std::vector<Member<T>>* getVector() {
        logLine(") Returing a vector - do NOT forget to delete it!");
        auto snapshot = std::make_unique<std::vector<Member<T>>>();
        snapshot->reserve(members.size());
        for (const auto& entry : members) {
            snapshot->push_back(entry.second);
        }
        return snapshot.release();
    }

    /// Frees a vector from getVector (null is allowed); the report is written in any case, and
    /// the vector is freed even when writing the report throws.
    void deleteVector(std::vector<Member<T>>* vector) {
        const std::unique_ptr<std::vector<Member<T>>> owned(vector);
        logLine(") Deleting a previously returned vector!");
    }

    /// Writes the framed block: members in name order, then the group manager.
    void print(std::ostream& out) {
        std::unique_ptr<std::vector<Member<T>>> snapshot(getVector());
        out << "\n<<************************************";
        out << "\nMCOLLECTION ID(" << id << ") START [[";
        out << "\n\nMembers (" << snapshot->size() << ") :\n";
        out << "<<--------------\n";
        for (const Member<T>& member : *snapshot) {
            out << member << "\n";
        }
        out << "--------------->>\n";
        deleteVector(snapshot.release());
        out << "\n\n" << groupManager;
        out << "\n]] MCOLLECTION END";
        out << "\n*************************************>>\n";
    }

private:
    void tellRemoved(const Member<T>& stored) {
        for (std::size_t i = 0; i < removalHooks.size(); ++i) {
            if (const std::shared_ptr<RemovalHook> hook = removalHooks[i].lock()) {
                (*hook)(stored);
            }
        }
    }

    void logLine(const char* text) {
        if (isLogging()) {
            *getLog() << "MC: ID(" << id << text << std::endl;
        }
    }

    // The name is asked only when the line is written.
    void logLine(const char* text, const Member<T>& member) {
        if (isLogging()) {
            *getLog() << "MC: ID(" << id << text << member.getName() << std::endl;
        }
    }

    int id = 0;
    MemberMap members;
    std::uint64_t mapGeneration = 0;
    bool mapHandedOut = false;
    GroupManager<T> groupManager;
    std::vector<std::weak_ptr<RemovalHook>> removalHooks;

    inline static int lastId = 0;
};

/// Prints the collection (which may log, hence non-const).
template <typename T>
std::ostream& operator<<(std::ostream& out, MemberCollection<T>& collection) {
    collection.print(out);
    return out;
}

}  // namespace quorvel::actionGroup
