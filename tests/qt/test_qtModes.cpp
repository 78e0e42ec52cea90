// examples/qt-modes: every action's state after each mode and selection, the reasons shown, its built-in
// relations and its pictures.
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStringList>
#include <QTextCursor>
#include <QTranslator>
#include <QtTest>
#include <vector>

#include "ModesWindow.h"

using quorvel::actionGroup::Diagnostic;
using quorvel::actionGroup::DiagnosticSink;
using quorvel::examples::ModesWindow;

namespace {

// The actions in no group keep their state: enabled and shown, in every mode.
const QStringList kUngrouped{"fileNew",  "fileQuit", "modeBrowse", "modeEdit", "modeReview",
                             "fileMenu", "editMenu", "viewMenu",   "modeMenu"};

// Every named action of the window whose state differs from the expected one: enabled as the
// layers decided (and so as Qt answers, when shown), shown unless hidden.
QStringList wrongActions(ModesWindow& window, const QStringList& enabled, const QStringList& hidden = {}) {
    QStringList wrong;
    for (const QAction* const action : window.findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (name.isEmpty()) {
            continue;
        }
        const bool shouldBeEnabled = enabled.contains(name) || kUngrouped.contains(name);
        const bool shouldBeShown = !hidden.contains(name);
        const auto* const element = window.actionCollection().element(name);
        if (element == nullptr || element->isEnabled() != shouldBeEnabled) {
            wrong << name + (shouldBeEnabled ? " not enabled" : " enabled");
        }
        if (action->isVisible() != shouldBeShown) {
            wrong << name + (shouldBeShown ? " hidden" : " shown");
        }
        if (action->isEnabled() != (shouldBeEnabled && shouldBeShown)) {
            wrong << name + " as Qt answers";
        }
    }
    return wrong;
}

void select(ModesWindow& window, bool selected) {
    auto* const text = window.findChild<QPlainTextEdit*>();
    if (selected) {
        text->selectAll();
    } else {
        QTextCursor cursor = text->textCursor();
        cursor.clearSelection();
        text->setTextCursor(cursor);
    }
}

}  // namespace

class TestQtModes : public QObject {
    Q_OBJECT

private slots:
    // The mode chosen by its action in the Mode menu, as the user does, and text selected or
    // not; an empty choice is the window as it starts. Cut, Copy and Delete need a selection;
    // the review-only actions are hidden outside Review.
    void modesAndSelectionSwitchTheActions_data() {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("enabled");
        const QStringList reviewOnly{"editComment", "viewComments"};
        const QStringList browse{"fileOpen", "viewZoomIn", "viewZoomOut"};
        const QStringList edit{"fileSave", "editUndo", "editPaste"};
        const QStringList review{"fileExport", "editComment", "viewComments", "viewZoomIn"};
        const QStringList editSelected{"editCut", "editCopy", "editDelete"};
        QTest::newRow("as it starts") << QStringList() << false << "browse"
                                      << "Mode: Browse" << browse;
        QTest::newRow("browse, selection") << QStringList({"modeEdit", "modeBrowse"}) << true << "browse"
                                           << "Mode: Browse" << browse + QStringList{"editCopy"};
        QTest::newRow("edit") << QStringList({"modeEdit"}) << false << "edit"
                              << "Mode: Edit" << edit;
        QTest::newRow("edit, selection") << QStringList({"modeEdit"}) << true << "edit"
                                         << "Mode: Edit" << edit + editSelected;
        QTest::newRow("review") << QStringList({"modeReview"}) << false << "review"
                                << "Mode: Review" << review;
        QTest::newRow("review after edit, selection") << QStringList({"modeEdit", "modeReview"}) << true << "review"
                                                      << "Mode: Review" << review + QStringList{"editCopy"};
        QTest::newRow("edit after review") << QStringList({"modeReview", "modeEdit"}) << false << "edit"
                                           << "Mode: Edit" << edit;
    }

