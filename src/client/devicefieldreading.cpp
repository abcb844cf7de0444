/*
 * Answers read commands by sending the agent one request and rendering its reply. Options, info
 * and the full listing leave the whole exchange to requestAndRender. ipcGetCF opens its own
 * connection instead, because it inspects the reply and may refuse it before rendering.
 */
#include "devicefieldreading.h"

#include "requestexchange.h"

#include <QLocalSocket>

namespace CFAdaptor {

CommandResult ipcGetCF(const QString &attributeName, OutFormat format)
{
    QLocalSocket socket;
    const CommandResult connected = connectToAgent(socket);
    if (connected.code != 0)
        return connected;
    const QJsonObject replyObject = exchangeJson(socket, fieldRequest(CFOperation::Get, namedField(attributeName.trimmed())));
    const CFOperation reply = CFOperation::fromJson(replyObject);
    if (reply.res != 0) {
        if (replyObject.isEmpty() && socket.error() == QLocalSocket::SocketTimeoutError)
            return CommandResult{1, QStringLiteral("Request timed out, please retry request.")};
        return CommandResult{1, reply.errorText};
    }
    // This must precede the permission check, which takes the first field and needs a list that is
    // not empty.
    if (reply.fields.isEmpty())
        return CommandResult{1, QStringLiteral("Undefined field")};
    // The permission is known only from the reply, so the refusal comes after the exchange but
    // before any value is rendered.
    if (reply.fields.first().scriptPermission == QLatin1String("WRITE_ONLY"))
        return CommandResult{1, QStringLiteral("Unable to read write-only attribute")};
    return renderResult(reply, format);
}

CommandResult ipcOptionsCF(const QString &attributeName, OutFormat format)
{
    return requestAndRender(fieldRequest(CFOperation::Options, namedField(attributeName.trimmed())), format);
}

CommandResult ipcGetAll(OutFormat format, QString filter)
{
    CFOperation request;
    request.cmd = CFOperation::GetAll;
    // The request names no field, and the filter is not part of it: it is passed separately for
    // the output.
    return requestAndRender(request, format, filter);
}

CommandResult ipcInfo(const QString &attributeName, OutFormat format)
{
    return requestAndRender(fieldRequest(CFOperation::Info, namedField(attributeName.trimmed())), format);
}

} // namespace CFAdaptor
