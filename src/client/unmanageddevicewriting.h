#pragma once

#include "commandresult.h"
#include "outformat.h"

#include <QString>

// Commands that create or update an unmanaged device given as JSON: the device is checked on
// the client, each of its custom fields against the agent's definition, before it is written.
namespace CFAdaptor {

// Creates the device; it must not name an id, and needs a role, a name and a relation.
CommandResult ipcUnmanagedDeviceNew(const QString &deviceJson, OutFormat format);

// Updates the stored device that the JSON names by id with the members that it gives.
CommandResult ipcUnmanagedDeviceSet(const QString &deviceJson, OutFormat format);

} // namespace CFAdaptor
