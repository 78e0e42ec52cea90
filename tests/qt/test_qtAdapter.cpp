// quorvel::qt: action elements, tags, the actions under a widget, action files and destroyed actions.
#include <QAction>
#include <QActionGroup>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMenu>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "qt/ActionCollection.h"
#include "qt/ActionElement.h"
#include "qt/StdString.h"

#include "caughtMessages.h"
#include "writeFile.h"

using quorvel::actionGroup::Diagnostic;
using quorvel::actionGroup::DiagnosticKind;
using quorvel::actionGroup::DiagnosticSink;
using quorvel::qt::ActionCollection;
using quorvel::qt::ActionElement;

Q_DECLARE_METATYPE(DiagnosticKind)

namespace {

// A widget owning named actions, with a collection over them and a folder for action files.
class Window {
public:
    explicit Window(const QStringList& names) {
        for (const QString& name : names) {
            auto* const action = new QAction(name, &widget);
            action->setObjectName(name);
        }
        collection.addActions(&widget);
    }

    QAction* action(const QString& name) const { return widget.findChild<QAction*>(name); }

    // Writes an action file into the folder and returns its path.
    QString write(const QString& fileName, const QByteArray& content) const {
        return writeFile(folder.filePath(fileName), content);
    }

    // The names of the named actions that are enabled, in the widget's order.
    QStringList enabled() const {
        QStringList names;
        for (const QAction* const action : widget.findChildren<QAction*>()) {
            if (!action->objectName().isEmpty() && action->isEnabled()) {
                names << action->objectName();
            }
        }
        return names;
    }

    QWidget widget;
    ActionCollection collection;
    QTemporaryDir folder;
};

std::string printed(const ActionElement& element) {
    std::ostringstream out;
    out << element;
    return out.str();
}

}  // namespace

// A device that serves its bytes and then fails, as a file on a failing disk or a broken
// connection would.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(QByteArray served) : bytes(std::move(served)) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 size) override {
        if (at >= bytes.size()) {
            setErrorString("input/output error");
            return -1;
        }
        const qint64 count = std::min(size, static_cast<qint64>(bytes.size()) - at);
        std::memcpy(data, bytes.constData() + at, static_cast<std::size_t>(count));
        at += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes;
    qint64 at = 0;
};

class TestQtAdapter : public QObject {
    Q_OBJECT

private slots:
    // An element keeps the name it was made with, so that renaming the action cannot break the
    // sorted groups it is in, nor the lookup by name.
    void renamedActionKeepsItsName() {
        Window window({"bold", "italic", "underline"});
        auto& members = window.collection.members();
        members.getGroupManager().join(members.find("bold"), members.find("underline"));
        window.action("bold")->setObjectName("zzz");
        window.action("underline")->setObjectName("aaa");

        QCOMPARE(QString::fromStdString(window.collection.element("bold")->name()), QString("bold"));
        QVERIFY(!window.collection.contains("zzz"));
        const auto& groups = members.getGroupManager().getGroups();
        QCOMPARE(groups.size(), std::size_t{1});
        QVERIFY(groups.front()->contains(members.find("bold")));
        QVERIFY(groups.front()->contains(members.find("underline")));
        QVERIFY(window.collection.activate("italic"));
        QCOMPARE(window.enabled(), QStringList({"italic"}));
    }

    void streamOutput_data() {
        QTest::addColumn<bool>("tag");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("destroy");
        QTest::addColumn<QString>("expected");
        QTest::newRow("enabled action") << false << true << false << "QAction(save)=<true>";
        QTest::newRow("disabled action") << false << false << false << "QAction(save)=<false>";
        QTest::newRow("destroyed action") << false << false << true << "QAction(save)=<destroyed>";
        QTest::newRow("tag on") << true << true << false << "Tag(save)=<true>";
        QTest::newRow("tag off") << true << false << false << "Tag(save)=<false>";
    }

