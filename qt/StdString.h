// stdString: a QString as the library's names, UTF-8 in std::string.
#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <string>

namespace quorvel::qt {

/// The text in UTF-8, as QString::toStdString gives it, without the QByteArray that makes on the
/// way: names are mostly ASCII, and a short one then fits the std::string's own buffer. Internal
/// to the adapters, not installed.
inline std::string stdString(QStringView text) {
    std::string out(static_cast<std::size_t>(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit >= 0x80) {
            return text.toUtf8().toStdString();
        }
        out[static_cast<std::size_t>(i)] = static_cast<char>(unit);
    }
    return out;
}

}  // namespace quorvel::qt
