// The QML command palette driven by the keyboard: the filter, the moves, the rows' states, hints and states they are
// on in, an enabled action run, a disabled one run after its switchable layers are switched, and one refused.
#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QUrl>
#include <memory>

namespace {

const QString kData = QStringLiteral(QUORVEL_QML_TEST_DATA);

// The roles of the module's CommandModel, by name.
int role(const QAbstractItemModel& model, const char* name) { return model.roleNames().key(name, -1); }

// Types `text` into the window's focused item, a key a character.
void typeInto(QWindow* window, const QString& text) {
    for (const QChar each : text) {
        QTest::keyClick(window, each.toLatin1());
    }
}

// The window of the fixture with its palette open in `mode`, with or without a selection.
struct Opened {
    std::unique_ptr<QObject> root;
    QQuickWindow* window = nullptr;
    QObject* palette = nullptr;
    QAbstractItemModel* model = nullptr;
};

}  // namespace

class QmlPaletteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void filter_data();
    void filter();
    void movesWhileTyping();
    void rowsToldOneByOne();
    void rows_data();
    void rows();
    void enter_data();
    void enter();
    void escapeCloses();
    void aLayerSwitchedByThePaletteFollowsTheProgramAgain();

private:
    void open(Opened& opened, const QString& mode, bool selected);
    static QStringList listed(const QAbstractItemModel& model);

    QQmlEngine engine;
};

void QmlPaletteTest::initTestCase() { engine.addImportPath(QStringLiteral(QUORVEL_QML_IMPORT_PATH)); }

void QmlPaletteTest::open(Opened& opened, const QString& mode, bool selected) {
    QQmlComponent component(&engine, QUrl::fromLocalFile(kData + "/palette.qml"));
    opened.root.reset(component.create());
    QVERIFY2(opened.root != nullptr, qPrintable(component.errorString()));
    opened.root->setProperty("mode", mode);
    opened.root->setProperty("selected", selected);
    opened.window = qobject_cast<QQuickWindow*>(opened.root.get());
    QVERIFY(opened.window != nullptr);
    opened.window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(opened.window));
    opened.palette = opened.root->findChild<QObject*>("palette");
    QVERIFY(opened.palette != nullptr);
    opened.model = opened.palette->property("model").value<QAbstractItemModel*>();
    QVERIFY(opened.model != nullptr);
    QVERIFY(QMetaObject::invokeMethod(opened.palette, "open"));
    QTRY_VERIFY(opened.palette->property("opened").toBool());
    QTRY_COMPARE(opened.window->activeFocusItem()->objectName(), QStringLiteral("commandFilter"));
}

QStringList QmlPaletteTest::listed(const QAbstractItemModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        names << model.data(model.index(row, 0), role(model, "name")).toString();
    }
    return names;
}

void QmlPaletteTest::filter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nothing typed: every action, in the order given")
        << "" << QStringList{"cut", "copy", "paste", "zoom", "comment", "quit"};
    QTest::newRow("by the text, whatever the case") << "CU" << QStringList{"cut"};
    QTest::newRow("two texts") << "co" << QStringList{"copy", "comment"};
    QTest::newRow("the text without its mnemonic's &") << "mm" << QStringList{"comment"};
    QTest::newRow("&& stands for &") << "t & c" << QStringList{"quit"};
    QTest::newRow("by the name alone") << "zoom" << QStringList{"zoom"};
    QTest::newRow("blanks around left out") << " pas " << QStringList{"paste"};
    QTest::newRow("none") << "xyz" << QStringList{};
}

void QmlPaletteTest::filter() {
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    Opened opened;
    open(opened, "browse", false);
    if (QTest::currentTestFailed()) {
        return;
    }
    typeInto(opened.window, typed);
    QCOMPARE(listed(*opened.model), expected);
    QCOMPARE(opened.palette->property("currentIndex").toInt(), expected.isEmpty() ? -1 : 0);
}

