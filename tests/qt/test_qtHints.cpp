// quorvel::qt::ActionStates hints: what a person reads of a disabled action, translated, told on change, shown in tips,
// reached by the keyboard and told to assistive technology.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStringList>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTranslator>
#include <QWidget>
#include <QtTest>
#include <utility>
#include <vector>

#include "qt/ActionCollection.h"
#include "qt/ActionStates.h"

#include "writeFile.h"

using quorvel::qt::ActionCollection;
using quorvel::qt::ActionStates;
using quorvel::qt::HintsIn;
using quorvel::qt::Target;

namespace {

// Modes labelled for people, a statement with a hint of its own, and a selection that says what
// to do; "comment" is shown in Review alone.
const QByteArray kModes =
    "#: edit = Edit mode\n#: review = Review mode\n"
    "edit <+> cut\nedit <+> copy\nedit <+> paste  #: Paste needs the editor\nreview <+> comment\ncopy <*> review\n";
const QByteArray kSelection =
    "hasSelection <+> cut  #: Select some text first\nhasSelection <+> copy  #: Select some text first\n";
const QByteArray kReviewOnly = "review <+> comment\n";

// A window with a menu and a toolbar showing the actions, tags, a collection, and the three layers.
class Editor {
public:
    Editor() : menu(new QMenu("Edit", &window)), toolbar(new QToolBar(&window)) {
        for (const char* name : {"cut", "copy", "paste", "comment", "quit"}) {
            auto* const action = menu->addAction(QString(name).replace(0, 1, QString(name).at(0).toUpper()));
            action->setObjectName(name);
            toolbar->addAction(action);
        }
        collection.addActions(&window);
        for (const char* tag : {"edit", "review", "hasSelection"}) {
            collection.addTag(tag);
        }
        const auto write = [this](const char* name, const QByteArray& content) {
            return writeFile(folder.filePath(name), content);
        };
        if (!states.addLayer("mode", write("modes.txt", kModes)) ||
            !states.addLayer("selection", write("selection.txt", kSelection)) ||
            !states.addLayer("reviewOnly", write("reviewOnly.txt", kReviewOnly), Target::Visible)) {
            qFatal("the editor's layers did not read clean");
        }
    }

    QAction* action(const QString& name) const { return window.findChild<QAction*>(name); }
    QString path(const char* name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    QWidget window;
    QMenu* menu;
    QToolBar* toolbar;
    ActionCollection collection;
    ActionStates states{collection};
};

// The names and hints hintChanged told, in order.
QList<QPair<QString, QString>> told(QSignalSpy& spy) {
    QList<QPair<QString, QString>> out;
    for (const QList<QVariant>& call : std::as_const(spy)) {
        out.append({call.at(0).toString(), call.at(1).toString()});
    }
    spy.clear();
    return out;
}

// The accessibility events posted, as an update handler hears them, by object and kind.
std::vector<std::pair<QPointer<QObject>, QAccessible::Event>> heard;
void hear(QAccessibleEvent* event) { heard.emplace_back(event->object(), event->type()); }

// Whether assistive technology is there, as Qt sees it: on Linux, an AT-SPI bus that Qt's bridge
// has joined. The bus is started on demand; asking for its address starts it.
bool assistiveTechnologyThere() {
    if (!QAccessible::isActive() && QDBusConnection::sessionBus().isConnected()) {
        QDBusInterface bus("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus");
        static_cast<void>(bus.call("GetAddress"));
        static_cast<void>(QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000));
    }
    return QAccessible::isActive();
}

int descriptionChangesOf(const QObject* object) {
    int count = 0;
    for (const auto& [of, type] : heard) {
        count += of == object && type == QAccessible::DescriptionChanged ? 1 : 0;
    }
    return count;
}

}  // namespace

