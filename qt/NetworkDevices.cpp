// addNetworkDeviceKinds: QtNetwork's sockets and replies as devices the action-file reader knows.
#include "qt/NetworkDevices.h"

#include <QAbstractSocket>
#include <QLocalSocket>
#include <QNetworkReply>
#include <mutex>
#include <optional>

#include "qtcore/DeviceBuffer.h"

namespace quorvel::qt {

void addNetworkDeviceKinds() {
    static std::once_flag added;
    std::call_once(added, [] {
        // Only the peer's orderly close ends a connection cleanly.
        addDeviceKind([](const QIODevice& device) -> std::optional<DeviceEnd> {
            if (const auto* const socket = qobject_cast<const QAbstractSocket*>(&device)) {
                return DeviceEnd{socket->state() == QAbstractSocket::UnconnectedState,
                                 socket->error() != QAbstractSocket::RemoteHostClosedError &&
                                     socket->error() != QAbstractSocket::UnknownSocketError};
            }
            if (const auto* const socket = qobject_cast<const QLocalSocket*>(&device)) {
                return DeviceEnd{socket->state() == QLocalSocket::UnconnectedState,
                                 socket->error() != QLocalSocket::PeerClosedError &&
                                     socket->error() != QLocalSocket::UnknownSocketError};
            }
            if (const auto* const reply = qobject_cast<const QNetworkReply*>(&device)) {
                return DeviceEnd{reply->isFinished(), reply->error() != QNetworkReply::NoError};
            }
            return std::nullopt;
        });
    });
}

}  // namespace quorvel::qt
