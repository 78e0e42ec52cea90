// The QML module over its fixtures: states and reasons across the layers' states, the application's
// own bindings, a typo, live reload, diagnostics in the engine's warnings and a disabled shortcut.
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QList>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUrl>

#include <algorithm>
#include <fstream>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "../qt/writeFile.h"

namespace {

const QString kData = QStringLiteral(QUORVEL_QML_TEST_DATA);

// The messages of one category, while an object of this kind lives, and the category and text of
// every other message, which goes on to the handler before.
class CategoryMessages {
public:
    explicit CategoryMessages(const char* category) : wanted(category), previous(install(this)) {}
    ~CategoryMessages() {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    CategoryMessages(const CategoryMessages&) = delete;
    CategoryMessages& operator=(const CategoryMessages&) = delete;
    CategoryMessages(CategoryMessages&&) = delete;
    CategoryMessages& operator=(CategoryMessages&&) = delete;

    /// How many of them contain `text`.
    qsizetype count(const QString& text) const { return countIn(QString::fromLatin1(wanted), text); }

    /// How many messages of `category`, of this one or another, contain `text`.
    qsizetype countIn(const QString& category, const QString& text) const {
        return std::count_if(messages.begin(), messages.end(), [&](const std::pair<QString, QString>& each) {
            return each.first == category && each.second.contains(text);
        });
    }

private:
    static QtMessageHandler install(CategoryMessages* messages) {
        current = messages;
        return qInstallMessageHandler(&CategoryMessages::handle);
    }

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        const QString category = QString::fromLatin1(context.category != nullptr ? context.category : "");
        current->messages.emplace_back(category, message);
        if (category != QLatin1String(current->wanted)) {
            current->previous(type, context, message);
        }
    }

    static inline CategoryMessages* current = nullptr;
    const char* wanted;
    QtMessageHandler previous = nullptr;
    std::vector<std::pair<QString, QString>> messages;
};

// Writes a QML file at `path` whose layer "mode" reads `source` in state edit, watched, followed by
// the objects given.
QString writeWatching(const QString& path, const QString& source, const QString& objects) {
    return writeFile(path, QStringLiteral(R"(
import QtQuick
import Quorvel
Item {
    ActionStates {
        watching: true
        Layer { name: "mode"; source: "%1"; active: ["edit"] }
    }
%2}
)")
                               .arg(source, objects)
                               .toUtf8());
}

}  // namespace

class QmlStatesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void states_data();
    void states();
    void reasonsFollowTheLayers();
    void resources();
    void ownBindingsStay();
    void typoWarnedOnce();
    void objectsMadeLaterAreCheckedByTheirNames_data();
    void objectsMadeLaterAreCheckedByTheirNames();
    void liveReload();
    void aFolderMadeAgainIsWatchedAgain_data();
    void aFolderMadeAgainIsWatchedAgain();
    void diagnosticsInTheEnginesWarnings();
    void disabledShortcutDoesNotFire();
    void hints_data();
    void hints();
    void hintNotifiedOnlyWhenItChanges();
    void hintsTranslated();
    void uiLanguageReadsTheHintsAgain();
    void exampleListsEveryReasonForTheKeyboard();
    void givenStatesDestroyed();
    void sourcesArePathsOrUrls_data();
    void sourcesArePathsOrUrls();
    void aNamedPipeIsReadOnce();
    void exampleButtonShowsTheHintWhileDisabled();
    void aReadHandlerMayChangeASource_data();
    void aReadHandlerMayChangeASource();
    void fileDiagnosticsInTheirCategory_data();
    void fileDiagnosticsInTheirCategory();
    void aPanelsLayersTakeNothingOver();
    void statesFollowedWithoutQuorvelStates_data();
    void statesFollowedWithoutQuorvelStates();
    void withoutLayersAmongItsAncestorsTheEnginesFirst();
    void attachedStatesAsTheLayersExplainThem();
    void layersPushedAssignedAndReloaded();

private:
    std::unique_ptr<QObject> load(const QUrl& url);
    std::unique_ptr<QObject> load(const QString& fixture) { return load(QUrl::fromLocalFile(kData + "/" + fixture)); }

    QQmlEngine engine;
};

void QmlStatesTest::initTestCase() { engine.addImportPath(QStringLiteral(QUORVEL_QML_IMPORT_PATH)); }

std::unique_ptr<QObject> QmlStatesTest::load(const QUrl& url) {
    QQmlComponent component(&engine, url);
    std::unique_ptr<QObject> root(component.create());
    if (root == nullptr) {
        qWarning().noquote() << component.errorString();
    }
    return root;
}

void QmlStatesTest::states_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("selected");
    // enabled: cut, copy, paste, zoom, comment; then whether comment is shown.
    QTest::addColumn<QList<bool>>("enabled");
    QTest::addColumn<bool>("commentShown");

    QTest::newRow("browse") << "browse" << false << QList<bool>{false, false, false, true, false} << false;
    QTest::newRow("browse, selected") << "browse" << true << QList<bool>{false, true, false, true, false} << false;
    QTest::newRow("edit") << "edit" << false << QList<bool>{false, false, true, false, false} << false;
    QTest::newRow("edit, selected") << "edit" << true << QList<bool>{true, true, true, false, false} << false;
    QTest::newRow("review, selected") << "review" << true << QList<bool>{false, false, false, false, true} << true;
    QTest::newRow("no mode, selected") << "" << true << QList<bool>{false, false, false, false, false} << false;
}

void QmlStatesTest::states() {
    QFETCH(QString, mode);
    QFETCH(bool, selected);
    QFETCH(QList<bool>, enabled);
    QFETCH(bool, commentShown);
    const std::unique_ptr<QObject> root = load(QStringLiteral("states.qml"));
    QVERIFY(root != nullptr);
    // From another state first, so that every binding is seen to follow.
    root->setProperty("mode", mode == QLatin1String("review") ? "edit" : "review");
    root->setProperty("selected", !selected);
    root->setProperty("mode", mode);
    root->setProperty("selected", selected);
    const QStringList names{"cut", "copy", "paste", "zoom", "comment"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QObject* const action = root->findChild<QObject*>(names.at(i));
        QVERIFY(action != nullptr);
        QCOMPARE(action->property("enabled").toBool(), enabled.at(i));
        QCOMPARE(action->property("visible").toBool(), names.at(i) != QLatin1String("comment") || commentShown);
    }
}

void QmlStatesTest::reasonsFollowTheLayers() {
    const std::unique_ptr<QObject> root = load(QStringLiteral("states.qml"));
    QVERIFY(root != nullptr);
    const auto* const cut = root->findChild<QObject*>("cut");
    root->setProperty("mode", "edit");
    QCOMPARE(cut->property("reason").toString(), QStringLiteral("cut: disabled\n"
                                                                "  mode: allowed by edit (%1/modes.txt:2)\n"
                                                                "  selection: not allowed (%1/selection.txt:2)")
                                                     .arg(kData));
    root->setProperty("selected", true);
    QCOMPARE(cut->property("reason").toString(),
             QStringLiteral("cut: enabled\n"
                            "  mode: allowed by edit (%1/modes.txt:2)\n"
                            "  selection: allowed by hasSelection (%1/selection.txt:2)")
                 .arg(kData));
    const auto* const comment = root->findChild<QObject*>("comment");
    root->setProperty("mode", "review");
    QCOMPARE(comment->property("reason").toString(), QStringLiteral("comment: enabled\n"
                                                                    "  mode: allowed by review (%1/modes.txt:7)\n"
                                                                    "comment: shown\n"
                                                                    "  reviewOnly: allowed by review (%1/review.txt:2)")
                                                         .arg(kData));
}

