// Loads a QML file that imports the installed module Quorvel and checks what an object reads from it.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    // The component's macros; without them the module is found only where Qt looks on its own.
#if defined(QUORVEL_CONSUMER_RELATIVE)
    engine.addImportPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" QUORVEL_QML_RELATIVE_IMPORT_PATH));
#elif defined(QUORVEL_QML_IMPORT_PATH)
    engine.addImportPath(QStringLiteral(QUORVEL_QML_IMPORT_PATH));
#endif
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/consumer/main.qml")));
    const std::unique_ptr<QObject> root(component.create());
    if (root == nullptr) {
        std::fputs(qPrintable(QStringLiteral("consumer: %1\n").arg(component.errorString())), stderr);
        return 1;
    }
    if (!root->property("saveEnabled").toBool() || root->property("openEnabled").toBool()) {
        std::fputs("consumer: the edit mode did not enable save alone\n", stderr);
        return 1;
    }
    return 0;
}
