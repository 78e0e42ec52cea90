// DeviceBuffer: a QIODevice as the std::streambuf the action-file reader reads, sequential devices included.
#include "qt/DeviceBuffer.h"

#include <QAbstractEventDispatcher>
#include <QAbstractSocket>
#include <QEventLoop>
#include <QLocalSocket>
#include <QNetworkReply>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <ios>

namespace quorvel::qt {

DeviceBuffer::DeviceBuffer(QIODevice& source, int waitMsecs) : device(source), waitLimit(waitMsecs) {
    // A device of our own kind says it has ended only by this signal (QIODevice documents it as
    // the end of the input); the known kinds also tell it by their state.
    finishedConnection =
        QObject::connect(&device, &QIODevice::readChannelFinished, [this] { readChannelFinished = true; });
}

DeviceBuffer::~DeviceBuffer() { QObject::disconnect(finishedConnection); }

DeviceBuffer::int_type DeviceBuffer::underflow() {
    // The limit is one of silence: each chunk that arrives gives the next one the whole time.
    const QDeadlineTimer deadline(waitLimit);
    while (device.isOpen()) {
        const qint64 got = device.read(chunk.data(), static_cast<qint64>(chunk.size()));
        if (got > 0) {
            setg(chunk.data(), chunk.data(), chunk.data() + got);
            // Through unsigned char: a 0xFF byte is data, not the end.
            return traits_type::to_int_type(chunk[0]);
        }
        // QIODevice::read gives 0 for "nothing available now" and -1 past the end of a stream
        // (a finished process, a closed socket) as well as for a failure: which it is, only the
        // device's state tells.
        if (!device.isSequential()) {
            if (got < 0) {
                throw std::ios_base::failure(device.errorString().toStdString());
            }
            return traits_type::eof();
        }
        if (hasEnded()) {
            return traits_type::eof();
        }
        if (got < 0) {
            throw std::ios_base::failure(device.errorString().toStdString());
        }
        if (deadline.hasExpired()) {
            throw std::ios_base::failure("no data within the time limit");
        }
        waitForMore(deadline);
    }
    return traits_type::eof();
}

bool DeviceBuffer::hasEnded() const {
    if (!device.isReadable()) {
        return true;
    }
    if (const auto* const process = qobject_cast<const QProcess*>(&device)) {
        return process->state() == QProcess::NotRunning;
    }
    if (const auto* const socket = qobject_cast<const QAbstractSocket*>(&device)) {
        return socket->state() == QAbstractSocket::UnconnectedState;
    }
    if (const auto* const socket = qobject_cast<const QLocalSocket*>(&device)) {
        return socket->state() == QLocalSocket::UnconnectedState;
    }
    if (const auto* const reply = qobject_cast<const QNetworkReply*>(&device)) {
        return reply->isFinished();
    }
    return readChannelFinished;
}

void DeviceBuffer::waitForMore(const QDeadlineTimer& deadline) {
    const int remaining = static_cast<int>(deadline.remainingTime());
    if (device.waitForReadyRead(remaining) || hasEnded()) {
        return;
    }
    // Devices that cannot wait on their own (a network reply, most devices of a program's own)
    // deliver through the event loop; without one, they are polled.
    if (QAbstractEventDispatcher::instance() == nullptr) {
        const qint64 pause = deadline.isForever() ? 10 : std::clamp(deadline.remainingTime(), qint64{0}, qint64{10});
        QThread::msleep(static_cast<unsigned long>(pause));
        return;
    }
    QEventLoop loop;
    QObject::connect(&device, &QIODevice::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&device, &QIODevice::readChannelFinished, &loop, &QEventLoop::quit);
    QObject::connect(&device, &QIODevice::aboutToClose, &loop, &QEventLoop::quit);
    if (!deadline.isForever()) {
        QTimer::singleShot(std::max<qint64>(deadline.remainingTime(), 0), &loop, &QEventLoop::quit);
    }
    loop.exec();
}

bool readDevice(QIODevice& device, int waitMsecs, const actionGroup::DiagnosticSink& sink,
                const std::function<void(std::istream&, const actionGroup::DiagnosticSink&)>& apply) {
    DeviceBuffer buffer(device, waitMsecs);
    std::istream input(&buffer);
    bool clean = true;
    const actionGroup::DiagnosticSink counting(
        [&sink, &clean](const actionGroup::Diagnostic& diagnostic) {
            clean = false;
            sink.report(diagnostic);
        },
        sink.wants(actionGroup::DiagnosticKind::UnknownMember));
    apply(input, counting);
    return clean;
}

}  // namespace quorvel::qt
