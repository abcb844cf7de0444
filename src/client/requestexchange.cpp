#include "requestexchange.h"

#include "agentchannel.h"

#include <QJsonDocument>

namespace CFAdaptor {

CFAttribute namedField(const QString &attributeName)
{
    CFAttribute field;
    field.attributeName = attributeName;
    return field;
}

CFOperation fieldRequest(CFOperation::OperationType cmd, const CFAttribute &field)
{
    CFOperation request;
    request.cmd = cmd;
    request.fields.append(field);
    return request;
}

CommandResult connectToAgent(QLocalSocket &socket)
{
    QString failure;
    if (createIPCChannel(socket, failure))
        return carryOn();
    return refuse(QStringLiteral("Unable to establish IPC to the agent: %1").arg(failure));
}

QJsonObject exchangeJson(QLocalSocket &socket, const CFOperation &request)
{
    // The bytes leave during the waits for the reply.
    socket.write(QJsonDocument(request.toJson(false)).toJson(QJsonDocument::Compact));
    return readFullSocketResponseSync(socket);
}

CFOperation exchange(QLocalSocket &socket, const CFOperation &request)
{
    return CFOperation::fromJson(exchangeJson(socket, request));
}

CommandResult renderResult(const CFOperation &reply, OutFormat format, const QString &filter)
{
    // Every non-zero res collapses to 1: a reply with res 5 gives code 1, and its content is still
    // rendered in full.
    const int code = reply.res != 0 ? 1 : 0;
    if (format == JsonOutput)
        return CommandResult{code, compactJsonText(reply.toJson(false))};
    return CommandResult{code, reply.toString(filter)};
}

CommandResult requestAndRender(const CFOperation &request, OutFormat format, const QString &filter)
{
    return withAgent([&](QLocalSocket &socket) { return renderResult(exchange(socket, request), format, filter); });
}

} // namespace CFAdaptor
