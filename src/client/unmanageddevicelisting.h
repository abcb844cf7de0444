#pragma once

#include "commandresult.h"
#include "outformat.h"

#include "customfieldsadaptor.h"

#include <QList>
#include <QString>
#include <QStringList>

// Listing the agent's unmanaged devices, optionally filtered by role, relation or id.
namespace CFAdaptor {

// The filter texts that the words "--role=", "--relation=" and "--id=" set, double quotes
// removed; a later word replaces an earlier one, any other word is ignored.
struct UnmanagedDeviceFilter
{
    QString role;
    QString relation;
    QString id;
};

UnmanagedDeviceFilter unmanagedDeviceFilter(const QStringList &words);

// The devices as indented JSON: nothing, one object, or an array of several.
QString devicesForDisplay(const QList<CFUnmanagedDevice> &devices);

// Lists the devices that match the filter texts; with all three empty, every device. The
// output is indented JSON whatever `format` says.
CommandResult ipcUnmanagedDeviceGet(const QString &roleFilter, const QString &relationFilter, const QString &idFilter,
                                    OutFormat format);

} // namespace CFAdaptor
