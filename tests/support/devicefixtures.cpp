#include "devicefixtures.h"

#include "agentfixtures.h"
#include "wiremessages.h"

QJsonObject requestFormDevice(const QJsonObject &members)
{
    QJsonObject device{{"id", 0},
                       {"role", ""},
                       {"relation", ""},
                       {"name", ""},
                       {"assetId", ""},
                       {"assetStatus", ""},
                       {"assetSerialNumber", ""},
                       {"expectedLifetime", ""},
                       {"warrantyStartDate", ""},
                       {"warrantyEndDate", ""},
                       {"purchaseDate", ""},
                       {"endOfLifeDate", ""},
                       {"purchaseAmount", 0},
                       {"customFieldValues", QJsonArray()}};
    for (auto it = members.constBegin(); it != members.constEnd(); ++it)
        device.insert(it.key(), it.value());
    return device;
}

QByteArray deviceReply(const QString &cmd, int res, const QJsonArray &devices, const QString &errorText)
{
    QJsonObject reply = replyObject(cmd, res, QJsonArray(), errorText);
    if (!devices.isEmpty())
        reply.insert("cfUnmanagedDevices", devices);
    return compactJson(reply);
}