void QmlStatesTest::resources() {
    // A resource named either way, from a QML file on disk.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString main = writeFile(folder.filePath("main.qml"), R"(
import QtQuick
import Quorvel
Item {
    ActionStates {
        Layer { name: "mode"; source: ":/quorvel-test/modes.txt"; active: ["edit"] }
        Layer { name: "selection"; source: "qrc:/quorvel-test/selection.txt"; active: ["hasSelection"] }
    }
    QtObject { id: cut; objectName: "cut"; property bool enabled: Quorvel.enabled; property string reason: Quorvel.reason }
}
)");
    const std::unique_ptr<QObject> root = load(QUrl::fromLocalFile(main));
    QVERIFY(root != nullptr);
    const auto* const cut = root->findChild<QObject*>("cut");
    QVERIFY(cut->property("enabled").toBool());
    QCOMPARE(cut->property("reason").toString(),
             QStringLiteral("cut: enabled\n"
                            "  mode: allowed by edit (:/quorvel-test/modes.txt:2)\n"
                            "  selection: allowed by hasSelection (:/quorvel-test/selection.txt:2)"));
}

void QmlStatesTest::ownBindingsStay() {
    const std::unique_ptr<QObject> root = load(QStringLiteral("states.qml"));
    QVERIFY(root != nullptr);
    const QObject* const combined = root->findChild<QObject*>("saveCut");
    const QObject* const own = root->findChild<QObject*>("ownCut");
    root->setProperty("mode", "edit");
    root->setProperty("selected", true);
    QVERIFY(combined->property("enabled").toBool());
    // The application's condition and quorvel's both hold, each through its own binding.
    root->setProperty("documentOpen", false);
    QVERIFY(!combined->property("enabled").toBool());
    root->setProperty("mode", "browse");
    root->setProperty("documentOpen", true);
    QVERIFY(!combined->property("enabled").toBool());
    root->setProperty("mode", "edit");
    QVERIFY(combined->property("enabled").toBool());
    // A binding that does not read Quorvel.enabled is never written: quorvel's answer is there,
    // and the object's own state is its own.
    root->setProperty("mode", "browse");
    QVERIFY(!own->property("given").toBool());
    QVERIFY(own->property("enabled").toBool());
    root->setProperty("documentOpen", false);
    QVERIFY(!own->property("enabled").toBool());
}

void QmlStatesTest::typoWarnedOnce() {
    const CategoryMessages messages("quorvel.qml");
    const std::unique_ptr<QObject> root = load(QStringLiteral("states.qml"));
    QVERIFY(root != nullptr);
    QTest::qWait(10);
    for (const char* const mode : {"edit", "review", "browse", ""}) {
        root->setProperty("mode", mode);
        root->setProperty("selected", !root->property("selected").toBool());
        QTest::qWait(1);
    }
    QCOMPARE(messages.count(QStringLiteral("no layer's file relates the name \"cutt\"")), 1);
    QCOMPARE(messages.count(QStringLiteral("states.qml")), 1);
    const QObject* const typo = root->findChild<QObject*>("typo");
    QVERIFY(typo->property("enabled").toBool());
    QVERIFY(typo->property("visible").toBool());
    QVERIFY(!typo->property("related").toBool());
}

// An object that createObject makes once the layers have loaded is checked by the name it has
// when QML has made it: its Quorvel.name comes after the first look, and is the name asked about.
void QmlStatesTest::objectsMadeLaterAreCheckedByTheirNames_data() {
    QTest::addColumn<QString>("object");
    QTest::addColumn<QStringList>("warned");
    QTest::newRow("an id no file relates, a related Quorvel.name")
        << QStringLiteral(R"(QtObject { id: stray; Quorvel.name: "cut"; property bool enabled: Quorvel.enabled })")
        << QStringList();
    QTest::newRow("a related id") << QStringLiteral(R"(QtObject { id: cut; property bool enabled: Quorvel.enabled })")
                                  << QStringList();
    QTest::newRow("a related id, a Quorvel.name no file relates")
        << QStringLiteral(R"(QtObject { id: cut; Quorvel.name: "cutt"; property bool enabled: Quorvel.enabled })")
        << QStringList{"cutt"};
}

void QmlStatesTest::objectsMadeLaterAreCheckedByTheirNames() {
    QFETCH(QString, object);
    QFETCH(QStringList, warned);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString text = QStringLiteral(R"(
import QtQuick
import Quorvel
Item {
    id: root
    ActionStates {
        Layer { name: "mode"; source: "%1/modes.txt"; active: ["edit"] }
    }
    Component { id: later; %2 }
    function make() { later.createObject(root) }
}
)")
                             .arg(kData, object);
    const QString main = writeFile(folder.filePath("main.qml"), text.toUtf8());
    const CategoryMessages messages("quorvel.qml");
    const std::unique_ptr<QObject> root = load(QUrl::fromLocalFile(main));
    QVERIFY(root != nullptr);
    QTest::qWait(10);
    QVERIFY(QMetaObject::invokeMethod(root.get(), "make"));
    QTest::qWait(10);
    QCOMPARE(messages.count(QStringLiteral("no layer's file relates the name")), warned.size());
    for (const QString& name : warned) {
        QCOMPARE(messages.count(QStringLiteral("relates the name \"%1\"").arg(name)), 1);
    }
}

void QmlStatesTest::liveReload() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString modes = writeFile(folder.filePath("modes.txt"), "edit <+> cut\nbrowse <+> paste\n");
    const QString main = writeWatching(folder.filePath("main.qml"), "modes.txt", R"(
    QtObject { id: cut; objectName: "cut"; property bool enabled: Quorvel.enabled }
    QtObject { id: paste; objectName: "paste"; property bool enabled: Quorvel.enabled }
    QtObject { id: fresh; objectName: "fresh"; property bool enabled: Quorvel.enabled; property bool related: Quorvel.related }
)");
    const CategoryMessages messages("quorvel.qml");
    const std::unique_ptr<QObject> root = load(QUrl::fromLocalFile(main));
    QVERIFY(root != nullptr);
    const QObject* const paste = root->findChild<QObject*>("paste");
    const QObject* const fresh = root->findChild<QObject*>("fresh");
    QVERIFY(!paste->property("enabled").toBool());
    QVERIFY(!fresh->property("related").toBool());

    // A save that relates paste to edit and names a new member, which the binding then follows.
    writeFile(modes, "edit <+> cut\nedit <+> paste\nfresh <+> browse\n");
    QTRY_VERIFY(paste->property("enabled").toBool());
    QTRY_VERIFY(fresh->property("related").toBool());
    QVERIFY(!fresh->property("enabled").toBool());

    // A file that cannot be read keeps the relations, with a warning from the engine.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Reload failed: the relations of layer \"mode\" stay"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("File not found or corrupted"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Layer \"mode\": 1 diagnostic in"));
    writeFile(modes, "");
    QTest::qWait(400);
    QVERIFY(paste->property("enabled").toBool());
    QCOMPARE(messages.count(QStringLiteral("\"fresh\"")), 1);
}

// A watched file whose folder is removed and made again: one warning from the engine while it is
// gone, and the file is watched again once the folder is back, whether the file comes with it (a
// checkout) or later.
void QmlStatesTest::aFolderMadeAgainIsWatchedAgain_data() {
    QTest::addColumn<bool>("fileLater");
    QTest::newRow("the file with the folder") << false;
    QTest::newRow("the file after the folder") << true;
}

