// quorvel::qt: action files read from devices: sequential ones that deliver in pieces, end, fail or stay silent.
#include <QBuffer>
#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "qt/ActionCollection.h"

using quorvel::actionGroup::Diagnostic;
using quorvel::actionGroup::DiagnosticKind;
using quorvel::actionGroup::DiagnosticSink;
using quorvel::qt::ActionCollection;

namespace {

// The relations every device serves, in pieces that cut a line in two.
const QByteArrayList kPieces{"open <+> sa", "ve\nprint <+> save\n", "close <+> close\n"};

// A collection of the four actions the relations name, its diagnostics gathered.
class Reader {
public:
    Reader() {
        for (const char* name : {"open", "save", "print", "close"}) {
            auto* const action = new QAction(&widget);
            action->setObjectName(name);
        }
        collection.addActions(&widget);
    }

    bool apply(QIODevice& device) {
        const DiagnosticSink sink([this](const Diagnostic& diagnostic) { received.push_back(diagnostic); }, true);
        return collection.applyActionFile(device, "device", sink);
    }

    std::string groups() {
        std::ostringstream out;
        collection.members().getGroupManager().print(out);
        return out.str();
    }

    QWidget widget;
    ActionCollection collection;
    std::vector<Diagnostic> received;
};

// The groups that reading `content` whole from a buffer makes.
std::string groupsOf(const QByteArray& content) {
    Reader reader;
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    reader.apply(buffer);
    return reader.groups();
}

// A device of a program's own that has nothing at first after each piece: read answers 0 until
// more is ready, which waitForReadyRead makes so (when it waits itself) or a timer announces with
// readyRead (when it leaves waiting to the event loop). After the last piece it ends with
// readChannelFinished, or, failing, answers -1 with an error; silent, it never delivers again.
class PacedDevice : public QIODevice {
public:
    enum class Ending { Finished, Failing, Silent };

    PacedDevice(QByteArrayList served, bool waitsItself, Ending end)
        : pieces(std::move(served)), selfWaiting(waitsItself), ending(end) {}
    bool isSequential() const override { return true; }

    bool waitForReadyRead(int /*msecs*/) override {
        if (!selfWaiting || next >= pieces.size()) {
            finishIfDone();
            return false;
        }
        ready = true;
        return true;
    }

protected:
    qint64 readData(char* data, qint64 size) override {
        if (next >= pieces.size() && ending == Ending::Failing) {
            setErrorString("input/output error");
            return -1;
        }
        if (!ready || next >= pieces.size()) {
            if (!selfWaiting) {
                QTimer::singleShot(20, this, [this] { announce(); });
            }
            return 0;
        }
        const QByteArray& piece = pieces.at(next);
        const qint64 count = std::min(size, static_cast<qint64>(piece.size()));
        std::memcpy(data, piece.constData(), static_cast<std::size_t>(count));
        pieces[next] = piece.mid(count);
        if (pieces.at(next).isEmpty()) {
            ++next;
            ready = false;
        }
        return count;
    }
    qint64 writeData(const char* /*data*/, qint64 /*size*/) override { return -1; }

private:
    void announce() {
        if (next < pieces.size()) {
            ready = true;
            emit readyRead();
        } else {
            finishIfDone();
        }
    }

    void finishIfDone() {
        if (next >= pieces.size() && ending == Ending::Finished && !finished) {
            finished = true;
            emit readChannelFinished();
        }
    }

    QByteArrayList pieces;
    qsizetype next = 0;
    bool selfWaiting;
    Ending ending;
    bool ready = false;
    bool finished = false;
};

// The shell command that prints the pieces with a pause before each.
QString pacedShell(const QByteArrayList& pieces) {
    QString script;
    for (const QByteArray& piece : pieces) {
        QByteArray escaped = piece;
        escaped.replace("\n", "\\n");
        script += QStringLiteral("sleep 0.1; printf '%1'; ").arg(QString::fromLatin1(escaped));
    }
    return script;
}

// The peer of a local socket: connects to `server` from a thread of its own and sends the
// pieces with a pause before each, then closes.
void sendInPieces(const QString& server, const QByteArrayList& pieces) {
    QLocalSocket peer;
    peer.connectToServer(server);
    if (!peer.waitForConnected(5000)) {
        return;
    }
    for (const QByteArray& piece : pieces) {
        QThread::msleep(100);
        peer.write(piece);
        peer.waitForBytesWritten(5000);
    }
    peer.disconnectFromServer();
    if (peer.state() != QLocalSocket::UnconnectedState) {
        peer.waitForDisconnected(5000);
    }
}

enum class Source {
    PausedProcess,
    FinishedProcess,
    LocalSocketInPieces,
    ClosedLocalSocket,
    SelfWaitingDevice,
    EventLoopDevice,
    FailingDevice,
    SilentDevice,
};

}  // namespace

Q_DECLARE_METATYPE(Source)

