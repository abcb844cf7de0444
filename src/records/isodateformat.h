#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace CFAdaptor {

// How dates travel between the agent, the user and the records.
inline const QString &isoDateFormat()
{
    static const QString format = QStringLiteral("yyyy-MM-dd");
    return format;
}

// QDate::toString writes the digits of the user's locale (Arabic-Indic under ar_EG); the agent
// and the user see ASCII digits. An invalid date gives empty text.
inline QString isoDateText(const QDate &date)
{
    return QLocale::c().toString(date, isoDateFormat());
}

} // namespace CFAdaptor
