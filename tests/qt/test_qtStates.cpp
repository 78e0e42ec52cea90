// quorvel::qt::ActionStates: layers that enable or show, bound mode menus, explain, live reload, re-entrant slots.
#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "qt/ActionCollection.h"
#include "qt/ActionStates.h"

#include "caughtMessages.h"
#include "writeFile.h"

using quorvel::actionGroup::Diagnostic;
using quorvel::actionGroup::DiagnosticSink;
using quorvel::qt::ActionCollection;
using quorvel::qt::ActionStates;
using quorvel::qt::Target;

namespace {

// The relations of a small editor: modes enable, a selection enables, and a layer of its own
// shows the review-only action in Review alone.
const QByteArray kModes = "edit <+> cut\nedit <+> copy\nedit <+> paste\nreview <+> comment\ncopy <*> review\n";
const QByteArray kSelection = "hasSelection <+> cut\nhasSelection <+> copy\n";
const QByteArray kReviewOnly = "review <+> comment\n";

// A widget with named actions, tags, a collection over them, and a folder for action files.
class Editor {
public:
    explicit Editor(const QStringList& actionNames = {"cut", "copy", "paste", "comment", "quit"}) {
        for (const QString& name : actionNames) {
            auto* const action = new QAction(name, &widget);
            action->setObjectName(name);
        }
        collection.addActions(&widget);
        for (const char* tag : {"edit", "review", "hasSelection"}) {
            collection.addTag(tag);
        }
    }

    QAction* action(const QString& name) const { return widget.findChild<QAction*>(name); }

    QString write(const QString& fileName, const QByteArray& content) const {
        return writeFile(folder.filePath(fileName), content);
    }

    // The three layers of the editor, read from files in the folder.
    void addEditorLayers() {
        QVERIFY(states.addLayer("mode", write("modes.txt", kModes)));
        QVERIFY(states.addLayer("selection", write("selection.txt", kSelection)));
        QVERIFY(states.addLayer("reviewOnly", write("reviewOnly.txt", kReviewOnly), Target::Visible));
    }

    // A Mode menu's exclusive group: an action for each mode, named "mode" + its name and
    // standing for it by data(), outside the collection.
    QActionGroup* modeMenu(const QStringList& modes = {"edit", "review"}) {
        auto* const group = new QActionGroup(&widget);
        for (const QString& mode : modes) {
            auto* const action = new QAction(mode, group);
            action->setObjectName("mode" + mode);
            action->setData(mode);
            action->setCheckable(true);
        }
        return group;
    }

    // The state the group shows: its checked action's data(), or "" with none checked.
    static QString shown(const QActionGroup* group) {
        return group->checkedAction() != nullptr ? group->checkedAction()->data().toString() : QString();
    }

    // The named actions whose property is on, in the widget's order.
    QStringList with(bool (QAction::*property)() const) const {
        QStringList names;
        for (const QAction* const action : widget.findChildren<QAction*>()) {
            if (!action->objectName().isEmpty() && (action->*property)()) {
                names << action->objectName();
            }
        }
        return names;
    }

    QWidget widget;
    ActionCollection collection;
    ActionStates states{collection};
    QTemporaryDir folder;
};

// Replaces the file at path by a new one, as editors save: written beside it, then renamed over it.
void saveByRename(const QString& path, const QByteArray& content) {
    const QString spare = writeFile(path + ".new", content);
    if (!QDir().rename(spare, path) && !(QFile::remove(path) && QDir().rename(spare, path))) {
        qFatal("cannot rename %s", qPrintable(spare));
    }
}

// The moves, picks and calls of the data-driven cases.
using Move = std::function<void(Editor&, QActionGroup*)>;
using Pick = std::function<void(QAction*)>;
using Slot = std::function<void()>;
using Arrange = std::function<void(ActionStates*, const Editor&, QActionGroup*, const Slot&)>;
using Call = std::function<void(ActionStates*, QActionGroup*)>;
// The parent of an action, made in or below one of two windows.
using Place = std::function<QObject*(QWidget& window, QWidget& otherWindow)>;

}  // namespace

Q_DECLARE_METATYPE(Move)
Q_DECLARE_METATYPE(Pick)
Q_DECLARE_METATYPE(Arrange)
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Place)

