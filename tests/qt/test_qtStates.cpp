// quorvel::qt::ActionStates: layers that enable or show, bound mode menus, explain, live reload, re-entrant slots.
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <vector>

#include "qt/ActionCollection.h"
#include "qt/ActionStates.h"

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

}  // namespace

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

        // A state no action stands for, or none, leaves the group without a checked action.
        QVERIFY(editor.states.setStates("mode", {"edit", "review"}));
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
