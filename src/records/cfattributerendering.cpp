/*
 * Turns a field's raw JSON value into text, a typed QVariant or a description of its JSON kind,
 * without changing the record. The text and typed forms sort the types alike: null first, then
 * plain text, then node and client selects, and last a switch for the rest. valueToRawString
 * ignores the field type and goes by JSON kind alone. Dates and times are held in milliseconds;
 * the text form gives whole seconds, the typed form a UTC QDateTime or a QTime.
 */
#include "cfattribute.h"

#include "jsonconversions.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTime>

#include <cmath>
#include <limits>

namespace CFAdaptor {

namespace {

constexpr qint64 msecsPerDay = 86400000;

// MULTI_SELECT and DROPDOWN are absent because they are rendered as plain text, while these may
// hold whole objects or arrays.
bool isNodeOrClientSelect(CFAttribute::Type type)
{
    switch (type) {
    case CFAttribute::NODE_MULTI_SELECT:
    case CFAttribute::CLIENT_MULTI_SELECT:
    case CFAttribute::CLIENT_LOCATION_MULTI_SELECT:
    case CFAttribute::CLIENT_DOCUMENT_MULTI_SELECT:
    case CFAttribute::NODE_DROPDOWN:
    case CFAttribute::CLIENT_DROPDOWN:
    case CFAttribute::CLIENT_LOCATION_DROPDOWN:
    case CFAttribute::CLIENT_DOCUMENT_DROPDOWN:
        return true;
    default:
        return false;
    }
}

// The agent sends these selects as a string, an object or an array.
QString selectText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isObject())
        return compactJsonText(value.toObject());
    if (value.isArray())
        return compactJsonText(value.toArray());
    // Numbers, flags and an absent value end here. Null does not arrive from the callers, which
    // return before this step.
    return QStringLiteral("undefined");
}

// Six decimals at most, without trailing zeros.
QString decimalText(double number)
{
    // 2.5 becomes "2.500000" and is cut to "2.5"; 3 becomes "3.000000", then "3.", and last "3".
    QString text = QString::number(number, 'f', 6);
    const int point = text.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        int end = text.size();
        // The point stops the loop at the latest, so zeros of the integer part stay: 100 remains
        // "100".
        while (text.at(end - 1) == QLatin1Char('0'))
            --end;
        if (end - 1 == point)
            --end;
        text.truncate(end);
    }
    // A tiny negative number such as -0.0000001 has been rounded and cut to "-0" by now.
    return withoutSignOnZero(text);
}

// The time of day of an instant given in milliseconds since the epoch, UTC.
qint64 msecsOfDay(qint64 msecsSinceEpoch)
{
    // The remainder takes the sign of the dividend, so instants before 1970 need a day added:
    // -1000 becomes 86399000, which is 23:59:59.
    const qint64 remainder = msecsSinceEpoch % msecsPerDay;
    return remainder < 0 ? remainder + msecsPerDay : remainder;
}

// Converting a double outside the 64-bit range is undefined; such a number shows the
// nearest limit instead.
qint64 truncatedToInt64(double number)
{
    // The largest 64-bit integer has no exact double and would round up to this value, hence the
    // >= above. The lowest limit is exact and may be converted, hence the plain < below.
    constexpr double twoToThe63 = 9223372036854775808.0;
    if (std::isnan(number))
        return 0;
    if (number >= twoToThe63)
        return std::numeric_limits<qint64>::max();
    if (number < -twoToThe63)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(number);
}

bool isPlainText(CFAttribute::Type type)
{
    switch (type) {
    case CFAttribute::TEXT:
    case CFAttribute::TEXT_ENCRYPTED:
    case CFAttribute::EMAIL:
    case CFAttribute::URL:
    case CFAttribute::IP_ADDRESS:
    case CFAttribute::PHONE:
    case CFAttribute::TEXT_MULTILINE:
    case CFAttribute::MULTI_SELECT:
    case CFAttribute::DROPDOWN:
    case CFAttribute::IDENTIFIER:
        return true;
    default:
        return false;
    }
}

} // namespace