class TestQtStates : public QObject {
    Q_OBJECT

private slots:
    // Enabled by the mode and the selection layers, shown by the review-only layer; "quit", in
    // no layer, keeps its state (disabled, shown) whatever the layers do, and so does the
    // visibility of every action no visibility layer groups.
    void layersEnableAndShow_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("visible");
        const QStringList allButComment{"cut", "copy", "paste", "quit"};
        const QStringList all{"cut", "copy", "paste", "comment", "quit"};
        QTest::newRow("edit, no selection") << "edit" << false << QStringList{"paste"} << allButComment;
        QTest::newRow("edit, selection") << "edit" << true << QStringList{"cut", "copy", "paste"} << allButComment;
        QTest::newRow("review, no selection") << "review" << false << QStringList{"comment"} << all;
        QTest::newRow("review, selection") << "review" << true << QStringList{"copy", "comment"} << all;
        QTest::newRow("no mode, selection") << "" << true << QStringList() << allButComment;
    }

    void layersEnableAndShow() {
        QFETCH(QString, mode);
        QFETCH(bool, selection);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, visible);
        Editor editor;
        editor.action("quit")->setEnabled(false);
        editor.addEditorLayers();

        const QStringList modes = mode.isEmpty() ? QStringList() : QStringList{mode};
        QVERIFY(editor.states.setStates("mode", modes));
        QVERIFY(editor.states.setStates("reviewOnly", modes));
        QVERIFY(selection ? editor.states.addState("selection", "hasSelection")
                          : editor.states.clearStates("selection"));
        // Qt answers isEnabled() false for a hidden action; the elements hold what was decided.
        QStringList decided;
        for (const char* name : {"cut", "copy", "paste", "comment"}) {
            if (editor.collection.element(name)->isEnabled()) {
                decided << name;
            }
        }
        QCOMPARE(decided, enabled);
        QCOMPARE(editor.with(&QAction::isVisible), visible);
        QVERIFY(!editor.action("quit")->isEnabled());
        QCOMPARE(editor.states.states("mode"), modes);
        QCOMPARE(editor.states.target("reviewOnly"), Target::Visible);
    }

    // The reason, as a tooltip shows it: each property some layer decides, with its layers' parts.
    void explainNamesTheLayersAndStatements() {
        Editor editor;
        editor.addEditorLayers();
        editor.states.setStates("mode", {"edit"});
        editor.states.setStates("reviewOnly", {"edit"});
        const QString modes = editor.folder.filePath("modes.txt");
        const QString selection = editor.folder.filePath("selection.txt");
        const QString reviewOnly = editor.folder.filePath("reviewOnly.txt");
        QCOMPARE(editor.states.explain("cut"), QString("cut: disabled\n"
                                                       "  mode: allowed by edit (%1:1)\n"
                                                       "  selection: not allowed (%2:1)")
                                                   .arg(modes, selection));
        QCOMPARE(editor.states.explain("comment"), QString("comment: disabled\n"
                                                           "  mode: not allowed (%1:4)\n"
                                                           "comment: hidden\n"
                                                           "  reviewOnly: not allowed (%2:1)")
                                                       .arg(modes, reviewOnly));
        QCOMPARE(editor.states.explain("quit"), QString("quit: in no group"));
        QCOMPARE(editor.states.explain("ghost"), QString("ghost: no such member"));
    }

    // Several layers' states in one update; a refusal of any of them changes nothing.
    void severalLayersAreSetInOneUpdate() {
        Editor editor;
        editor.addEditorLayers();
        QActionGroup* const group = editor.modeMenu();
        QVERIFY(editor.states.bind("reviewOnly", group));
        const QSignalSpy changed(&editor.states, &ActionStates::statesChanged);
        const QSignalSpy updated(&editor.states, &ActionStates::actionsUpdated);
        const QMap<QString, QStringList> refused[] = {
            {{"mode", {"edit"}}, {"nothing", {"edit"}}},
            {{"mode", {"edit"}}, {"selection", {"nothing"}}},
            {{"mode", {"edit"}}, {"reviewOnly", {"edit", "review"}}},
        };
        for (const QMap<QString, QStringList>& byLayer : refused) {
            QVERIFY(!editor.states.setLayerStates(byLayer));
        }
        QCOMPARE(changed.count(), 0);
        QCOMPARE(updated.count(), 0);
        QVERIFY(editor.states.setLayerStates(
            {{"mode", {"review"}}, {"selection", {"hasSelection"}}, {"reviewOnly", {"review"}}}));
        QCOMPARE(updated.count(), 1);
        QCOMPARE(changed.count(), 3);
        for (const char* name : {"cut", "paste"}) {
            QVERIFY(!editor.collection.element(name)->isEnabled());
        }
        for (const char* name : {"copy", "comment"}) {
            QVERIFY(editor.collection.element(name)->isEnabled());
        }
        QCOMPARE(Editor::shown(group), QString("review"));
    }

    // A removed layer leaves its actions to the other layers, and those no layer of its kind
    // groups any more return to their state from before the layers; its group no longer moves it.
    void aRemovedLayerLetsGoOfItsActions() {
        Editor editor;
        editor.addEditorLayers();
        QActionGroup* const group = editor.modeMenu();
        QVERIFY(editor.states.bind("reviewOnly", group));
        QVERIFY(editor.states.setStates("mode", {"edit"}));
        QVERIFY(!editor.collection.element("cut")->isEnabled());
        QVERIFY(!editor.action("comment")->isVisible());
        const QSignalSpy updated(&editor.states, &ActionStates::actionsUpdated);
        QVERIFY(editor.states.removeLayer("selection"));
        QVERIFY(editor.states.removeLayer("reviewOnly"));
        QVERIFY(!editor.states.removeLayer("reviewOnly"));
        QCOMPARE(updated.count(), 2);
        QCOMPARE(editor.states.layers(), QStringList{"mode"});
        QVERIFY(editor.collection.element("cut")->isEnabled());
        QVERIFY(editor.action("comment")->isVisible());
        group->actions().at(1)->trigger();
        QCOMPARE(editor.states.states("reviewOnly"), QStringList());
        QVERIFY(editor.states.addLayer("selection", editor.folder.filePath("selection.txt")));
        QVERIFY(!editor.collection.element("cut")->isEnabled());
        // A reload that no longer groups an action lets go of it as well.
        editor.action("quit")->setEnabled(false);
        QVERIFY(!editor.collection.element("comment")->isEnabled());
        editor.write("modes.txt", "edit <+> cut\nedit <+> paste\n");
        QVERIFY(editor.states.reload("mode"));
        QVERIFY(editor.collection.element("comment")->isEnabled());
        QVERIFY(!editor.action("quit")->isEnabled());
    }

    // Names and layers that do not exist change nothing and signal nothing; a layer name is
    // taken once, whatever its target.
    void refusalsChangeNothing() {
        Editor editor;
        editor.addEditorLayers();
        QVERIFY(editor.states.setStates("mode", {"edit"}));
        const QSignalSpy changed(&editor.states, &ActionStates::statesChanged);
        QVERIFY(!editor.states.setStates("mode", {"edit", "nothing"}));
        QVERIFY(!editor.states.setStates("nothing", {"edit"}));
        QVERIFY(!editor.states.addState("mode", "nothing"));
        QVERIFY(!editor.states.clearStates("nothing"));
        QVERIFY(editor.states.setStates("mode", {"edit", "edit"}));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(editor.states.states("mode"), QStringList{"edit"});
        QVERIFY(!editor.states.addLayer("mode", editor.folder.filePath("modes.txt"), Target::Visible));
        QVERIFY(!editor.states.addLayer("", editor.folder.filePath("modes.txt")));
        QCOMPARE(editor.states.layers(), (QStringList{"mode", "selection", "reviewOnly"}));
    }

    // A state named more than once is one state, at its first place, for a few names as for
    // many.
    void aStateGivenTwiceIsOneState_data() {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("a few") << QStringList{"edit", "review", "edit"} << QStringList{"edit", "review"};
        QStringList many;
        QStringList manyOnce;
        for (int i = 0; i < 12; ++i) {
            many << QString("s%1").arg(i % 7) << QString("s%1").arg((i * 5) % 11);
        }
        for (const QString& name : many) {
            if (!manyOnce.contains(name)) {
                manyOnce << name;
            }
        }
        QTest::newRow("many") << many << manyOnce;
    }

    void aStateGivenTwiceIsOneState() {
        QFETCH(QStringList, given);
        QFETCH(QStringList, kept);
        Editor editor;
        for (int i = 0; i < 11; ++i) {
            QVERIFY(editor.collection.addTag(QString("s%1").arg(i)));
        }
        editor.addEditorLayers();
        QVERIFY(editor.states.setStates("mode", given));
        QCOMPARE(editor.states.states("mode"), kept);
        QVERIFY(editor.states.setLayerStates({{"selection", given}}));
        QCOMPARE(editor.states.states("selection"), kept);
    }

    // A statement naming no action is warned of by default, and the layer does not read clean.
    void aStatementNamingNoActionIsWarnedOf() {
        Editor editor;
        std::vector<Diagnostic> received;
        const DiagnosticSink sink([&received](const Diagnostic& diagnostic) { received.push_back(diagnostic); }, true);
        QVERIFY(!editor.states.addLayer("mode", editor.write("modes.txt", "edit <+> cutt\nedit <+> paste\n"),
                                        Target::Enabled, sink));
        QCOMPARE(received.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(received.front().message),
                 QString("#Unknown member at line:1 [edit <+> cutt]"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(R"(#Unknown member at line:1 \[review <\+> commnt\]$)"));
        QVERIFY(!editor.states.addLayer("other", editor.write("other.txt", "review <+> commnt\n")));
    }

    // The group's checked action is the layer's state, and the layer's state checks the group's
    // action; each change is signalled once, in either direction.
    void bindFollowsTheGroupBothWays_data() {
        QTest::addColumn<bool>("optional");
        QTest::newRow("exclusive") << false;
        QTest::newRow("exclusive optional") << true;
    }

    void bindFollowsTheGroupBothWays() {
        QFETCH(bool, optional);
        Editor editor({"cut", "copy", "paste", "comment", "modeEdit", "modeReview"});
        editor.addEditorLayers();
        auto* const group = new QActionGroup(&editor.widget);
        group->setExclusionPolicy(optional ? QActionGroup::ExclusionPolicy::ExclusiveOptional
                                           : QActionGroup::ExclusionPolicy::Exclusive);
        QAction* const modeEdit = editor.action("modeEdit");
        QAction* const modeReview = editor.action("modeReview");
        modeEdit->setData(QString("edit"));
        modeReview->setData(QString("review"));
        for (QAction* const action : {modeEdit, modeReview}) {
            action->setCheckable(true);
            group->addAction(action);
        }
        modeReview->setChecked(true);
        QVERIFY(editor.states.bind("mode", group));
        QCOMPARE(editor.states.states("mode"), QStringList{"review"});

        const QSignalSpy changed(&editor.states, &ActionStates::statesChanged);
        modeEdit->trigger();
        QCOMPARE(editor.states.states("mode"), QStringList{"edit"});
        QVERIFY(editor.action("paste")->isEnabled());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(1).toStringList(), QStringList{"edit"});

        QVERIFY(editor.states.setStates("mode", {"review"}));
        QVERIFY(modeReview->isChecked());
        QVERIFY(!modeEdit->isChecked());
        QCOMPARE(changed.count(), 2);

        modeReview->setChecked(true);
        QCOMPARE(changed.count(), 2);

        // States the group cannot show are refused, changing nothing; no state leaves the group
        // without a checked action.
        QVERIFY(!editor.states.setStates("mode", {"edit", "review"}));
        QVERIFY(!editor.states.setStates("mode", {"paste"}));
        QVERIFY(!editor.states.addState("mode", "edit"));
        QVERIFY(modeReview->isChecked());
        QCOMPARE(changed.count(), 2);
        QVERIFY(editor.states.clearStates("mode"));
        QCOMPARE(group->checkedAction(), nullptr);
        QCOMPARE(changed.count(), 3);
        if (optional) {
            modeEdit->trigger();
            modeEdit->trigger();
            QCOMPARE(group->checkedAction(), nullptr);
            QCOMPARE(editor.states.states("mode"), QStringList());
            QVERIFY(!editor.action("paste")->isEnabled());
            QCOMPARE(changed.count(), 5);
        }
        QVERIFY(!editor.states.bind("nothing", group));
        QVERIFY(!editor.states.bind("mode", nullptr));
    }

    // The answers of adding and reloading a layer, each outcome its own: the bool forms keep
    // answering as before, and reloaded carries what the reading did.
    void addAndReloadAnswerWhatHappened_data() {
        using Added = ActionStates::AddResult;
        using Reloaded = ActionStates::ReloadResult;
        QTest::addColumn<QByteArray>("first");  // the file as added; empty: no file at all
        QTest::addColumn<Added>("added");
        QTest::addColumn<QByteArray>("second");  // the file as reloaded; empty: an empty file
        QTest::addColumn<Reloaded>("reloaded");
        QTest::newRow("clean, then clean") << kModes << Added::Added << kReviewOnly << Reloaded::Replaced;
        QTest::newRow("a malformed line, then one")
            << QByteArray("edit <+> cut\nedit cut\n") << Added::AddedWithDiagnostics
            << QByteArray("edit <+> paste\nedit paste\n") << Reloaded::ReplacedWithDiagnostics;
        QTest::newRow("an unknown name, then an empty file")
            << QByteArray("edit <+> cutt\n") << Added::AddedWithDiagnostics << QByteArray() << Reloaded::Kept;
        QTest::newRow("no file, then a file")
            << QByteArray() << Added::AddedWithDiagnostics << kModes << Reloaded::Replaced;
    }

    void addAndReloadAnswerWhatHappened() {
        using Added = ActionStates::AddResult;
        using Reloaded = ActionStates::ReloadResult;
        QFETCH(QByteArray, first);
        QFETCH(Added, added);
        QFETCH(QByteArray, second);
        QFETCH(Reloaded, reloaded);
        const DiagnosticSink quiet([](const Diagnostic&) {}, true);
        Editor editor;
        const QString path = editor.folder.filePath("modes.txt");
        if (!first.isEmpty()) {
            editor.write("modes.txt", first);
        }
        QCOMPARE(editor.states.tryAddLayer("mode", path, Target::Enabled, quiet), added);
        QCOMPARE(editor.states.tryAddLayer("mode", path, Target::Visible, quiet), Added::Refused);
        QCOMPARE(editor.states.tryAddLayer("", path, Target::Enabled, quiet), Added::Refused);
        editor.write("modes.txt", second);
        QSignalSpy told(&editor.states, &ActionStates::reloaded);
        if (reloaded == Reloaded::Kept) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Reload failed"));
        }
        QCOMPARE(editor.states.tryReload("mode"), reloaded);
        QCOMPARE(told.count(), 1);
        QCOMPARE(told.at(0).at(1).toBool(), reloaded == Reloaded::Replaced);
        QCOMPARE(told.at(0).at(2).value<Reloaded>(), reloaded);
    }

    // A layer read from a device, or none, is never reloaded.
    void onlyAFileIsReloaded() {
        Editor editor;
        QBuffer device;
        device.setData(kModes);
        QVERIFY(device.open(QIODevice::ReadOnly));
        QCOMPARE(editor.states.tryAddLayer("mode", device, "modes"), ActionStates::AddResult::Added);
        QCOMPARE(editor.states.tryReload("mode"), ActionStates::ReloadResult::Refused);
        QCOMPARE(editor.states.tryReload("nothing"), ActionStates::ReloadResult::Refused);
        QVERIFY(!editor.states.reload("mode"));
    }

    // Two layers bound to one group (the Mode menu enabling by mode, and showing the review-only
    // actions) both follow it, whichever side moved.
    void layersBoundToOneGroupFollowIt_data() {
        QTest::addColumn<Move>("move");
        QTest::addColumn<QString>("want");
        QTest::newRow("a click") << Move([](Editor&, QActionGroup* group) { group->actions().at(1)->trigger(); })
                                 << "review";
        QTest::newRow("a check made in code")
            << Move([](Editor&, QActionGroup* group) { group->actions().at(1)->setChecked(true); }) << "review";
        QTest::newRow("the enabling layer set")
            << Move([](Editor& editor, QActionGroup*) { editor.states.setStates("mode", {"review"}); }) << "review";
        QTest::newRow("the showing layer set")
            << Move([](Editor& editor, QActionGroup*) { editor.states.setStates("reviewOnly", {"review"}); })
            << "review";
        QTest::newRow("the showing layer cleared")
            << Move([](Editor& editor, QActionGroup*) { editor.states.clearStates("reviewOnly"); }) << "";
    }

    void layersBoundToOneGroupFollowIt() {
        QFETCH(Move, move);
        QFETCH(QString, want);
        Editor editor;
        editor.addEditorLayers();
        QActionGroup* const group = editor.modeMenu();
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        group->actions().at(0)->setChecked(true);
        QVERIFY(editor.states.bind("mode", group));
        QVERIFY(editor.states.bind("reviewOnly", group));
        QCOMPARE(editor.states.states("reviewOnly"), QStringList{"edit"});
        move(editor, group);
        const QStringList states = want.isEmpty() ? QStringList() : QStringList{want};
        QCOMPARE(Editor::shown(group), want);
        QCOMPARE(editor.states.states("mode"), states);
        QCOMPARE(editor.states.states("reviewOnly"), states);
        QCOMPARE(editor.action("comment")->isVisible(), want == "review");
        QCOMPARE(editor.collection.element("comment")->isEnabled(), want == "review");
    }

    // A statesChanged slot that refuses the pick (sets the layer back): once it has returned,
    // the group shows the layer's state, whoever checked the action.
    void aRefusedPickIsNotShown_data() {
        QTest::addColumn<Pick>("pick");
        QTest::newRow("a click") << Pick([](QAction* action) { action->trigger(); });
        QTest::newRow("a check made in code") << Pick([](QAction* action) { action->setChecked(true); });
    }

    void aRefusedPickIsNotShown() {
        QFETCH(Pick, pick);
        Editor editor;
        editor.addEditorLayers();
        QActionGroup* const group = editor.modeMenu();
        group->actions().at(1)->setChecked(true);
        QVERIFY(editor.states.bind("mode", group));
        QVERIFY(editor.states.bind("reviewOnly", group));
        connect(&editor.states, &ActionStates::statesChanged, &editor.widget,
                [&editor](const QString& layer, const QStringList& states) {
                    if (layer == "mode" && states == QStringList{"edit"}) {
                        editor.states.setStates("mode", {"review"});
                    }
                });
        pick(group->actions().at(0));
        QCOMPARE(Editor::shown(group), QString("review"));
        QCOMPARE(editor.states.states("mode"), QStringList{"review"});
        QCOMPARE(editor.states.states("reviewOnly"), QStringList{"review"});
        QVERIFY(editor.collection.element("comment")->isEnabled());
        QVERIFY(!editor.collection.element("paste")->isEnabled());
    }

    // A slot that sets the layer again while an update switches the actions: the last call wins,
    // in the actions, the layer, its group and the one statesChanged told.
    void aStateSetDuringAnUpdateWins() {
        Editor editor;
        editor.addEditorLayers();
        QActionGroup* const group = editor.modeMenu();
        QVERIFY(editor.states.bind("mode", group));
        connect(editor.action("paste"), &QAction::enabledChanged, &editor.widget, [&editor](bool on) {
            if (on) {
                editor.states.setStates("mode", {"review"});
            }
        });
        const QSignalSpy changed(&editor.states, &ActionStates::statesChanged);
        QVERIFY(editor.states.setStates("mode", {"edit"}));
        QCOMPARE(editor.states.states("mode"), QStringList{"review"});
        QVERIFY(!editor.collection.element("paste")->isEnabled());
        QVERIFY(editor.collection.element("comment")->isEnabled());
        QCOMPARE(Editor::shown(group), QString("review"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(1).toStringList(), QStringList{"review"});
    }

    // Bound to a second group, or unbound, a layer no longer follows the first group, nor
    // checks its actions; a check made in code in the group it is bound to is followed.
    void aLayerFollowsOnlyTheGroupItIsBoundTo() {
        Editor editor;
        editor.addEditorLayers();
        QActionGroup* const first = editor.modeMenu();
        QActionGroup* const second = editor.modeMenu();
        QVERIFY(editor.states.bind("mode", first));
        QVERIFY(editor.states.bind("mode", second));
        first->actions().at(1)->trigger();
        first->actions().at(0)->setChecked(true);
        QCOMPARE(editor.states.states("mode"), QStringList());
        second->actions().at(1)->setChecked(true);
        QCOMPARE(editor.states.states("mode"), QStringList{"review"});
        QVERIFY(editor.states.setStates("mode", {"edit"}));
        QCOMPARE(Editor::shown(second), QString("edit"));
        QCOMPARE(Editor::shown(first), QString("edit"));

        QVERIFY(editor.states.unbind("mode"));
        QVERIFY(!editor.states.unbind("mode"));
        QVERIFY(!editor.states.unbind("nothing"));
        second->actions().at(1)->trigger();
        QCOMPARE(editor.states.states("mode"), QStringList{"edit"});
        QVERIFY(editor.states.setStates("mode", {"edit", "review"}));
        QCOMPARE(Editor::shown(second), QString("review"));
    }

    // A slot that destroys the layers while an update is under way: the call in progress
    // returns without touching them (AddressSanitizer would report it), and the layers'
    // memory is freed.
    void aSlotMayDestroyTheLayersDuringAnUpdate_data() {
        QTest::addColumn<Arrange>("arrange");
        QTest::addColumn<Call>("call");
        const Arrange onEnabledChanged = [](ActionStates*, const Editor& editor, QActionGroup*, const Slot& destroy) {
            connect(editor.action("paste"), &QAction::enabledChanged, &editor.widget, destroy);
        };
        const Call setEdit = [](ActionStates* states, QActionGroup*) { states->setStates("mode", {"edit"}); };
        QTest::newRow("enabledChanged during setStates") << onEnabledChanged << setEdit;
        QTest::newRow("visibleChanged during update")
            << Arrange([](ActionStates* states, const Editor& editor, QActionGroup*, const Slot& destroy) {
                   states->setStates("reviewOnly", {"edit"});
                   // Shown in code behind the layers' back, so that the update hides it again.
                   editor.action("comment")->setVisible(true);
                   connect(editor.action("comment"), &QAction::visibleChanged, &editor.widget, destroy);
               })
            << Call([](ActionStates* states, QActionGroup*) { states->update(); });
        QTest::newRow("statesChanged") << Arrange([](ActionStates* states, const Editor& editor, QActionGroup*,
                                                     const Slot& destroy) {
            connect(states, &ActionStates::statesChanged, &editor.widget, destroy);
        }) << setEdit;
        QTest::newRow("actionsUpdated") << Arrange([](ActionStates* states, const Editor& editor, QActionGroup*,
                                                      const Slot& destroy) {
            connect(states, &ActionStates::actionsUpdated, &editor.widget, destroy);
        }) << setEdit;
        QTest::newRow("toggled of the bound group")
            << Arrange([](ActionStates* states, const Editor& editor, QActionGroup* group, const Slot& destroy) {
                   states->bind("mode", group);
                   connect(group->actions().at(0), &QAction::toggled, &editor.widget, destroy);
               })
            << setEdit;
        QTest::newRow("enabledChanged during a click")
            << onEnabledChanged << Call([](ActionStates* states, QActionGroup* group) {
                   states->bind("mode", group);
                   group->actions().at(0)->trigger();
               });
        QTest::newRow("enabledChanged during reload")
            << Arrange([](ActionStates* states, const Editor& editor, QActionGroup*, const Slot& destroy) {
                   states->setStates("mode", {"edit"});
                   editor.write("modes.txt", "review <+> paste\n");
                   connect(editor.action("paste"), &QAction::enabledChanged, &editor.widget, destroy);
               })
            << Call([](ActionStates* states, QActionGroup*) { states->reload("mode"); });
        QTest::newRow("enabledChanged during addLayer")
            << Arrange([](ActionStates* states, const Editor& editor, QActionGroup*, const Slot& destroy) {
                   states->setStates("mode", {"edit"});
                   connect(editor.action("paste"), &QAction::enabledChanged, &editor.widget, destroy);
               })
            << Call([](ActionStates* states, QActionGroup*) {
                   states->addLayer("other", states->property("otherFile").toString());
               });
        QTest::newRow("a sink during addLayer")
            << Arrange([](ActionStates*, const Editor&, QActionGroup*, const Slot&) {})
            << Call([](ActionStates* states, QActionGroup*) {
                   const QPointer<ActionStates> guard(states);
                   states->addLayer("other", states->property("brokenFile").toString(), Target::Enabled,
                                    DiagnosticSink([guard](const Diagnostic&) { delete guard.data(); }, true));
               });
    }

    void aSlotMayDestroyTheLayersDuringAnUpdate() {
        QFETCH(Arrange, arrange);
        QFETCH(Call, call);
        Editor editor;
        QActionGroup* const group = editor.modeMenu();
        QPointer<ActionStates> states = new ActionStates(editor.collection, &editor.widget);
        states->addLayer("mode", editor.write("modes.txt", kModes));
        states->addLayer("reviewOnly", editor.write("reviewOnly.txt", kReviewOnly), Target::Visible);
        states->setProperty("otherFile", editor.write("other.txt", "review <+> paste\n"));
        states->setProperty("brokenFile", editor.write("broken.txt", "review paste\nreview <+> cut\n"));
        arrange(states, editor, group, [&states] { delete states.data(); });
        QVERIFY(!states.isNull());
        call(states, group);
        QVERIFY(states.isNull());
    }

    // A pair of enabled and visible actions of one window that come to share a shortcut is
    // warned of once, and again once it has cleared and come back; hidden or disabled actions,
    // and actions of another window, do not clash.
    void aShortcutClashIsWarnedOfOncePerPair() {
        Editor editor;
        QWidget otherWindow;
        auto* const elsewhere = new QAction(&otherWindow);
        elsewhere->setObjectName("elsewhere");
        QVERIFY(editor.collection.addAction(elsewhere));
        for (QAction* const action :
             {editor.action("cut"), editor.action("copy"), editor.action("comment"), elsewhere}) {
            action->setShortcut(QKeySequence("Ctrl+C"));
        }
        editor.action("paste")->setShortcuts({QKeySequence("Ctrl+V"), QKeySequence("Ctrl+Shift+V")});
        editor.action("quit")->setShortcut(QKeySequence("Ctrl+Shift+V"));
        const CaughtMessages caught;
        const auto clashes = [] { return CaughtMessages::containing("share the shortcut"); };
        editor.addEditorLayers();
        struct Step {
            const char* name;
            std::function<void()> change;
            QStringList told;  // the warnings the step adds
        };
        const std::vector<Step> steps = {
            {"edit, no selection",
             [&] { editor.states.setStates("mode", {"edit"}); },
             {"paste and quit share the shortcut Ctrl+Shift+V and are both enabled and visible"}},
            {"a selection",
             [&] { editor.states.setStates("selection", {"hasSelection"}); },
             {"copy and cut share the shortcut Ctrl+C and are both enabled and visible"}},
            {"an update that keeps both pairs", [&] { editor.states.update(); }, {}},
            {"review: cut and paste off, comment shown",
             [&] {
                 editor.states.setStates("mode", {"review"});
                 editor.states.setStates("reviewOnly", {"review"});
             },
             {"comment and copy share the shortcut Ctrl+C and are both enabled and visible"}},
            {"edit again: comment hidden",
             [&] {
                 editor.states.setStates("reviewOnly", {});
                 editor.states.setStates("mode", {"edit"});
             },
             {"copy and cut share the shortcut Ctrl+C and are both enabled and visible",
              "paste and quit share the shortcut Ctrl+Shift+V and are both enabled and visible"}},
        };
        qsizetype seen = 0;
        for (const Step& step : steps) {
            step.change();
            // The step's name heads both lists, so that a failure says which step it was.
            QCOMPARE(QStringList{step.name} + clashes().mid(seen), QStringList{step.name} + step.told);
            seen = clashes().size();
        }
        for (const CaughtMessages::Message& message : CaughtMessages::caught()) {
            QCOMPARE(message.category, QString("quorvel.actionfile"));
        }
    }

    // An action of a popup menu takes part in the shortcuts of the window the menu opens from, a
    // submenu's too: it clashes with that window's actions, and not with another window's.
    void aPopupMenuSharesTheShortcutsOfItsWindow_data() {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QStringList>("told");
        const QStringList clash{"copy and menuCopy share the shortcut Ctrl+C and are both enabled and visible"};
        QTest::newRow("the window itself")
            << Place([](QWidget& window, QWidget&) -> QObject* { return &window; }) << clash;
        QTest::newRow("a menu of the window")
            << Place([](QWidget& window, QWidget&) -> QObject* { return new QMenu(&window); }) << clash;
        QTest::newRow("a submenu of a menu of the window")
            << Place([](QWidget& window, QWidget&) -> QObject* { return new QMenu(new QMenu(&window)); }) << clash;
        QTest::newRow("a menu of another window")
            << Place([](QWidget&, QWidget& otherWindow) -> QObject* { return new QMenu(&otherWindow); })
            << QStringList();
    }

    void aPopupMenuSharesTheShortcutsOfItsWindow() {
        QFETCH(Place, place);
        QFETCH(QStringList, told);
        QWidget window;
        QWidget otherWindow;
        auto* const copy = new QAction(&window);
        copy->setObjectName("copy");
        auto* const menuCopy = new QAction(place(window, otherWindow));
        menuCopy->setObjectName("menuCopy");
        ActionCollection collection;
        for (QAction* const action : {copy, menuCopy}) {
            action->setShortcut(QKeySequence("Ctrl+C"));
            QVERIFY(collection.addAction(action));
        }
        ActionStates states(collection);
        const CaughtMessages caught;
        states.update();
        QCOMPARE(CaughtMessages::containing("share the shortcut"), told);
    }

    // A watched file whose folder is removed, or renamed away, and made again: a warning while it
    // is gone, and the file is watched again once the folder is back, whether the file comes with
    // it (a checkout) or later.
    void aFolderMadeAgainIsWatchedAgain_data() {
        QTest::addColumn<bool>("fileLater");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("the file with the folder") << false << false;
        QTest::newRow("the file after the folder") << true << false;
        QTest::newRow("renamed away, the file with the folder") << false << true;
        QTest::newRow("renamed away, the file after the folder") << true << true;
    }

    void aFolderMadeAgainIsWatchedAgain() {
        QFETCH(bool, fileLater);
        QFETCH(bool, renamed);
        Editor editor;
        QVERIFY(QDir(editor.folder.path()).mkdir("conf"));
        const QString folder = editor.folder.filePath("conf");
        const QString path = writeFile(folder + "/modes.txt", kModes);
        QVERIFY(editor.states.addLayer("mode", path));
        QVERIFY(editor.states.setStates("mode", {"edit"}));
        editor.states.setWatching(true);
        QSignalSpy reloaded(&editor.states, &ActionStates::reloaded);
        const CaughtMessages caught;

        QVERIFY(renamed ? QDir(editor.folder.path()).rename("conf", "conf-away") : QDir(folder).removeRecursively());
        QTRY_COMPARE_WITH_TIMEOUT(CaughtMessages::containing("Watching paused").size(), 1, 5000);
        QCOMPARE(CaughtMessages::containing("Watching paused").front(),
                 QString("%1#Watching paused: the folder %2 is gone; watching resumes when it is made again")
                     .arg(path, folder));
        // The file went with its folder: its reload fails, and the relations stay.
        QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty(), 5000);
        QCOMPARE(reloaded.last().at(2).value<ActionStates::ReloadResult>(), ActionStates::ReloadResult::Kept);
        QVERIFY(editor.action("paste")->isEnabled());

        QVERIFY(QDir(editor.folder.path()).mkdir("conf"));
        reloaded.clear();
        if (fileLater) {
            QTest::qWait(300);
            QVERIFY(reloaded.isEmpty());
        }
        writeFile(path, "edit <+> comment\n");
        QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty() && reloaded.last().at(1).toBool(), 5000);
        QVERIFY(editor.collection.element("comment")->isEnabled());

        // Watched as before: the next save reloads.
        reloaded.clear();
        QTest::qWait(200);
        writeFile(path, kModes);
        QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty() && reloaded.last().at(1).toBool(), 5000);
        QVERIFY(!editor.collection.element("comment")->isEnabled());
        QCOMPARE(CaughtMessages::containing("Watching paused").size(), 1);
    }

    // A file saved again, in place or by rename, replaces the layer's relations and applies the
    // active states again; an unreadable one keeps the old relations, and says so.
    void watchedFilesAreReloaded_data() {
        QTest::addColumn<bool>("byRename");
        QTest::newRow("rewritten in place") << false;
        QTest::newRow("saved by rename") << true;
    }

    void watchedFilesAreReloaded() {
        QFETCH(bool, byRename);
        Editor editor;
        editor.addEditorLayers();
        // "comment" is hidden outside Review, and Qt answers isEnabled() false for it; the element
        // holds what the layers decided.
        editor.states.setStates("mode", {"edit"});
        editor.states.setWatching(true);
        QVERIFY(editor.states.isWatching());
        QVERIFY(!editor.collection.element("comment")->isEnabled());
        const QString path = editor.folder.filePath("modes.txt");
        QSignalSpy reloaded(&editor.states, &ActionStates::reloaded);
        const auto save = [&](const QByteArray& content) {
            if (byRename) {
                saveByRename(path, content);
            } else {
                editor.write("modes.txt", content);
            }
        };

        save(kModes + "comment <*> edit\n");
        QVERIFY(reloaded.wait(5000));
        QCOMPARE(reloaded.last().at(0).toString(), QString("mode"));
        QVERIFY(reloaded.last().at(1).toBool());
        QVERIFY(editor.collection.element("comment")->isEnabled());

        // An empty file cannot be told from a broken one: the relations stay.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("File not found or corrupted"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Reload failed: the relations of layer \"mode\" stay"));
        save(QByteArray());
        QVERIFY(reloaded.wait(5000));
        QVERIFY(!reloaded.last().at(1).toBool());
        QVERIFY(editor.collection.element("comment")->isEnabled());
        QVERIFY(editor.action("paste")->isEnabled());

        // Watched still, after the failure.
        save("edit <+> paste\nreview <+> comment\n");
        QVERIFY(reloaded.wait(5000));
        QVERIFY(reloaded.last().at(1).toBool());
        QVERIFY(!editor.collection.element("comment")->isEnabled());
        QVERIFY(editor.action("paste")->isEnabled());

        editor.states.setWatching(false);
        save(kModes);
        QVERIFY(!reloaded.wait(500));
    }

    // A slot on enabledChanged that rebuilds the relations while an activation switches the
    // actions: every activation decides its switches before making them, so nothing freed is
    // walked (AddressSanitizer would report it) and the states are those decided.
    void aSlotMayRebuildTheRelationsDuringActivation_data() {
        QTest::addColumn<QString>("activation");
        QTest::newRow("activateRelated") << "related";
        QTest::newRow("activateExclusive") << "exclusive";
        QTest::newRow("the layers' update") << "layers";
    }

    void aSlotMayRebuildTheRelationsDuringActivation() {
        QFETCH(QString, activation);
        Editor editor;
        const QString path = editor.write("modes.txt", kModes);
        auto& members = editor.collection.members();
        std::function<void()> rebuild = [&] {
            members.getGroupManager().reset();
            members.getGroupManager().applyActionFile(members.getMemberMap(), qPrintable(path));
        };
        if (activation == "layers") {
            QVERIFY(editor.states.addLayer("mode", path));
            rebuild = [&] { editor.states.reload("mode"); };
        } else {
            QVERIFY(editor.collection.applyActionFile(path));
        }
        int rebuilt = 0;
        for (QAction* const action : editor.widget.findChildren<QAction*>()) {
            connect(action, &QAction::enabledChanged, &editor.widget, [&] {
                ++rebuilt;
                rebuild();
            });
        }

        if (activation == "related") {
            QVERIFY(editor.collection.activate("review"));
        } else if (activation == "exclusive") {
            members.getGroupManager().activateExclusive(members.find("review"));
        } else {
            QVERIFY(editor.states.setStates("mode", {"review"}));
        }
        QVERIFY(rebuilt > 0);
        QVERIFY(!editor.action("cut")->isEnabled());
        QVERIFY(!editor.action("paste")->isEnabled());
        QVERIFY(editor.action("comment")->isEnabled());
        QVERIFY(editor.action("quit")->isEnabled());
    }
};

QTEST_MAIN(TestQtStates)
#include "test_qtStates.moc"