void QmlPaletteTest::movesWhileTyping() {
    Opened opened;
    open(opened, "edit", true);
    if (QTest::currentTestFailed()) {
        return;
    }
    typeInto(opened.window, "c");
    QCOMPARE(listed(*opened.model), (QStringList{"cut", "copy", "comment", "quit"}));
    const auto current = [&opened] { return opened.palette->property("currentIndex").toInt(); };
    QTest::keyClick(opened.window, Qt::Key_Down);
    QTest::keyClick(opened.window, Qt::Key_Down);
    QCOMPARE(current(), 2);
    QTest::keyClick(opened.window, Qt::Key_Up);
    QCOMPARE(current(), 1);
    // The list ends where it ends, and the filter keeps the focus throughout.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(opened.window, Qt::Key_Down);
    }
    QCOMPARE(current(), 3);
    QCOMPARE(opened.window->activeFocusItem()->objectName(), QStringLiteral("commandFilter"));
    // A narrower filter starts again at its first row.
    typeInto(opened.window, "o");
    QCOMPARE(listed(*opened.model), (QStringList{"copy", "comment"}));
    QCOMPARE(current(), 0);
}

// Each keystroke tells a view the rows it removes and inserts, not a reset: a view that follows
// those signals alone lists what the filter lists.
void QmlPaletteTest::rowsToldOneByOne() {
    Opened opened;
    open(opened, "browse", false);
    if (QTest::currentTestFailed()) {
        return;
    }
    QAbstractItemModel& model = *opened.model;
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList mirror = listed(model);
    int resets = 0;
    connect(&model, &QAbstractItemModel::modelReset, this, [&resets] { ++resets; });
    connect(&model, &QAbstractItemModel::rowsRemoved, this,
            [&mirror](const QModelIndex&, int first, int last) { mirror.remove(first, last - first + 1); });
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [&mirror, &model](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row) {
                    mirror.insert(row, model.data(model.index(row, 0), role(model, "name")).toString());
                }
            });
    const QList<QPair<int, QStringList>> steps{
        {Qt::Key_C, {"cut", "copy", "comment", "quit"}},
        {Qt::Key_O, {"copy", "comment"}},
        {Qt::Key_M, {"comment"}},
        {Qt::Key_Backspace, {"copy", "comment"}},
        {Qt::Key_Backspace, {"cut", "copy", "comment", "quit"}},
        {Qt::Key_U, {"cut"}},
        {Qt::Key_Backspace, {"cut", "copy", "comment", "quit"}},
        {Qt::Key_Backspace, {"cut", "copy", "paste", "zoom", "comment", "quit"}},
    };
    for (const auto& [key, expected] : steps) {
        QTest::keyClick(opened.window, static_cast<Qt::Key>(key));
        QCOMPARE(listed(model), expected);
        QCOMPARE(mirror, expected);
    }
    QCOMPARE(resets, 0);
}

void QmlPaletteTest::rows_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QVariantList>("onIn");
    QTest::addColumn<QStringList>("layers");
    // What the row shows under the action's text; nothing for an enabled one.
    QTest::addColumn<QString>("shown");

    const QVariantList none;
    QTest::newRow("off in two layers, one declaring its state")
        << "browse" << false << "cut" << false << "Available in Edit mode\nSelect some text first"
        << QVariantList{QStringList{"Edit mode"}} << QStringList{"mode", "selection"}
        << QStringLiteral("Available in Edit mode; Select some text first · on in: Edit mode");
    QTest::newRow("off in a layer that declares no state")
        << "browse" << false << "copy" << false << "Select some text first" << none << QStringList{"selection"}
        << QStringLiteral("Select some text first");
    QTest::newRow("on in either of two labelled states")
        << "" << true << "copy" << false << "Available in Browse mode or Edit mode"
        << QVariantList{QStringList{"Browse mode", "Edit mode"}} << QStringList{"mode"}
        << QStringLiteral("Available in Browse mode or Edit mode · on in: Browse mode or Edit mode");
    QTest::newRow("the file's own hint, a state without a label by its name, hidden too")
        << "browse" << false << "comment" << false << "Comments are for reviewers"
        << QVariantList{QStringList{"review"}, QStringList{"review"}} << QStringList{"mode", "reviewOnly"}
        << QStringLiteral("Comments are for reviewers · on in: review");
    QTest::newRow("enabled: no hint") << "edit" << true << "cut" << true << "" << none << QStringList{} << QString();
    QTest::newRow("in no group: enabled, no hint")
        << "" << false << "quit" << true << "" << none << QStringList{} << QString();
}

