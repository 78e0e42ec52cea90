// What a QML program's process holds once it has loaded a scene with the module: Qt Quick and the
// module, never Qt Widgets.
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QUrl>
#include <memory>

namespace {

const QString kData = QStringLiteral(QUORVEL_QML_TEST_DATA);

// The files mapped into this process, one a line, as the kernel lists them.
QByteArray mappedFiles() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return {};
    }
    return maps.readAll();
}

}  // namespace

class QmlLoadsTest : public QObject {
    Q_OBJECT

private slots:
    void noWidgetsInTheProcess();
};

void QmlLoadsTest::noWidgetsInTheProcess() {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(QUORVEL_QML_IMPORT_PATH));
    QQmlComponent component(&engine);
    component.setData(QStringLiteral(R"(
import QtQml
import Quorvel
QtObject {
    property ActionStates states: ActionStates {
        Layer { name: "mode"; source: "%1/modes.txt"; active: ["edit"] }
    }
    property QtObject cut: QtObject { Quorvel.states: states }
    property bool cutEnabled: cut.Quorvel.enabled
    property QtObject zoom: QtObject { Quorvel.states: states }
    property bool zoomEnabled: zoom.Quorvel.enabled
}
)")
                          .arg(kData)
                          .toUtf8(),
                      QUrl(QStringLiteral("file:///loads.qml")));
    const std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root != nullptr, qPrintable(component.errorString()));
    // The module answers, so its plugin is loaded; the scan finds what is loaded.
    QVERIFY(root->property("cutEnabled").toBool());
    QVERIFY(!root->property("zoomEnabled").toBool());

    const QByteArray maps = mappedFiles();
    QVERIFY(!maps.isEmpty());
    struct Case {
        const char* library;
        bool loaded;
    };
    const Case cases[] = {
        {"libquorvel_qml", true},
        {"libQt6Qml.so", true},
        {"libQt6Widgets.so", false},
        {"libquorvel-qt.so", false},
    };
    for (const Case& c : cases) {
        QVERIFY2(maps.contains(c.library) == c.loaded,
                 qPrintable(QStringLiteral("%1 is %2 the process").arg(c.library, c.loaded ? "not in" : "in")));
    }
}

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QmlLoadsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_qmlLoads.moc"
