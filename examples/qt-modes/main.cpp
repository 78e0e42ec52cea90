// qt-modes: a Qt Widgets program whose modes switch its menu and toolbar actions through quorvel.
#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QImage>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>
#include <cstring>

#include "ModesWindow.h"

int main(int argc, char* argv[]) {
    // A screenshot needs no display: the platform is chosen before the application is made.
    for (int i = 1; i < argc; ++i) {
        const bool screenshot =
            std::strcmp(argv[i], "--screenshot") == 0 || std::strcmp(argv[i], "--palette-screenshot") == 0;
        if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qt-modes"));
    // The person's languages in their order (LANGUAGE, then LC_MESSAGES or LANG): the window's
    // texts and the hints of its action files, from translations/ beside the program.
    QTranslator translator;
    if (translator.load(QLocale(), QStringLiteral("qt-modes"), QStringLiteral("_"),
                        QCoreApplication::applicationDirPath() + QStringLiteral("/translations"))) {
        QCoreApplication::installTranslator(&translator);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Modes that switch a window's actions in groups."));
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Render the window in Edit mode, nothing selected, with the "
                                                       "tooltip of the Cut button, to <file> (PNG) and exit."),
                                        QStringLiteral("file"));
    parser.addOption(screenshot);
    const QCommandLineOption paletteScreenshot(
        QStringLiteral("palette-screenshot"),
        QStringLiteral("Render the window as it starts, with the command palette open and \"cu\" typed, to <file> "
                       "(PNG) and exit."),
        QStringLiteral("file"));
    parser.addOption(paletteScreenshot);
    parser.process(app);

    quorvel::examples::ModesWindow window;
    const auto save = [](const QImage& picture, const QString& file) {
        if (!picture.save(file, "PNG")) {
            QTextStream(stderr) << "qt-modes: cannot write " << file << "\n";
            return 1;
        }
        return 0;
    };
    if (parser.isSet(screenshot)) {
        window.setMode(QStringLiteral("edit"));
        return save(window.grabWithToolTip(QStringLiteral("editCut")), parser.value(screenshot));
    }
    if (parser.isSet(paletteScreenshot)) {
        return save(window.grabWithPalette(QStringLiteral("cu")), parser.value(paletteScreenshot));
    }
    window.show();
    return QApplication::exec();
}
