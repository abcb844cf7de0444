#pragma once

#include "customfieldsadaptor.h"

namespace CFAdaptor {

// A reply to `request`: its command and its token, result 0.
inline CFOperation replyTo(const CFOperation &request)
{
    CFOperation reply;
    reply.cmd = request.cmd;
    reply.secureChainToken = request.secureChainToken;
    return reply;
}

inline CFOperation failure(const CFOperation &request, const QString &text)
{
    CFOperation reply = replyTo(request);
    reply.res = 1;
    reply.errorText = text;
    return reply;
}

// Names match in any letter case; an empty name matches nothing.
inline bool sameName(const QString &a, const QString &b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace CFAdaptor
