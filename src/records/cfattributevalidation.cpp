#include "cfattribute.h"

#include "emailaddress.h"
#include "fieldvaluelimits.h"
#include "isodateformat.h"
#include "jsonconversions.h"

#include <QDate>
#include <QDateTime>
#include <QRegExp>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <limits>

// Every pattern but the two rich-text replacements is a QRegExp that ignores letter case and must match the
// whole value (exactMatch). Each is built once, on first use.
namespace CFAdaptor {
namespace {

// The length limits are compared with QString::size(), which counts UTF-16 units, so a character
// outside the basic plane takes two. A text of exactly the limit is accepted.
constexpr int textLimit = 200;
constexpr int multilineTextLimit = 10000;
constexpr int richTextLimit = 200000;
constexpr int identifierLimit = 100;
constexpr int phoneLimit = 15;
constexpr qint64 secondsPerDay = 86400;
// The largest count of seconds whose milliseconds still fit in 64 bits.
constexpr qint64 maxEpochSeconds = std::numeric_limits<qint64>::max() / 1000;

// Digits only, no sign: the form in which seconds are given.
bool readSecondsCount(const QString &text, qint64 &seconds)
{
    static const QRegExp digitsOnly(QStringLiteral("^\\d+$"), Qt::CaseInsensitive);
    bool converted = false;
    // Digits that overflow 64 bits leave converted false, so they count as no seconds at all and
    // the caller goes on to try them as a date or time.
    seconds = digitsOnly.exactMatch(text) ? text.toLongLong(&converted) : 0;
    return converted;
}

// Lists the uids, not the option names, because the uids are what the select readers accept.
QString acceptableOptionsMessage(const QMap<QString, QString> &options)
{
    return QStringLiteral("Acceptable values: %1").arg(QStringList(options.keys()).join(QLatin1String(", ")));
}

QString lengthOverLimitMessage(int length, int limit)
{
    return QStringLiteral("Value length (%1) should be less than %2 characters")
        .arg(QString::number(length), QString::number(limit));
}

// Letter case is ignored for the words. On refusal typedValue is left untouched, as in the other
// readers.
bool readCheckbox(const QString &text, QVariant &typedValue, QString &errorText)
{
    const QString word = text.toLower();
    if (text == QLatin1String("0") || word == QLatin1String("false") || word == QLatin1String("no")) {
        typedValue = false;
        return true;
    }
    if (text == QLatin1String("1") || word == QLatin1String("true") || word == QLatin1String("yes")) {
        typedValue = true;
        return true;
    }
    errorText = QStringLiteral("Acceptable values: 0, false, 1, true");
    return false;
}

bool readInteger(const QString &text, QVariant &typedValue, QString &errorText)
{
    // The pattern is needed beside the conversion, which alone would ignore blanks around the
    // number.
    static const QRegExp pattern(QStringLiteral("^[+-]?\\d+$"), Qt::CaseInsensitive);
    bool converted = false;
    const qint64 number = pattern.exactMatch(text) ? text.toLongLong(&converted) : 0;
    // A refused pattern leaves number at 0, which could pass the range test, so converted has to
    // be tested as well.
    if (!converted || number < FieldValueLimits::integerLowest || number > FieldValueLimits::integerHighest) {
        errorText = FieldValueLimits::integerRangeMessage(FieldValueLimits::integerLowest,
                                                          FieldValueLimits::integerHighest);
        return false;
    }
    typedValue = number;
    return true;
}

// These limit the digits as typed, not the size of the number: leading zeros count, so "00000001"
// is too long.
constexpr int maxIntegerDigits = 7;
constexpr int maxFractionLength = 7; // the point and six decimals

bool readDecimal(QString text, QVariant &typedValue, QString &errorText)
{
    // The pattern requires a point, so one is appended to whole numbers, and "12" is read as
    // "12.". Exponents such as "1e3" are refused. A lone "." fits the pattern but fails the
    // conversion.
    static const QRegExp pattern(QStringLiteral("^[+-]?\\d*\\.\\d*$"), Qt::CaseInsensitive);
    if (!text.contains(QLatin1Char('.')))
        text.append(QLatin1Char('.'));
    bool converted = false;
    const double number = pattern.exactMatch(text) ? text.toDouble(&converted) : 0;
    const int point = text.indexOf(QLatin1Char('.'));
    const bool hasSign = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'));
    // For "-1234567.25" the point is at index 8; less the sign that makes 7 integer digits, and 11
    // - 8 = 3 is the fraction length with its point. Both are within the limits.
    const int integerDigits = point - (hasSign ? 1 : 0);
    const int fractionLength = text.size() - point;
    if (!converted || integerDigits > maxIntegerDigits || fractionLength > maxFractionLength) {
        errorText = FieldValueLimits::floatRangeMessage(FieldValueLimits::floatLowest, FieldValueLimits::floatHighest);
        return false;
    }
    typedValue = number;
    return true;
}

// Empty text is accepted here.
bool readLimitedText(const QString &text, int limit, QVariant &typedValue, QString &errorText)
{
    if (text.size() > limit) {
        errorText = FieldValueLimits::lengthLimitMessage(limit);
        return false;
    }
    typedValue = text;
    return true;
}

bool readEmail(const QString &text, QVariant &typedValue, QString &errorText)
{
    if (!isEmailAddress(text)) {
        errorText = emailAddressMessage();
        return false;
    }
    typedValue = text;
    return true;
}

bool readUrl(const QString &text, QVariant &typedValue, QString &errorText)
{
    static const QRegExp pattern(QStringLiteral("https://(www\\.)?[-a-zA-Z0-9@:%._+~#=]{1,256}\\.[a-zA-Z0-9()]+\\b"
                                                "([-a-zA-Z0-9-._~!*'();:%@&=+\\$,/?#\\[\\]]*)"),
                                 Qt::CaseInsensitive);
    const bool matches = pattern.exactMatch(text);
    const QUrl url = matches ? QUrl(text, QUrl::TolerantMode) : QUrl();
    if (!matches || !url.isValid() || url.isRelative()) {
        errorText = QStringLiteral("Invalid URL or IP address");
        return false;
    }
    // The pattern ignores case, the parser lower-cases the scheme: only a lower-case "https://" is taken.
    if (!text.startsWith(QStringLiteral("%1://").arg(url.scheme()))) {
        errorText = QStringLiteral("URL or IP address should start with 'scheme://'");
        return false;
    }
    typedValue = text;
    return true;
}

bool readIpAddress(const QString &text, QVariant &typedValue, bool &isIPv4, bool &isIPv6, QString &errorText)
{
    static const QRegExp ipv4(
        QStringLiteral("^(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])\\.(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])\\."
                       "(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])\\.(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])$"),
        Qt::CaseInsensitive);
    static const QRegExp ipv6(QStringLiteral(
                                  "^((?:[0-9A-Fa-f]{1,4}))((?::[0-9A-Fa-f]{1,4}))*::((?:[0-9A-Fa-f]{1,4}))"
                                  "((?::[0-9A-Fa-f]{1,4}))*|((?:[0-9A-Fa-f]{1,4}))((?::[0-9A-Fa-f]{1,4})){7}$"),
                              Qt::CaseInsensitive);
    isIPv4 = ipv4.exactMatch(text);
    isIPv6 = ipv6.exactMatch(text);
    if (!isIPv4 && !isIPv6) {
        errorText = QStringLiteral("Value should be in IPv4 or IPv6 format");
        return false;
    }
    typedValue = text;
    return true;
}

bool readPhone(const QString &text, QVariant &typedValue, QString &errorText)
{
    static const QRegExp pattern(QStringLiteral("^\\+[0-9]{1,3}[ 1-9]\\d{1,14}$"), Qt::CaseInsensitive);
    // The pattern alone would allow up to 1 + 3 + 1 + 14 = 19 characters, so the length is tested
    // separately. The plus sign and a blank count toward it.
    if (text.size() > phoneLimit || !pattern.exactMatch(text)) {
        errorText = QStringLiteral("Value should be in E.164 phone number format");
        return false;
    }
    typedValue = text;
    return true;
}

// Uids may be separated by commas, semicolons or blanks; they are stored joined by ", ".
bool readOptionList(QString text, const QMap<QString, QString> &options, QVariant &typedValue, QString &errorText)
{
    // With everything turned into commas, "a; b" becomes "a,,b". The split then gives an empty
    // part between the two, which the loop drops, and the result is "a, b".
    text.replace(QLatin1Char(' '), QLatin1Char(','));
    text.replace(QLatin1Char(';'), QLatin1Char(','));
    QStringList uids;
    for (const QString &part : text.split(QLatin1Char(','))) {
        if (!part.isEmpty())
            uids.append(part);
    }
    // all_of is true for an empty list, so text made of separators only needs the isEmpty test
    // below. A uid given twice is kept twice.
    const bool allKnown = std::all_of(uids.cbegin(), uids.cend(),
                                      [&options](const QString &uid) { return options.contains(uid); });
    if (uids.isEmpty() || !allKnown) {
        errorText = acceptableOptionsMessage(options);
        return false;
    }
    typedValue = uids.join(QLatin1String(", "));
    return true;
}

bool readOption(const QString &text, const QMap<QString, QString> &options, QVariant &typedValue, QString &errorText)
{
    if (!options.contains(text)) {
        errorText = acceptableOptionsMessage(options);
        return false;
    }
    typedValue = text;
    return true;
}

const QString &isoTimeFormat()
{
    static const QString format = QStringLiteral("HH:mm:ss");
    return format;
}

// Parsed as UTC from the start: a local reading would lose the times that fall into a daylight-saving gap.
QDateTime utcDateTimeFromText(const QString &text)
{
    // Exactly one T is required. A zone suffix such as "Z" stays in the second part and makes the
    // time invalid.
    const QStringList parts = text.split(QLatin1Char('T'));
    if (parts.size() != 2)
        return QDateTime();
    const QDate date = QDate::fromString(parts.at(0), isoDateFormat());
    const QTime time = QTime::fromString(parts.at(1), isoTimeFormat());
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

// An invalid QDateTime signals failure to readInstant, which tests isValid().
QDateTime utcMidnightFromText(const QString &text)
{
    const QDate date = QDate::fromString(text, isoDateFormat());
    return date.isValid() ? QDateTime(date, QTime(0, 0), Qt::UTC) : QDateTime();
}

// Epoch seconds, or the ISO text that parseText reads; stored as epoch milliseconds.
bool readInstant(const QString &text, QDateTime (*parseText)(const QString &), const QString &formatMessage,
                 QVariant &typedValue, QString &errorText)
{
    qint64 seconds = 0;
    // Digits are tried first, so "2024" is not a year but 2024 seconds, stored as 2024000.
    if (readSecondsCount(text, seconds)) {
        // Without this bound the multiplication below could overflow, which is undefined for
        // signed integers.
        if (seconds > maxEpochSeconds) {
            errorText = formatMessage;
            return false;
        }
        typedValue = seconds * 1000;
        return true;
    }
    const QDateTime instant = parseText(text);
    if (!instant.isValid()) {
        errorText = formatMessage;
        return false;
    }
    // For a date field "1970-01-02" gives 86400000, the same as typing 86400.
    typedValue = instant.toMSecsSinceEpoch();
    return true;
}

bool readDate(const QString &text, QVariant &typedValue, QString &errorText)
{
    return readInstant(text, utcMidnightFromText,
                       QStringLiteral("Value should be unsigned integer (seconds since start of UNIX epoch) or in "
                                      "ISO Date (yyyy-MM-dd) format"),
                       typedValue, errorText);
}

bool readDateTime(const QString &text, QVariant &typedValue, QString &errorText)
{
    return readInstant(text, utcDateTimeFromText,
                       QStringLiteral("Value should be unsigned integer (seconds since start of UNIX epoch) or in "
                                      "ISO DateTime (yyyy-MM-ddTHH:mm:ss) format"),
                       typedValue, errorText);
}

// Seconds since midnight, or a time of day; stored as milliseconds since midnight.
bool readTime(const QString &text, QVariant &typedValue, QString &errorText)
{
    qint64 seconds = 0;
    if (readSecondsCount(text, seconds)) {
        // The bound itself is accepted: 86400 is stored as 86400000, which the rendering reduces
        // to the start of the day.
        if (seconds > secondsPerDay) {
            errorText = QStringLiteral("Value should be between 0 and %1").arg(secondsPerDay);
            return false;
        }
        typedValue = seconds * 1000;
        return true;
    }
    const QTime time = QTime::fromString(text, isoTimeFormat());
    if (!time.isValid()) {
        errorText = QStringLiteral("Value should be unsigned integer (seconds since start of the day) or in ISO "
                                   "Time (HH:mm:ss) format");
        return false;
    }
    // The cast gives both paths the same variant type, so the filters see one form: "01:01:01" and
    // "3661" both become 3661000.
    typedValue = qint64(time.msecsSinceStartOfDay());
    return true;
}

// A tag together with a tag right behind it becomes one blank; runs of white space shrink to one blank.
QString plainTextOf(QString html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>.*?(<[^>]*>)?"));
    static const QRegularExpression whiteSpace(QStringLiteral("[\\s\\n]+"));
    // Tags go first because their replacement adds blanks that the next step has to merge.
    // "<p>Hi</p><p>you</p>" becomes " Hi you " and is trimmed to "Hi you".
    html.replace(tags, QStringLiteral(" "));
    html.replace(whiteSpace, QStringLiteral(" "));
    return html.trimmed();
}

bool readRichText(const QString &text, QVariant &typedValue, QString &errorText)
{
    // The markup counts toward the length, not just the visible text.
    if (text.size() > richTextLimit) {
        errorText = lengthOverLimitMessage(text.size(), richTextLimit);
        return false;
    }
    // The markup is stored as given, next to a plain text derived from it. The pair is a JSON
    // object, the kind the rendering of this type reads.
    typedValue = QJsonObject{{QStringLiteral("html"), text}, {QStringLiteral("text"), plainTextOf(text)}};
    return true;
}

// The configured prefix and suffix are always added, even when the text already carries them.
bool readIdentifier(const QString &text, const QJsonObject &settings, QVariant &typedValue, QString &errorText)
{
    // The length is measured before the prefix and suffix are added, so the stored identifier can
    // be longer than the limit.
    if (text.size() > identifierLimit) {
        errorText = lengthOverLimitMessage(text.size(), identifierLimit);
        return false;
    }
    if (text.contains(QLatin1Char(' '))) {
        errorText = QStringLiteral("Value cannot contain spaces");
        return false;
    }
    // With prefix "A-" and suffix "-Z" the text "7" is stored as "A-7-Z". Setting that stored text
    // again would wrap it a second time, so callers should pass the bare part.
    const QJsonObject identifier = jsonToObject(settings.value(QLatin1String("identifier")));
    typedValue = jsonToText(identifier.value(QLatin1String("prefix"))) + text
        + jsonToText(identifier.value(QLatin1String("suffix")));
    return true;
}

// The value in the form the field's type checks produce: what the advanced filters judge and what is stored.
bool readTypedValue(const CFAttribute &field, const QString &text, QVariant &typedValue, bool &isIPv4, bool &isIPv6,
                    QString &errorText)
{
    switch (field.type()) {
    case CFAttribute::CHECKBOX:
        return readCheckbox(text, typedValue, errorText);
    case CFAttribute::NUMERIC:
        return readInteger(text, typedValue, errorText);
    case CFAttribute::DECIMAL:
        return readDecimal(text, typedValue, errorText);
    case CFAttribute::TEXT:
        return readLimitedText(text, textLimit, typedValue, errorText);
    case CFAttribute::TEXT_MULTILINE:
        return readLimitedText(text, multilineTextLimit, typedValue, errorText);
    case CFAttribute::TEXT_ENCRYPTED:
        typedValue = text;
        return true;
    case CFAttribute::EMAIL:
        return readEmail(text, typedValue, errorText);
    case CFAttribute::URL:
        return readUrl(text, typedValue, errorText);
    case CFAttribute::IP_ADDRESS:
        return readIpAddress(text, typedValue, isIPv4, isIPv6, errorText);
    case CFAttribute::PHONE:
        return readPhone(text, typedValue, errorText);
    case CFAttribute::MULTI_SELECT:
        return readOptionList(text, field.valueOptions, typedValue, errorText);
    case CFAttribute::DROPDOWN:
        return readOption(text, field.valueOptions, typedValue, errorText);
    case CFAttribute::DATE:
        return readDate(text, typedValue, errorText);
    case CFAttribute::DATE_TIME:
        return readDateTime(text, typedValue, errorText);
    case CFAttribute::TIME:
        return readTime(text, typedValue, errorText);
    case CFAttribute::WYSIWYG:
        return readRichText(text, typedValue, errorText);
    case CFAttribute::IDENTIFIER:
        return readIdentifier(text, field.advancedSettings, typedValue, errorText);
    case CFAttribute::NODE_MULTI_SELECT:
    case CFAttribute::CLIENT_MULTI_SELECT:
    case CFAttribute::CLIENT_LOCATION_MULTI_SELECT:
    case CFAttribute::CLIENT_DOCUMENT_MULTI_SELECT:
    case CFAttribute::NODE_DROPDOWN:
    case CFAttribute::CLIENT_DROPDOWN:
    case CFAttribute::CLIENT_LOCATION_DROPDOWN:
    case CFAttribute::CLIENT_DOCUMENT_DROPDOWN:
    case CFAttribute::ATTACHMENT:
        errorText = QStringLiteral("Field is read-only");
        return false;
    case CFAttribute::UNKNOWN:
        return false;
    }
    return false;
}

} // namespace

// cppcheck-suppress passedByValue
// NOLINTNEXTLINE(performance-unnecessary-value-param)
bool CFAttribute::setValue(QString attributeValue, QString &errorText)
{
    // Clearing first keeps a message from an earlier call from being taken for this one's.
    errorText.clear();
    QVariant typedValue;
    bool isIPv4 = false;
    bool isIPv6 = false;
    if (!readTypedValue(*this, attributeValue, typedValue, isIPv4, isIPv6, errorText))
        return false;
    if (!checkValueForMatchAdvancedFilters(typedValue, errorText, isIPv4, isIPv6))
        return false;
    // fromVariant picks the JSON kind from the variant's type: a checkbox becomes a bool,
    // integers, decimals and times become numbers, rich text an object and the rest strings.
    valueRaw = QJsonValue::fromVariant(typedValue);
    return true;
}

} // namespace CFAdaptor
