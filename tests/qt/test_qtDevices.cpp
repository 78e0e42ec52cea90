// quorvel::qt: action files read from devices: sequential ones that deliver in pieces, end, fail or stay silent.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <functional>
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
using Heard = std::vector<std::pair<DiagnosticKind, int>>;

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

    bool apply(QIODevice& device) { return collection.applyActionFile(device, "device", sink()); }

    // A sink that gathers every diagnostic, the skipped kinds included.
    DiagnosticSink sink() {
        return DiagnosticSink([this](const Diagnostic& diagnostic) { received.push_back(diagnostic); }, true);
    }

    // What the sink heard: each diagnostic's kind and line.
    std::vector<std::pair<DiagnosticKind, int>> heard() const {
        std::vector<std::pair<DiagnosticKind, int>> kinds;
        for (const Diagnostic& diagnostic : received) {
            kinds.emplace_back(diagnostic.kind, diagnostic.line);
        }
        return kinds;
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

// An HTTP server in the test process: it answers the first request of each connection with a
// head announcing `length` bytes and the body, then closes the connection, or keeps it open and
// silent. It serves through the event loop, which the reader runs while it waits for the reply.
class HttpServer {
public:
    HttpServer(const QByteArray& body, qsizetype length, bool closes) {
        response = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(length) +
                   "\r\nConnection: close\r\n\r\n" + body;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, closes] {
            QTcpSocket* const socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, closes] {
                socket->readAll();
                if (socket->property("answered").toBool()) {
                    return;
                }
                socket->setProperty("answered", true);
                socket->write(response);
                if (closes) {
                    socket->disconnectFromHost();
                }
            });
        });
        server.listen(QHostAddress::LocalHost);
    }

    QUrl url() const { return {QStringLiteral("http://127.0.0.1:%1/actions.txt").arg(server.serverPort())}; }

private:
    QTcpServer server;
    QByteArray response;
};

// A network reply for the server's file, through no proxy whatever the environment says.
QNetworkReply* getFrom(QNetworkAccessManager& manager, const HttpServer& server) {
    manager.setProxy(QNetworkProxy::NoProxy);
    return manager.get(QNetworkRequest(server.url()));
}

// The relations a device that is cut off serves: a whole line, then one that the error cuts
// before its line feed, whose names are members all the same.
const QByteArray kWholeLine = "open <+> save\n";
const QByteArray kCutOff = kWholeLine + "print <+> save";

// A random-access device that serves its first line and then fails: a disk that breaks, not a
// shorter file.
class BreakingDisk : public QIODevice {
public:
    explicit BreakingDisk(QByteArray served) : content(std::move(served)) {}
    qint64 size() const override { return content.size() + 4096; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (pos() >= content.size()) {
            setErrorString("input/output error");
            return -1;
        }
        const qint64 count = std::min(maxSize, content.size() - pos());
        std::memcpy(data, content.constData() + pos(), static_cast<std::size_t>(count));
        return count;
    }
    qint64 writeData(const char* /*data*/, qint64 /*size*/) override { return -1; }

private:
    QByteArray content;
};

enum class Ending { ProcessKilled, ProcessExitNonZero, ReplyShort, ReplyAborted, ReplyWhole };

enum class Deletion { ReplyDeletedLater, OwnerDeletedLater };

