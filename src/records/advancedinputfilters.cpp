#include "cfattribute.h"

#include "fieldvaluelimits.h"
#include "isodateformat.h"
#include "jsonconversions.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace CFAdaptor {
namespace {

// An empty result marks a type without a filter, which the caller takes as acceptance. A type
// added here also needs its own case in the caller's switch, or its setting has no effect.
QString settingsKeyOf(CFAttribute::Type type)
{
    switch (type) {
    case CFAttribute::NUMERIC:
    case CFAttribute::DECIMAL:
        return QStringLiteral("numericRange");
    case CFAttribute::TEXT_ENCRYPTED:
        return QStringLiteral("complexityRules");
    case CFAttribute::IP_ADDRESS:
        return QStringLiteral("ipAddressType");
    case CFAttribute::DATE:
    case CFAttribute::DATE_TIME:
        return QStringLiteral("dateFilters");
    default:
        return QString();
    }
}

// An absent bound counts as a JSON null: both keep the type's own limit.
bool isUnsetBound(const QJsonValue &bound)
{
    return bound.isNull() || bound.isUndefined();
}

bool checkIntegerRange(const QJsonObject &range, qint64 value, QString &errorText)
{
    const QJsonValue min = range.value(QLatin1String("min"));
    const QJsonValue max = range.value(QLatin1String("max"));
    // Each side falls back on its own: {"min": 5} allows 5 up to integerHighest. Both ends are
    // inclusive.
    const qint64 lowest = isUnsetBound(min) ? FieldValueLimits::integerLowest : wholeNumber64(min);
    const qint64 highest = isUnsetBound(max) ? FieldValueLimits::integerHighest : wholeNumber64(max);
    if (value >= lowest && value <= highest)
        return true;
    errorText = FieldValueLimits::integerRangeMessage(lowest, highest);
    return false;
}

bool checkFloatRange(const QJsonObject &range, double value, QString &errorText)
{
    const QJsonValue min = range.value(QLatin1String("min"));
    const QJsonValue max = range.value(QLatin1String("max"));
    // A bound that is set but is no JSON number, such as the string "3", counts as 0 and not as
    // the type's limit.
    const double lowest = isUnsetBound(min) ? FieldValueLimits::floatLowest : min.toDouble(0);
    const double highest = isUnsetBound(max) ? FieldValueLimits::floatHighest : max.toDouble(0);
    if (value >= lowest && value <= highest)
        return true;
    errorText = FieldValueLimits::floatRangeMessage(lowest, highest);
    return false;
}

// Code units are judged one by one, so a surrogate half is never a digit or a letter.
template <typename Predicate>
bool containsCodeUnit(const QString &text, Predicate isWanted)
{
    return std::any_of(text.cbegin(), text.cend(), isWanted);
}

struct ComplexityRule
{
    const char *key;
    bool (*isSatisfiedBy)(const QString &text);
    const char *message;
};

// In the order in which they are checked: the first unmet rule names the refusal.
constexpr ComplexityRule complexityRules[] = {
    {"greaterOrEqualThanSixCharacters", [](const QString &text) { return text.size() >= 6; },
     "Value should contains 6 or more symbols"},
    {"mustContainOneInteger",
     [](const QString &text) { return containsCodeUnit(text, [](QChar unit) { return unit.isDigit(); }); },
     "Value should contains one or more digits"},
    {"mustContainOneLowercaseLetter",
     [](const QString &text) { return containsCodeUnit(text, [](QChar unit) { return unit.isLower(); }); },
     "Value should contains one or more lower case symbols"},
    {"mustContainOneUppercaseLetter",
     [](const QString &text) { return containsCodeUnit(text, [](QChar unit) { return unit.isUpper(); }); },
     "Value should contains one or more upper case symbols"},
};

// Applies only when the maxCharacters key is missing; a key that is present, even with a null
// value, goes through jsonToInt32 instead.
constexpr int defaultMaxCharacters = 200;

bool checkComplexity(const QJsonObject &settings, const QString &text, QString &errorText)
{
    // The length limit sits beside the rules, not inside them; anything but a whole number disables every text.
    const QLatin1String maxCharactersKey("maxCharacters");
    const int limit = settings.contains(maxCharactersKey) ? jsonToInt32(settings.value(maxCharactersKey))
                                                          : defaultMaxCharacters;
    // Length is counted in UTF-16 code units, here and in the six-character rule, so a character
    // stored as a surrogate pair counts as two. A text of exactly `limit` units passes.
    if (text.size() > limit) {
        errorText = FieldValueLimits::lengthLimitMessage(limit);
        return false;
    }
    const QJsonObject rules = jsonToObject(settings.value(QLatin1String("complexityRules")));
    for (const ComplexityRule &rule : complexityRules) {
        // With all four rules on, "abc" is refused for its length, and its missing digit and upper
        // case letter go unmentioned.
        if (jsonToFlag(rules.value(QLatin1String(rule.key))) && !rule.isSatisfiedBy(text)) {
            errorText = QString::fromLatin1(rule.message);
            return false;
        }
    }
    return true;
}

// Only the exact texts "IPV4" and "IPV6" restrict the address; any other family accepts both. The
// address itself is not parsed here: the caller must already have classified it in the two flags.
bool checkAddressFamily(const QString &family, bool isIPv4, bool isIPv6, QString &errorText)
{
    if (family == QLatin1String("IPV4") && !isIPv4) {
        errorText = QStringLiteral("Value should be in IPv4 format");
        return false;
    }
    if (family == QLatin1String("IPV6") && !isIPv6) {
        errorText = QStringLiteral("Value should be in IPv6 format");
        return false;
    }
    return true;
}

// Only the part before the first blank is a date, so a trailing time is ignored and a leading blank gives
// an invalid date.
QDate dateOfEntry(const QJsonValue &entry)
{
    const QString text = jsonToText(entry);
    // Without a blank, indexOf gives -1 and left(-1) returns the whole text, so "2024-03-05" and
    // "2024-03-05 10:00" both hand "2024-03-05" to the parser.
    return QDate::fromString(text.left(text.indexOf(QLatin1Char(' '))), isoDateFormat());
}

QList<QDate> listedDates(const QJsonArray &selected)
{
    QList<QDate> dates;
    for (const QJsonValue &entry : selected) {
        // Blank entries are left out, so they neither match a date nor show up in the refusal
        // message.
        if (!jsonToText(entry).trimmed().isEmpty())
            dates.append(dateOfEntry(entry));
    }
    return dates;
}

QString joinedDates(const QList<QDate> &dates)
{
    QStringList texts;
    for (const QDate &date : dates)
        texts.append(isoDateText(date));
    return texts.join(QLatin1String(", "));
}

// The first and last entries are the ends of the range, in either order, and entries between them
// are ignored. Ends of 2024-05-10 and 2024-05-01 are swapped, and both of these days pass.
bool checkDateRange(const QJsonArray &selected, const QDate &date, QString &errorText)
{
    if (selected.size() < 2) {
        errorText = QStringLiteral("Wrong date filter. Check it in UI please");
        return false;
    }
    QDate lowest = dateOfEntry(selected.first());
    QDate highest = dateOfEntry(selected.last());
    if (lowest > highest)
        std::swap(lowest, highest);
    if (date >= lowest && date <= highest)
        return true;
    errorText = QStringLiteral("Value should be unsigned integer (seconds since start of UNIX epoch) or ISO equivalent "
                               "between %1 and %2")
                    .arg(isoDateText(lowest), isoDateText(highest));
    return false;
}

enum class ListRule { Excluded, Included };

bool checkDateList(const QJsonArray &selected, const QDate &date, ListRule rule, QString &errorText)
{
    const QList<QDate> listed = listedDates(selected);
    // Membership has to agree with the rule: a listed date passes Included and fails Excluded.
    // With an empty list every date passes Excluded and none passes Included.
    if (listed.contains(date) == (rule == ListRule::Included))
        return true;
    const QString message = rule == ListRule::Included
        ? QStringLiteral("Value should be unsigned integer (seconds since start of UNIX epoch) or ISO equivalent "
                         "inside the include list: %1")
        : QStringLiteral("Value should be unsigned integer (seconds since start of UNIX epoch) or ISO equivalent "
                         "outside the exclude list: %1");
    errorText = message.arg(joinedDates(listed));
    return false;
}

enum class Side { Past, Future };

// Today is the UTC date at the moment of the check, and is itself refused either way.
bool checkAgainstToday(const QDate &date, Side side, QString &errorText)
{
    // Has to be UTC because the caller derives the checked date in UTC too; a local date could
    // differ by a day around midnight.
    const QDate today = QDateTime::currentDateTimeUtc().date();
    if (side == Side::Past ? date < today : date > today)
        return true;
    const QString message = side == Side::Past
        ? QStringLiteral("Value should be unsigned integer (seconds since start of UNIX epoch) or ISO equivalent "
                         "less than %1")
        : QStringLiteral("Value should be unsigned integer (seconds since start of UNIX epoch) or ISO equivalent "
                         "bigger than %1");
    errorText = message.arg(isoDateText(today));
    return false;
}

// Reduces the instant to a calendar day and picks the rule by the filter's "type". A type that
// matches none of the names accepts every date.
bool checkDateFilter(const QJsonObject &filter, qint64 msecsSinceEpoch, bool isDateField, QString &errorText)
{
    const QString kind = jsonToText(filter.value(QLatin1String("type")));
    const QJsonArray selected = jsonToArray(filter.value(QLatin1String("selected")));
    // The time of day is dropped here: 86399999 is still 1970-01-01, and 86400000 is 1970-01-02.
    const QDate date = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC).date();
    if (kind == QLatin1String("EXCLUDE"))
        return checkDateList(selected, date, ListRule::Excluded, errorText);
    // The include list binds DATE fields only; a DATE_TIME value passes whatever the list holds.
    if (kind == QLatin1String("INCLUDE"))
        return !isDateField || checkDateList(selected, date, ListRule::Included, errorText);
    if (kind == QLatin1String("RANGE"))
        return checkDateRange(selected, date, errorText);
    if (kind == QLatin1String("PAST_DATES_ONLY"))
        return checkAgainstToday(date, Side::Past, errorText);
    if (kind == QLatin1String("FUTURE_DATES_ONLY"))
        return checkAgainstToday(date, Side::Future, errorText);
    return true;
}

} // namespace