void QmlStatesTest::aFolderMadeAgainIsWatchedAgain() {
    QFETCH(bool, fileLater);
    // The missing file is reported by the module alone, not by Qt's device on the way.
    QTest::failOnWarning(QRegularExpression("IODevice is not open"));
    QTemporaryDir top;
    QVERIFY(top.isValid());
    QVERIFY(QDir(top.path()).mkdir("conf"));
    const QString folder = top.filePath("conf");
    const QString modes = writeFile(folder + "/modes.txt", "edit <+> cut\nbrowse <+> paste\n");
    const QString main = writeWatching(top.filePath("main.qml"), "conf/modes.txt", R"(
    QtObject { id: paste; objectName: "paste"; property bool enabled: Quorvel.enabled }
)");
    QStringList warnings;
    const QMetaObject::Connection collecting =
        connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError>& each) {
            for (const QQmlError& error : each) {
                warnings << error.description();
            }
        });
    const auto paused = [&warnings] {
        return std::count_if(warnings.begin(), warnings.end(),
                             [](const QString& each) { return each.contains(QLatin1String("Watching paused")); });
    };
    const std::unique_ptr<QObject> root = load(QUrl::fromLocalFile(main));
    QVERIFY(root != nullptr);
    const QObject* const paste = root->findChild<QObject*>("paste");
    QVERIFY(!paste->property("enabled").toBool());

    QVERIFY(QDir(folder).removeRecursively());
    QTRY_COMPARE_WITH_TIMEOUT(paused(), 1, 5000);
    const QString expected =
        QString("%1#Watching paused: the folder %2 is gone; watching resumes when it is made again").arg(modes, folder);
    const auto found = std::find_if(warnings.begin(), warnings.end(), [](const QString& each) {
        return each.contains(QLatin1String("Watching paused"));
    });
    QVERIFY2(found->endsWith(expected), qPrintable(*found));
    // The file went with its folder: its reload fails, and the relations stay.
    QTRY_VERIFY_WITH_TIMEOUT(warnings.filter("Reload failed").size() == 1, 5000);
    QVERIFY(!paste->property("enabled").toBool());

    QVERIFY(QDir(top.path()).mkdir("conf"));
    if (fileLater) {
        QTest::qWait(300);
    }
    writeFile(modes, "edit <+> cut\nedit <+> paste\n");
    QTRY_VERIFY_WITH_TIMEOUT(paste->property("enabled").toBool(), 5000);

    // Watched as before: the next save reloads.
    QTest::qWait(200);
    writeFile(modes, "edit <+> cut\nbrowse <+> paste\n");
    QTRY_VERIFY_WITH_TIMEOUT(!paste->property("enabled").toBool(), 5000);
    QCOMPARE(paused(), 1);
    disconnect(collecting);
}

void QmlStatesTest::diagnosticsInTheEnginesWarnings() {
    QList<QQmlError> warnings;
    engine.setOutputWarningsToStandardError(false);
    const QMetaObject::Connection collecting =
        connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError>& each) { warnings << each; });
    const std::unique_ptr<QObject> root = load(QStringLiteral("broken.qml"));
    disconnect(collecting);
    engine.setOutputWarningsToStandardError(true);
    QVERIFY(root != nullptr);

    const QUrl file = QUrl::fromLocalFile(kData + "/broken.txt");
    struct Expected {
        QUrl url;
        int line;
        QString text;
    };
    const QList<Expected> expected{
        {QUrl::fromLocalFile(kData + "/broken.qml"), 7,
         QStringLiteral("Layer \"mode\": 2 diagnostics in %1").arg(file.toLocalFile())},
        {file, 2, file.toLocalFile() + "#Parse error at line:2 [edit cut]"},
        {file, 3, file.toLocalFile() + "#Incomplete statement at line:3 [edit <+>]"},
    };
    QCOMPARE(warnings.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(warnings.at(i).url(), expected.at(i).url);
        QCOMPARE(warnings.at(i).line(), expected.at(i).line);
        QVERIFY2(warnings.at(i).description().endsWith(expected.at(i).text), qPrintable(warnings.at(i).description()));
    }
}

void QmlStatesTest::disabledShortcutDoesNotFire() {
    const std::unique_ptr<QObject> root = load(QStringLiteral("shortcut.qml"));
    auto* const window = qobject_cast<QQuickWindow*>(root.get());
    QVERIFY(window != nullptr);
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(window->property("cuts").toInt(), 0);
    window->setProperty("selected", true);
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(window->property("cuts").toInt(), 1);
    window->setProperty("selected", false);
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(window->property("cuts").toInt(), 1);
}

// The objects of hints.qml whose hints the table gives, in its columns' order.
const QStringList kHinted{"cut", "copy", "paste", "zoom", "save", "comment", "notes", "publish", "other"};

void QmlStatesTest::hints_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QStringList>("expected");  // Quorvel.hint of each of kHinted

    const QString inEdit = QStringLiteral("Available in Edit mode");
    const QString select = QStringLiteral("Select some text first");
    const QString inReview = QStringLiteral("Available in Review mode");
    const QString comments = QStringLiteral("Comments are for reviewers");
    const QString notesText = QStringLiteral("Notes are for reviewers");
    const QString open = QStringLiteral("Open the document for editing");
    // cut: blocked in two layers, labels then a hint; save: one hint given twice; comment: a
    // state labelled in QML, then the Visible layer's hint; notes: the same hint in both kinds of
    // layers, once; publish: off, but its state has no label; other: in no file.
    QTest::newRow("browse") << "browse" << false << QStringList{inEdit + "\n" + select,     select,    inEdit, "", open,
                                                                inReview + "\n" + comments, notesText, "",     ""};
    QTest::newRow("browse, selected") << "browse" << true
                                      << QStringList{inEdit,    "", inEdit, "", open, inReview + "\n" + comments,
                                                     notesText, "", ""};
    QTest::newRow("edit, selected") << "edit" << true
                                    << QStringList{"", "", "", "", "", inReview + "\n" + comments, notesText, "", ""};
    // zoom: three labelled states would allow it.
    QTest::newRow("review") << "review" << false << QStringList{inEdit + "\n" + select,
                                                                select,
                                                                inEdit,
                                                                "Available in Browse mode, Draft mode or Edit mode",
                                                                open,
                                                                "",
                                                                "",
                                                                "",
                                                                ""};
    QTest::newRow("no mode") << "" << false
                             << QStringList{inEdit + "\n" + select,
                                            select,
                                            inEdit,
                                            "Available in Browse mode, Draft mode or Edit mode",
                                            open,
                                            inReview + "\n" + comments,
                                            notesText,
                                            "",
                                            ""};
}

void QmlStatesTest::hints() {
    QFETCH(QString, mode);
    QFETCH(bool, selected);
    QFETCH(QStringList, expected);
    const std::unique_ptr<QObject> root = load(QStringLiteral("hints.qml"));
    QVERIFY(root != nullptr);
    root->setProperty("mode", mode == QLatin1String("edit") ? "review" : "edit");
    root->setProperty("selected", !selected);
    root->setProperty("mode", mode);
    root->setProperty("selected", selected);
    for (qsizetype i = 0; i < kHinted.size(); ++i) {
        const QObject* const object = root->findChild<QObject*>(kHinted.at(i));
        QVERIFY(object != nullptr);
        QVERIFY2(object->property("hint").toString() == expected.at(i),
                 qPrintable(kHinted.at(i) + ": " + object->property("hint").toString()));
    }
    QVERIFY(!root->findChild<QObject*>("publish")->property("enabled").toBool());
}

