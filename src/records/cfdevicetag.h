#pragma once

#include <QJsonObject>
#include <QString>

namespace CFAdaptor {

// A device tag. The times and user ids travel along from replies but are never sent.
struct CFDeviceTag
{
    // Same non-zero id, or else same non-empty name ignoring letter case.
    bool operator==(const CFDeviceTag &other) const;

    int id = 0;
    QString name;
    qint64 createTime = 0;
    qint64 updateTime = 0;
    int createdByUserId = 0;
    int updatedByUserId = 0;
};

// The tag element of the operation message: read with all six keys, written with "id" and "name".
CFDeviceTag tagFromJson(const QJsonObject &element);
QJsonObject tagToJson(const CFDeviceTag &tag);

} // namespace CFAdaptor
