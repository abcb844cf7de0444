#include "devicefieldreading.h"

#include "requestexchange.h"

#include <QLocalSocket>

namespace CFAdaptor {

namespace {

// A request about one field, named by `attributeName`.
CFOperation fieldRequest(CFOperation::OperationType cmd, const QString &attributeName)
{
    CFAttribute field;
    field.attributeName = attributeName.trimmed();
    CFOperation request;
    request.cmd = cmd;
    request.fields.append(field);
    return request;
}

} // namespace

CommandResult ipcGetCF(const QString &attributeName, OutFormat format)
{
    QLocalSocket socket;
    const CommandResult connected = connectToAgent(socket);
    if (connected.code != 0)
        return connected;
    const QJsonObject replyObject = exchangeJson(socket, fieldRequest(CFOperation::Get, attributeName));
    const CFOperation reply = CFOperation::fromJson(replyObject);
    if (reply.res != 0) {
        if (replyObject.isEmpty() && socket.error() == QLocalSocket::SocketTimeoutError)
            return CommandResult{1, QStringLiteral("Request timed out, please retry request.")};
        return CommandResult{1, reply.errorText};
    }
    if (reply.fields.isEmpty())
        return CommandResult{1, QStringLiteral("Undefined field")};
    if (reply.fields.first().scriptPermission == QLatin1String("WRITE_ONLY"))
        return CommandResult{1, QStringLiteral("Unable to read write-only attribute")};
    return renderResult(reply, format);
}

CommandResult ipcOptionsCF(const QString &attributeName, OutFormat format)
{
    return requestAndRender(fieldRequest(CFOperation::Options, attributeName), format);
}

CommandResult ipcGetAll(OutFormat format, QString filter)
{
    CFOperation request;
    request.cmd = CFOperation::GetAll;
    return requestAndRender(request, format, filter);
}

CommandResult ipcInfo(const QString &attributeName, OutFormat format)
{
    return requestAndRender(fieldRequest(CFOperation::Info, attributeName), format);
}

} // namespace CFAdaptor