// One signal for each change of the text, none for an update that leaves it as it was.
void QmlStatesTest::hintNotifiedOnlyWhenItChanges() {
    const std::unique_ptr<QObject> root = load(QStringLiteral("hints.qml"));
    QVERIFY(root != nullptr);
    auto* const cut = root->findChild<QObject*>("cut");
    auto* const states = root->findChild<QObject*>("states");
    QSignalSpy changes(cut->property("attached").value<QObject*>(), SIGNAL(hintChanged()));
    QVERIFY(changes.isValid());
    struct Step {
        const char* what;
        QString mode;
        bool selected;
        bool reload;
        QString hint;
        int signalled;
    };
    const QList<Step> steps{
        {"selected", "browse", true, false, "Available in Edit mode", 1},
        {"another mode that blocks it", "review", true, false, "Available in Edit mode", 0},
        {"its mode", "edit", true, false, "", 1},
        {"unselected", "edit", false, false, "Select some text first", 1},
        {"reloaded as it was", "edit", false, true, "Select some text first", 0},
        {"browse again", "browse", false, false, "Available in Edit mode\nSelect some text first", 1},
    };
    for (const Step& step : steps) {
        changes.clear();
        root->setProperty("mode", step.mode);
        root->setProperty("selected", step.selected);
        if (step.reload) {
            bool reloaded = false;
            QVERIFY(QMetaObject::invokeMethod(states, "reload", Q_RETURN_ARG(bool, reloaded), Q_ARG(QString, "mode")));
            QVERIFY(reloaded);
        }
        QVERIFY2(cut->property("hint").toString() == step.hint, step.what);
        QVERIFY2(changes.count() == step.signalled, step.what);
    }
}

// Through a catalogue built by lrelease: the files' texts, the labels and the phrases a hint is
// made of, in context "quorvel"; a label given in QML is translated by QML, at retranslate().
void QmlStatesTest::hintsTranslated() {
    const QString catalogue = QStringLiteral(QUORVEL_QML_TEST_QM);
    if (catalogue.isEmpty()) {
        // QSKIP without its variadic argument, which -Wpedantic's readers count as missing.
        QTest::qSkip("lrelease not found: no catalogue to translate with", __FILE__, __LINE__);
        return;
    }
    const std::unique_ptr<QObject> root = load(QStringLiteral("hints.qml"));
    QVERIFY(root != nullptr);
    auto* const cut = root->findChild<QObject*>("cut");
    auto* const comment = root->findChild<QObject*>("comment");
    QSignalSpy cutChanges(cut->property("attached").value<QObject*>(), SIGNAL(hintChanged()));
    QTranslator german;
    QVERIFY(german.load(catalogue));
    QVERIFY(QCoreApplication::installTranslator(&german));
    QCOMPARE(cut->property("hint").toString(),
             QStringLiteral("Verfügbar im Bearbeitungsmodus\nMarkieren Sie zuerst etwas Text"));
    QCOMPARE(cutChanges.count(), 1);
    // The QML label stays as QML gave it until the engine translates its bindings again.
    QCOMPARE(comment->property("hint").toString(),
             QStringLiteral("Verfügbar im Review mode\nKommentare sind für Prüfer"));
    engine.retranslate();
    QCOMPARE(comment->property("hint").toString(),
             QStringLiteral("Verfügbar im Prüfmodus\nKommentare sind für Prüfer"));
    root->setProperty("mode", "review");
    QCOMPARE(root->findChild<QObject*>("zoom")->property("hint").toString(),
             QStringLiteral("Verfügbar im Ansichtsmodus, Entwurfsmodus oder Bearbeitungsmodus"));
    // Removed, the files' own words again.
    cutChanges.clear();
    QVERIFY(QCoreApplication::removeTranslator(&german));
    engine.retranslate();
    QCOMPARE(cut->property("hint").toString(), QStringLiteral("Available in Edit mode\nSelect some text first"));
    QCOMPARE(cutChanges.count(), 1);
    root->setProperty("mode", "browse");
    QCOMPARE(comment->property("hint").toString(),
             QStringLiteral("Available in Review mode\nComments are for reviewers"));
}

// A change of the engine's language is told to the hints' readers, which notify nothing while the
// text stays.
void QmlStatesTest::uiLanguageReadsTheHintsAgain() {
    const std::unique_ptr<QObject> root = load(QStringLiteral("hints.qml"));
    QVERIFY(root != nullptr);
    QSignalSpy told(root->findChild<QObject*>("states"), SIGNAL(hintsChanged()));
    QSignalSpy cutChanges(root->findChild<QObject*>("cut")->property("attached").value<QObject*>(),
                          SIGNAL(hintChanged()));
    const QString before = engine.uiLanguage();
    engine.setUiLanguage(QStringLiteral("de"));
    engine.setUiLanguage(before);
    QCOMPARE(told.count(), 2);
    QCOMPARE(cutChanges.count(), 0);
}

// The example's F1: a list of every action that is off and shown, each with its hint, walked by the
// arrow keys, since no disabled control takes the focus.
void QmlStatesTest::exampleListsEveryReasonForTheKeyboard() {
    const std::unique_ptr<QObject> root = load(QUrl::fromLocalFile(QStringLiteral(QUORVEL_QML_EXAMPLE "/Main.qml")));
    auto* const window = qobject_cast<QQuickWindow*>(root.get());
    QVERIFY(window != nullptr);
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* const layers = window->findChild<QObject*>("layers");
    QVERIFY(layers != nullptr);
    QStringList expected;
    const QVariantList held = window->property("heldActions").toList();
    QVERIFY(!held.isEmpty());
    for (const QVariant& each : held) {
        const QObject* const action = each.value<QObject*>();
        const QString name = qmlContext(action)->nameForObject(action);
        bool shown = false;
        QString hint;
        QVERIFY(QMetaObject::invokeMethod(layers, "isVisible", Q_RETURN_ARG(bool, shown), Q_ARG(QString, name)));
        QVERIFY(QMetaObject::invokeMethod(layers, "hint", Q_RETURN_ARG(QString, hint), Q_ARG(QString, name)));
        if (!action->property("enabled").toBool() && shown) {
            QVERIFY2(!hint.isEmpty(), qPrintable(name));
            expected << action->property("text").toString().remove(QLatin1Char('&')) + ": " + hint;
        }
    }
    QVERIFY(!expected.isEmpty());
    QTest::keyClick(window, Qt::Key_F1);
    const auto* const list = window->findChild<QQuickItem*>("unavailableList");
    QVERIFY(list != nullptr);
    QTRY_VERIFY(list->hasActiveFocus());
    QCOMPARE(list->property("count").toInt(), expected.size());
    QStringList rows;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (i > 0) {
            QTest::keyClick(window, Qt::Key_Down);
        }
        QCOMPARE(list->property("currentIndex").toInt(), i);
        rows << list->property("currentItem").value<QObject*>()->property("text").toString();
    }
    QCOMPARE(rows, expected);
}

// Layers given as Quorvel.states that go away leave the object to the engine's, as null does,
// never with the state and reason of layers no longer there.
void QmlStatesTest::givenStatesDestroyed() {
    const std::unique_ptr<QObject> root = load(QStringLiteral("given.qml"));
    QVERIFY(root != nullptr);
    auto* const paste = root->findChild<QObject*>("paste");
    QVERIFY(paste->property("enabled").toBool());
    QVERIFY(QMetaObject::invokeMethod(root.get(), "openPanel"));
    auto* const panel = root->property("panel").value<QObject*>();
    QVERIFY(panel != nullptr);
    auto* const attached = paste->property("attached").value<QObject*>();
    QVERIFY(attached->setProperty("states", QVariant::fromValue(panel)));
    QVERIFY(!paste->property("enabled").toBool());
    QVERIFY(paste->property("reason").toString().contains(QLatin1String("mode: not allowed")));
    delete panel;
    QVERIFY(paste->property("enabled").toBool());
    QVERIFY2(paste->property("reason").toString().contains(QLatin1String("mode: allowed by edit")),
             qPrintable(paste->property("reason").toString()));
    QVERIFY(attached->property("states").value<QObject*>() != nullptr);
}

