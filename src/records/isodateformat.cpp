#include "isodateformat.h"

namespace CFAdaptor {

namespace {

const int textLength = 10;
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

} // namespace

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
