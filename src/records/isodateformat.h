#pragma once

#include <QString>

namespace CFAdaptor {

// How dates travel between the agent, the user and the records.
inline const QString &isoDateFormat()
{
    static const QString format = QStringLiteral("yyyy-MM-dd");
    return format;
}

} // namespace CFAdaptor
