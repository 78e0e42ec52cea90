// A consumer of quorvel with an element type of its own; exits with 0 when every check holds.
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "actionGroup/MemberCollection.h"

namespace {

class Widget {
public:
    explicit Widget(std::string text) : caption(std::move(text)) {}
    std::string label() const { return caption; }
    void enable(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }

    friend std::ostream& operator<<(std::ostream& os, const Widget& widget) {
        return os << widget.caption << (widget.enabled ? "+" : "-");
    }

private:
    std::string caption;
    bool enabled = false;
};

int failures = 0;

void check(bool holds, const std::string& what) {
    if (!holds) {
        std::cerr << "consumer: " << what << '\n';
        ++failures;
    }
}

}  // namespace

int main() {
    using Handle = quorvel::actionGroup::Member<Widget>;
    Handle::setNameMethod(&Widget::label);
    Handle::setStateMethod(&Widget::enable);

    std::vector<std::unique_ptr<Widget>> widgets;
    quorvel::actionGroup::MemberCollection<Widget> collection;
    std::ostringstream log;
    collection.setLog(&log);
    collection.setVerbose(true);
    for (const char* label : {"save", "open", "undo", "redo", "quit"}) {
        widgets.push_back(std::make_unique<Widget>(label));
        collection.add(Handle(widgets.back().get()));
    }

    auto& groups = collection.getGroupManager();
    groups.join(collection.find("open"), collection.find("save"));
    groups.include(collection.find("quit"), collection.find("save"));
    groups.join(collection.find("undo"), collection.find("redo"));
    groups.activateExclusive(collection.find("redo"));

    std::ostringstream printed;
    printed << groups;
    std::cout << printed.str();

    check(printed.str() ==
              "GroupManager (2)\n"
              "<<--------------\n"
              "1 - Group{\nMember[open-]\nMember[quit-]\nMember[save-]\n}\n"
              "2 - Group{\nMember[redo+]\nMember[undo+]\n}\n"
              "--------------->>\n",
          "unexpected listing of the groups");
    check(!widgets[0]->isEnabled() && !widgets[1]->isEnabled() && !widgets[4]->isEnabled(),
          "the group without redo is still on");
    check(widgets[2]->isEnabled() && widgets[3]->isEnabled(), "the group of redo is not on");
    check(log.str().find("GM ACTION: exlusive activation of: redo\n") != std::string::npos,
          "the activation was not reported");
    check(collection.getMemberMap().size() == 5, "the collection lost members");

    collection.remove(collection.find("quit"));
    check(collection.getGroupManager().getGroups().front()->size() == 2, "removing left the member in its group");
    return failures == 0 ? 0 : 1;
}
