#include "devicefieldreading.h"

#include "requestexchange.h"

namespace CFAdaptor {

CommandResult ipcGetCF(const QString &attributeName, OutFormat format)
{
    return withAgent([&](QLocalSocket &socket) {
        const CFOperation request = fieldRequest(CFOperation::Get, namedField(attributeName.trimmed()));
        const QJsonObject replyObject = exchangeJson(socket, request);
        const CFOperation reply = CFOperation::fromJson(replyObject);
        if (reply.res != 0) {
            if (replyObject.isEmpty() && socket.error() == QLocalSocket::SocketTimeoutError)
                return refuse(QStringLiteral("Request timed out, please retry request."));
            return refuse(reply.errorText);
        }
        if (reply.fields.isEmpty())
            return refuse(QStringLiteral("Undefined field"));
        if (reply.fields.first().scriptPermission == QLatin1String("WRITE_ONLY"))
            return refuse(QStringLiteral("Unable to read write-only attribute"));
        return renderResult(reply, format);
    });
}

CommandResult ipcOptionsCF(const QString &attributeName, OutFormat format)
{
    return requestAndRender(fieldRequest(CFOperation::Options, namedField(attributeName.trimmed())), format);
}

// cppcheck-suppress passedByValue
// NOLINTNEXTLINE(performance-unnecessary-value-param)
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
