#include "jsonconversions.h"

#include <QJsonDocument>

#include <cmath>

namespace CFAdaptor {

QString wholeNumberText(const QJsonValue &value)
{
    // 2.7 gives "3"; -0.3 gives "-0" first and then "0".
    return withoutSignOnZero(QString::number(value.toDouble(0), 'f', 0));
}

// The number that wholeNumberText's text reads back as, without writing the text, which
// showed in large replies: both round halves away from zero, and the text of a number beyond
// the 64-bit range, or of no number, reads as 0.
qint64 wholeNumber64(const QJsonValue &value)
{
    const double rounded = std::round(value.toDouble(0));
    const double limit = 9223372036854775808.0;
    if (!(rounded >= -limit && rounded < limit))
        return 0;
    return static_cast<qint64>(rounded);
}

QString withoutSignOnZero(QString numberText)
{
    if (numberText == QLatin1String("-0"))
        numberText.remove(0, 1);
    return numberText;
}

QString compactJsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString compactJsonText(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QStringList jsonToTextList(const QJsonValue &value)
{
    const QJsonArray elements = jsonToArray(value);
    QStringList texts;
    texts.reserve(elements.size());
    // An element that is not a string becomes empty text and keeps its place: ["a", 1, "b"] gives
    // "a", "", "b".
    for (const QJsonValue &element : elements)
        texts.append(jsonToText(element));
    return texts;
}

} // namespace CFAdaptor