class TestQtDevices : public QObject {
    Q_OBJECT

private slots:
    // Each device is read whole, to its end, as a buffer of the same bytes is, and answers clean;
    // a device that fails after its last piece, or stays silent past the time limit, is no
    // shorter file but a read error after the last line, every line applied.
    void sequentialDevicesAreReadToTheirEnd_data() {
        QTest::addColumn<Source>("source");
        QTest::addColumn<int>("readErrorAfter");  // 0: clean
        QTest::newRow("a child process writing with pauses") << Source::PausedProcess << 0;
        QTest::newRow("a child process that has finished") << Source::FinishedProcess << 0;
        QTest::newRow("a local socket whose peer sends in pieces") << Source::LocalSocketInPieces << 0;
        QTest::newRow("a local socket whose peer has closed") << Source::ClosedLocalSocket << 0;
        QTest::newRow("a device answering 0, then more when waited for") << Source::SelfWaitingDevice << 0;
        QTest::newRow("a device answering 0, then more through the event loop") << Source::EventLoopDevice << 0;
        QTest::newRow("a device failing partway") << Source::FailingDevice << 3;
        QTest::newRow("a device silent past the time limit") << Source::SilentDevice << 3;
    }

    void sequentialDevicesAreReadToTheirEnd() {
        QFETCH(Source, source);
        QFETCH(int, readErrorAfter);
        Reader reader;
        reader.collection.setReadTimeout(source == Source::SilentDevice ? 300 : 10000);
        const bool whole = readErrorAfter == 0;
        bool clean = false;
        switch (source) {
            case Source::PausedProcess:
            case Source::FinishedProcess: {
                QProcess process;
                process.start("sh", {"-c", pacedShell(kPieces)});
                QVERIFY(process.waitForStarted());
                if (source == Source::FinishedProcess) {
                    QVERIFY(process.waitForFinished());
                }
                clean = reader.apply(process);
                process.waitForFinished();
                break;
            }
            case Source::LocalSocketInPieces:
            case Source::ClosedLocalSocket: {
                QLocalServer server;
                const QString name = QStringLiteral("quorvel-test-%1").arg(QCoreApplication::applicationPid());
                QLocalServer::removeServer(name);
                QVERIFY(server.listen(name));
                std::thread peer(sendInPieces, name, kPieces);
                QVERIFY(server.waitForNewConnection(5000));
                QLocalSocket* const socket = server.nextPendingConnection();
                if (source == Source::ClosedLocalSocket) {
                    peer.join();
                    while (socket->state() == QLocalSocket::ConnectedState && socket->waitForReadyRead(1000)) {
                    }
                }
                clean = reader.apply(*socket);
                if (peer.joinable()) {
                    peer.join();
                }
                break;
            }
            case Source::SelfWaitingDevice:
            case Source::EventLoopDevice:
            case Source::FailingDevice:
            case Source::SilentDevice: {
                const auto ending = source == Source::FailingDevice  ? PacedDevice::Ending::Failing
                                    : source == Source::SilentDevice ? PacedDevice::Ending::Silent
                                                                     : PacedDevice::Ending::Finished;
                PacedDevice device(kPieces, source != Source::EventLoopDevice, ending);
                QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
                clean = reader.apply(device);
                break;
            }
        }

        QCOMPARE(clean, whole);
        QCOMPARE(reader.groups(), groupsOf(kPieces.join()));
        if (whole) {
            QCOMPARE(reader.received.size(), std::size_t{0});
        } else {
            QCOMPARE(reader.received.size(), std::size_t{1});
            QCOMPARE(reader.received.front().kind, DiagnosticKind::ReadError);
            QCOMPARE(reader.received.front().line, readErrorAfter);
        }
    }

    // A 0xFF byte is data wherever it stands, the first byte of the device or the first of a
    // later chunk; taken for the end, it would drop every line after it.
    void aByte0xFFIsNoEnd_data() {
        QTest::addColumn<bool>("sequential");
        QTest::newRow("a buffer") << false;
        QTest::newRow("a sequential device") << true;
    }

    void aByte0xFFIsNoEnd() {
        QFETCH(bool, sequential);
        QByteArray content("\xFF <+> open\n");
        content += "# " + QByteArray(16384 - content.size() - 3, 'x') + "\n";
        QCOMPARE(content.size(), 16384);
        content += "\xFF <+> save\nopen <+> save\n";
        {
            Reader reader;
            QBuffer buffer;
            buffer.setData(content);
            std::unique_ptr<PacedDevice> paced;
            QIODevice* device = &buffer;
            if (sequential) {
                paced = std::make_unique<PacedDevice>(QByteArrayList{content}, true, PacedDevice::Ending::Finished);
                device = paced.get();
            }
            QVERIFY(device->open(QIODevice::ReadOnly | QIODevice::Unbuffered));
            QVERIFY(!reader.apply(*device));
            std::vector<int> lines;
            for (const Diagnostic& diagnostic : reader.received) {
                QCOMPARE(diagnostic.kind, DiagnosticKind::UnknownMember);
                lines.push_back(diagnostic.line);
            }
            QCOMPARE(lines, (std::vector<int>{1, 3}));
            QCOMPARE(reader.collection.members().getGroupManager().getGroups().size(), std::size_t{1});
        }
    }
};

QTEST_MAIN(TestQtDevices)
#include "test_qtDevices.moc"
