#pragma once

#include "commandresult.h"
#include "outformat.h"

#include "customfieldsadaptor.h"

#include <QString>

class QLocalSocket;

// Commands that change one device field: a getinternal lookup, the client's checks, then
// the change, all on one connection.
namespace CFAdaptor {

// Validates `attributeValue` for the field and sends it; a value "__name__" copies the
// value of the field `name`.
CommandResult ipcSetCF(const QString &attributeName, const QString &attributeValue, OutFormat format);

// Sends the field's lookup reply back with the field's value cleared.
CommandResult ipcClearCF(const QString &attributeName, OutFormat format);

// The check before writing one field on the caller's open connection: looks the field up,
// refuses read-only fields and fields outside the device scope, resolves a computed value,
// and leaves in `targetAttribute` the agent's definition carrying the validated value.
// Code 0 with an empty output: continue.
CommandResult ipcCheckCF(QLocalSocket &socket, CFAttribute &targetAttribute, QString attributeValue);

// Replaces a value "__name__" (every "__" removed) with the current value text of that
// field, fetched on the caller's open connection, and sets `isComputed`. Any other value
// is left as it is. Code 0 with an empty output: continue.
CommandResult ipcGetComputeField(QLocalSocket &socket, QString &attributeValue, bool &isComputed);

} // namespace CFAdaptor
