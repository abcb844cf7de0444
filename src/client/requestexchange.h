#pragma once

#include "commandresult.h"
#include "outformat.h"

#include "customfieldsadaptor.h"

#include <QJsonObject>
#include <QLocalSocket>
#include <QString>

// The shape of every command flow: the connect step, one exchange per request on the one
// connection, checks of the flow's own, and the result rendering.
namespace CFAdaptor {

// A field known by its name only.
CFAttribute namedField(const QString &attributeName);

// A request about the one field `field`.
CFOperation fieldRequest(CFOperation::OperationType cmd, const CFAttribute &field);

// The connect step: code 0 with an empty output when `socket` is open to the agent; else
// code 1 and "Unable to establish IPC to the agent: %1", and nothing may be sent.
CommandResult connectToAgent(QLocalSocket &socket);

// The connect step, then `flow(socket)` on the open connection; a failed connect step ends
// the command before anything is built or sent.
template <typename Flow>
CommandResult withAgent(Flow &&flow)
{
    QLocalSocket socket;
    CommandResult connected = connectToAgent(socket);
    if (connected.code != 0)
        return connected;
    return flow(socket);
}

// The exchange: writes `request` and waits for one reply. The reply's JSON object as it was
// read: empty when no complete object arrived.
QJsonObject exchangeJson(QLocalSocket &socket, const CFOperation &request);

// The exchange, with the reply parsed.
CFOperation exchange(QLocalSocket &socket, const CFOperation &request);

// The result rendering: the reply as compact JSON or as text cut by `filter`; code 1 when its
// res is non-zero.
CommandResult renderResult(const CFOperation &reply, OutFormat format, const QString &filter = QString());

// A flow of one request and no checks of its own: connect, exchange, render.
CommandResult requestAndRender(const CFOperation &request, OutFormat format, const QString &filter = QString());

} // namespace CFAdaptor
