/*
 * Holds the longer JSON conversions; both whole-number readers go through the same text, so they
 * round alike.
 */
#include "jsonconversions.h"

#include <QJsonDocument>

namespace CFAdaptor {

QString wholeNumberText(const QJsonValue &value)
{
    // 2.7 gives "3"; -0.3 gives "-0" first and then "0".
    return withoutSignOnZero(QString::number(value.toDouble(0), 'f', 0));
}

qint64 wholeNumber64(const QJsonValue &value)
{
    return wholeNumberText(value).toLongLong();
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
