// The Qt Quick Test runner of tst_quorvel.qml, on the software scene graph.
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQuickTest>

class Setup : public QObject {
    Q_OBJECT

public:
    Setup() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }
};

QUICK_TEST_MAIN_WITH_SETUP(quorvel, Setup)

#include "quicktest.moc"
