#pragma once

#include "commandresult.h"
#include "outformat.h"

#include <QString>

namespace CFAdaptor {

// Assigns the device's user by e-mail address; the address is checked before connecting.
CommandResult ipcUserSet(const QString &userEmail, OutFormat format);

} // namespace CFAdaptor
