// ActionCollection: the named QActions under a widget, and tags, as one collection with groups.
#include "qt/ActionCollection.h"

#include "actionGroup/OwnedElements.h"
#include "qt/NetworkDevices.h"
#include "qt/StdString.h"
#include "qtcore/DeviceBuffer.h"

#include <QFile>
#include <QMenu>
#include <QMessageLogger>
#include <istream>
#include <string>
#include <utility>

namespace quorvel::qt {

Q_LOGGING_CATEGORY(lcActionFile, "quorvel.actionfile")

actionGroup::DiagnosticSink warningSink() {
    return actionGroup::DiagnosticSink(
        [](const actionGroup::Diagnostic& diagnostic) {
            QMessageLogger(diagnostic.source.c_str(), diagnostic.line, nullptr).warning(lcActionFile).noquote()
                << QString::fromStdString(diagnostic.text());
        },
        actionGroup::SkippedKinds::Reported);
}

// The devices a collection may read include QtNetwork's, which the reader of QtCore does not know.
ActionCollection::ActionCollection() { addNetworkDeviceKinds(); }

bool ActionCollection::addAction(QAction* action) {
    if (action == nullptr || action->objectName().isEmpty()) {
        return false;
    }
    return addNamedAction(action, action->objectName());
}

int ActionCollection::addActions(const QObject* root) {
    if (root == nullptr) {
        return 0;
    }
    int added = 0;
    for (QAction* const action : root->findChildren<QAction*>()) {
        if (addAction(action)) {
            ++added;
        }
    }
    // A menu's own action has no objectName of its own; it stands under the menu's, so that a
    // mode can grey out a whole submenu.
    for (const QMenu* const menu : root->findChildren<QMenu*>()) {
        QAction* const action = menu->menuAction();
        if (!menu->objectName().isEmpty() && action->objectName().isEmpty() &&
            addNamedAction(action, menu->objectName())) {
            ++added;
        }
    }
    return added;
}

bool ActionCollection::addTag(const QString& name) {
    if (name.isEmpty()) {
        return false;
    }
    return actionGroup::addOwnedElement(collection, elements, std::make_unique<ActionElement>(stdString(name)));
}

bool ActionCollection::contains(const QString& name) const { return collection.contains(stdString(name)); }

ActionElement* ActionCollection::element(const QString& name) {
    const actionGroup::Member<ActionElement>* const member = collection.tryFind(stdString(name));
    return member != nullptr ? member->get() : nullptr;
}

bool ActionCollection::applyActionFile(const QString& path) { return applyActionFile(path, warningSink()); }

bool ActionCollection::applyActionFile(const QString& path, actionGroup::DiagnosticSink::Handler handler) {
    return applyActionFile(path, actionGroup::DiagnosticSink(std::move(handler), actionGroup::SkippedKinds::Reported));
}

bool ActionCollection::applyActionFile(const QString& path, const actionGroup::DiagnosticSink& sink) {
    // QFile reads resources as well as files. The result of open is not needed: a file it cannot
    // open stays closed and reads as an empty device, which the reader reports as an unreadable
    // file under the same path.
    QFile file(path);
    static_cast<void>(file.open(QIODevice::ReadOnly));
    return applyActionFile(file, path, sink);
}

bool ActionCollection::applyActionFile(QIODevice& device, const QString& name,
                                       const actionGroup::DiagnosticSink& sink) {
    return readDevice(device, readTimeoutMsecs, sink,
                      [this, &name](std::istream& input, const actionGroup::DiagnosticSink& counting) {
                          collection.getGroupManager().applyActionFile(collection.getMemberMap(), input,
                                                                       stdString(name), counting);
                      });
}

bool ActionCollection::activate(const QString& name) { return collection.activateRelated(stdString(name)); }

bool ActionCollection::addNamedAction(QAction* action, const QString& name) {
    if (const ActionElement* const present = element(name)) {
        // Adding the same action again is harmless; a second action under a taken name would
        // stay outside every group, enabled in every mode, so it is told.
        if (present->action() != action) {
            QMessageLogger().warning(lcActionFile).noquote()
                << QStringLiteral("Action not added: the name \"%1\" is a member already").arg(name);
        }
        return false;
    }
    const auto held = byAction.find(action);
    if (held != byAction.end() && held->second->action() == action) {
        // Renamed since it was added: a second member would be switched apart from the first,
        // and explain would speak of one while the action follows the other.
        QMessageLogger().warning(lcActionFile).noquote()
            << QStringLiteral("Action not added: the action named \"%1\" is the member \"%2\" already")
                   .arg(name, QString::fromStdString(held->second->name()));
        return false;
    }
    if (!actionGroup::addOwnedElement(collection, elements, std::make_unique<ActionElement>(action, stdString(name)))) {
        return false;
    }
    byAction[action] = elements.back().get();
    return true;
}

}  // namespace quorvel::qt