// A source is a path unless it is a URL: "#", "?" and "%" are parts of a file's name, and an
// absolute path is a file even from a QML file in a resource.
void QmlStatesTest::sourcesArePathsOrUrls_data() {
    QTest::addColumn<QString>("fileName");  // written in a fresh folder, beside a decoy "modes"
    QTest::addColumn<QString>("source");    // "%1" the folder
    QTest::addColumn<bool>("fromResource");

    QTest::newRow("#") << "modes#2.txt"
                       << "modes#2.txt" << false;
    QTest::newRow("?") << "what?.txt"
                       << "what?.txt" << false;
    QTest::newRow("%") << "a%41.txt"
                       << "a%41.txt" << false;
    QTest::newRow("absolute, from a file") << "modes.txt"
                                           << "%1/modes.txt" << false;
    QTest::newRow("absolute, from a resource") << "modes.txt"
                                               << "%1/modes.txt" << true;
    QTest::newRow("absolute with #, from a resource") << "modes#2.txt"
                                                      << "%1/modes#2.txt" << true;
    QTest::newRow("file URL") << "a b.txt"
                              << "file://%1/a%20b.txt" << false;
}

void QmlStatesTest::sourcesArePathsOrUrls() {
    QFETCH(QString, fileName);
    QFETCH(QString, source);
    QFETCH(bool, fromResource);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = writeFile(folder.filePath(fileName), "edit <+> cut\n");
    writeFile(folder.filePath("modes"), "browse <+> cut\n");
    const QString given = source.contains(QLatin1String("%1")) ? source.arg(folder.path()) : source;
    std::unique_ptr<QObject> root;
    if (fromResource) {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/quorvel-test/absolute.qml")));
        root.reset(component.createWithInitialProperties({{QStringLiteral("file"), given}}));
        QVERIFY2(root != nullptr, qPrintable(component.errorString()));
    } else {
        const QString main = writeFile(folder.filePath("main.qml"), QStringLiteral(R"(
import QtQuick
import Quorvel
Item {
    ActionStates {
        Layer { name: "mode"; source: "%1"; active: ["edit"] }
    }
    QtObject { id: cut; objectName: "cut"; property bool enabled: Quorvel.enabled; property string reason: Quorvel.reason }
}
)")
                                                                        .arg(given)
                                                                        .toUtf8());
        root = load(QUrl::fromLocalFile(main));
        QVERIFY(root != nullptr);
    }
    const QObject* const cut = root->findChild<QObject*>("cut");
    QVERIFY2(cut->property("enabled").toBool(), qPrintable(cut->property("reason").toString()));
    QCOMPARE(cut->property("reason").toString(),
             QStringLiteral("cut: enabled\n  mode: allowed by edit (%1:1)").arg(file));
}

// A source that can be read once, as a named pipe: its relations are there, without a diagnostic.
void QmlStatesTest::aNamedPipeIsReadOnce() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pipe = folder.filePath("modes.txt");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The writer's open waits for the reader's, as the layer opens the pipe.
    std::thread writer([path = QFile::encodeName(pipe).toStdString()] {
        std::ofstream(path) << "# the modes\nedit <+> cut\nbrowse <+> paste\n";
    });
    QList<QQmlError> warnings;
    const QMetaObject::Connection collecting =
        connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError>& each) { warnings << each; });
    // Not watched: a pipe changes whenever it is written, and each read waits for a writer.
    const QString main = writeFile(folder.filePath("main.qml"), R"(
import QtQuick
import Quorvel
Item {
    ActionStates {
        Layer { name: "mode"; source: "modes.txt"; active: ["edit"] }
    }
    QtObject { id: cut; objectName: "cut"; property string reason: Quorvel.reason }
}
)");
    const std::unique_ptr<QObject> root = load(QUrl::fromLocalFile(main));
    writer.join();
    disconnect(collecting);
    QVERIFY(root != nullptr);
    const QObject* const cut = root->findChild<QObject*>("cut");
    QCOMPARE(cut->property("reason").toString(),
             QStringLiteral("cut: enabled\n  mode: allowed by edit (%1:2)").arg(pipe));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).toString()));
}

// The example's toolbar button: disabled, it hears the mouse (hoverEnabled), and its tooltip shows
// the hint, which follows the layers.
void QmlStatesTest::exampleButtonShowsTheHintWhileDisabled() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString main = writeFile(folder.filePath("main.qml"), QStringLiteral(R"(
import QtQuick
import QtQuick.Controls
import Quorvel
import "file://%1"
ApplicationWindow {
    property bool selected: false
    width: 200; height: 80; visible: true
    ActionStates {
        Layer { name: "selection"; source: "%1/selection.txt"; active: selected ? ["hasSelection"] : [] }
    }
    Action { id: editCut; text: "Cu&t"; enabled: Quorvel.enabled }
    ActionButton { id: button; objectName: "button"; action: editCut }
    // What the button's attached ToolTip shows.
    readonly property bool tipShown: button.ToolTip.visible
    readonly property string tipText: button.ToolTip.text
}
)")
                                                                    .arg(QStringLiteral(QUORVEL_QML_EXAMPLE))
                                                                    .toUtf8());
    const std::unique_ptr<QObject> root = load(QUrl::fromLocalFile(main));
    auto* const window = qobject_cast<QQuickWindow*>(root.get());
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* const button = window->findChild<QQuickItem*>("button");
    QVERIFY(button != nullptr);
    QVERIFY(!button->isEnabled());
    QTest::mouseMove(window, button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    QTRY_VERIFY(button->property("hovered").toBool());
    QTRY_VERIFY(root->property("tipShown").toBool());
    QCOMPARE(root->property("tipText").toString(), QStringLiteral("Select some text first"));
    root->setProperty("selected", true);
    QVERIFY(button->isEnabled());
    QTRY_VERIFY(!root->property("tipShown").toBool());
}

// A read's handler that changes a source has the layers read again, each taken once: every layer
// is in, none is warned of as left out.
void QmlStatesTest::aReadHandlerMayChangeASource_data() {
    QTest::addColumn<QString>("modeLayer");
    QTest::addColumn<QString>("selectionLayer");
    QTest::newRow("its own source")
        << QStringLiteral(
               R"(name: "mode"; source: "missing.txt"; onRead: clean => { if (!clean) source = "modes.txt" })")
        << QStringLiteral(R"(name: "selection"; source: "selection.txt")");
    QTest::newRow("a later layer's source")
        << QStringLiteral(R"(name: "mode"; source: "modes.txt"; onRead: selection.source = "selection.txt")")
        << QStringLiteral(R"(id: selection; name: "selection"; source: "missing.txt")");
}

void QmlStatesTest::aReadHandlerMayChangeASource() {
    QFETCH(QString, modeLayer);
    QFETCH(QString, selectionLayer);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    writeFile(folder.filePath("modes.txt"), "edit <+> cut\n");
    writeFile(folder.filePath("selection.txt"), "hasSelection <+> cut\n");
    const QString main = writeFile(folder.filePath("main.qml"), QStringLiteral(R"(
import QtQuick
import Quorvel
Item {
    ActionStates {
        Layer { %1; active: ["edit"] }
        Layer { %2; active: ["hasSelection"] }
    }
    QtObject { id: cut; objectName: "cut"; property bool enabled: Quorvel.enabled; property string reason: Quorvel.reason }
}
)")
                                                                    .arg(modeLayer, selectionLayer)
                                                                    .toUtf8());
    QStringList warnings;
    engine.setOutputWarningsToStandardError(false);
    const QMetaObject::Connection collecting =
        connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError>& each) {
            for (const QQmlError& error : each) {
                warnings << error.description();
            }
        });
    const std::unique_ptr<QObject> root = load(QUrl::fromLocalFile(main));
    disconnect(collecting);
    engine.setOutputWarningsToStandardError(true);
    QVERIFY(root != nullptr);
    QVERIFY2(warnings.filter(QStringLiteral("left out")).isEmpty(), qPrintable(warnings.join('\n')));
    const QObject* const cut = root->findChild<QObject*>("cut");
    QCOMPARE(cut->property("reason").toString(),
             QStringLiteral("cut: enabled\n"
                            "  mode: allowed by edit (%1/modes.txt:1)\n"
                            "  selection: allowed by hasSelection (%1/selection.txt:1)")
                 .arg(folder.path()));
    QVERIFY(cut->property("enabled").toBool());
}