    void streamOutput() {
        QFETCH(bool, tag);
        QFETCH(bool, on);
        QFETCH(bool, destroy);
        QFETCH(QString, expected);
        auto action = std::make_unique<QAction>();
        action->setObjectName("save");
        ActionElement element = tag ? ActionElement(std::string("save")) : ActionElement(action.get());
        element.setEnabled(on);
        if (destroy) {
            action.reset();
        }
        QCOMPARE(element.isTag(), tag);
        QCOMPARE(element.isEnabled(), on);
        QCOMPARE(QString::fromStdString(printed(element)), expected);
    }

    // Every named action among the widget's descendants, nested widgets included; unnamed
    // actions, present names and null are refused.
    void addsTheNamedActionsUnderAWidget() {
        QWidget root;
        auto* const open = new QAction(&root);
        open->setObjectName("open");
        new QAction("unnamed", &root);
        auto* const panel = new QWidget(&root);
        auto* const zoom = new QAction(panel);
        zoom->setObjectName("zoom");

        ActionCollection collection;
        QVERIFY(collection.addTag("mode"));
        QCOMPARE(collection.addActions(&root), 2);
        QCOMPARE(collection.element("open")->action(), open);
        QCOMPARE(collection.element("zoom")->action(), zoom);
        QCOMPARE(collection.element("mode")->action(), nullptr);
        QCOMPARE(collection.members().getMemberMap().size(), std::size_t{3});

        QCOMPARE(collection.addActions(&root), 0);
        QCOMPARE(collection.addActions(nullptr), 0);
        QVERIFY(!collection.addAction(nullptr));
        QVERIFY(!collection.addTag(""));
        QVERIFY(!collection.addTag("open"));
        auto* const twin = new QAction(&root);
        twin->setObjectName("zoom");
        QVERIFY(!collection.addAction(twin));
        QCOMPARE(collection.element("zoom")->action(), zoom);
        QCOMPARE(collection.element("missing"), nullptr);
    }

    // "copy" is in the groups of both modes; whichever group the list holds first, the mode
    // chosen enables it, and "quit", in no group, keeps the state it had.
    void activationIgnoresTheOrderOfGroups_data() {
        QTest::addColumn<QByteArray>("relations");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("expected");
        const QByteArray browseFirst = "browse <+> open\nbrowse <+> copy\nedit <+> cut\ncopy <*> edit\n";
        const QByteArray editFirst = "edit <+> cut\nedit <+> copy\nbrowse <+> open\ncopy <*> browse\n";
        QTest::newRow("browse's group first, browse") << browseFirst << "browse" << QStringList({"open", "copy"});
        QTest::newRow("browse's group first, edit") << browseFirst << "edit" << QStringList({"cut", "copy"});
        QTest::newRow("edit's group first, browse") << editFirst << "browse" << QStringList({"open", "copy"});
        QTest::newRow("edit's group first, edit") << editFirst << "edit" << QStringList({"cut", "copy"});
    }

    void activationIgnoresTheOrderOfGroups() {
        QFETCH(QByteArray, relations);
        QFETCH(QString, mode);
        QFETCH(QStringList, expected);
        Window window({"open", "cut", "copy", "quit"});
        window.collection.addTag("browse");
        window.collection.addTag("edit");
        window.action("quit")->setEnabled(false);
        QVERIFY(window.collection.applyActionFile(window.write("modes.txt", relations)));

        QVERIFY(window.collection.activate(mode));
        QCOMPARE(window.enabled(), expected);
        QVERIFY(window.collection.element(mode)->isEnabled());
    }

    void activatingAnUnknownNameChangesNothing() {
        Window window({"open", "cut"});
        window.collection.members().getGroupManager().join(window.collection.members().find("open"),
                                                           window.collection.members().find("open"));
        QVERIFY(!window.collection.activate("missing"));
        QCOMPARE(window.enabled(), QStringList({"open", "cut"}));
    }

