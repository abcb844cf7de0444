/*
 * Compares device tags and converts them from and to JSON. Reading fills every member, while
 * writing sends just the id and name, so times and user ids are lost in a round trip.
 */
#include "cfdevicetag.h"

#include "jsonconversions.h"

namespace CFAdaptor {

bool CFDeviceTag::operator==(const CFDeviceTag &other) const
{
    // Zero means no id and never matches. Different ids still leave the name to decide: {5, "Lab"}
    // equals {7, "lab"}.
    if (id != 0 && id == other.id)
        return true;
    return !name.isEmpty() && !other.name.isEmpty() && name.toLower() == other.name.toLower();
}

CFDeviceTag tagFromJson(const QJsonObject &element)
{
    CFDeviceTag tag;
    tag.id = jsonToInt32(element.value(QLatin1String("id")));
    tag.name = jsonToText(element.value(QLatin1String("name")));
    // The agent spells the key without the e.
    tag.createTime = wholeNumber64(element.value(QLatin1String("creatTime")));
    tag.updateTime = wholeNumber64(element.value(QLatin1String("updateTime")));
    tag.createdByUserId = jsonToInt32(element.value(QLatin1String("createdByUserId")));
    tag.updatedByUserId = jsonToInt32(element.value(QLatin1String("updatedByUserId")));
    return tag;
}

QJsonObject tagToJson(const CFDeviceTag &tag)
{
    return QJsonObject{
        {QStringLiteral("id"), tag.id},
        {QStringLiteral("name"), tag.name},
    };
}

} // namespace CFAdaptor