// The engine's warnings of a file are printed in the category quorvel.actionfile, none in the
// default one, a count of one in the singular.
void QmlStatesTest::fileDiagnosticsInTheirCategory_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("reloadEmptied");  // the file emptied, then reloaded
    QTest::addColumn<QStringList>("printed");
    QTest::newRow("two diagnostics") << QByteArray("edit <+> cut\nedit cut\nedit <+>\n") << false
                                     << QStringList{"Layer \"mode\": 2 diagnostics in",
                                                    "Parse error at line:2 [edit cut]",
                                                    "Incomplete statement at line:3 [edit <+>]"};
    QTest::newRow("one diagnostic") << QByteArray("edit <+> cut\nedit cut\n") << false
                                    << QStringList{"Layer \"mode\": 1 diagnostic in",
                                                   "Parse error at line:2 [edit cut]"};
    QTest::newRow("a failed reload") << QByteArray("edit <+> cut\n") << true
                                     << QStringList{"Layer \"mode\": 1 diagnostic in", "File not found or corrupted",
                                                    "Reload failed: the relations of layer \"mode\" stay as they were"};
}

void QmlStatesTest::fileDiagnosticsInTheirCategory() {
    QFETCH(QByteArray, file);
    QFETCH(bool, reloadEmptied);
    QFETCH(QStringList, printed);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString modes = writeFile(folder.filePath("modes.txt"), file);
    const QString main = writeFile(folder.filePath("main.qml"), R"(
import QtQuick
import Quorvel
Item {
    ActionStates {
        objectName: "states"
        Layer { name: "mode"; source: "modes.txt"; active: ["edit"] }
    }
}
)");
    const CategoryMessages messages("quorvel.actionfile");
    const std::unique_ptr<QObject> root = load(QUrl::fromLocalFile(main));
    QVERIFY(root != nullptr);
    if (reloadEmptied) {
        writeFile(modes, "");
        bool reloaded = true;
        QVERIFY(QMetaObject::invokeMethod(root->findChild<QObject*>("states"), "reload", Q_RETURN_ARG(bool, reloaded),
                                          Q_ARG(QString, "mode")));
        QVERIFY(!reloaded);
    }
    for (const QString& text : printed) {
        QVERIFY2(messages.count(text) == 1, qPrintable(text));
        QVERIFY2(messages.countIn(QStringLiteral("default"), text) == 0, qPrintable(text));
    }
    QCOMPARE(messages.count(QStringLiteral("1 diagnostics")), 0);
}

// A panel in a Loader with layers of its own, its buttons naming them: the window's objects follow
// the window's layers before, while and after it is open, without a warning; the panel's object
// that names no layers follows the panel's, the nearest.
void QmlStatesTest::aPanelsLayersTakeNothingOver() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    writeFile(folder.filePath("modes.txt"), "edit <+> cut\nbrowse <+> paste\nedit <+> zoom\n");
    writeFile(folder.filePath("panel.txt"), "browse <+> apply\nedit <+> revert\n");
    const QString main = writeFile(folder.filePath("main.qml"), R"(
import QtQuick
import Quorvel
Item {
    id: root
    property bool panelOpen: false
    ActionStates {
        Layer { name: "mode"; source: "modes.txt"; active: ["edit"] }
    }
    QtObject { id: cut; objectName: "cut"; property bool enabled: Quorvel.enabled; property string reason: Quorvel.reason }
    QtObject { id: paste; objectName: "paste"; property bool enabled: Quorvel.enabled; property string reason: Quorvel.reason }
    Item {
        Item { id: zoom; objectName: "zoom"; enabled: Quorvel.enabled; property string reason: Quorvel.reason }
    }
    Loader {
        objectName: "loader"
        active: root.panelOpen
        sourceComponent: Item {
            ActionStates {
                id: panelStates
                Layer { name: "panel"; source: "panel.txt"; active: ["browse"] }
            }
            Item { id: apply; objectName: "apply"; enabled: Quorvel.enabled; Quorvel.states: panelStates }
            Item { id: revert; objectName: "revert"; enabled: Quorvel.enabled; property string reason: Quorvel.reason }
        }
    }
}
)");
    const CategoryMessages messages("quorvel.qml");
    const std::unique_ptr<QObject> root = load(QUrl::fromLocalFile(main));
    QVERIFY(root != nullptr);
    const QStringList window{"cut", "paste", "zoom"};
    const auto windowStates = [&root, &window] {
        QStringList states;
        for (const QString& name : window) {
            const QObject* const object = root->findChild<QObject*>(name);
            states << name + (object->property("enabled").toBool() ? " on\n" : " off\n") +
                          object->property("reason").toString();
        }
        return states;
    };
    const QStringList closed = windowStates();
    QCOMPARE(closed.at(0).section('\n', 0, 1), QStringLiteral("cut on\ncut: enabled"));
    QCOMPARE(closed.at(1).section('\n', 0, 1), QStringLiteral("paste off\npaste: disabled"));
    struct Step {
        const char* what;
        bool open;
    };
    for (const Step& step : {Step{"opened", true}, Step{"closed", false}, Step{"opened again", true}}) {
        root->setProperty("panelOpen", step.open);
        QTest::qWait(10);
        QVERIFY2(windowStates() == closed, step.what);
        if (step.open) {
            const QObject* const revert = root->findChild<QObject*>("revert");
            QVERIFY2(revert != nullptr, step.what);
            QVERIFY2(!revert->property("enabled").toBool(), step.what);
            QVERIFY2(revert->property("reason").toString().contains(QLatin1String("  panel: not allowed")), step.what);
            QVERIFY2(root->findChild<QObject*>("apply")->property("enabled").toBool(), step.what);
        }
    }
    QCOMPARE(messages.count(QStringLiteral("no layer's file relates")), 0);
}

// Which layers an object that does not set Quorvel.states follows: the nearest among its
// ancestors, the first made of those at one ancestor; each layer's name tells which it is.
void QmlStatesTest::statesFollowedWithoutQuorvelStates_data() {
    QTest::addColumn<QString>("objects");  // the file's root, with a "probe" object named cut
    QTest::addColumn<QString>("followed");

    QTest::newRow("an inner ancestor's over an outer one's") << QStringLiteral(R"(Item {
    ActionStates { Layer { name: "outer"; source: "modes.txt" } }
    Item {
        ActionStates { Layer { name: "inner"; source: "modes.txt" } }
        Item { QtObject { id: cut; objectName: "probe"; property string reason: Quorvel.reason } }
    }
})") << "inner";
    QTest::newRow("the first made of two at one ancestor") << QStringLiteral(R"(Item {
    ActionStates { Layer { name: "first"; source: "modes.txt" } }
    ActionStates { Layer { name: "second"; source: "modes.txt" } }
    QtObject { id: cut; objectName: "probe"; property string reason: Quorvel.reason }
})") << "first";
    QTest::newRow("a window's, through its items, not a sibling item's") << QStringLiteral(R"(Window {
    ActionStates { Layer { name: "window"; source: "modes.txt" } }
    Item { Item { QtObject { id: cut; objectName: "probe"; property string reason: Quorvel.reason } } }
    Item { ActionStates { Layer { name: "sibling"; source: "modes.txt" } } }
})") << "window";
    QTest::newRow("the object's own") << QStringLiteral(R"(Item {
    ActionStates { Layer { name: "outer"; source: "modes.txt" } }
    Item {
        id: cut; objectName: "probe"; property string reason: Quorvel.reason
        ActionStates { Layer { name: "own"; source: "modes.txt" } }
    }
})") << "own";
}

