#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace CFAdaptor {

// How dates travel between the agent, the user and the records.
inline const QString &isoDateFormat()
{
    static const QString format = QStringLiteral("yyyy-MM-dd");
    return format;
}

// QDate::toString writes the digits of the user's locale (Arabic-Indic under ar_EG); the agent
// and the user see ASCII digits: the text of QLocale::c().toString(date, isoDateFormat()).
// An invalid date gives empty text.
QString isoDateText(const QDate &date);

// The same for a UTC date-time, as "yyyy-MM-dd'T'HH:mm:ss'Z'".
QString isoUtcDateTimeText(const QDateTime &dateTime);

// The date that QDate::fromString(text, isoDateFormat()) reads, without its cost: Qt's format
// parser goes through the local time zone for every date (glibc then re-reads /etc/localtime),
// which made the dates the main cost of a large listing. An invalid date when it reads none.
QDate isoDateFromText(const QString &text);

} // namespace CFAdaptor
