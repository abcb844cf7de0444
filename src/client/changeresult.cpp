#include "changeresult.h"

#include "requestexchange.h"

namespace CFAdaptor {

CommandResult renderChangeResult(const QJsonObject &replyObject, const CFOperation &reply, OutFormat format)
{
    CommandResult result = renderResult(reply, format);
    if (replyObject.value(QLatin1String("res")) != QJsonValue(0))
        result.code = 1;
    return result;
}

} // namespace CFAdaptor