void QmlStatesTest::statesFollowedWithoutQuorvelStates() {
    QFETCH(QString, objects);
    QFETCH(QString, followed);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    writeFile(folder.filePath("modes.txt"), "edit <+> cut\n");
    const QString main =
        writeFile(folder.filePath("main.qml"), ("import QtQuick\nimport Quorvel\n" + objects).toUtf8());
    const std::unique_ptr<QObject> root = load(QUrl::fromLocalFile(main));
    QVERIFY(root != nullptr);
    const QString reason = root->findChild<QObject*>("probe")->property("reason").toString();
    QVERIFY2(reason.contains("\n  " + followed + ": not allowed"), qPrintable(reason));
    QCOMPARE(reason.count(QLatin1String(": not allowed")), 1);
}

// An object with no layers among its ancestors follows the first its engine made that is still
// there, whichever was made last.
void QmlStatesTest::withoutLayersAmongItsAncestorsTheEnginesFirst() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    writeFile(folder.filePath("modes.txt"), "edit <+> cut\n");
    const auto layers = [&folder](const char* name) {
        return writeFile(folder.filePath(QStringLiteral("%1.qml").arg(name)), QStringLiteral(R"(
import QtQuick
import Quorvel
ActionStates { Layer { name: "%1"; source: "modes.txt" } }
)")
                                                                                  .arg(name)
                                                                                  .toUtf8());
    };
    std::unique_ptr<QObject> first = load(QUrl::fromLocalFile(layers("first")));
    const std::unique_ptr<QObject> second = load(QUrl::fromLocalFile(layers("second")));
    const QString probe = writeFile(folder.filePath("probe.qml"), R"(
import QtQuick
import Quorvel
Item {
    QtObject { id: cut; objectName: "probe"; property string reason: Quorvel.reason }
}
)");
    const std::unique_ptr<QObject> root = load(QUrl::fromLocalFile(probe));
    QVERIFY(first != nullptr && second != nullptr && root != nullptr);
    const QObject* const object = root->findChild<QObject*>("probe");
    QVERIFY2(object->property("reason").toString().contains(QLatin1String("\n  first: not allowed")),
             qPrintable(object->property("reason").toString()));
    first.reset();
    QVERIFY2(object->property("reason").toString().contains(QLatin1String("\n  second: not allowed")),
             qPrintable(object->property("reason").toString()));
}

// What every object reads after each step of a sequence (switches, a reload that adds and drops
// names, a rename) is what the layers' own answers give its name afresh: its state read where the
// layers keep it, its id looked for once and through the index of a context of many, its reason
// and hint made only for their readers. Each enabled state notifies once where it changed, and
// only there.
void QmlStatesTest::attachedStatesAsTheLayersExplainThem() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray modes =
        "edit <+> cut  #: Needs editing\nedit <+> paste\ncopy <*> edit\nbrowse <+> zoom\n"
        "copy <*> browse\nreview <+> comment\nedit <+> undo\nbrowse <+> find\n";
    const QString modesFile = writeFile(folder.filePath("modes.txt"), modes);
    writeFile(folder.filePath("selection.txt"), "hasSelection <+> cut\nhasSelection <+> copy #: Select first\n");
    writeFile(folder.filePath("shown.txt"), "review <+> comment\nreview <+> publish\n");
    // By id, every property bound; by id, only enabled bound; by Quorvel.name, an id beside; names no file relates.
    const QStringList named{"cut", "copy", "paste", "zoom", "comment", "undo", "find", "publish", "fresh", "cutt"};
    QString objects;
    for (const QString& name : named) {
        objects +=
            QStringLiteral(
                R"(    QtObject { id: %1; objectName: "%1"; property bool enabled: Quorvel.enabled; property bool visible: Quorvel.visible; property string reason: Quorvel.reason; property string hint: Quorvel.hint; property QtObject attached: %1.Quorvel }
    QtObject { id: %1Enabled; objectName: "%1Enabled"; Quorvel.name: "%1"; property bool enabled: Quorvel.enabled; property QtObject attached: %1Enabled.Quorvel }
)")
                .arg(name);
    }
    objects += QStringLiteral(
        R"(    QtObject { id: renamed; objectName: "renamed"; Quorvel.name: "cut"; property bool enabled: Quorvel.enabled; property string reason: Quorvel.reason; property QtObject attached: renamed.Quorvel }
)");
    const QString main = writeFile(folder.filePath("main.qml"), QStringLiteral(R"(
import QtQuick
import Quorvel
Item {
    id: root
    property string mode: "browse"
    property bool selected: false
    ActionStates {
        id: states
        objectName: "states"
        Layer { name: "mode"; source: "modes.txt"; active: root.mode ? [root.mode] : [] }
        Layer { name: "selection"; source: "selection.txt"; active: root.selected ? ["hasSelection"] : [] }
        Layer { name: "shown"; source: "shown.txt"; target: Layer.Visible; active: root.mode ? [root.mode] : [] }
    }
%1}
)")
                                                                    .arg(objects)
                                                                    .toUtf8());
    const std::unique_ptr<QObject> root = load(QUrl::fromLocalFile(main));
    QVERIFY(root != nullptr);
    auto* const states = root->findChild<QObject*>("states");
    QList<QObject*> all;
    for (const QString& name : named) {
        all << root->findChild<QObject*>(name) << root->findChild<QObject*>(name + "Enabled");
    }
    all << root->findChild<QObject*>("renamed");
    std::vector<std::unique_ptr<QSignalSpy>> enabledChanges;
    QList<bool> before;
    for (QObject* const object : all) {
        QVERIFY(object != nullptr);
        enabledChanges.push_back(
            std::make_unique<QSignalSpy>(object->property("attached").value<QObject*>(), SIGNAL(enabledChanged())));
        before << object->property("enabled").toBool();
    }
    const auto answer = [states](const char* method, const QString& name) {
        QString text;
        bool on = false;
        const bool isText = qstrcmp(method, "explain") == 0 || qstrcmp(method, "hint") == 0;
        const bool asked =
            isText ? QMetaObject::invokeMethod(states, method, Q_RETURN_ARG(QString, text), Q_ARG(QString, name))
                   : QMetaObject::invokeMethod(states, method, Q_RETURN_ARG(bool, on), Q_ARG(QString, name));
        return asked ? (isText ? QVariant(text) : QVariant(on)) : QVariant();
    };
    struct Step {
        const char* what;
        const char* mode;
        bool selected;
        const char* rewrite;  // the file of layer "mode" written and reloaded, or null
        const char* rename;   // the Quorvel.name given to "renamed", or null
    };
    // Each step changes one thing, so that a state changes at most once in it.
    const QList<Step> steps{
        {"edit", "edit", false, nullptr, nullptr},
        {"edit, selected", "edit", true, nullptr, nullptr},
        {"review", "review", true, nullptr, nullptr},
        {"no mode", "", true, nullptr, nullptr},
        {"browse", "browse", true, nullptr, nullptr},
        {"browse, unselected", "browse", false, nullptr, nullptr},
        {"reloaded: fresh related, zoom and find dropped", "browse", false,
         "edit <+> cut\nedit <+> paste\ncopy <*> edit\nbrowse <+> fresh  #: Fresh in browse\nreview <+> comment\n",
         nullptr},
        {"renamed to zoom", "browse", false, nullptr, "zoom"},
        {"edit after the reload", "edit", false, nullptr, nullptr},
        {"edit, selected, after the reload", "edit", true, nullptr, nullptr},
        {"renamed to a name no file relates", "edit", true, nullptr, "cutt"},
        {"reloaded as at first", "edit", true, modes.constData(), nullptr},
        {"review again", "review", true, nullptr, nullptr},
        {"renamed back", "review", true, nullptr, "cut"},
        {"browse again", "browse", true, nullptr, nullptr},
    };
    QString renamedTo = QStringLiteral("cut");
    for (const Step& step : steps) {
        root->setProperty("mode", QString::fromLatin1(step.mode));
        root->setProperty("selected", step.selected);
        if (step.rewrite != nullptr) {
            writeFile(modesFile, step.rewrite);
            bool reloaded = false;
            QVERIFY(QMetaObject::invokeMethod(states, "reload", Q_RETURN_ARG(bool, reloaded), Q_ARG(QString, "mode")));
            QVERIFY2(reloaded, step.what);
        }
        if (step.rename != nullptr) {
            renamedTo = QString::fromLatin1(step.rename);
            QVERIFY(all.last()->property("attached").value<QObject*>()->setProperty("name", renamedTo));
        }
        for (qsizetype i = 0; i < all.size(); ++i) {
            const QObject* const object = all.at(i);
            const QObject* const attached = object->property("attached").value<QObject*>();
            const QString name = attached->property("name").toString();
            const QString where =
                QStringLiteral("%1, %2 (%3)").arg(QLatin1String(step.what), object->objectName(), name);
            const QString expected = object->objectName() == QLatin1String("renamed") ? renamedTo
                                     : object->objectName().endsWith(QLatin1String("Enabled"))
                                         ? object->objectName().chopped(7)
                                         : qmlContext(object)->nameForObject(object);
            QVERIFY2(name == expected, qPrintable(where));
            const bool related = answer("relates", name).toBool();
            const bool enabled = !related || answer("isEnabled", name).toBool();
            QVERIFY2(object->property("enabled").toBool() == enabled, qPrintable(where));
            QVERIFY2(attached->property("related").toBool() == related, qPrintable(where));
            QVERIFY2(attached->property("visible").toBool() == (!related || answer("isVisible", name).toBool()),
                     qPrintable(where));
            QVERIFY2(attached->property("reason").toString() == answer("explain", name).toString(), qPrintable(where));
            QVERIFY2(attached->property("hint").toString() == (related ? answer("hint", name).toString() : QString()),
                     qPrintable(where));
            if (object->property("reason").isValid()) {
                QVERIFY2(object->property("reason") == attached->property("reason"), qPrintable(where));
            }
            if (object->property("hint").isValid()) {
                QVERIFY2(object->property("hint") == attached->property("hint"), qPrintable(where));
            }
            QVERIFY2(enabledChanges.at(static_cast<std::size_t>(i))->count() == (before.at(i) != enabled ? 1 : 0),
                     qPrintable(where));
            enabledChanges.at(static_cast<std::size_t>(i))->clear();
            before[i] = enabled;
        }
    }
}

