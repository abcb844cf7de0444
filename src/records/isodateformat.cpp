#include "isodateformat.h"

#include <QLocale>
#include <QTime>

namespace CFAdaptor {

namespace {

const int textLength = 10;
const int dateTimeTextLength = 20;
const int monthStart = 5;
const int dayStart = 8;

// Qt's format parser reads each number with the default locale, which takes ASCII digits as
// well as the locale's own (Arabic-Indic under ar_EG), mixed at will.
int digitValue(QChar character, QChar localeZero)
{
    const int code = character.unicode();
    if (code >= '0' && code <= '9')
        return code - '0';
    const int zero = localeZero.unicode();
    if (code >= zero && code < zero + 10)
        return code - zero;
    return -1;
}

// The number that fills `width` characters from `start`, a '+' allowed before its digits as
// the locale's number reading allows it; -1 when the characters are no such number.
int fixedWidthNumber(const QString &text, int start, int width, QChar localeZero)
{
    int number = 0;
    for (int i = start; i < start + width; ++i) {
        if (i == start && text.at(i) == QLatin1Char('+'))
            continue;
        const int digit = digitValue(text.at(i), localeZero);
        if (digit < 0)
            return -1;
        number = number * 10 + digit;
    }
    return number;
}

// Qt writes a year of 1 to 9999 with four digits; others are left to it.
bool hasFourDigitYear(const QDate &date)
{
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

// The last `count` digits of a number that is not negative, with leading zeros.
void appendDigits(QString &text, int number, int count)
{
    int divisor = 1;
    for (int digit = 1; digit < count; ++digit)
        divisor *= 10;
    for (; divisor > 0; divisor /= 10)
        text += QLatin1Char(char('0' + number / divisor % 10));
}

void appendDate(QString &text, const QDate &date)
{
    int year, month, day;
    date.getDate(&year, &month, &day);
    appendDigits(text, year, 4);
    text += QLatin1Char('-');
    appendDigits(text, month, 2);
    text += QLatin1Char('-');
    appendDigits(text, day, 2);
}

} // namespace

// Written by hand: Qt's formatter reads its format text anew for every date, which showed in
// large listings.
QString isoDateText(const QDate &date)
{
    if (!hasFourDigitYear(date))
        return QLocale::c().toString(date, isoDateFormat());
    QString text;
    text.reserve(textLength);
    appendDate(text, date);
    return text;
}

QString isoUtcDateTimeText(const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    if (!dateTime.isValid() || !hasFourDigitYear(date))
        return QLocale::c().toString(dateTime, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    const QTime time = dateTime.time();
    QString text;
    text.reserve(dateTimeTextLength);
    appendDate(text, date);
    text += QLatin1Char('T');
    appendDigits(text, time.hour(), 2);
    text += QLatin1Char(':');
    appendDigits(text, time.minute(), 2);
    text += QLatin1Char(':');
    appendDigits(text, time.second(), 2);
    text += QLatin1Char('Z');
    return text;
}

QDate isoDateFromText(const QString &text)
{
    if (text.size() != textLength || text.at(monthStart - 1) != QLatin1Char('-')
        || text.at(dayStart - 1) != QLatin1Char('-'))
        return QDate();
    const QChar localeZero = QLocale().zeroDigit();
    const int year = fixedWidthNumber(text, 0, monthStart - 1, localeZero);
    const int month = fixedWidthNumber(text, monthStart, 2, localeZero);
    const int day = fixedWidthNumber(text, dayStart, 2, localeZero);
    if (year < 0 || month < 0 || day < 0)
        return QDate();
    // Year 0 and impossible days give the invalid date, as with Qt's parser.
    return QDate(year, month, day);
}

} // namespace CFAdaptor
