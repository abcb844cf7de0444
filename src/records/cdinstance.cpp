/*
 * Maps a document record to and from a JSON object with four keys, leaving the nested template to
 * its own converters. The id stays text in both directions, unlike in the field's short form,
 * where it is a number.
 */
#include "cdinstance.h"

#include "jsonconversions.h"

namespace CFAdaptor {

CDInstance CDInstance::fromJson(const QJsonObject &element)
{
    CDInstance instance;
    instance.id = jsonToText(element.value(QLatin1String("id")));
    instance.name = jsonToText(element.value(QLatin1String("name")));
    instance.documentTemplate = templateFromJson(jsonToObject(element.value(QLatin1String("template"))));
    instance.created = jsonToFlag(element.value(QLatin1String("created")));
    return instance;
}

QJsonObject instanceToJson(const CDInstance &instance)
{
    return QJsonObject{
        {QStringLiteral("id"), instance.id},
        {QStringLiteral("name"), instance.name},
        {QStringLiteral("template"), templateToJson(instance.documentTemplate)},
        {QStringLiteral("created"), instance.created},
    };
}

} // namespace CFAdaptor
