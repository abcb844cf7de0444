#pragma once

#include <QJsonObject>
#include <QString>

class QLocalSocket;

namespace CFAdaptor {

// The socket name to try first: CF_IPC_TEST_SOCKET when set and not empty, else "/tmp/cfipc0".
QString ipcServerName();

// Connects `socket` to the agent: ipcServerName() first, "/tmp/cfipc_nonroot0" when that
// fails. A peer counts only when it runs as root or as this process's effective user.
// Returns whether the socket is open to such a peer; otherwise `failure` tells why the
// last attempt failed.
bool createIPCChannel(QLocalSocket &socket, QString &failure);

// Waits for one complete reply on `socket`: the object of the JSON document that the bytes
// received form, or an empty object when none arrives within the reply deadline, the agent
// closes the connection first, or the document is an array.
QJsonObject readFullSocketResponseSync(QLocalSocket &socket);

} // namespace CFAdaptor