// NOLINTNEXTLINE(performance-unnecessary-value-param)
bool CFAttribute::checkValueForMatchAdvancedFilters(QVariant typedValue, QString &errorText, bool isIPv4,
                                                    bool isIPv6) const
{
    const Type fieldType = type();
    const QString key = settingsKeyOf(fieldType);
    if (key.isEmpty() || !advancedSettings.contains(key))
        return true;
    const QJsonValue setting = advancedSettings.value(key);
    switch (fieldType) {
    case NUMERIC:
        return checkIntegerRange(jsonToObject(setting), typedValue.toLongLong(), errorText);
    case DECIMAL:
        return checkFloatRange(jsonToObject(setting), typedValue.toDouble(), errorText);
    case TEXT_ENCRYPTED:
        // Takes the whole settings object and not `setting`, because maxCharacters lies beside
        // complexityRules. The length limit is thus checked only when complexityRules is present.
        return checkComplexity(advancedSettings, typedValue.toString(), errorText);
    case IP_ADDRESS:
        return checkAddressFamily(jsonToText(setting), isIPv4, isIPv6, errorText);
    case DATE:
    case DATE_TIME:
        return checkDateFilter(jsonToObject(setting), typedValue.toLongLong(), fieldType == DATE, errorText);
    default:
        return true;
    }
}

} // namespace CFAdaptor
