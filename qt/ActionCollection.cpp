// ActionCollection: the named QActions under a widget, and tags, as one collection with groups.
#include "qt/ActionCollection.h"

#include <QByteArray>
#include <QFile>
#include <QMessageLogger>
#include <sstream>
#include <string>
#include <utility>

namespace quorvel::qt {

Q_LOGGING_CATEGORY(lcActionFile, "quorvel.actionfile")

actionGroup::DiagnosticSink warningSink() {
    return actionGroup::DiagnosticSink([](const actionGroup::Diagnostic& diagnostic) {
        QMessageLogger(diagnostic.source.c_str(), diagnostic.line, nullptr).warning(lcActionFile).noquote()
            << QString::fromStdString(diagnostic.text());
    });
}

bool ActionCollection::addAction(QAction* action) {
    if (action == nullptr || action->objectName().isEmpty()) {
        return false;
    }
    return addElement(std::make_unique<ActionElement>(action));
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
    return added;
}

bool ActionCollection::addTag(const QString& name) {
    if (name.isEmpty()) {
        return false;
    }
    return addElement(std::make_unique<ActionElement>(name.toStdString()));
}

bool ActionCollection::contains(const QString& name) const { return collection.contains(name.toStdString()); }

ActionElement* ActionCollection::element(const QString& name) {
    const actionGroup::Member<ActionElement>* const member = collection.tryFind(name.toStdString());
    return member != nullptr ? member->get() : nullptr;
}

bool ActionCollection::applyActionFile(const QString& path) { return applyActionFile(path, warningSink()); }

bool ActionCollection::applyActionFile(const QString& path, actionGroup::DiagnosticSink::Handler handler) {
    return applyActionFile(path, actionGroup::DiagnosticSink(std::move(handler)));
}

bool ActionCollection::applyActionFile(const QString& path, const actionGroup::DiagnosticSink& sink) {
    // QFile reads resources as well as files; what it cannot open is handed on as an empty stream,
    // which the reader reports as an unreadable file under the same path.
    std::string content;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        content.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    std::istringstream input(content);

    bool clean = true;
    const bool withSkipped = sink.wants(actionGroup::DiagnosticKind::UnknownMember);
    const actionGroup::DiagnosticSink counting(
        [&sink, &clean](const actionGroup::Diagnostic& diagnostic) {
            clean = false;
            sink.report(diagnostic);
        },
        withSkipped);
    collection.getGroupManager().applyActionFile(collection.getMemberMap(), input, path.toStdString(), counting);
    return clean;
}

bool ActionCollection::activate(const QString& name) {
    const actionGroup::Member<ActionElement>* const member = collection.tryFind(name.toStdString());
    if (member == nullptr) {
        return false;
    }
    collection.getGroupManager().activateRelated(*member);
    return true;
}

bool ActionCollection::addElement(std::unique_ptr<ActionElement> element) {
    if (collection.contains(element->name())) {
        return false;
    }
    elements.push_back(std::move(element));
    collection.add(actionGroup::Member<ActionElement>(elements.back().get()));
    return true;
}

}  // namespace quorvel::qt
