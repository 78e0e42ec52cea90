// DeviceBuffer: a QIODevice as the std::streambuf the action-file reader reads, sequential devices included.
#pragma once

#include <QDeadlineTimer>
#include <QIODevice>
#include <QMetaObject>
#include <QPointer>
#include <array>
#include <functional>
#include <istream>
#include <optional>
#include <streambuf>
#include <vector>

#include "actionGroup/Diagnostic.h"

namespace quorvel::qt {

/// What a device tells of its input: whether it has ended, and whether its state is an error.
struct DeviceEnd {
    /// True once no more data will come.
    bool ended = false;
    /// True when the device's state is an error (a failed connection, a failed reply), ended or not.
    bool inError = false;
};

/// The end of a device of the kinds it knows (QtNetwork's sockets and replies, say); std::nullopt
/// for a device of another kind.
using DeviceKind = std::function<std::optional<DeviceEnd>(const QIODevice& device)>;

/// Makes DeviceBuffer know the devices of `kind` from now on, in every thread; the kinds given
/// first are asked first. A kind is given once (the Widgets adapter gives QtNetwork's when its
/// first collection is made).
void addDeviceKind(DeviceKind kind);

/// The reader's view of an open QIODevice, a chunk at a time, so that a file is never held whole.
/// A sequential device that has nothing yet is waited for, at most `waitMsecs` of silence; a
/// negative `waitMsecs` waits without limit. A file (a named pipe, /dev/stdin) ends at its end of
/// file. A device that fails while it can still deliver, ends in an error (a process that crashed
/// or exited non-zero, a reply or socket that failed), is destroyed while it is waited for, or
/// stays silent longer, fails the stream (badbit) instead of seeming to end. Besides QtCore's own
/// devices (files, processes), a device tells its end by the kinds given to addDeviceKind, else
/// by readChannelFinished.
class DeviceBuffer : public std::streambuf {
public:
    /// A buffer over `source` (not owned; it may be destroyed meanwhile), waiting at most
    /// `waitMsecs` of silence for more.
    DeviceBuffer(QIODevice& source, int waitMsecs);
    /// Stops hearing the device.
    ~DeviceBuffer() override;

    DeviceBuffer(const DeviceBuffer&) = delete;
    DeviceBuffer& operator=(const DeviceBuffer&) = delete;
    DeviceBuffer(DeviceBuffer&&) = delete;
    DeviceBuffer& operator=(DeviceBuffer&&) = delete;

    /// True once a read has failed the stream.
    bool hasFailed() const { return failed; }

protected:
    /// The next chunk, waited for as the class says; throws std::ios_base::failure when it fails.
    int_type underflow() override;

private:
    bool hasEnded() const;
    bool endedInError() const;
    std::optional<DeviceEnd> endOfKind() const;
    [[noreturn]] void fail(const QString& reason);
    void waitForMore(const QDeadlineTimer& deadline);

    // Guarded: the event loop that waits for more may run the device's deletion.
    QPointer<QIODevice> device;
    int waitLimit;
    bool readChannelFinished = false;
    bool failed = false;
    QMetaObject::Connection finishedConnection;
    std::vector<DeviceKind> kinds;  // as they were when the buffer was made
    std::array<char, 16384> chunk{};
};

/// Runs `apply` once on a stream over the device (as DeviceBuffer reads it) with a sink that
/// passes every diagnostic on to `sink`; true when it passed none. A device that fails before its
/// first line is a read error after line 0, not an unreadable file.
bool readDevice(QIODevice& device, int waitMsecs, const actionGroup::DiagnosticSink& sink,
                const std::function<void(std::istream&, const actionGroup::DiagnosticSink&)>& apply);

}  // namespace quorvel::qt