    void modesAndSelectionSwitchTheActions() {
        QFETCH(QStringList, chosen);
        QFETCH(bool, selected);
        QFETCH(QString, mode);
        QFETCH(QString, label);
        QFETCH(QStringList, enabled);
        ModesWindow window;
        for (const QString& name : chosen) {
            auto* const action = window.findChild<QAction*>(name);
            QVERIFY2(action != nullptr, qPrintable(name));
            action->trigger();
        }
        select(window, selected);
        const QStringList hidden = mode == "review" ? QStringList() : QStringList{"editComment", "viewComments"};
        QCOMPARE(window.mode(), mode);
        QCOMPARE(window.actionStates().states("mode"), QStringList{mode});
        QCOMPARE(wrongActions(window, enabled, hidden), QStringList());
        QCOMPARE(window.findChild<QLabel*>("modeLabel")->text(), label);
        QCOMPARE(window.findChild<QPlainTextEdit*>()->isReadOnly(), mode != "edit");
        for (const QAction* const action : window.findChild<QAction*>("modeBrowse")->actionGroup()->actions()) {
            QCOMPARE(action->isChecked(), action->data().toString() == mode);
        }
        // Selecting and unselecting again goes back to the same states.
        select(window, !selected);
        select(window, selected);
        QCOMPARE(wrongActions(window, enabled, hidden), QStringList());
    }

    // Where a person looks for the reason, in their words: a toolbar button's tooltip, a menu
    // item's status tip, what would enable it; the developer's text stays in explain().
    void theHintIsShown() {
        ModesWindow window;
        QVERIFY(window.setMode("edit"));
        const QAction* const cut = window.findChild<QAction*>("editCut");
        QCOMPARE(cut->toolTip(), QString("Select some text first"));
        QCOMPARE(cut->statusTip(), QString("Select some text first"));
        QCOMPARE(window.actionStates().explain("editCut"),
                 QString("editCut: disabled\n"
                         "  mode: allowed by edit (:/qt-modes/modes.txt:13)\n"
                         "  selection: not allowed (:/qt-modes/selection.txt:2)"));
        select(window, true);
        QCOMPARE(cut->toolTip(), QString("Cut"));
        QVERIFY(window.setMode("browse"));
        const QAction* const save = window.findChild<QAction*>("fileSave");
        QCOMPARE(save->toolTip(), QString("Save your changes in Edit mode"));
        QCOMPARE(window.findChild<QAction*>("editPaste")->toolTip(), QString("Available in Edit mode"));
        QCOMPARE(window.findChild<QAction*>("fileExport")->statusTip(), QString("Available in Review mode"));
        select(window, false);
        QCOMPARE(window.findChild<QAction*>("editDelete")->toolTip(),
                 QString("Available in Edit mode\nSelect some text first"));
        QCOMPARE(window.findChild<QAction*>("fileNew")->toolTip(), QString("New"));
        QVERIFY(window.findChild<QMenu*>("editMenu")->toolTipsVisible());
    }

    // In German, chosen by the catalogue built with lrelease, the window's texts and the hints.
    void theHintIsShownInGerman() {
        const QString catalogue = QStringLiteral(QT_MODES_CATALOGUE);
        if (catalogue.isEmpty()) {
            QTest::qSkip("lrelease was not found at configure time: the example has no German catalogue", __FILE__,
                         __LINE__);
            return;
        }
        QTranslator german;
        QVERIFY2(german.load(catalogue), qPrintable(catalogue));
        QVERIFY(QCoreApplication::installTranslator(&german));
        ModesWindow window;
        QVERIFY(window.setMode("browse"));
        QCOMPARE(window.findChild<QAction*>("editCut")->toolTip(),
                 QString("Verfügbar im Bearbeitungsmodus\nWählen Sie zuerst Text aus"));
        QCOMPARE(window.findChild<QAction*>("fileSave")->toolTip(),
                 QString("Speichern Sie Ihre Änderungen im Bearbeitungsmodus"));
        QCOMPARE(window.findChild<QAction*>("modeEdit")->text(), QString("&Bearbeiten"));
        QCOMPARE(window.findChild<QLabel*>("modeLabel")->text(), QString("Modus: Lesen"));
        // Taken away, the hints are in English again at once.
        QVERIFY(QCoreApplication::removeTranslator(&german));
        QCOMPARE(window.findChild<QAction*>("fileSave")->toolTip(), QString("Save your changes in Edit mode"));
    }