// Only null gives an empty string at once. Undefined is not null and goes on to the conversion of
// its type.
QString CFAttribute::convertJsonValueToString(const QJsonValue &value, Type type)
{
    if (value.isNull())
        return QString();
    if (isPlainText(type))
        return jsonToText(value);
    if (isNodeOrClientSelect(type))
        return selectText(value);

    switch (type) {
    case CHECKBOX:
        return jsonToFlag(value) ? QStringLiteral("1") : QStringLiteral("0");
    case NUMERIC:
        return wholeNumberText(value);
    case DECIMAL:
        return decimalText(value.toDouble(0));
    case DATE:
    case DATE_TIME:
        // Division drops the fraction toward zero: 1500 milliseconds give "1".
        return QString::number(wholeNumber64(value) / 1000);
    case TIME:
        // Whole days are removed first: 90061000 is one day and 3661000 milliseconds, which gives
        // "3661".
        return QString::number(msecsOfDay(wholeNumber64(value)) / 1000);
    case ATTACHMENT:
        return value.isObject() ? compactJsonText(value.toObject()) : compactJsonText(jsonToArray(value));
    case WYSIWYG:
        return compactJsonText(jsonToObject(value));
    default:
        return QString();
    }
}

QString CFAttribute::valueToString() const
{
    return convertJsonValueToString(valueRaw, type());
}

QString CFAttribute::valueToRawString() const
{
    switch (valueRaw.type()) {
    case QJsonValue::Null:
        return QStringLiteral("QJsonValue::Null");
    case QJsonValue::Bool:
        return valueRaw.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
        const double number = valueRaw.toDouble();
        // Six significant digits hide the end of a large number, so the integer is shown beside
        // it: 1700000000000 reads 1.7e+12 and then in full.
        return QStringLiteral("as double: %1 / as long: %2")
            .arg(QString::number(number, 'g', 6))
            .arg(truncatedToInt64(number));
    }
    case QJsonValue::String:
        return valueRaw.toString();
    case QJsonValue::Array:
        return QStringLiteral("QJsonValue::Array: %1").arg(compactJsonText(valueRaw.toArray()));
    case QJsonValue::Object:
        return QStringLiteral("QJsonValue::Object: %1").arg(compactJsonText(valueRaw.toObject()));
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("QJsonValue::Undefined");
}

QVariant CFAttribute::value() const
{
    const Type fieldType = type();
    // The result is a null variant of type int, so callers can test isNull(). An undefined value
    // of a known type does not take this path.
    if (valueRaw.isNull() || fieldType == UNKNOWN)
        return QVariant(QVariant::Int);
    if (isPlainText(fieldType))
        return jsonToText(valueRaw);
    if (isNodeOrClientSelect(fieldType))
        return selectText(valueRaw);

    switch (fieldType) {
    case CHECKBOX:
        return jsonToFlag(valueRaw);
    case NUMERIC:
        return qlonglong(wholeNumber64(valueRaw));
    case DECIMAL:
        return valueRaw.toDouble(0);
    case DATE:
    case DATE_TIME:
        return QDateTime::fromMSecsSinceEpoch(wholeNumber64(valueRaw), Qt::UTC);
    case TIME:
        // The reduction to one day keeps the number between 0 and 86399999, which fits an int and
        // is a valid QTime.
        return QTime::fromMSecsSinceStartOfDay(int(msecsOfDay(wholeNumber64(valueRaw))));
    case ATTACHMENT:
    case WYSIWYG:
        if (valueRaw.isObject())
            return valueRaw.toObject();
        return jsonToArray(valueRaw);
    default:
        return QVariant(QVariant::Int);
    }
}

} // namespace CFAdaptor
