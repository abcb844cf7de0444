/*
 * Converts a field paired with its document to and from JSON. The full shape nests the two parts
 * under "attribute" and "instance", and cdFieldFromJson reads it back. The short shape is
 * write-only here: the field's own short form with the document's address added beside its keys.
 */
#include "cdcfattribute.h"

#include "jsonconversions.h"

#include <QtGlobal>

namespace CFAdaptor {

QJsonObject CDCFAttribute::toJsonShortFormat() const
{
    QJsonObject object = attribute.toJsonShortFormat();
    const qint64 templateId = instance.documentTemplate.id.toLongLong();
    // A created document is addressed by its own id, one not yet created by template and name.
    // With created false, no id and template id "12", the object gains templateId 12 and
    // documentName. Other combinations log a warning and add no document keys.
    if (instance.created) {
        object.insert(QStringLiteral("documentId"), instance.id.toLongLong());
        object.insert(QStringLiteral("templateId"), templateId);
    } else if (instance.id.isEmpty() && !instance.documentTemplate.id.isEmpty()) {
        object.insert(QStringLiteral("templateId"), templateId);
        object.insert(QStringLiteral("documentName"), instance.name);
    } else if (instance.id.isEmpty()) {
        qWarning("CDCFAttribute: Unable to retrieve correct template/document ID");
    } else {
        qWarning("CDCFAttribute: detected not null docId for not instantiated doc");
    }
    return object;
}

CDCFAttribute cdFieldFromJson(const QJsonObject &element)
{
    CDCFAttribute field;
    field.attribute = CFAttribute::fromJson(jsonToObject(element.value(QLatin1String("attribute"))));
    field.instance = CDInstance::fromJson(jsonToObject(element.value(QLatin1String("instance"))));
    return field;
}

QJsonObject cdFieldToJson(const CDCFAttribute &field)
{
    return QJsonObject{
        {QStringLiteral("attribute"), field.attribute.toJson()},
        {QStringLiteral("instance"), instanceToJson(field.instance)},
    };
}

} // namespace CFAdaptor