class TestQtHints : public QObject {
    Q_OBJECT

private slots:
    // The hint of each action for the states given: the enabling layers' own texts, the labels
    // of the states that would enable it, both layers' at once; none for an enabled action, a
    // hidden one (visibility layers give none), one in no group and no member.
    void hintsOfTheEnablingLayers_data() {
        QTest::addColumn<QStringList>("mode");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        QTest::newRow("mode and selection block") << QStringList() << false << "cut"
                                                  << "Available in Edit mode\nSelect some text first";
        QTest::newRow("two labelled modes") << QStringList() << true << "copy"
                                            << "Available in Edit mode or Review mode";
        QTest::newRow("own text over labels") << QStringList{"review"} << false << "paste"
                                              << "Paste needs the editor";
        QTest::newRow("selection only") << QStringList{"edit"} << false << "cut"
                                        << "Select some text first";
        QTest::newRow("enabled") << QStringList{"edit"} << true << "cut"
                                 << "";
        QTest::newRow("review alone") << QStringList{"edit"} << false << "comment"
                                      << "Available in Review mode";
        QTest::newRow("in no group") << QStringList() << false << "quit"
                                     << "";
        QTest::newRow("no member") << QStringList() << false << "nothing"
                                   << "";
    }
    void hintsOfTheEnablingLayers() {
        QFETCH(QStringList, mode);
        QFETCH(bool, selected);
        QFETCH(QString, name);
        QFETCH(QString, hint);
        Editor editor;
        QVERIFY(editor.states.setStates("mode", mode));
        QVERIFY(editor.states.setStates("reviewOnly", mode));
        QVERIFY(editor.states.setStates("selection", selected ? QStringList{"hasSelection"} : QStringList()));
        QCOMPARE(editor.states.hint(name), hint);
        // The developer's text is unchanged by the hints.
        QVERIFY(!editor.states.explain(name).contains("Available"));
    }

    // A bound group's actions are the layer's states, labelled by their text where the files give
    // no label; the program's labels stand over both, and unbinding forgets the group's.
    void declaredStatesLabelTheHints() {
        Editor editor;
        QActionGroup group(&editor.window);
        for (const auto& [state, text] :
             {std::pair<const char*, const char*>{"edit", "&Edit"}, {"review", "Re&view"}}) {
            auto* const action = group.addAction(text);
            action->setData(QString(state));
            action->setCheckable(true);
        }
        writeFile(editor.path("modes.txt"),
                  "#: edit = Edit mode\nedit <+> cut\nedit <+> copy\nreview <+> comment\ncopy <*> review\n");
        QVERIFY(editor.states.reload("mode"));
        QVERIFY(editor.states.bind("mode", &group));
        editor.states.setStates("selection", {"hasSelection"});
        QCOMPARE(editor.states.hint("copy"), QString("Available in Edit mode or Review"));
        QCOMPARE(editor.states.stateLabels("mode"),
                 (QMap<QString, QString>{{"edit", "Edit mode"}, {"review", "Review"}}));
        group.actions().at(1)->setText("&Reviewing");
        QCOMPARE(editor.states.hint("copy"), QString("Available in Edit mode or Reviewing"));
        QVERIFY(editor.states.declareStates("mode", {{"edit", "Editing"}, {"review", ""}}));
        QCOMPARE(editor.states.hint("copy"), QString("Available in Editing or Reviewing"));
        QVERIFY(editor.states.unbind("mode"));
        QCOMPARE(editor.states.stateLabels("mode"), (QMap<QString, QString>{{"edit", "Editing"}, {"review", ""}}));
        QCOMPARE(editor.states.hint("copy"), QString("Available in Editing"));
        QVERIFY(!editor.states.declareStates("nothing", {}));
    }

    // Each change of a hint is told once, with the new hint, whatever made it: states, a reload,
    // declared states, a removed layer; nothing when nothing changed.
    void hintChangedTellsEachChange() {
        Editor editor;
        QSignalSpy spy(&editor.states, &ActionStates::hintChanged);
        using Told = QList<QPair<QString, QString>>;
        QVERIFY(editor.states.setStates("mode", {"edit"}));
        QCOMPARE(
            told(spy),
            (Told{{"copy", "Select some text first"}, {"cut", "Select some text first"}, {"edit", ""}, {"paste", ""}}));
        QVERIFY(editor.states.setStates("mode", {"edit"}));
        editor.states.update();
        QVERIFY(editor.states.setStates("reviewOnly", {"review"}));
        QCOMPARE(told(spy), Told());
        writeFile(editor.path("selection.txt"), "hasSelection <+> cut  #: Select the words to cut\n");
        QVERIFY(editor.states.reload("selection"));
        QCOMPARE(told(spy),
                 (Told{{"copy", ""}, {"cut", "Select the words to cut"}, {"hasSelection", "Select the words to cut"}}));
        QVERIFY(editor.states.declareStates("mode", {{"edit", "Writing"}}));
        QCOMPARE(told(spy), Told());
        QVERIFY(editor.states.declareStates("mode", {{"edit", "Writing"}, {"review", "Reading"}}));
        QCOMPARE(told(spy), (Told{{"comment", "Available in Reading"}, {"review", "Available in Reading"}}));
        QVERIFY(editor.states.setStates("mode", {"review"}));
        spy.clear();
        QVERIFY(editor.states.removeLayer("selection"));
        QCOMPARE(told(spy), (Told{{"cut", "Available in Writing"}, {"hasSelection", ""}}));
    }

