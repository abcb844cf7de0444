#pragma once

#include <QString>

// Limits and refusal messages shared by the type checks of a field value and by its advanced filters.
namespace CFAdaptor {
namespace FieldValueLimits {

constexpr qint64 integerLowest = -2147483648LL;
constexpr qint64 integerHighest = 2147483647LL;
constexpr double floatLowest = -9999999.999999;
constexpr double floatHighest = 9999999.999999;

inline QString integerRangeMessage(qint64 lowest, qint64 highest)
{
    return QStringLiteral("Value should be Integer between %1 and %2")
        .arg(QString::number(lowest), QString::number(highest));
}

inline QString floatRangeMessage(double lowest, double highest)
{
    return QStringLiteral("Value should be Float between %1 and %2")
        .arg(QString::number(lowest, 'f', 6), QString::number(highest, 'f', 6));
}

inline QString lengthLimitMessage(qint64 limit)
{
    return QStringLiteral("Value length should be less than %1 characters").arg(limit);
}

} // namespace FieldValueLimits
} // namespace CFAdaptor
