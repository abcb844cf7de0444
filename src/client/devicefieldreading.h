#pragma once

#include "commandresult.h"
#include "outformat.h"

#include <QString>

// Commands that read one device field, or all of them, without changing anything.
namespace CFAdaptor {

// The field's value text; refuses an unknown or write-only field.
CommandResult ipcGetCF(const QString &attributeName, OutFormat format);

// The options that the field allows, one "uid=name" line each.
CommandResult ipcOptionsCF(const QString &attributeName, OutFormat format);

// Every field with its value, each line cut by `filter` ("keys" or "values").
CommandResult ipcGetAll(OutFormat format, QString filter);

// Every property of one field.
CommandResult ipcInfo(const QString &attributeName, OutFormat format);

} // namespace CFAdaptor
