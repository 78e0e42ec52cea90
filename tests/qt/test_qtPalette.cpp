// quorvel::qt::CommandPalette: filtering, moving, running, switching layers to reach an action, refusing, following
// updates.
#include <QAccessible>
#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QTranslator>
#include <QWidget>
#include <QtTest>
#include <memory>

#include "qt/ActionCollection.h"
#include "qt/ActionStates.h"
#include "qt/CommandPalette.h"

using quorvel::qt::ActionCollection;
using quorvel::qt::ActionStates;
using quorvel::qt::CommandPalette;

namespace {

// A mode layer whose states have labels, and a selection layer with a hint of its own for Cut.
const QByteArray kModes =
    "#: edit = Edit mode\n#: review = Review\n"
    "edit <+> editCut\nedit <+> editCopy\nedit <+> editPaste\nreview <+> reviewComment\neditCopy <*> review\n";
// The selection layer gives Cut a hint in its own words after the relation, and gives Copy none.
// Copy's hint is therefore built from the state's label: "Available in Selection".
const QByteArray kSelection =
    "#: hasSelection = Selection\n"
    "hasSelection <+> editCut  #: Select some text first\nhasSelection <+> editCopy\n";

// The name becomes the action's objectName, by which relations and tests refer to it; the text
// carries Qt's mnemonic marks.
struct ActionRow {
    const char* name;
    const char* text;
};
// The order here is not the order listed. The palette sorts by the text shown: Add comment, Copy,
// Cut, Paste, Quit, Save & Quit. The '&' inside "Cu&t" and the "&&" in the last text are there for
// the filter tests.
constexpr ActionRow kActions[] = {
    {"editCut", "Cu&t"},     {"editCopy", "&Copy"},
    {"editPaste", "&Paste"}, {"reviewComment", "Add co&mment"},
    {"fileQuit", "&Quit"},   {"fileSaveQuit", "Save && Q&uit"},
};

// A window with named actions, the modes and the selection as tags, the two layers over them, and
// a palette; the mode and the selection given.
class Editor {
public:
    // The members, the palette among them, are built before this body runs, so the palette starts
    // over a collection without actions or layers and has to pick up what is added here. Actions
    // and tags go in before the layers whose relations name them, and the layers before their
    // states are set.
    Editor(const QString& mode, bool selected, const QStringList& switchable = {}) {
        for (const ActionRow& row : kActions) {
            auto* const action = new QAction(QString::fromUtf8(row.text), &window);
            action->setObjectName(QString::fromUtf8(row.name));
            window.addAction(action);
        }
        // Cut alone has a shortcut, so the accessible text can be tested with one ("Cut, Ctrl+X")
        // and without one ("Paste, unavailable").
        action("editCut")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
        collection.addActions(&window);
        for (const char* tag : {"edit", "review", "hasSelection"}) {
            collection.addTag(tag);
        }
        addLayer("mode", kModes);
        addLayer("selection", kSelection);
        states.setStates("mode", {mode});
        states.setStates("selection", selected ? QStringList{"hasSelection"} : QStringList());
        for (const QString& layer : switchable) {
            palette->setSwitchable(layer, true);
        }
        window.resize(600, 400);
        window.show();
    }

    // Null once the action is destroyed or if no child has that name, so a misspelt name fails at
    // the caller.
    QAction* action(const QString& name) const { return window.findChild<QAction*>(name); }
    // Looked up at each call, through the palette: it must not be called once the palette is
    // destroyed, since the QPointer is then null.
    QLineEdit* filter() const { return palette->findChild<QLineEdit*>("commandPaletteFilter"); }

    // Opens the palette and types into its filter, as the person does.
    void open(const QString& typed = QString()) {
        palette->open();
        QTest::keyClicks(filter(), typed);
    }

    void press(Qt::Key key) { QTest::keyClick(filter(), key); }

