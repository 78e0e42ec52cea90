// addNetworkDeviceKinds: QtNetwork's sockets and replies as devices the action-file reader knows.
#pragma once

namespace quorvel::qt {

/// Makes DeviceBuffer tell the end of QAbstractSocket, QLocalSocket and QNetworkReply by their
/// state, once per process; any later call does nothing. Internal to the adapter, not installed.
void addNetworkDeviceKinds();

}  // namespace quorvel::qt