    void unknownModeChangesNothing() {
        ModesWindow window;
        QVERIFY(window.setMode("edit"));
        QVERIFY(!window.setMode("fileSave"));
        QVERIFY(!window.setMode("nothing"));
        QCOMPARE(window.mode(), QString("edit"));
        QCOMPARE(wrongActions(window, {"fileSave", "editUndo", "editPaste"}, {"editComment", "viewComments"}),
                 QStringList());
    }

    // The built-in relations name only members of the window and have no malformed line.
    void relationsAreClean() {
        ModesWindow window;
        std::vector<Diagnostic> received;
        const DiagnosticSink everything([&received](const Diagnostic& diagnostic) { received.push_back(diagnostic); },
                                        true);
        for (const char* path : {":/qt-modes/modes.txt", ":/qt-modes/selection.txt", ":/qt-modes/review-only.txt"}) {
            QVERIFY2(window.actionCollection().applyActionFile(path, everything), path);
        }
        for (const Diagnostic& diagnostic : received) {
            qWarning("%s", diagnostic.text().c_str());
        }
        QVERIFY(received.empty());
    }

    // Ctrl+Shift+P opens the palette; Enter on an action of another mode switches to it (and
    // shows a review-only action by the same switch) and runs the action; one that needs a
    // selection is refused, the mode left as it is.
    void thePaletteReachesOtherModes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<QString>("mode");
        QTest::newRow("paste in edit") << "paste"
                                       << "editPaste" << true << "edit";
        QTest::newRow("comment in review") << "add comment"
                                           << "editComment" << true << "review";
        QTest::newRow("cut needs a selection") << "cut"
                                               << "editCut" << false << "browse";
    }

    void thePaletteReachesOtherModes() {
        QFETCH(QString, typed);
        QFETCH(QString, action);
        QFETCH(bool, runs);
        QFETCH(QString, mode);
        ModesWindow window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(window.commandPalette().isVisible());
        auto* const filter = window.commandPalette().findChild<QLineEdit*>();
        QTest::keyClicks(filter, typed);
        QCOMPARE(window.commandPalette().current(), action);
        QSignalSpy ran(window.findChild<QAction*>(action), &QAction::triggered);
        QTest::keyClick(filter, Qt::Key_Return);
        if (runs) {
            QTest::keyClick(filter, Qt::Key_Return);
        }
        QCOMPARE(ran.count(), runs ? 1 : 0);
        QCOMPARE(window.mode(), mode);
        QCOMPARE(window.commandPalette().isVisible(), !runs);
        if (runs) {
            QCOMPARE(window.statusBar()->currentMessage(), window.findChild<QAction*>(action)->text().remove('&'));
        }
    }

    // The pictures show the menu or the tooltip over the window: same size as the window
    // alone, other pixels.
    void picturesShowTheMenuAndTheToolTip() {
        ModesWindow window;
        window.setMode("edit");
        const QImage plain = window.grabWithMenu("");
        const QImage withMenu = window.grabWithMenu("editMenu");
        const QImage withToolTip = window.grabWithToolTip("editCut");
        QVERIFY(!plain.isNull());
        QCOMPARE(withMenu.size(), plain.size());
        QCOMPARE(withToolTip.size(), plain.size());
        QVERIFY(withMenu != plain);
        QVERIFY(withToolTip != plain);
        QCOMPARE(window.grabWithToolTip("fileNew"), plain);
        const QImage withPalette = window.grabWithPalette("cu");
        QCOMPARE(withPalette.size(), plain.size());
        QVERIFY(withPalette != plain);
        QVERIFY(!window.commandPalette().isVisible());
    }
};

QTEST_MAIN(TestQtModes)
#include "test_qtModes.moc"
