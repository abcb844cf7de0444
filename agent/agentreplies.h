#pragma once

#include "customfieldsadaptor.h"

#include <QDateTime>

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

inline CFAttribute *findField(QList<CFAttribute> &fields, const QString &name)
{
    for (CFAttribute &field : fields) {
        if (sameName(field.attributeName, name))
            return &field;
    }
    return nullptr;
}

// Whether the reply shows the whole definition of the field.
inline bool isInternal(CFOperation::OperationType cmd)
{
    return cmd == CFOperation::GetInternal || cmd == CFOperation::Info || cmd == CFOperation::Options
        || cmd == CFOperation::DocsGetByNameInternal || cmd == CFOperation::DocsGetByTemplateNameInternal
        || cmd == CFOperation::DocsOptionsByName || cmd == CFOperation::DocsOptionsByTemplateName;
}

inline bool isChange(CFOperation::OperationType cmd)
{
    return cmd == CFOperation::Set || cmd == CFOperation::Clear || cmd == CFOperation::DocsSetByName
        || cmd == CFOperation::DocsClearByName || cmd == CFOperation::DocsSetByTemplateName
        || cmd == CFOperation::DocsClearByTemplateName;
}

inline bool isClear(CFOperation::OperationType cmd)
{
    return cmd == CFOperation::Clear || cmd == CFOperation::DocsClearByName
        || cmd == CFOperation::DocsClearByTemplateName;
}

// Stores a change into `stored`; false with the reason when the field refuses it.
inline bool applyChange(CFAttribute &stored, const CFAttribute &change, bool clear, QString &error)
{
    if (stored.scriptPermission == QLatin1String("READ_ONLY")) {
        error = QStringLiteral("The field '%1' is read-only").arg(stored.attributeName);
        return false;
    }
    if (clear)
        stored.clearValue();
    else
        stored.setValueRaw(change.valueRaw);
    stored.updateTime = QDateTime::currentSecsSinceEpoch();
    return true;
}

} // namespace CFAdaptor
