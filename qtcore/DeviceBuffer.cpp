// DeviceBuffer: a QIODevice as the std::streambuf the action-file reader reads, sequential devices included.
#include "qtcore/DeviceBuffer.h"

#include "actionGroup/CountingSink.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QFileDevice>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <ios>
#include <mutex>
#include <utility>

namespace quorvel::qt {

namespace {

struct KnownKinds {
    std::mutex lock;
    std::vector<DeviceKind> kinds;
};

KnownKinds& knownKinds() {
    static KnownKinds known;
    return known;
}

}  // namespace

void addDeviceKind(DeviceKind kind) {
    KnownKinds& known = knownKinds();
    const std::lock_guard<std::mutex> held(known.lock);
    known.kinds.push_back(std::move(kind));
}

DeviceBuffer::DeviceBuffer(QIODevice& source, int waitMsecs) : device(&source), waitLimit(waitMsecs) {
    {
        KnownKinds& known = knownKinds();
        const std::lock_guard<std::mutex> held(known.lock);
        kinds = known.kinds;
    }
    // A device of our own kind says it has ended only by this signal (QIODevice documents it as
    // the end of the input); the known kinds also tell it by their state.
    finishedConnection =
        QObject::connect(&source, &QIODevice::readChannelFinished, [this] { readChannelFinished = true; });
}

DeviceBuffer::~DeviceBuffer() { QObject::disconnect(finishedConnection); }

DeviceBuffer::int_type DeviceBuffer::underflow() {
    // The limit is one of silence: each chunk that arrives gives the next one the whole time.
    const QDeadlineTimer deadline(waitLimit);
    for (;;) {
        if (device.isNull()) {
            fail(QStringLiteral("the device was destroyed while it was read"));
        }
        if (!device->isOpen()) {
            // Closed by the program (an aborted reply) or never opened (a file that is missing).
            if (endedInError()) {
                fail(device->errorString());
            }
            return traits_type::eof();
        }
        const qint64 got = device->read(chunk.data(), static_cast<qint64>(chunk.size()));
        if (got > 0) {
            setg(chunk.data(), chunk.data(), chunk.data() + got);
            // Through unsigned char: a 0xFF byte is data, not the end.
            return traits_type::to_int_type(chunk[0]);
        }
        // QIODevice::read gives 0 for "nothing available now" and -1 past the end of a stream
        // (a finished process, a closed socket) as well as for a failure: which it is, only the
        // device's state tells. A file, a named pipe included, blocks in read until it has data,
        // so that nothing from it is its end of file.
        const auto* const file = qobject_cast<const QFileDevice*>(device.data());
        if (!device->isSequential() || file != nullptr) {
            if (got < 0 || (file != nullptr && file->error() != QFileDevice::NoError)) {
                fail(device->errorString());
            }
            return traits_type::eof();
        }
        if (hasEnded()) {
            if (endedInError()) {
                fail(device->errorString());
            }
            return traits_type::eof();
        }
        if (got < 0) {
            fail(device->errorString());
        }
        if (deadline.hasExpired()) {
            fail(QStringLiteral("no data within the time limit"));
        }
        waitForMore(deadline);
    }
}

void DeviceBuffer::fail(const QString& reason) {
    failed = true;
    throw std::ios_base::failure(reason.toStdString());
}

bool DeviceBuffer::hasEnded() const {
    if (!device->isReadable()) {
        return true;
    }
    if (const auto* const process = qobject_cast<const QProcess*>(device.data())) {
        return process->state() == QProcess::NotRunning;
    }
    if (const std::optional<DeviceEnd> end = endOfKind()) {
        return end->ended;
    }
    return readChannelFinished;
}

bool DeviceBuffer::endedInError() const {
    // Only a normal exit 0 ends a process cleanly.
    if (const auto* const process = qobject_cast<const QProcess*>(device.data())) {
        return process->state() == QProcess::NotRunning &&
               (process->exitStatus() == QProcess::CrashExit || process->exitCode() != 0);
    }
    const std::optional<DeviceEnd> end = endOfKind();
    return end.has_value() && end->inError;
}

std::optional<DeviceEnd> DeviceBuffer::endOfKind() const {
    for (const DeviceKind& kind : kinds) {
        if (std::optional<DeviceEnd> end = kind(*device)) {
            return end;
        }
    }
    return std::nullopt;
}

void DeviceBuffer::waitForMore(const QDeadlineTimer& deadline) {
    const int remaining = static_cast<int>(deadline.remainingTime());
    if (device->waitForReadyRead(remaining) || hasEnded()) {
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
    QObject::connect(device, &QIODevice::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(device, &QIODevice::readChannelFinished, &loop, &QEventLoop::quit);
    QObject::connect(device, &QIODevice::aboutToClose, &loop, &QEventLoop::quit);
    QObject::connect(device, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (!deadline.isForever()) {
        QTimer::singleShot(std::max<qint64>(deadline.remainingTime(), 0), &loop, &QEventLoop::quit);
    }
    loop.exec();
}

bool readDevice(QIODevice& device, int waitMsecs, const actionGroup::DiagnosticSink& sink,
                const std::function<void(std::istream&, const actionGroup::DiagnosticSink&)>& apply) {
    DeviceBuffer buffer(device, waitMsecs);
    std::istream input(&buffer);
    // The reader takes a failure before the first line for a missing file, which for a device
    // that failed, or stayed silent, is not the truth.
    const actionGroup::DiagnosticRelay relay = [&buffer](const actionGroup::Diagnostic& diagnostic) {
        if (diagnostic.kind == actionGroup::DiagnosticKind::UnreadableFile && buffer.hasFailed()) {
            return actionGroup::Diagnostic{
                actionGroup::DiagnosticKind::ReadError, diagnostic.source, 0, {}, "#Error: Read error after line:0"};
        }
        return diagnostic;
    };
    return actionGroup::withCountingSink(
        sink, [&](const actionGroup::DiagnosticSink& counting) { apply(input, counting); }, relay);
}

}  // namespace quorvel::qt
