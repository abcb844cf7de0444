#pragma once

#include "commandresult.h"
#include "outformat.h"

#include <QString>

// Commands that change one documentation field: an "-internal" lookup, the client's checks,
// then the lookup reply sent back as the change, all on one connection. The document is named
// by its template and its name, or is the template's single document.
namespace CFAdaptor {

// Validates `attributeValue` for the field as the agent defines it and stores it. A value
// between double underscores is a value like any other here.
CommandResult ipcISetByTemplateNameCF(const QString &templateIdOrName, const QString &attributeName,
                                      const QString &attributeValue, OutFormat format);
CommandResult ipcISetByDocumentNameCF(const QString &templateIdOrName, const QString &documentName,
                                      const QString &attributeName, const QString &attributeValue, OutFormat format);

// Empties the field.
CommandResult ipcIClearByTemplateNameCF(const QString &templateIdOrName, const QString &attributeName,
                                        OutFormat format);
CommandResult ipcIClearByDocumentNameCF(const QString &templateIdOrName, const QString &documentName,
                                        const QString &attributeName, OutFormat format);

} // namespace CFAdaptor
