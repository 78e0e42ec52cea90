// Uses the installed Qt adapter: a mode tag enables its action and disables the other grouped one.
#include <QAction>
#include <QApplication>
#include <QWidget>
#include <cstdio>

#include "qt/ActionCollection.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    auto* const save = new QAction(&window);
    save->setObjectName("save");
    auto* const open = new QAction(&window);
    open->setObjectName("open");

    quorvel::qt::ActionCollection actions;
    actions.addTag("edit");
    if (actions.addActions(&window) != 2) {
        std::fputs("consumer: the window's actions were not added\n", stderr);
        return 1;
    }
    auto& members = actions.members();
    members.getGroupManager().join(members.find("edit"), members.find("save"));
    members.getGroupManager().join(members.find("open"), members.find("open"));
    if (!actions.activate("edit") || !save->isEnabled() || open->isEnabled()) {
        std::fputs("consumer: activating edit did not enable save alone\n", stderr);
        return 1;
    }
    return 0;
}
