// CaughtMessages: the Qt messages of one scope, with their category and context, for the qt tests.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

/// Catches the messages of one scope, with their context; the previous handler comes back after.
class CaughtMessages {
public:
    struct Message {
        QString category;
        QString file;
        int line;
        QString text;
    };

    CaughtMessages() : previous(qInstallMessageHandler(&CaughtMessages::catchOne)) { caught().clear(); }
    ~CaughtMessages() { qInstallMessageHandler(previous); }
    CaughtMessages(const CaughtMessages&) = delete;
    CaughtMessages& operator=(const CaughtMessages&) = delete;
    CaughtMessages(CaughtMessages&&) = delete;
    CaughtMessages& operator=(CaughtMessages&&) = delete;

    static std::vector<Message>& caught() {
        static std::vector<Message> messages;
        return messages;
    }

    /// The texts caught so far that contain `part`.
    static QStringList containing(const QString& part) {
        QStringList texts;
        for (const Message& message : caught()) {
            if (message.text.contains(part)) {
                texts << message.text;
            }
        }
        return texts;
    }

private:
    static void catchOne(QtMsgType /*type*/, const QMessageLogContext& context, const QString& text) {
        caught().push_back({QString::fromUtf8(context.category), QString::fromUtf8(context.file), context.line, text});
    }

    QtMessageHandler previous;
};
