/*
 * Maps a template's id and name to and from a JSON object. Reader and writer must keep the same
 * two keys, or a written template loses a part when read back.
 */
#include "cdtemplate.h"

#include "jsonconversions.h"

namespace CFAdaptor {

CDTemplate templateFromJson(const QJsonObject &element)
{
    CDTemplate documentTemplate;
    documentTemplate.id = jsonToText(element.value(QLatin1String("id")));
    documentTemplate.name = jsonToText(element.value(QLatin1String("name")));
    return documentTemplate;
}

QJsonObject templateToJson(const CDTemplate &documentTemplate)
{
    return QJsonObject{
        {QStringLiteral("id"), documentTemplate.id},
        {QStringLiteral("name"), documentTemplate.name},
    };
}

} // namespace CFAdaptor
