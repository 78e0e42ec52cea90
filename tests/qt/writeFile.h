// writeFile: the action files of the qt tests, written where a test wants them.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

/// Writes `content` to the file at path, replacing it; stops the test program when it cannot.
inline QString writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}
