// ActionCollection: the named QActions under a widget, and tags, as one collection with groups.
#include "qt/ActionCollection.h"

#include <QFile>
#include <QMessageLogger>
#include <array>
#include <ios>
#include <istream>
#include <streambuf>
#include <string>
#include <utility>

namespace quorvel::qt {

Q_LOGGING_CATEGORY(lcActionFile, "quorvel.actionfile")

namespace {

// The reader's view of a QIODevice, a chunk at a time, so that a file is never held whole and a
// device that fails partway fails the stream (badbit) instead of seeming to end.
class DeviceBuffer : public std::streambuf {
public:
    explicit DeviceBuffer(QIODevice& source) : device(source) {}

protected:
    int_type underflow() override {
        if (!device.isOpen()) {
            return traits_type::eof();
        }
        const qint64 got = device.read(chunk.data(), static_cast<qint64>(chunk.size()));
        if (got < 0) {
            throw std::ios_base::failure(device.errorString().toStdString());
        }
        if (got == 0) {
            return traits_type::eof();
        }
        setg(chunk.data(), chunk.data(), chunk.data() + got);
        return traits_type::to_int_type(chunk[0]);
    }

private:
    QIODevice& device;
    std::array<char, 16384> chunk{};
};

}  // namespace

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
    // QFile reads resources as well as files. The result of open is not needed: a file it cannot
    // open stays closed and reads as an empty device, which the reader reports as an unreadable
    // file under the same path.
    QFile file(path);
    static_cast<void>(file.open(QIODevice::ReadOnly));
    return applyActionFile(file, path, sink);
}

bool ActionCollection::applyActionFile(QIODevice& device, const QString& name,
                                       const actionGroup::DiagnosticSink& sink) {
    DeviceBuffer buffer(device);
    std::istream input(&buffer);
    bool clean = true;
    const bool withSkipped = sink.wants(actionGroup::DiagnosticKind::UnknownMember);
    const actionGroup::DiagnosticSink counting(
        [&sink, &clean](const actionGroup::Diagnostic& diagnostic) {
            clean = false;
            sink.report(diagnostic);
        },
        withSkipped);
    collection.getGroupManager().applyActionFile(collection.getMemberMap(), input, name.toStdString(), counting);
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