    // activate makes the setEnabled calls of the manager's related activation, in the same order,
    // also when a slot that hears of a switch activates again or deletes a group meanwhile. Each
    // action starts opposite to the state the activation gives it, so that every call is heard.
    void activateSwitchesAsTheManagerDoes_data() {
        QTest::addColumn<QByteArray>("relations");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("reaction");
        // Overlapping groups, listed out of name order, and an ungrouped action (print).
        const QByteArray overlapping =
            "edit <+> paste\nedit <+> cut\nbrowse <+> zoom\nbrowse <+> open\n"
            "copy <*> edit\ncopy <*> browse\nquit <+> quit\n";
        for (const char* const reaction : {"none", "activate", "delete a group"}) {
            for (const char* const mode : {"edit", "browse", "copy", "quit"}) {
                QTest::newRow(qPrintable(QString("%1, %2").arg(mode, reaction)))
                    << overlapping << QString(mode) << QString(reaction);
            }
        }
        QTest::newRow("one group, edit") << QByteArray("edit <+> cut\nedit <+> open\n") << "edit"
                                         << "none";
        QTest::newRow("no group, edit") << QByteArray() << "edit"
                                        << "none";
    }

    void activateSwitchesAsTheManagerDoes() {
        QFETCH(QByteArray, relations);
        QFETCH(QString, mode);
        QFETCH(QString, reaction);
        QStringList heard[2];
        for (const bool throughManager : {true, false}) {
            Window window({"open", "cut", "copy", "paste", "zoom", "print", "quit"});
            window.collection.addTag("browse");
            window.collection.addTag("edit");
            if (!relations.isEmpty()) {
                QVERIFY(window.collection.applyActionFile(window.write("modes.txt", relations)));
            }
            const auto activate = [&window, throughManager](const QString& name) {
                if (throughManager) {
                    window.collection.members().activateRelated(name.toStdString());
                } else {
                    window.collection.activate(name);
                }
            };
            activate(mode);
            QStringList& calls = heard[throughManager ? 0 : 1];
            bool reacted = reaction == "none";
            for (QAction* const action : window.widget.findChildren<QAction*>()) {
                action->setEnabled(!action->isEnabled());
                QObject::connect(action, &QAction::enabledChanged, &window.widget, [&, action](bool on) {
                    calls << action->objectName() + (on ? "+" : "-");
                    if (reacted) {
                        return;
                    }
                    reacted = true;
                    if (reaction == "activate") {
                        activate("browse");
                    } else {
                        auto& groups = window.collection.members().getGroupManager().getGroups();
                        delete groups.front();
                        groups.pop_front();
                    }
                });
            }
            activate(mode);
            calls << "tags" << QString::number(window.collection.element("browse")->isEnabled())
                  << QString::number(window.collection.element("edit")->isEnabled());
        }
        QCOMPARE(heard[1], heard[0]);
        QVERIFY(relations.isEmpty() || heard[0].size() > 3);
    }

    // A destroyed action stays a member by its name; switching it does nothing, and the group's
    // other members are still switched (AddressSanitizer reports any use after free).
    void destroyedActionStaysAMember() {
        Window window({"open", "save", "print"});
        window.collection.addTag("edit");
        QVERIFY(window.collection.applyActionFile(window.write("edit.txt", "edit <+> save\nedit <+> print\n")));
        delete window.action("save");

        QVERIFY(window.collection.contains("save"));
        ActionElement* const save = window.collection.element("save");
        QCOMPARE(save->action(), nullptr);
        QVERIFY(window.collection.activate("open"));
        QCOMPARE(window.enabled(), QStringList({"open"}));
        QVERIFY(!save->isEnabled());
        QVERIFY(window.collection.activate("edit"));
        QCOMPARE(window.enabled(), QStringList({"open", "print"}));
        QVERIFY(save->isEnabled());

        std::ostringstream out;
        out << window.collection.members();
        QVERIFY(out.str().find("Member[QAction(save)=<destroyed>]") != std::string::npos);
    }