void QmlPaletteTest::rows() {
    QFETCH(QString, mode);
    QFETCH(bool, selected);
    QFETCH(QString, name);
    QFETCH(bool, enabled);
    QFETCH(QString, hint);
    QFETCH(QVariantList, onIn);
    QFETCH(QStringList, layers);
    QFETCH(QString, shown);
    Opened opened;
    // From another state first, so that the rows are seen to follow the layers while open.
    open(opened, mode == QLatin1String("edit") ? "browse" : "edit", !selected);
    if (QTest::currentTestFailed()) {
        return;
    }
    opened.root->setProperty("mode", mode);
    opened.root->setProperty("selected", selected);
    const QAbstractItemModel& model = *opened.model;
    const int row = static_cast<int>(listed(model).indexOf(name));
    QVERIFY(row >= 0);
    for (int i = 0; i < row; ++i) {
        QTest::keyClick(opened.window, Qt::Key_Down);
    }
    const QModelIndex at = model.index(row, 0);
    QCOMPARE(model.data(at, role(model, "enabled")).toBool(), enabled);
    QCOMPARE(model.data(at, role(model, "hint")).toString(), hint);
    QCOMPARE(model.data(at, role(model, "onIn")).toList(), onIn);
    QCOMPARE(model.data(at, role(model, "layers")).toStringList(), layers);
    // The row a screen reader reads, once the view has heard of the change.
    auto* const list =
        opened.palette->property("contentItem").value<QQuickItem*>()->findChild<QQuickItem*>("commandList");
    QVERIFY(list != nullptr);
    QTRY_VERIFY(list->property("currentItem").value<QQuickItem*>() != nullptr);
    auto* const item = list->property("currentItem").value<QQuickItem*>();
    QTRY_COMPARE(QQmlProperty(item, "Accessible.description", qmlContext(item)).read().toString(), hint);
    QCOMPARE(QQmlProperty(item, "Accessible.name", qmlContext(item)).read().toString(),
             model.data(at, role(model, "text")).toString());
    const auto* const reason = item->findChild<QQuickItem*>("commandReason");
    QVERIFY(reason != nullptr);
    QCOMPARE(reason->isVisible() ? reason->property("text").toString() : QString(), shown);
}

void QmlPaletteTest::enter_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("programSwitches");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("downs");
    // The keys pressed after the first Enter, while a question is asked.
    QTest::addColumn<QList<int>>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("ran");
    QTest::addColumn<QString>("modeAfter");
    QTest::addColumn<QStringList>("activeAfter");
    QTest::addColumn<bool>("openAfter");
    QTest::addColumn<QString>("message");

    const QList<int> none;
    const QList<int> yes{Qt::Key_Return};
    QTest::newRow("enabled: run") << "edit" << true << true << "cut" << 0 << none << ""
                                  << "cut "
                                  << "edit" << QStringList{"edit"} << false << "";
    QTest::newRow("in no group: run") << "browse" << false << true << "quit" << 0 << none << ""
                                      << "quit "
                                      << "browse" << QStringList{"browse"} << false << "";
    QTest::newRow("the second row, moved to") << "edit" << true << true << "c" << 1 << none << ""
                                              << "copy "
                                              << "edit" << QStringList{"edit"} << false << "";
    QTest::newRow("switchable: asked, switched by the program, run")
        << "browse" << false << true << "paste" << 0 << yes << "Switch to Edit mode and run Paste?"
        << "paste "
        << "edit" << QStringList{"edit"} << false << "";
    QTest::newRow("two switchable layers, to a state without a label")
        << "browse" << false << true << "mm" << 0 << QList<int>{Qt::Key_Enter}
        << "Switch to review and run Add comment?"
        << "comment "
        << "review" << QStringList{"review"} << false << "";
    QTest::newRow("switched by the palette where the program does not")
        << "browse" << false << false << "paste" << 0 << yes << "Switch to Edit mode and run Paste?"
        << "paste "
        << "browse" << QStringList{"edit"} << false << "";
    QTest::newRow("question taken back by Escape") << "browse" << false << true << "paste" << 0
                                                   << QList<int>{Qt::Key_Escape} << "Switch to Edit mode and run Paste?"
                                                   << ""
                                                   << "browse" << QStringList{"browse"} << true << "";
    QTest::newRow("question answered no by Tab and Space")
        << "browse" << false << true << "paste" << 0 << QList<int>{Qt::Key_Tab, Qt::Key_Space}
        << "Switch to Edit mode and run Paste?"
        << ""
        << "browse" << QStringList{"browse"} << true << "";
    QTest::newRow("refused: its layer is not switchable")
        << "edit" << false << true << "cut" << 0 << none << ""
        << ""
        << "edit" << QStringList{"edit"} << true << "Cut cannot be run here: Select some text first";
    QTest::newRow("refused: one of its layers is not switchable")
        << "browse" << false << true << "cut" << 0 << none << ""
        << ""
        << "browse" << QStringList{"browse"} << true
        << "Cut cannot be run here: Available in Edit mode; Select some text first";
}