    // The order of these members matters: states takes the collection and the palette takes states
    // and the window, so each must be declared after what it uses. At destruction the window goes
    // last, and its actions with it, after the states and the collection. The QPointer owns
    // nothing; it only turns null when a test deletes the palette.
    QWidget window;
    ActionCollection collection;
    ActionStates states{collection};
    QPointer<CommandPalette> palette{new CommandPalette(states, &window)};

private:
    // QVERIFY returns only from this function, so after a failure the constructor goes on and the
    // test is already marked as failed.
    void addLayer(const QString& layer, const QByteArray& relations) {
        QBuffer device;
        // The data must be set before the buffer is opened: QBuffer ignores setData() while open.
        device.setData(relations);
        device.open(QIODevice::ReadOnly);
        QVERIFY(states.addLayer(layer, device, layer + ".txt"));
    }
};

// A catalogue that marks every text of the files it translates, so that a test sees which were.
class Marking : public QTranslator {
public:
    // A QTranslator with no file loaded counts as empty, and installTranslator() returns false for
    // an empty one; this lets the test check that it was installed.
    bool isEmpty() const override { return false; }
    // Text of the "quorvel" context comes back in angle brackets, "Edit mode" as "<Edit mode>".
    // For any other context the null string tells Qt to go on to the next translator or, failing
    // that, the source text.
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        return QByteArray(context) == "quorvel" ? QStringLiteral("<%1>").arg(QString::fromUtf8(sourceText)) : QString();
    }
};

// How Enter ends on the action the filter leaves first.
enum class Outcome { Runs, AsksThenRuns, Refuses };

}  // namespace

// Lets Outcome be a column of test data, which is stored as a QVariant. The macro has to stand at
// global scope and before the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(Outcome)

