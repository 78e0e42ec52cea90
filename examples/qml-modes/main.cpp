// qml-modes: a Qt Quick program whose modes and selection switch its actions through the QML module Quorvel.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QVariant>
#include <cstring>

namespace {

// Runs the event loop for `msecs`, long enough for the popups' transitions to end.
void settle(int msecs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < msecs) {
        QGuiApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Types `text` (small letters) into the window's focused item, as the keyboard does.
void typeInto(QQuickWindow* window, const QString& text) {
    for (const QChar each : text) {
        const auto key = static_cast<Qt::Key>(Qt::Key_A + (each.unicode() - u'a'));
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::NoModifier, QString(each));
            QCoreApplication::sendEvent(window, &event);
        }
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    // A screenshot needs no display and no GPU: the platform and the scene graph are chosen
    // before the application is made.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
                qputenv("QT_QPA_PLATFORM", "offscreen");
            }
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        }
    }
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("qml-modes"));
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    // The catalogue of the person's language (LANGUAGE, LC_MESSAGES, LANG): the window's own
    // texts and the hints of the action files, which the module translates in context "quorvel".
    QTranslator translator;
    if (translator.load(QLocale(), QStringLiteral("qml-modes"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        QGuiApplication::installTranslator(&translator);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Modes that switch a Qt Quick window's actions in groups."));
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral(
                                            "Render the window in Edit mode, nothing selected, with the Edit "
                                            "menu open and the tooltip of Cut, to <file> (PNG) and exit."),
                                        QStringLiteral("file"));
    parser.addOption(screenshot);
    const QCommandLineOption unavailable(QStringLiteral("unavailable"),
                                         QStringLiteral("With --screenshot: render instead the list of the "
                                                        "unavailable actions in Browse mode, as F1 opens it."));
    parser.addOption(unavailable);
    const QCommandLineOption palette(QStringLiteral("palette"),
                                     QStringLiteral("With --screenshot: render instead the command palette "
                                                    "that Ctrl+Shift+P opens, in Browse mode with \"cu\" typed."));
    parser.addOption(palette);
    parser.process(app);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral(QUORVEL_QML_IMPORT_PATH));
    engine.load(QUrl(QStringLiteral("qrc:/qml-modes/Main.qml")));
    auto* const window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().front());
    if (window == nullptr) {
        return 1;
    }
    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        settle(200);
        if (parser.isSet(unavailable)) {
            QMetaObject::invokeMethod(window, "showUnavailable");
        } else if (parser.isSet(palette)) {
            QMetaObject::invokeMethod(window, "showPalette");
            settle(400);
            typeInto(window, QStringLiteral("cu"));
        } else {
            QMetaObject::invokeMethod(window, "showEditMenu");
            settle(400);
            QMetaObject::invokeMethod(window, "explainEditItem", Q_ARG(QVariant, QStringLiteral("editCut")));
        }
        settle(600);
        if (!window->grabWindow().save(file, "PNG")) {
            QTextStream(stderr) << "qml-modes: cannot write " << file << "\n";
            return 1;
        }
        return 0;
    }
    return QGuiApplication::exec();
}