void QmlPaletteTest::enter() {
    QFETCH(QString, mode);
    QFETCH(bool, selected);
    QFETCH(bool, programSwitches);
    QFETCH(QString, typed);
    QFETCH(int, downs);
    QFETCH(QList<int>, answer);
    QFETCH(QString, question);
    QFETCH(QString, ran);
    QFETCH(QString, modeAfter);
    QFETCH(QStringList, activeAfter);
    QFETCH(bool, openAfter);
    QFETCH(QString, message);
    Opened opened;
    open(opened, mode, selected);
    if (QTest::currentTestFailed()) {
        return;
    }
    opened.root->setProperty("switchesModes", programSwitches);
    typeInto(opened.window, typed);
    for (int i = 0; i < downs; ++i) {
        QTest::keyClick(opened.window, Qt::Key_Down);
    }
    QTest::keyClick(opened.window, Qt::Key_Return);
    if (!question.isEmpty()) {
        QVERIFY(opened.palette->property("asking").toBool());
        QCOMPARE(opened.palette->property("message").toString(), question);
        QCOMPARE(opened.window->activeFocusItem()->objectName(), QStringLiteral("switchButton"));
        for (const int key : answer) {
            QTest::keyClick(opened.window, static_cast<Qt::Key>(key));
        }
        QVERIFY(!opened.palette->property("asking").toBool());
    }
    QCOMPARE(opened.root->property("ran").toString(), ran);
    QCOMPARE(opened.root->property("mode").toString(), modeAfter);
    const QObject* const layer = opened.root->findChild<QObject*>("modeLayer");
    QCOMPARE(layer->property("active").toStringList(), activeAfter);
    QTRY_COMPARE(opened.palette->property("visible").toBool(), openAfter);
    QCOMPARE(opened.palette->property("message").toString(), message);
    if (openAfter) {
        QCOMPARE(opened.window->activeFocusItem()->objectName(), QStringLiteral("commandFilter"));
    }
}

void QmlPaletteTest::escapeCloses() {
    Opened opened;
    open(opened, "browse", false);
    if (QTest::currentTestFailed()) {
        return;
    }
    typeInto(opened.window, "cut");
    QTest::keyClick(opened.window, Qt::Key_Escape);
    QTRY_VERIFY(!opened.palette->property("visible").toBool());
    QCOMPARE(opened.root->property("ran").toString(), QString());
    // Opened again, it starts afresh.
    QVERIFY(QMetaObject::invokeMethod(opened.palette, "open"));
    QTRY_VERIFY(opened.palette->property("opened").toBool());
    QCOMPARE(opened.model->rowCount(), 6);
}

// The palette sets the active states of a layer the program does not switch; the program's
// binding of them stays, and decides again at its next change.
void QmlPaletteTest::aLayerSwitchedByThePaletteFollowsTheProgramAgain() {
    Opened opened;
    open(opened, "browse", false);
    if (QTest::currentTestFailed()) {
        return;
    }
    opened.root->setProperty("switchesModes", false);
    typeInto(opened.window, "paste");
    QTest::keyClick(opened.window, Qt::Key_Return);
    QTest::keyClick(opened.window, Qt::Key_Return);
    const QObject* const layer = opened.root->findChild<QObject*>("modeLayer");
    QCOMPARE(layer->property("active").toStringList(), QStringList{"edit"});
    opened.root->setProperty("mode", "review");
    QCOMPARE(layer->property("active").toStringList(), QStringList{"review"});
    opened.root->setProperty("mode", "browse");
    QCOMPARE(layer->property("active").toStringList(), QStringList{"browse"});
}

int main(int argc, char* argv[]) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QmlPaletteTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_qmlPalette.moc"
