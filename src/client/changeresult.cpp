#include "changeresult.h"

#include "requestexchange.h"

#include <QJsonObject>

namespace CFAdaptor {

namespace {

void blankValues(CFOperation &reply, BlankedList blanked)
{
    switch (blanked) {
    case BlankedList::None:
        return;
    case BlankedList::Fields:
        for (CFAttribute &field : reply.fields)
            field.clearValue();
        return;
    case BlankedList::DocumentationFields:
        for (CDCFAttribute &field : reply.cdFields)
            field.attribute.clearValue();
        return;
    }
}

} // namespace

CommandResult sendChange(QLocalSocket &socket, const CFOperation &request, OutFormat format, BlankedList blanked)
{
    const QJsonObject replyObject = exchangeJson(socket, request);
    CFOperation reply = CFOperation::fromJson(replyObject);
    blankValues(reply, blanked);
    CommandResult result = renderResult(reply, format);
    if (replyObject.value(QLatin1String("res")) != QJsonValue(0))
        result.code = 1;
    return result;
}

} // namespace CFAdaptor
