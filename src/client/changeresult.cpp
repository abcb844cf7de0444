/*
 * Sends a change request and judges the reply. sendChange() goes through exchangeChange(), blanks
 * the chosen list, renders what is left and then sets the exit code.
 */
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

ChangeReply exchangeChange(QLocalSocket &socket, const CFOperation &request)
{
    const QJsonObject replyObject = exchangeJson(socket, request);
    // The check uses the raw object, because the parsed operation no longer tells a missing "res"
    // from 0.
    return ChangeReply{CFOperation::fromJson(replyObject), replyObject.value(QLatin1String("res")) == QJsonValue(0)};
}

CommandResult sendChange(QLocalSocket &socket, const CFOperation &request, OutFormat format, BlankedList blanked)
{
    ChangeReply change = exchangeChange(socket, request);
    // Blanking has to come before rendering, or the stored values would be printed.
    blankValues(change.reply, blanked);
    CommandResult result = renderResult(change.reply, format);
    // Only the code is replaced; the rendered text of an unconfirmed reply is kept.
    if (!change.confirmed)
        result.code = 1;
    return result;
}

} // namespace CFAdaptor
