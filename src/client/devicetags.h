#pragma once

#include "commandresult.h"
#include "outformat.h"

#include <QString>

// Commands on the device's tags: the two listings, and assigning or removing one tag by name,
// each change made from the agent's own list on the same connection.
namespace CFAdaptor {

// The tags assigned to the device, one name a line.
CommandResult ipcTagGet(OutFormat format);

// The tags that can be assigned, one name a line.
CommandResult ipcTagGetAll(OutFormat format);

// Assigns the available tag named `tagName` (ignoring letter case and surrounding blanks).
CommandResult ipcTagSet(const QString &tagName, OutFormat format);

// Removes the assigned tag named `tagName` (ignoring letter case and surrounding blanks).
CommandResult ipcTagClear(const QString &tagName, OutFormat format);

} // namespace CFAdaptor