    // A slot may destroy the layers while it hears of a hint: the call in progress returns.
    void aSlotMayDestroyTheLayers() {
        Editor editor;
        auto* const states = new ActionStates(editor.collection);
        QVERIFY(states->addLayer("mode", editor.path("modes.txt")));
        QPointer<ActionStates> watched(states);
        connect(states, &ActionStates::hintChanged, states, [states] { delete states; });
        QVERIFY(states->setStates("mode", {"edit"}));
        QVERIFY(watched.isNull());
    }

    // The hints are message ids of the context "quorvel": a catalogue built with lrelease
    // translates them, and installing or removing it tells the hints that changed.
    void hintsFollowTheLanguage() {
        const QString catalogue = QStringLiteral(QUORVEL_TEST_CATALOGUE);
        if (catalogue.isEmpty()) {
            QTest::qSkip("lrelease was not found at configure time: no catalogue to translate with", __FILE__,
                         __LINE__);
            return;
        }
        Editor editor;
        QVERIFY(editor.states.setStates("mode", {"review"}));
        QSignalSpy spy(&editor.states, &ActionStates::hintChanged);
        QTranslator german;
        QVERIFY2(german.load(catalogue), qPrintable(catalogue));
        QVERIFY(QCoreApplication::installTranslator(&german));
        using Told = QList<QPair<QString, QString>>;
        QCOMPARE(told(spy), (Told{{"copy", "Zuerst Text auswählen"},
                                  {"cut", "Verfügbar in: Bearbeitungsmodus\nZuerst Text auswählen"},
                                  {"hasSelection", "Zuerst Text auswählen"}}));
        QCOMPARE(editor.states.hint("copy"), QString("Zuerst Text auswählen"));
        QVERIFY(editor.states.setStates("mode", {}));
        QCOMPARE(editor.states.hint("copy"),
                 QString("Verfügbar in: Bearbeitungsmodus oder Prüfmodus\nZuerst Text auswählen"));
        spy.clear();
        QVERIFY(QCoreApplication::removeTranslator(&german));
        QVERIFY(told(spy).contains({"copy", "Available in Edit mode or Review mode\nSelect some text first"}));
        QVERIFY(editor.states.explain("copy").startsWith("copy: disabled"));
    }

