#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace CFAdaptor {

// Whole numbers travel as JSON numbers; any other JSON kind counts as 0. The number is
// rounded to the nearest whole number, halves away from zero.
QString wholeNumberText(const QJsonValue &value);
// The same whole number as a 64-bit integer; 0 when it does not fit.
qint64 wholeNumber64(const QJsonValue &value);
// Qt writes a negative number that rounds to zero as "-0"; that text comes back as "0", any other unchanged.
QString withoutSignOnZero(QString numberText);

// Compact serialisation, decoded as UTF-8: how objects and arrays are shown as text.
QString compactJsonText(const QJsonObject &object);
QString compactJsonText(const QJsonArray &array);

// Strict readers: a value of another JSON kind gives the default.
inline QString jsonToText(const QJsonValue &value)
{
    return value.toString();
}
// Only a whole number within the 32-bit range; anything else gives 0.
inline int jsonToInt32(const QJsonValue &value)
{
    return value.toInt(0);
}
// Only JSON true gives true.
inline bool jsonToFlag(const QJsonValue &value)
{
    return value.toBool(false);
}
inline QJsonArray jsonToArray(const QJsonValue &value)
{
    return value.toArray();
}
inline QJsonObject jsonToObject(const QJsonValue &value)
{
    return value.toObject();
}
// The elements of an array, each read as text; any other JSON kind gives an empty list.
QStringList jsonToTextList(const QJsonValue &value);

} // namespace CFAdaptor
