// DeviceBuffer: a QIODevice as the std::streambuf the action-file reader reads, sequential devices included.
#pragma once

#include <QDeadlineTimer>
#include <QIODevice>
#include <QMetaObject>
#include <array>
#include <functional>
#include <istream>
#include <streambuf>

#include "actionGroup/Diagnostic.h"

namespace quorvel::qt {

/// The reader's view of an open QIODevice, a chunk at a time, so that a file is never held whole.
/// A sequential device that has nothing yet is waited for, at most `waitMsecs` of silence; a
/// device that fails while it can still deliver, or stays silent longer, fails the stream
/// (badbit) instead of seeming to end; a negative `waitMsecs` waits without limit. Internal to the adapter, not
/// installed.
class DeviceBuffer : public std::streambuf {
public:
    DeviceBuffer(QIODevice& source, int waitMsecs);
    ~DeviceBuffer() override;

    DeviceBuffer(const DeviceBuffer&) = delete;
    DeviceBuffer& operator=(const DeviceBuffer&) = delete;
    DeviceBuffer(DeviceBuffer&&) = delete;
    DeviceBuffer& operator=(DeviceBuffer&&) = delete;

protected:
    int_type underflow() override;

private:
    bool hasEnded() const;
    void waitForMore(const QDeadlineTimer& deadline);

    QIODevice& device;
    int waitLimit;
    bool readChannelFinished = false;
    QMetaObject::Connection finishedConnection;
    std::array<char, 16384> chunk{};
};

/// Runs `apply` once on a stream over the device (as DeviceBuffer reads it) with a sink that
/// passes every diagnostic on to `sink`; true when it passed none.
bool readDevice(QIODevice& device, int waitMsecs, const actionGroup::DiagnosticSink& sink,
                const std::function<void(std::istream&, const actionGroup::DiagnosticSink&)>& apply);

}  // namespace quorvel::qt