class TestQtPalette : public QObject {
    Q_OBJECT

private slots:
    // The filter matches the text as shown (without '&', "&&" being '&') and the name, whatever
    // the case; the list is in the order of the texts.
    void filterMatchesTextAndName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("nothing typed") << "" << QStringList{"reviewComment", "editCopy", "editCut",
                                                            "editPaste",     "fileQuit", "fileSaveQuit"};
        QTest::newRow("part of a text") << "cu" << QStringList{"editCut"};
        QTest::newRow("another case") << "CO" << QStringList{"reviewComment", "editCopy"};
        // None of the texts contains "edit", so these three are found by name alone, yet they are
        // still listed in the order of their texts.
        QTest::newRow("part of a name") << "edit" << QStringList{"editCopy", "editCut", "editPaste"};
        QTest::newRow("name across words") << "savequit" << QStringList{"fileSaveQuit"};
        // The raw text "Cu&t" would contain this; the text shown, "Cut", does not.
        QTest::newRow("the mnemonic is no letter") << "u&t" << QStringList();
        // "Save && Q&uit" is shown as "Save & Quit", which contains "e & q" when case is ignored.
        QTest::newRow("a literal ampersand") << "e & q" << QStringList{"fileSaveQuit"};
        QTest::newRow("no match") << "zoom" << QStringList();
    }

    void filterMatchesTextAndName() {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        Editor editor("edit", false);
        editor.open(typed);
        QCOMPARE(editor.palette->listed(), listed);
        // value(0) of an empty list is an empty string, so the rows without a match also check
        // that no action is current.
        QCOMPARE(editor.palette->current(), listed.value(0));
    }

    // Up and Down move while typing, stopping at either end; typing more starts at the top again.
    void arrowsMoveWhileTyping_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<QString>("current");
        QTest::newRow("down") << "edit" << QList<Qt::Key>{Qt::Key_Down} << "editCut";
        QTest::newRow("down twice") << "edit" << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Down} << "editPaste";
        // From editCopy the first two steps reach editCut and editPaste; the third stays there and
        // does not wrap round to the top.
        QTest::newRow("past the end") << "edit" << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}
                                      << "editPaste";
        QTest::newRow("up at the top") << "edit" << QList<Qt::Key>{Qt::Key_Up} << "editCopy";
        QTest::newRow("down and up") << "edit" << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << "editCut";
        // The filter becomes "editp", which only the name editPaste contains, so the one row left
        // is the top and the current one.
        QTest::newRow("typing after moving") << "edit" << QList<Qt::Key>{Qt::Key_Down, Qt::Key_P} << "editPaste";
        QTest::newRow("nothing listed") << "zoom" << QList<Qt::Key>{Qt::Key_Down} << "";
    }

    void arrowsMoveWhileTyping() {
        QFETCH(QString, typed);
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(QString, current);
        Editor editor("edit", false);
        editor.open(typed);
        for (const Qt::Key key : keys) {
            editor.press(key);
        }
        QCOMPARE(editor.palette->current(), current);
    }

    // Enter on the first action listed: an enabled one runs; a disabled one whose every
    // blocking layer is switchable asks, and a second Enter switches those layers to a state
    // that allows it and runs it; any other is refused with the reason, nothing switched.
    void enterRunsSwitchesOrRefuses_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QStringList>("switchable");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("modeAfter");
        QTest::addColumn<bool>("selectedAfter");
        QTest::newRow("enabled") << "edit" << true << QStringList() << "cut" << Outcome::Runs << ""
                                 << "edit" << true;
        // fileQuit is in no relation, so no layer can disable it. "quit" also matches Save & Quit,
        // but Quit sorts first and is the one Enter runs.
        QTest::newRow("in no group") << "review" << false << QStringList() << "quit" << Outcome::Runs << ""
                                     << "review" << false;
        QTest::newRow("mode switched") << "review" << true << QStringList{"mode"} << "cut" << Outcome::AsksThenRuns
                                       << "Switch to Edit mode and run Cut? Enter switches, Escape goes back."
                                       << "edit" << true;
        // Both layers block Cut here, so the question names the label of each and one more Enter
        // switches both.
        QTest::newRow("both switched") << "review" << false << QStringList{"mode", "selection"} << "cut"
                                       << Outcome::AsksThenRuns
                                       << "Switch to Edit mode and Selection and run Cut? Enter switches, "
                                          "Escape goes back."
                                       << "edit" << true;
        QTest::newRow("mode not switchable") << "review" << true << QStringList() << "cut" << Outcome::Refuses
                                             << "Cut cannot be run from here: Available in Edit mode"
                                             << "review" << true;
        // That the mode may be switched does not help: edit already allows Cut, and the layer that
        // blocks it is the selection.
        QTest::newRow("selection not switchable") << "edit" << false << QStringList{"mode"} << "cut" << Outcome::Refuses
                                                  << "Cut cannot be run from here: Select some text first"
                                                  << "edit" << false;
        // The mode could be switched but the selection could not, so nothing is: the mode must
        // still be review afterwards, with no half-made switch. The reason joins the hints of both
        // layers.
        QTest::newRow("one of two not switchable")
            << "review" << false << QStringList{"mode"} << "cut" << Outcome::Refuses
            << "Cut cannot be run from here: Available in Edit mode; Select some text first"
            << "review" << false;
    }

    void enterRunsSwitchesOrRefuses() {
        QFETCH(QString, mode);
        QFETCH(bool, selected);
        QFETCH(QStringList, switchable);
        QFETCH(QString, typed);
        QFETCH(Outcome, outcome);
        QFETCH(QString, said);
        QFETCH(QString, modeAfter);
        QFETCH(bool, selectedAfter);
        Editor editor(mode, selected, switchable);
        editor.open(typed);
        // Name and spies are taken before the first Enter, as an enabled action runs on that key
        // and the palette closes.
        const QString name = editor.palette->current();
        QSignalSpy ran(editor.action(name), &QAction::triggered);
        QSignalSpy told(editor.palette.data(), &CommandPalette::triggered);
        editor.press(Qt::Key_Return);
        // The first Enter may only ask: the action has not run and the mode is unchanged. The
        // second is sent as Key_Enter, the keypad's key, so both Enter keys are covered.
        if (outcome == Outcome::AsksThenRuns) {
            QCOMPARE(editor.palette->message(), said);
            QCOMPARE(ran.count(), 0);
            QCOMPARE(editor.states.states("mode"), QStringList{mode});
            editor.press(Qt::Key_Enter);
        }
        const bool runs = outcome != Outcome::Refuses;
        QCOMPARE(ran.count(), runs ? 1 : 0);
        QCOMPARE(told.count(), runs ? 1 : 0);
        QCOMPARE(editor.palette->isVisible(), !runs);
        if (!runs) {
            QCOMPARE(editor.palette->message(), said);
        }
        QCOMPARE(editor.states.states("mode"), QStringList{modeAfter});
        QCOMPARE(editor.states.states("selection"), selectedAfter ? QStringList{"hasSelection"} : QStringList());
        // The signal carries the action's name and a map from layer to new state, holding only the
        // layers that changed. Review with a selection gives mode to edit; review without one
        // gives also selection to hasSelection.
        if (outcome == Outcome::AsksThenRuns) {
            QMap<QString, QString> switched;
            switched.insert("mode", modeAfter);
            if (selectedAfter != selected) {
                switched.insert("selection", "hasSelection");
            }
            QCOMPARE(told.at(0).at(0).toString(), name);
            using Switched = QMap<QString, QString>;
            // The alias is needed because the comma in the map's type would otherwise split the
            // arguments of the QCOMPARE macro.
            QCOMPARE(told.at(0).at(1).value<Switched>(), switched);
        }
    }

    // Escape answers the question "no", switching nothing; a second Escape closes the palette.
    void escapeGoesBackThenCloses() {
        Editor editor("review", true, {"mode"});
        editor.open("cut");
        editor.press(Qt::Key_Return);
        QVERIFY(!editor.palette->message().isEmpty());
        editor.press(Qt::Key_Escape);
        QVERIFY(editor.palette->isVisible());
        QCOMPARE(editor.palette->message(), QString());
        editor.press(Qt::Key_Return);
        QVERIFY(!editor.palette->message().isEmpty());
        // The filter is now "cutt", which matches nothing, and still the message is empty.
        QTest::keyClicks(editor.filter(), "t");  // typing on drops the question too
        QCOMPARE(editor.palette->message(), QString());
        // With the question already dropped by typing, a single Escape is enough to close.
        editor.press(Qt::Key_Escape);
        QVERIFY(!editor.palette->isVisible());
        QCOMPARE(editor.states.states("mode"), QStringList{"review"});
    }

    // What a disabled row shows and what a screen reader hears of it; an enabled one has none.
    void rowsTellHintAndStates_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("onIn");
        QTest::addColumn<QString>("accessible");
        QTest::newRow("enabled") << "edit" << true << "editCut" << true << ""
                                 << ""
                                 << "Cut, Ctrl+X";
        // Edit already allows Cut, so only the blocking layer's state is named. The hint is the
        // relation's own text, not one made from the label.
        QTest::newRow("its own hint") << "edit" << false << "editCut" << false << "Select some text first"
                                      << "on in: Selection"
                                      << "Cut, Ctrl+X, unavailable";
        // Two blocking layers: their hints are joined by "; " and their labels by "and".
        QTest::newRow("two layers") << "review" << false << "editCut" << false
                                    << "Available in Edit mode; Select some text first"
                                    << "on in: Edit mode and Selection"
                                    << "Cut, Ctrl+X, unavailable";
        // Paste has no relation in the selection layer, so the missing selection plays no part and
        // only the mode is named.
        QTest::newRow("states of one layer") << "review" << true << "editPaste" << false << "Available in Edit mode"
                                             << "on in: Edit mode"
                                             << "Paste, unavailable";
        QTest::newRow("a label, no own hint") << "edit" << false << "editCopy" << false << "Available in Selection"
                                              << "on in: Selection"
                                              << "Copy, unavailable";
    }

    void rowsTellHintAndStates() {
        QFETCH(QString, mode);
        QFETCH(bool, selected);
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        QFETCH(QString, hint);
        QFETCH(QString, onIn);
        QFETCH(QString, accessible);
        Editor editor(mode, selected);
        editor.open();
        const QAbstractItemModel* const model = editor.palette->model();
        // listed() and the model share their row order, so an index in one serves for the other;
        // an absent name gives -1, caught by the check that follows.
        const int row = static_cast<int>(editor.palette->listed().indexOf(name));
        QVERIFY(row >= 0);
        const QModelIndex index = model->index(row, 0);
        QCOMPARE(index.data(CommandPalette::EnabledRole).toBool(), enabled);
        QCOMPARE(index.data(CommandPalette::HintRole).toString(), hint);
        QCOMPARE(index.data(CommandPalette::OnInRole).toString(), onIn);
        QCOMPARE(index.data(Qt::AccessibleDescriptionRole).toString(), hint.isEmpty() ? onIn : hint);
        QCOMPARE(index.data(Qt::AccessibleTextRole).toString(), accessible);
        // Disabled rows must stay selectable, or the arrows could not reach them and Enter could
        // neither ask nor give the reason.
        QVERIFY(index.flags().testFlag(Qt::ItemIsSelectable));
        // As a screen reader reads the row.
        QAccessibleInterface* const list =
            QAccessible::queryAccessibleInterface(editor.palette->findChild<QListView*>());
        QVERIFY(list != nullptr);
        // The list has one column and no headers, so its accessible children are numbered by row.
        QAccessibleInterface* const item = list->child(row);
        QVERIFY(item != nullptr);
        QCOMPARE(item->text(QAccessible::Description), hint.isEmpty() ? onIn : hint);
    }

    // The hint and the labels come through the "quorvel" catalogue: each file's text, each
    // label and the words a made hint is built of.
    void hintsAreTranslated() {
        Marking marking;
        QVERIFY(QCoreApplication::installTranslator(&marking));
        Editor editor("review", false);
        editor.open("cut");
        const QModelIndex index = editor.palette->model()->index(0, 0);
        // The pattern and the label are translated separately and then put together, giving
        // "<Available in <Edit mode>>; <Select some text first>". The brackets show that each
        // piece went through the catalogue on its own.
        QCOMPARE(index.data(CommandPalette::HintRole).toString(),
                 QString("<Available in %1>; <Select some text first>").arg("<Edit mode>"));
        QCOMPARE(index.data(CommandPalette::OnInRole).toString(), QString("on in: <Edit mode> and <Selection>"));
        QCoreApplication::removeTranslator(&marking);
    }

    // A slot of the switch that sets the mode back: the action is not run, and the palette says so.
    void aSlotMaySetTheModeBack() {
        // The slot calls setStates() from within statesChanged. Its test for edit ends the
        // recursion, as the nested change reports review and does nothing more.
        Editor editor("review", true, {"mode"});
        QObject::connect(&editor.states, &ActionStates::statesChanged, &editor.window,
                         [&editor](const QString& layer, const QStringList& now) {
                             if (layer == "mode" && now == QStringList{"edit"}) {
                                 editor.states.setStates("mode", {"review"});
                             }
                         });
        editor.open("cut");
        QSignalSpy ran(editor.action("editCut"), &QAction::triggered);
        // The first Enter asks. The second switches to edit, the slot sets review again, and the
        // palette must look at the action afresh after the switch instead of relying on its having
        // worked.
        editor.press(Qt::Key_Return);
        editor.press(Qt::Key_Return);
        QCOMPARE(ran.count(), 0);
        QCOMPARE(editor.states.states("mode"), QStringList{"review"});
        QVERIFY(editor.palette->isVisible());
        QCOMPARE(editor.palette->message(), QString("The command is still unavailable."));
    }

    // While open the palette follows every update, staying on its action; an action Qt destroys
    // leaves the list at the next one.
    void followsUpdatesWhileOpen() {
        Editor editor("edit", false);
        // "c" leaves Add comment, Copy and Cut in that order, so two steps down reach Cut.
        editor.open("c");
        editor.press(Qt::Key_Down);
        editor.press(Qt::Key_Down);
        QCOMPARE(editor.palette->current(), QString("editCut"));
        // Looks the row up at each call, because updates can move it.
        const auto enabled = [&editor] {
            const QModelIndex index =
                editor.palette->model()->index(static_cast<int>(editor.palette->listed().indexOf("editCut")), 0);
            return index.data(CommandPalette::EnabledRole).toBool();
        };
        QVERIFY(!enabled());
        QVERIFY(editor.states.setStates("selection", {"hasSelection"}));
        QVERIFY(enabled());
        QCOMPARE(editor.palette->current(), QString("editCut"));
        // Deleted directly, without telling the collection or the palette. After the update Cut
        // moves from the third row to the second and must still be the current one, so the palette
        // follows the action and not the row number.
        delete editor.action("editCopy");
        editor.states.update();
        QCOMPARE(editor.palette->listed(), (QStringList{"reviewComment", "editCut"}));
        QCOMPARE(editor.palette->current(), QString("editCut"));
    }

    // An action whose triggered() destroys the palette: the palette's call returns without it.
    void survivesBeingDestroyedByTheAction() {
        // The slot deletes the palette while the palette's own key handling is still on the stack,
        // so nothing there may touch its members after the action has run.
        Editor editor("review", true, {"mode"});
        QObject::connect(editor.action("editCut"), &QAction::triggered, &editor.window,
                         [&editor] { delete editor.palette.data(); });
        editor.open("cut");
        editor.press(Qt::Key_Return);
        // Pressed, not clicked: the release would go to the filter, gone with the palette.
        QTest::keyPress(editor.filter(), Qt::Key_Return);
        QVERIFY(editor.palette.isNull());
        // The switch comes before the run, so the mode stays edit although the palette is gone.
        QCOMPARE(editor.states.states("mode"), QStringList{"edit"});
    }

    // The layers destroyed first: the palette lists nothing and runs nothing.
    void outlivesItsLayers() {
        QWidget window;
        ActionCollection collection;
        // Held by pointer so that it can be destroyed before the palette, which is a local
        // declared after the window and so leaves it before the window destroys its children.
        auto states = std::make_unique<ActionStates>(collection);
        auto* const action = new QAction("Cut", &window);
        action->setObjectName("editCut");
        collection.addActions(&window);
        CommandPalette palette(*states, &window);
        // The action and the collection live on; only the states are gone, and the palette must
        // notice this by itself when opened.
        states.reset();
        palette.open();
        QCOMPARE(palette.listed(), QStringList());
        QTest::keyClick(palette.findChild<QLineEdit*>("commandPaletteFilter"), Qt::Key_Return);
        QCOMPARE(palette.message(), QString("No command matches."));
    }
};

// Creates the QApplication that widgets need and runs the private slots. The moc output is
// included after it because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestQtPalette)
#include "test_qtPalette.moc"
