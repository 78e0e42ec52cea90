// quorvel::qt's shortcut clash check, followed as actions change, against a walk over every held action.
#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "qt/ActionCollection.h"
#include "qt/ActionStates.h"
#include "qt/ShortcutClashes.h"

#include "caughtMessages.h"

using quorvel::qt::ActionCollection;
using quorvel::qt::ActionStates;
using quorvel::qt::ShortcutClashes;
using quorvel::qt::Target;

namespace {

constexpr int kModes = 4;

// Two windows, a popup menu of the first, and an object outside every window, where actions are
// made and moved; a group over some of them, enabled and disabled as a whole.
class Places {
public:
    Places() : menu(new QMenu(&first)), group(new QActionGroup(&outside)) { group->setExclusive(false); }

    QObject* at(std::size_t place) {
        QObject* const places[] = {&first, &second, menu, &outside};
        return places[place % 4];
    }

    QWidget* window(std::size_t which) { return which % 2 == 0 ? &first : &second; }

    QWidget first;
    QWidget second;
    QMenu* menu;
    QObject outside;
    QActionGroup* group;
};

// The shortcuts an action may be given: none, one, two, and one twice.
const std::vector<QList<QKeySequence>> kShortcuts = {
    {},
    {QKeySequence("Ctrl+A")},
    {QKeySequence("Ctrl+B")},
    {QKeySequence("Ctrl+A"), QKeySequence("Ctrl+B")},
    {QKeySequence("Ctrl+C"), QKeySequence("Ctrl+C")},
    {QKeySequence(), QKeySequence("Ctrl+C")},
};

QByteArray relations(std::mt19937& random, int actions) {
    QByteArray file;
    for (int i = 0; i < actions; ++i) {
        const int mode = static_cast<int>(random() % (kModes + 1));
        if (mode < kModes) {
            file += "m" + QByteArray::number(mode) + " <+> a" + QByteArray::number(i) + "\n";
        }
    }
    return file;
}

}  // namespace

class TestQtClashes : public QObject {
    Q_OBJECT

private slots:
    // A long run of random changes: layer switches and updates, shortcuts set, actions enabled,
    // hidden, added, removed, renamed, moved to another window and destroyed. After every step the
    // followed check says what a walk over every action says; so does every check ActionStates
    // makes, warnings and all.
    void theFollowedCheckAnswersAsTheWalk() {
        std::mt19937 random(40);
        Places places;
        ActionCollection collection;
        std::vector<QPointer<QAction>> made;
        const auto makeAction = [&] {
            auto* const action = new QAction(places.at(random()));
            action->setObjectName("a" + QString::number(made.size()));
            action->setShortcuts(kShortcuts[random() % kShortcuts.size()]);
            made.emplace_back(action);
            return action;
        };
        for (int i = 0; i < 24; ++i) {
            QVERIFY(collection.addAction(makeAction()));
        }
        for (int mode = 0; mode < kModes; ++mode) {
            collection.addTag("m" + QString::number(mode));
        }
        const CaughtMessages caught;
        ActionStates states(collection);
        ShortcutClashes walked(collection.members());
        ShortcutClashes followed(collection.members());
        // Every check ActionStates makes, as it makes it: the warnings it has just given.
        ShortcutClashes beside(collection.members());
        qsizetype seen = 0;
        int checks = 0;
        connect(&states, &ActionStates::actionsUpdated, this, [&] {
            const QStringList given = CaughtMessages::containing("share the shortcut").mid(seen);
            seen += given.size();
            QCOMPARE(given, beside.walk());
            ++checks;
        });
        for (const auto& [layer, target] : {std::pair{"mode", Target::Enabled}, std::pair{"shown", Target::Visible}}) {
            QByteArray file = relations(random, 24);
            QBuffer device(&file);
            device.open(QIODevice::ReadOnly);
            QVERIFY(states.addLayer(layer, device, QString(layer) + ".txt", target));
        }
        const auto anyAction = [&]() -> QAction* { return made[random() % made.size()].data(); };
        const auto anyState = [&] {
            const int mode = static_cast<int>(random() % (kModes + 1));
            return mode < kModes ? QStringList{"m" + QString::number(mode)} : QStringList();
        };
        struct Step {
            const char* name;
            std::function<void()> change;
        };
        const std::vector<Step> steps = {
            {"the mode switched", [&] { states.setStates("mode", anyState()); }},
            {"the shown layer switched", [&] { states.setStates("shown", anyState()); }},
            {"both switched at once",
             [&] {
                 states.setLayerStates({{"mode", anyState()}, {"shown", anyState()}});
             }},
            {"an update", [&] { states.update(); }},
            {"shortcuts set",
             [&] {
                 if (QAction* const action = anyAction()) {
                     action->setShortcuts(kShortcuts[random() % kShortcuts.size()]);
                 }
             }},
            {"enabled or disabled by the program",
             [&] {
                 if (QAction* const action = anyAction()) {
                     action->setEnabled(random() % 2 == 0);
                 }
             }},
            {"shown or hidden by the program",
             [&] {
                 if (QAction* const action = anyAction()) {
                     action->setVisible(random() % 4 != 0);
                 }
             }},
            {"into or out of the group",
             [&] {
                 if (QAction* const action = anyAction()) {
                     action->setActionGroup(random() % 2 == 0 ? places.group : nullptr);
                 }
             }},
            {"the group enabled or disabled", [&] { places.group->setEnabled(random() % 2 == 0); }},
            {"moved to another window",
             [&] {
                 if (QAction* const action = anyAction()) {
                     action->setParent(places.at(random()));
                 }
             }},
            {"shown in a window's widget",
             [&] {
                 if (QAction* const action = anyAction()) {
                     places.window(random())->addAction(action);
                 }
             }},
            {"renamed",
             [&] {
                 if (QAction* const action = anyAction()) {
                     action->setObjectName(action->objectName() + "r");
                 }
             }},
            {"added", [&] { collection.addAction(makeAction()); }},
            {"removed",
             [&] {
                 auto& map = collection.members().getMemberMap();
                 auto member = map.begin();
                 std::advance(member, static_cast<std::ptrdiff_t>(random() % map.size()));
                 if (!member->second.get()->isTag()) {
                     collection.members().remove(member->second);
                 }
             }},
            {"destroyed", [&] { delete anyAction(); }},
        };
        for (int i = 0; i < 4000; ++i) {
            const Step& step = steps[random() % steps.size()];
            step.change();
            if (QTest::currentTestFailed()) {
                QFAIL(qPrintable(QString("in step %1, %2").arg(i).arg(step.name)));
            }
            // The step's name heads both lists, so that a failure says which step it was.
            const QString which = QString("step %1, %2").arg(i).arg(step.name);
            QCOMPARE(QStringList{which} + followed.check(), QStringList{which} + walked.walk());
            QVERIFY(followed.clashing() == walked.clashing());
        }
        // The run met clashes, and ActionStates checked often.
        QVERIFY2(seen > 10, qPrintable(QString::number(seen)));
        QVERIFY2(checks > 500, qPrintable(QString::number(checks)));
    }
};

QTEST_MAIN(TestQtClashes)
#include "test_qtClashes.moc"
