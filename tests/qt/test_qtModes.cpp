// examples/qt-modes: the enabled state of every action of the window after each mode, its built-in
// relations, its status bar and its screenshot.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
#include <QtTest>
#include <vector>

#include "ModesWindow.h"

using quorvel::actionGroup::Diagnostic;
using quorvel::actionGroup::DiagnosticSink;
using quorvel::examples::ModesWindow;

namespace {

// The actions that are in no group keep their state: enabled, in every mode.
const QStringList kUngrouped{"fileNew", "fileQuit", "modeBrowse", "modeEdit", "modeReview"};

// Every named action of the window whose enabled state differs from `expected` (plus kUngrouped).
QStringList wrongActions(const ModesWindow& window, const QStringList& expected) {
    QStringList wrong;
    for (const QAction* const action : window.findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (name.isEmpty()) {
            continue;
        }
        const bool shouldBeEnabled = expected.contains(name) || kUngrouped.contains(name);
        if (action->isEnabled() != shouldBeEnabled) {
            wrong << name + (action->isEnabled() ? " enabled" : " disabled");
        }
    }
    return wrong;
}

}  // namespace

class TestQtModes : public QObject {
    Q_OBJECT

private slots:
    // The mode chosen by its action in the Mode menu, as the user does; an empty mode is the window
    // as it starts, right after the resource is applied.
    void modesEnableTheirActions_data() {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("enabled");
        const QStringList browse{"fileOpen", "viewZoomIn", "viewZoomOut", "editCopy"};
        const QStringList edit{"fileSave", "editUndo", "editCut", "editPaste", "editCopy"};
        const QStringList review{"fileExport", "editComment", "viewComments", "editCopy", "viewZoomIn"};
        QTest::newRow("as it starts") << QStringList() << "browse"
                                      << "Mode: Browse" << browse;
        QTest::newRow("browse") << QStringList({"modeEdit", "modeBrowse"}) << "browse"
                                << "Mode: Browse" << browse;
        QTest::newRow("edit") << QStringList({"modeEdit"}) << "edit"
                              << "Mode: Edit" << edit;
        QTest::newRow("review") << QStringList({"modeReview"}) << "review"
                                << "Mode: Review" << review;
        QTest::newRow("review after edit") << QStringList({"modeEdit", "modeReview"}) << "review"
                                           << "Mode: Review" << review;
        QTest::newRow("edit after review") << QStringList({"modeReview", "modeEdit"}) << "edit"
                                           << "Mode: Edit" << edit;
    }

    void modesEnableTheirActions() {
        QFETCH(QStringList, chosen);
        QFETCH(QString, mode);
        QFETCH(QString, label);
        QFETCH(QStringList, enabled);
        ModesWindow window;
        for (const QString& name : chosen) {
            auto* const action = window.findChild<QAction*>(name);
            QVERIFY2(action != nullptr, qPrintable(name));
            action->trigger();
        }
        QCOMPARE(window.mode(), mode);
        QCOMPARE(wrongActions(window, enabled), QStringList());
        QCOMPARE(window.findChild<QLabel*>("modeLabel")->text(), label);
        QCOMPARE(window.findChild<QPlainTextEdit*>()->isReadOnly(), mode != "edit");
        for (const QAction* const action : window.findChild<QAction*>("modeBrowse")->actionGroup()->actions()) {
            QCOMPARE(action->isChecked(), action->data().toString() == mode);
        }
    }

    void unknownModeChangesNothing() {
        ModesWindow window;
        QVERIFY(window.setMode("edit"));
        QVERIFY(!window.setMode("fileSave"));
        QVERIFY(!window.setMode("nothing"));
        QCOMPARE(window.mode(), QString("edit"));
        QCOMPARE(wrongActions(window, {"fileSave", "editUndo", "editCut", "editPaste", "editCopy"}), QStringList());
    }

    // The built-in relations name only members of the window and have no malformed line.
    void relationsAreClean() {
        ModesWindow window;
        std::vector<Diagnostic> received;
        const DiagnosticSink everything([&received](const Diagnostic& diagnostic) { received.push_back(diagnostic); },
                                        true);
        QVERIFY(window.actionCollection().applyActionFile(":/qt-modes/modes.txt", everything));
        for (const Diagnostic& diagnostic : received) {
            qWarning("%s", diagnostic.text().c_str());
        }
        QVERIFY(received.empty());
    }

    // The screenshot shows the menu over the window: same size as the window alone, other pixels.
    void screenshotShowsTheMenu() {
        ModesWindow window;
        const QImage plain = window.grabWithMenu("");
        const QImage withMenu = window.grabWithMenu("editMenu");
        QVERIFY(!plain.isNull());
        QCOMPARE(withMenu.size(), plain.size());
        QVERIFY(withMenu != plain);
    }
};

QTEST_MAIN(TestQtModes)
#include "test_qtModes.moc"