    // Each diagnostic reaches the sink as a record with its line; the call answers false then.
    void diagnosticsReachTheSink_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("withSkipped");
        QTest::addColumn<DiagnosticKind>("kind");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("rawLine");
        QTest::addColumn<QString>("message");
        QTest::newRow("malformed line") << QByteArray("open <+> save\nopen save\n") << true << false
                                        << DiagnosticKind::MalformedLine << 2 << "open save"
                                        << "#Parse error at line:2 [open save]";
        QTest::newRow("missing file") << QByteArray() << false << false << DiagnosticKind::UnreadableFile << 0 << ""
                                      << "#Error: File not found or corrupted!";
        QTest::newRow("empty file") << QByteArray() << true << false << DiagnosticKind::UnreadableFile << 0 << ""
                                    << "#Error: File not found or corrupted!";
        QTest::newRow("unknown member, asked for") << QByteArray("# modes\nopen <+> paste\n") << true << true
                                                   << DiagnosticKind::UnknownMember << 2 << "open <+> paste"
                                                   << "#Unknown member at line:2 [open <+> paste]";
    }

    void diagnosticsReachTheSink() {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(bool, withSkipped);
        QFETCH(DiagnosticKind, kind);
        QFETCH(int, line);
        QFETCH(QString, rawLine);
        QFETCH(QString, message);
        Window window({"open", "save"});
        const QString path = exists ? window.write("actions.txt", content) : window.folder.filePath("none.txt");
        std::vector<Diagnostic> received;
        const DiagnosticSink sink([&received](const Diagnostic& diagnostic) { received.push_back(diagnostic); },
                                  withSkipped);

        QVERIFY(!window.collection.applyActionFile(path, sink));
        QCOMPARE(received.size(), std::size_t{1});
        const Diagnostic& got = received.front();
        QCOMPARE(got.kind, kind);
        QCOMPARE(QString::fromStdString(got.source), path);
        QCOMPARE(got.line, line);
        QCOMPARE(QString::fromStdString(got.rawLine), rawLine);
        QCOMPARE(QString::fromStdString(got.message), message);
    }

    // A device that fails partway is no shorter file: what came before applies, and the failure
    // is reported after the last line read.
    void aDeviceThatFailsPartwayIsAReadError() {
        Window window({"open", "save"});
        FailingDevice device("open <+> save\n# more to come\n");
        QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        std::vector<Diagnostic> received;
        const DiagnosticSink sink([&received](const Diagnostic& diagnostic) { received.push_back(diagnostic); });

        QVERIFY(!window.collection.applyActionFile(device, "device", sink));
        QCOMPARE(received.size(), std::size_t{1});
        QCOMPARE(received.front().kind, DiagnosticKind::ReadError);
        QCOMPARE(received.front().line, 2);
        QCOMPARE(QString::fromStdString(received.front().text()), QString("device#Error: Read error after line:2"));
        QCOMPARE(window.collection.members().getGroupManager().getGroups().size(), std::size_t{1});
    }

    // The callback form hears of statements naming no member too: such a file is not clean,
    // and its other statements still apply.
    void unknownMembersReachTheCallback() {
        Window window({"open", "save"});
        const QString path = window.write("actions.txt", "open <+> paste\nopen <+> save\n");
        std::vector<Diagnostic> received;
        QVERIFY(!window.collection.applyActionFile(path, [&received](const Diagnostic& diagnostic) {
            received.push_back(diagnostic);
        }));
        QCOMPARE(received.size(), std::size_t{1});
        QCOMPARE(received.front().kind, DiagnosticKind::UnknownMember);
        QCOMPARE(received.front().line, 1);
        QVERIFY(window.collection.activate("save"));
        QCOMPARE(window.enabled(), QStringList({"open", "save"}));
    }

    // By default every diagnostic is a warning of category quorvel.actionfile, its text the
    // reader's own line, its context the file and line: statements naming no action or an empty
    // name as well as malformed lines, and a CRLF file names no action at all.
    void diagnosticsGoToQWarningByDefault_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("incomplete, malformed")
            << QByteArray("# one\nopen <+>\n<+> open\nnonsense\n") << QList<int>{2, 3, 4}
            << QStringList{"#Incomplete statement at line:2 [open <+>]", "#Incomplete statement at line:3 [<+> open]",
                           "#Parse error at line:4 [nonsense]"};
        QTest::newRow("a typo") << QByteArray("open <+> opne\n") << QList<int>{1}
                                << QStringList{"#Unknown member at line:1 [open <+> opne]"};
        QTest::newRow("CRLF") << QByteArray("open <+> open\r\n") << QList<int>{1}
                              << QStringList{"#Unknown member at line:1 [open <+> open\r]"};
    }

    void diagnosticsGoToQWarningByDefault() {
        QFETCH(QByteArray, content);
        QFETCH(QList<int>, lines);
        QFETCH(QStringList, messages);
        Window window({"open"});
        const QString path = window.write("actions.txt", content);
        {
            const CaughtMessages caught;
            QVERIFY(!window.collection.applyActionFile(path));
        }
        const auto& caught = CaughtMessages::caught();
        QCOMPARE(caught.size(), static_cast<std::size_t>(messages.size()));
        for (std::size_t i = 0; i < caught.size(); ++i) {
            const auto at = static_cast<qsizetype>(i);
            QCOMPARE(caught[i].category, QString("quorvel.actionfile"));
            QCOMPARE(caught[i].file, path);
            QCOMPARE(caught[i].line, lines.at(at));
            QCOMPARE(caught[i].text, path + messages.at(at));
        }
    }

    // A menu's own action stands under the menu's objectName, so a mode can grey out a submenu;
    // a named action of its own keeps its name.
    void menusAreMembersUnderTheirNames() {
        QWidget root;
        auto* const menu = new QMenu(&root);
        menu->setObjectName("exportMenu");
        auto* const pdf = menu->addAction("PDF");
        pdf->setObjectName("exportPdf");
        auto* const named = new QMenu(&root);
        named->setObjectName("recentMenu");
        named->menuAction()->setObjectName("recent");
        new QMenu(&root);

        ActionCollection collection;
        QCOMPARE(collection.addActions(&root), 3);
        QCOMPARE(collection.element("exportMenu")->action(), menu->menuAction());
        QCOMPARE(collection.element("recent")->action(), named->menuAction());
        QVERIFY(!collection.contains("recentMenu"));
        collection.addTag("browse");
        auto& members = collection.members();
        members.getGroupManager().join(members.find("exportMenu"), members.find("exportMenu"));
        members.getGroupManager().join(members.find("browse"), members.find("browse"));
        QVERIFY(collection.activate("browse"));
        QVERIFY(!menu->menuAction()->isEnabled());
        QVERIFY(pdf->isEnabled());
    }

    // An action renamed, or a menu renamed, after it was added is one member still: adding the
    // actions again warns of the second name and adds nothing, and explain and the switches
    // keep speaking of the one member.
    void aRenamedActionAddedAgainStaysOneMember() {
        QWidget root;
        auto* const bold = new QAction(&root);
        bold->setObjectName("bold");
        auto* const menu = new QMenu(&root);
        menu->setObjectName("formatMenu");
        ActionCollection collection;
        QCOMPARE(collection.addActions(&root), 2);
        bold->setObjectName("strong");
        menu->setObjectName("styleMenu");
        const CaughtMessages caught;
        QCOMPARE(collection.addActions(&root), 0);
        QCOMPARE(CaughtMessages::caught().size(), std::size_t{2});
        QCOMPARE(CaughtMessages::caught().at(0).category, QString("quorvel.actionfile"));
        QCOMPARE(CaughtMessages::caught().at(0).text,
                 QString("Action not added: the action named \"strong\" is the member \"bold\" already"));
        QCOMPARE(CaughtMessages::caught().at(1).text,
                 QString("Action not added: the action named \"styleMenu\" is the member \"formatMenu\" already"));
        QVERIFY(!collection.contains("strong"));
        QVERIFY(!collection.contains("styleMenu"));
        QCOMPARE(collection.members().getMemberMap().size(), std::size_t{2});
        QVERIFY(!collection.addAction(bold));
        QCOMPARE(CaughtMessages::caught().size(), std::size_t{3});
    }

    // A second action under a member's name is refused with a warning; the same action again,
    // or an unnamed one, silently.
    void aSecondActionUnderATakenNameIsWarnedOf() {
        Window window({"zoom"});
        auto* const twin = new QAction(&window.widget);
        twin->setObjectName("zoom");
        const CaughtMessages caught;
        QVERIFY(!window.collection.addAction(window.action("zoom")));
        QVERIFY(!window.collection.addAction(new QAction(&window.widget)));
        QCOMPARE(CaughtMessages::caught().size(), std::size_t{0});
        QVERIFY(!window.collection.addAction(twin));
        QCOMPARE(CaughtMessages::caught().size(), std::size_t{1});
        QCOMPARE(CaughtMessages::caught().front().category, QString("quorvel.actionfile"));
        QCOMPARE(CaughtMessages::caught().front().text,
                 QString("Action not added: the name \"zoom\" is a member already"));
    }

    // Names reach the library as QString::toStdString writes them, ASCII or not, whatever their
    // length (the short ones fit std::string's own buffer); a tag of each such name is found and
    // activated by it.
    void namesReachTheLibraryAsUtf8_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("ASCII") << QString("editCut");
        QTest::newRow("15 ASCII characters") << QString("abcdefghijklmno");
        QTest::newRow("16 ASCII characters") << QString("abcdefghijklmnop");
        QTest::newRow("long ASCII") << QString("a mode with a name far longer than the short buffer");
        QTest::newRow("the last ASCII character") << QString("mode\x7f");
        QTest::newRow("Latin-1") << (QChar(0xd6) + QString("ffnen"));
        QTest::newRow("non-ASCII after ASCII") << QString::fromUtf8("mode \xc3\xa9t\xc3\xa9");
        QTest::newRow("CJK") << QString::fromUtf8("\xe7\xb7\xa8\xe9\x9b\x86");
        QTest::newRow("a surrogate pair") << QString::fromUtf8("mode \xf0\x9f\x93\x8b");
        QTest::newRow("a lone surrogate") << (QString("mode") + QChar(0xd800));
    }

    void namesReachTheLibraryAsUtf8() {
        QFETCH(QString, name);
        QCOMPARE(quorvel::qt::stdString(name), name.toStdString());
        if (name.isEmpty()) {
            return;
        }
        Window window({"cut"});
        QVERIFY(window.collection.addTag(name));
        QVERIFY(window.collection.contains(name));
        QVERIFY(window.collection.members().contains(name.toStdString()));
        window.collection.members().getGroupManager().join(window.collection.members().find(name.toStdString()),
                                                           window.collection.members().find("cut"));
        window.action("cut")->setEnabled(false);
        QVERIFY(window.collection.activate(name));
        QVERIFY(window.action("cut")->isEnabled());
    }

    // Qt answers isEnabled() false for a hidden action and for one in a disabled QActionGroup;
    // the element reports, and prints, the state it was last given.
    void anElementReportsTheStateItWasGiven() {
        Window window({"hidden", "grouped"});
        window.action("hidden")->setVisible(false);
        auto* const group = new QActionGroup(&window.widget);
        group->addAction(window.action("grouped"));
        group->setEnabled(false);
        for (const char* name : {"hidden", "grouped"}) {
            ActionElement* const element = window.collection.element(name);
            element->setEnabled(true);
            QVERIFY(!element->action()->isEnabled());
            QVERIFY(element->isEnabled());
            QCOMPARE(QString::fromStdString(printed(*element)), QString("QAction(%1)=<true>").arg(name));
        }
    }
};

QTEST_MAIN(TestQtAdapter)
#include "test_qtAdapter.moc"