enum class Pipe { NamedPipeByPath, PipeByDevFdPath, PipeDescriptor };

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
Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(Deletion)
Q_DECLARE_METATYPE(Pipe)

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

    // A device that ends in an error, the process's exit or the reply's, is a read error after
    // the last whole line, and the line the error cut is not applied; the same kinds, ending
    // well, are clean.
    void devicesThatEndInAnErrorAreAReadError_data() {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<bool>("whole");
        QTest::newRow("a process killed by a signal") << Ending::ProcessKilled << false;
        QTest::newRow("a process exiting non-zero after writing part") << Ending::ProcessExitNonZero << false;
        QTest::newRow("an HTTP reply short of its Content-Length") << Ending::ReplyShort << false;
        QTest::newRow("an HTTP reply aborted by the program") << Ending::ReplyAborted << false;
        QTest::newRow("an HTTP reply served whole") << Ending::ReplyWhole << true;
    }

    void devicesThatEndInAnErrorAreAReadError() {
        QFETCH(Ending, ending);
        QFETCH(bool, whole);
        Reader reader;
        reader.collection.setReadTimeout(10000);
        bool clean = true;
        switch (ending) {
            case Ending::ProcessKilled:
            case Ending::ProcessExitNonZero: {
                QProcess process;
                const QString end = ending == Ending::ProcessKilled ? "kill -9 $$" : "exit 3";
                process.start(
                    "sh", {"-c", QStringLiteral("printf 'open <+> save\\nprint <+> save'; sleep 0.1; %1").arg(end)});
                QVERIFY(process.waitForStarted());
                clean = reader.apply(process);
                break;
            }
            case Ending::ReplyShort:
            case Ending::ReplyAborted:
            case Ending::ReplyWhole: {
                const QByteArray body = whole ? kCutOff + "\n" : kCutOff;
                HttpServer server(body, body.size() + (whole ? 0 : 100), ending != Ending::ReplyAborted);
                QNetworkAccessManager manager;
                QNetworkReply* const reply = getFrom(manager, server);
                if (ending == Ending::ReplyAborted) {
                    QTimer::singleShot(300, reply, &QNetworkReply::abort);
                }
                clean = reader.apply(*reply);
                delete reply;
                break;
            }
        }
        QCOMPARE(clean, whole);
        if (whole) {
            QCOMPARE(reader.received.size(), std::size_t{0});
            QCOMPARE(reader.groups(), groupsOf(kCutOff));
            return;
        }
        QCOMPARE(reader.heard(), (Heard{{DiagnosticKind::ReadError, 1}}));
        QCOMPARE(reader.groups(), groupsOf(kWholeLine));
    }

    // A device destroyed while the reader waits for it (its owner deleted, a watchdog's
    // deleteLater) ends the read as a read error after the last line, never a read of freed memory.
    void aDeviceDestroyedDuringTheWaitIsAReadError_data() {
        QTest::addColumn<Deletion>("deletion");
        QTest::newRow("the reply deleted later by a watchdog") << Deletion::ReplyDeletedLater;
        QTest::newRow("the reply's owner deleted later") << Deletion::OwnerDeletedLater;
    }

    void aDeviceDestroyedDuringTheWaitIsAReadError() {
        QFETCH(Deletion, deletion);
        Reader reader;
        reader.collection.setReadTimeout(10000);
        HttpServer server(kWholeLine, 1000, false);
        QNetworkAccessManager manager;
        QPointer<QNetworkReply> reply = getFrom(manager, server);
        auto* const owner = new QObject;
        QPointer<QObject> watchedOwner = owner;
        reply->setParent(owner);
        QObject* const deleted = deletion == Deletion::ReplyDeletedLater ? static_cast<QObject*>(reply) : owner;
        QTimer::singleShot(300, deleted, &QObject::deleteLater);

        QVERIFY(!reader.apply(*reply));
        QVERIFY(reply.isNull());
        QCOMPARE(reader.heard(), (Heard{{DiagnosticKind::ReadError, 1}}));
        QCOMPARE(reader.groups(), groupsOf(kWholeLine));
        delete watchedOwner.data();
    }

    // A file that is a pipe (a named pipe, /dev/stdin in a pipeline) ends at its end of file, the
    // moment its writer closes it, read whole and clean, as a buffer of the same bytes is.
    void pipesEndAtTheirEndOfFile_data() {
        QTest::addColumn<Pipe>("pipe");
        QTest::newRow("a named pipe, by its path") << Pipe::NamedPipeByPath;
        QTest::newRow("a pipe, by its /dev/fd path") << Pipe::PipeByDevFdPath;
        QTest::newRow("a pipe, as a file on its descriptor") << Pipe::PipeDescriptor;
    }

    void pipesEndAtTheirEndOfFile() {
        QFETCH(Pipe, pipe);
        Reader reader;
        // Far longer than the writer takes: a reader that waited for more would fail the test.
        reader.collection.setReadTimeout(5000);
        const QTemporaryDir dir;
        QString path = dir.filePath("actions.fifo");
        int ends[2] = {-1, -1};
        if (pipe == Pipe::NamedPipeByPath) {
            QCOMPARE(mkfifo(path.toLocal8Bit().constData(), 0600), 0);
        } else {
            QCOMPARE(::pipe(ends), 0);
            path = QStringLiteral("/dev/fd/%1").arg(ends[0]);
        }
        std::thread writer([&] {
            QFile out(path);
            const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
            if (!(pipe == Pipe::NamedPipeByPath ? out.open(mode)
                                                : out.open(ends[1], mode, QFileDevice::AutoCloseHandle))) {
                return;
            }
            for (const QByteArray& piece : kPieces) {
                QThread::msleep(100);
                out.write(piece);
            }
        });
        bool clean = false;
        if (pipe == Pipe::PipeDescriptor) {
            QFile file;
            QVERIFY(file.open(ends[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
            clean = reader.apply(file);
        } else {
            clean = reader.collection.applyActionFile(path, reader.sink());
            if (ends[0] >= 0) {
                ::close(ends[0]);
            }
        }
        writer.join();
        QVERIFY(clean);
        QCOMPARE(reader.received.size(), std::size_t{0});
        QCOMPARE(reader.groups(), groupsOf(kPieces.join()));
    }

    // A device that fails before its first line, or stays silent past the time limit, is a read
    // error after line 0, not a file that is missing.
    void aDeviceFailingBeforeItsFirstLineIsAReadError_data() {
        QTest::addColumn<bool>("silent");
        QTest::newRow("a device silent past the time limit") << true;
        QTest::newRow("a process killed before it wrote") << false;
    }

    void aDeviceFailingBeforeItsFirstLineIsAReadError() {
        QFETCH(bool, silent);
        Reader reader;
        reader.collection.setReadTimeout(silent ? 300 : 10000);
        if (silent) {
            PacedDevice device({}, false, PacedDevice::Ending::Silent);
            QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
            QVERIFY(!reader.apply(device));
        } else {
            QProcess process;
            process.start("sh", {"-c", "kill -9 $$"});
            QVERIFY(process.waitForStarted());
            QVERIFY(!reader.apply(process));
        }
        QCOMPARE(reader.heard(), (Heard{{DiagnosticKind::ReadError, 0}}));
        QCOMPARE(QString::fromStdString(reader.received.front().text()),
                 QString("device#Error: Read error after line:0"));
    }

    // A random-access device that serves a line and then fails is a read error after it, not a
    // shorter clean file.
    void aRandomAccessDeviceThatFailsIsAReadError() {
        Reader reader;
        BreakingDisk disk(kWholeLine);
        QVERIFY(disk.open(QIODevice::ReadOnly));
        QVERIFY(!disk.isSequential());
        QVERIFY(!reader.apply(disk));
        QCOMPARE(reader.heard(), (Heard{{DiagnosticKind::ReadError, 1}}));
        QCOMPARE(reader.groups(), groupsOf(kWholeLine));
    }

    // A sink that does not ask for the skipped kinds hears nothing of a statement naming no
    // member, so the device form answers clean, as the path form does.
    void anUnknownMemberAloneIsCleanForASinkThatDoesNotAskForIt() {
        Reader reader;
        QBuffer buffer;
        buffer.setData("open <+> save\nopen <+> nosuch\n");
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        std::vector<Diagnostic> heard;
        const DiagnosticSink sink([&heard](const Diagnostic& diagnostic) { heard.push_back(diagnostic); });
        QVERIFY(reader.collection.applyActionFile(buffer, "device", sink));
        QCOMPARE(heard.size(), std::size_t{0});
        QCOMPARE(reader.groups(), groupsOf("open <+> save\n"));
    }
};

QTEST_MAIN(TestQtDevices)
#include "test_qtDevices.moc"
