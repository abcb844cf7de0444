/*
 * Sends a change request on an open connection and renders the reply, judging success on the raw
 * JSON object rather than on the parsed operation.
 */
#include "changeresult.h"

#include "requestexchange.h"

#include <QJsonObject>

namespace CFAdaptor {

CommandResult sendChange(QLocalSocket &socket, const CFOperation &request, OutFormat format, ReplyValues values)
{
    const QJsonObject replyObject = exchangeJson(socket, request);
    CFOperation reply = CFOperation::fromJson(replyObject);
    if (values == ReplyValues::Blanked) {
        for (CFAttribute &field : reply.fields)
            field.clearValue();
    }
    CommandResult result = renderResult(reply, format);
    // A missing "res" gives an undefined value, which is not equal to the number 0.
    if (replyObject.value(QLatin1String("res")) != QJsonValue(0))
        result.code = 1;
    return result;
}

} // namespace CFAdaptor