// A Layer made outside an ActionStates reads nothing until it is pushed; pushing one, or
// assigning the list, reads every layer's file again; reload() reads one, and `clean` and
// read(clean) tell each read.
void QmlStatesTest::layersPushedAssignedAndReloaded() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    writeFile(folder.filePath("modes.txt"), "edit <+> cut\n");
    writeFile(folder.filePath("selection.txt"), "hasSelection <+> cut\n");
    const QString main = writeFile(folder.filePath("main.qml"), R"(
import QtQuick
import Quorvel
Item {
    id: root
    property int modeReads: 0
    property int spareReads: 0
    property bool spareClean: spare.clean
    ActionStates {
        id: states
        Layer { id: mode; name: "mode"; source: "modes.txt"; active: ["edit"]; onRead: root.modeReads += 1 }
    }
    Layer { id: spare; name: "selection"; source: "selection.txt"; active: ["hasSelection"]; onRead: root.spareReads += 1 }
    QtObject { id: cut; objectName: "cut"; property string reason: Quorvel.reason }
    function push() { states.layers.push(spare) }
    function assign() { states.layers = [spare] }
    function reload(layer) { return states.reload(layer) }
    function modeClean() { return mode.clean }
}
)");
    const std::unique_ptr<QObject> root = load(QUrl::fromLocalFile(main));
    QVERIFY(root != nullptr);
    const QString modeLine = QStringLiteral("\n  mode: allowed by edit (%1/modes.txt:1)").arg(folder.path());
    const QString selectionLine =
        QStringLiteral("\n  selection: allowed by hasSelection (%1/selection.txt:1)").arg(folder.path());
    struct Step {
        const char* what;
        const char* call;     // a function of the root, or null
        const char* layer;    // its argument, or null
        const char* emptied;  // the file emptied first, or null
        QVariant returned;    // what the call returns
        QString reason;       // cut's
        int modeReads;
        int spareReads;
        bool modeClean;
        bool spareClean;
    };
    const QList<Step> steps{
        {"made: the layer outside reads nothing",
         nullptr,
         nullptr,
         nullptr,
         {},
         "cut: enabled" + modeLine,
         1,
         0,
         true,
         false},
        {"pushed: every layer read",
         "push",
         nullptr,
         nullptr,
         {},
         "cut: enabled" + modeLine + selectionLine,
         2,
         1,
         true,
         true},
        {"reloaded: that layer alone", "reload", "mode", nullptr, true, "cut: enabled" + modeLine + selectionLine, 3, 1,
         true, true},
        {"no such layer", "reload", "none", nullptr, false, "cut: enabled" + modeLine + selectionLine, 3, 1, true,
         true},
        {"a failed reload keeps the relations, not clean", "reload", "mode", "modes.txt", false,
         "cut: enabled" + modeLine + selectionLine, 4, 1, false, true},
        {"assigned: the list as given",
         "assign",
         nullptr,
         nullptr,
         {},
         "cut: enabled" + selectionLine,
         4,
         2,
         false,
         true},
    };
    for (const Step& step : steps) {
        if (step.emptied != nullptr) {
            for (const char* const warned : {"1 diagnostic in", "File not found or corrupted", "Reload failed"}) {
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warned));
            }
            writeFile(folder.filePath(QString::fromLatin1(step.emptied)), "");
        }
        if (step.call != nullptr) {
            QVariant returned;
            const bool called =
                step.layer != nullptr
                    ? QMetaObject::invokeMethod(root.get(), step.call, Q_RETURN_ARG(QVariant, returned),
                                                Q_ARG(QVariant, QString::fromLatin1(step.layer)))
                    : QMetaObject::invokeMethod(root.get(), step.call, Q_RETURN_ARG(QVariant, returned));
            QVERIFY2(called, step.what);
            if (step.returned.isValid()) {
                QVERIFY2(returned.toBool() == step.returned.toBool(), step.what);
            }
        }
        QVERIFY2(root->findChild<QObject*>("cut")->property("reason").toString() == step.reason,
                 qPrintable(QLatin1String(step.what) + ": " +
                            root->findChild<QObject*>("cut")->property("reason").toString()));
        QVERIFY2(root->property("modeReads").toInt() == step.modeReads,
                 qPrintable(QStringLiteral("%1: %2").arg(step.what).arg(root->property("modeReads").toInt())));
        QVERIFY2(root->property("spareReads").toInt() == step.spareReads,
                 qPrintable(QStringLiteral("%1: %2").arg(step.what).arg(root->property("spareReads").toInt())));
        QVariant modeClean;
        QVERIFY(QMetaObject::invokeMethod(root.get(), "modeClean", Q_RETURN_ARG(QVariant, modeClean)));
        QVERIFY2(modeClean.toBool() == step.modeClean, step.what);
        QVERIFY2(root->property("spareClean").toBool() == step.spareClean, step.what);
    }
}

int main(int argc, char* argv[]) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QmlStatesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_qmlStates.moc"
