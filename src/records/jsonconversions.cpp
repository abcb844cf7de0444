#include "jsonconversions.h"

#include <QJsonDocument>

namespace CFAdaptor {

QString wholeNumberText(const QJsonValue &value)
{
    QString text = QString::number(value.toDouble(0), 'f', 0);
    // Qt writes a negative number that rounds to zero as "-0".
    if (text == QLatin1String("-0"))
        text.remove(0, 1);
    return text;
}

qint64 wholeNumber64(const QJsonValue &value)
{
    return wholeNumberText(value).toLongLong();
}

QString compactJsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString compactJsonText(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace CFAdaptor
