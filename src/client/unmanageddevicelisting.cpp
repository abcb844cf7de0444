#include "unmanageddevicelisting.h"

#include "requestexchange.h"

namespace CFAdaptor {

namespace {

void takeFilterText(const QString &word, QLatin1String prefix, QString &text)
{
    if (word.startsWith(prefix))
        text = word.mid(prefix.size()).remove(QLatin1Char('"'));
}

// Only the low 32 bits of the number reach the device's id.
int lowBitsOfId(const QString &idText)
{
    return static_cast<qint32>(static_cast<quint32>(idText.toLongLong(nullptr, 10)));
}

CFOperation listingRequest(const QString &roleFilter, const QString &relationFilter, const QString &idFilter)
{
    CFOperation request;
    request.cmd = CFOperation::UnmanagedGet;
    if (roleFilter.isEmpty() && relationFilter.isEmpty() && idFilter.isEmpty())
        return request;
    CFUnmanagedDevice filter;
    filter.role = roleFilter.trimmed();
    filter.relation = relationFilter.trimmed();
    filter.id = lowBitsOfId(idFilter);
    request.cfUnmanagedDevices.append(filter);
    return request;
}

} // namespace

UnmanagedDeviceFilter unmanagedDeviceFilter(const QStringList &words)
{
    UnmanagedDeviceFilter filter;
    for (const QString &word : words) {
        takeFilterText(word, QLatin1String("--role="), filter.role);
        takeFilterText(word, QLatin1String("--relation="), filter.relation);
        takeFilterText(word, QLatin1String("--id="), filter.id);
    }
    return filter;
}

// Written as QJsonDocument::toJson(QJsonDocument::Indented) writes the display forms, without
// building them as JSON objects first: that took most of the time of a large listing.
QString devicesForDisplay(const QList<CFUnmanagedDevice> &devices)
{
    QString text;
    if (devices.isEmpty())
        return text;
    if (devices.size() == 1) {
        devices.first().appendDisplayJson(text, 0);
        text += QLatin1Char('\n');
        return text;
    }
    text += QLatin1String("[\n");
    for (int index = 0; index < devices.size(); ++index) {
        text += QLatin1String("    ");
        devices.at(index).appendDisplayJson(text, 1);
        text += QLatin1String(index + 1 < devices.size() ? ",\n" : "\n");
    }
    text += QLatin1String("]\n");
    return text;
}

CommandResult ipcUnmanagedDeviceGet(const QString &roleFilter, const QString &relationFilter, const QString &idFilter,
                                    OutFormat)
{
    return withAgent([&](QLocalSocket &socket) {
        const CFOperation reply = exchange(socket, listingRequest(roleFilter, relationFilter, idFilter));
        if (reply.res != 0)
            return refuse(reply.errorText);
        return CommandResult{0, devicesForDisplay(reply.cfUnmanagedDevices)};
    });
}

} // namespace CFAdaptor