    // Asked for, each held action's tooltip and status tip is its hint while it has one, and its
    // own again after; its menus show tooltips and reach disabled items. Not asked, they stay.
    void hintsShownInTipsOnRequest() {
        Editor editor;
        QAction* const cut = editor.action("cut");
        cut->setToolTip("Cut the selection");
        cut->setStatusTip("Cuts the selected text");
        QVERIFY(editor.states.setStates("mode", {"edit"}));
        QCOMPARE(cut->toolTip(), QString("Cut the selection"));
        QCOMPARE(editor.action("copy")->toolTip(), QString("Copy"));
        QVERIFY(!editor.menu->toolTipsVisible());

        editor.states.showHints(HintsIn::Tips);
        QCOMPARE(editor.states.hintsShown(), HintsIn::Tips);
        QCOMPARE(cut->toolTip(), QString("Select some text first"));
        QCOMPARE(cut->statusTip(), QString("Select some text first"));
        QCOMPARE(editor.action("paste")->toolTip(), QString("Paste"));
        QVERIFY(editor.menu->toolTipsVisible());
        QCOMPARE(editor.menu->style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, editor.menu), 1);
        QVERIFY(editor.states.setStates("selection", {"hasSelection"}));
        QCOMPARE(cut->toolTip(), QString("Cut the selection"));
        QCOMPARE(cut->statusTip(), QString("Cuts the selected text"));
        QVERIFY(editor.states.setStates("mode", {"review"}));
        QCOMPARE(editor.action("paste")->toolTip(), QString("Paste needs the editor"));
        // A tooltip Qt made from the text follows the text again once given back.
        editor.states.showHints(HintsIn::Nowhere);
        editor.action("paste")->setText("Paste text");
        QCOMPARE(editor.action("paste")->toolTip(), QString("Paste text"));
        QCOMPARE(cut->toolTip(), QString("Cut the selection"));
        QVERIFY(!editor.menu->toolTipsVisible());
        QCOMPARE(editor.menu->style(), editor.window.style());
    }

    // A menu of the program's own style keeps it.
    void aMenuKeepsItsOwnStyle() {
        Editor editor;
        QProxyStyle own;
        editor.menu->setStyle(&own);
        editor.states.showHints(HintsIn::Tips);
        QCOMPARE(editor.menu->style(), &own);
        editor.states.showHints(HintsIn::Nowhere);
        QCOMPARE(editor.menu->style(), &own);
    }

    // The Down key stops at a disabled item, which Qt's styles skip otherwise.
    void theKeyboardReachesDisabledItems() {
        Editor editor;
        QVERIFY(editor.states.setStates("mode", {"edit"}));
        for (const HintsIn shown : {HintsIn::Nowhere, HintsIn::Tips}) {
            editor.states.showHints(shown);
            editor.menu->popup(QPoint(0, 0));
            QVERIFY(QTest::qWaitForWindowExposed(editor.menu));
            QTest::keyClick(editor.menu, Qt::Key_Down);
            QCOMPARE(editor.menu->activeAction(), editor.action(shown == HintsIn::Tips ? "cut" : "paste"));
            editor.menu->hide();
        }
    }

    // Assistive technology reads a disabled menu item's hint as its description, and hears of a
    // changed hint for every widget and item showing the action, and of nothing else.
    void assistiveTechnologyHearsTheHints() {
        Editor editor;
        editor.states.showHints(HintsIn::Tips);
        QVERIFY(editor.states.setStates("mode", {"edit"}));
        QAccessibleInterface* const menu = QAccessible::queryAccessibleInterface(editor.menu);
        QVERIFY(menu != nullptr);
        QAccessibleInterface* const item = menu->child(0);
        QVERIFY(item != nullptr);
        QCOMPARE(item->object(), editor.action("cut"));
        QCOMPARE(item->role(), QAccessible::MenuItem);
        QCOMPARE(item->text(QAccessible::Name), QString("Cut"));
        QCOMPARE(item->text(QAccessible::Description), QString("Select some text first"));
        QVERIFY(item->state().disabled);
        QCOMPARE(menu->indexOfChild(item), 0);
        QAccessibleInterface* const button =
            QAccessible::queryAccessibleInterface(editor.toolbar->widgetForAction(editor.action("cut")));
        QCOMPARE(button->text(QAccessible::Description), QString("Select some text first"));
        QVERIFY(editor.states.setStates("selection", {"hasSelection"}));
        QCOMPARE(item->text(QAccessible::Description), QString());
        QVERIFY(!item->state().disabled);
        QCOMPARE(button->text(QAccessible::Description), QString("Cut"));
    }

    // Assistive technology hears of a changed hint for every button and menu item showing the
    // action, once, and of nothing else.
    void assistiveTechnologyHearsOfChanges() {
        Editor editor;
        editor.states.showHints(HintsIn::Tips);
        QVERIFY(editor.states.setStates("mode", {"edit"}));
        // The item's interface, made before the change, as a screen reader that read the menu has it.
        QVERIFY(QAccessible::queryAccessibleInterface(editor.menu)->child(0) != nullptr);
        heard.clear();
        // Qt hands events to the handler only while assistive technology is there.
        if (!assistiveTechnologyThere()) {
            QTest::qSkip(
                "no accessibility bus: the events are heard under dbus-run-session on xcb (ctest -L accessibility)",
                __FILE__, __LINE__);
            return;
        }
        QAccessible::installUpdateHandler(hear);
        QVERIFY(editor.states.setStates("selection", {"hasSelection"}));
        QVERIFY(editor.states.setStates("selection", {"hasSelection"}));
        QAccessible::installUpdateHandler(nullptr);
        QCOMPARE(descriptionChangesOf(editor.toolbar->widgetForAction(editor.action("cut"))), 1);
        QCOMPARE(descriptionChangesOf(editor.action("cut")), 1);
        QCOMPARE(descriptionChangesOf(editor.toolbar->widgetForAction(editor.action("paste"))), 0);
        QCOMPARE(descriptionChangesOf(editor.toolbar), 0);
    }
};

QTEST_MAIN(TestQtHints)
#include "test_qtHints.moc"
