#pragma once

#include "commandresult.h"
#include "outformat.h"

#include <QString>

// Commands that read documentation without changing it: templates, documents, one field's
// value or options, by template or by template and document. The flows by document id and the
// all-fields flows are reached by no command word.
namespace CFAdaptor {

// The templates, one "id=name" line each, cut by `filter` ("keys" or "values").
CommandResult ipcTemplatesCF(OutFormat format, QString filter);

// The created documents of a template (of every template when `templateIdOrName` is empty),
// one "id=name" line each, cut by `filter`.
CommandResult ipcDocumentsCF(const QString &templateIdOrName, OutFormat format, QString filter);

// The field's value text; each refuses an unknown or write-only field.
CommandResult ipcIGetByDocumentNameCF(const QString &templateIdOrName, const QString &documentName,
                                      const QString &attributeName, OutFormat format);
CommandResult ipcIGetByTemplateNameCF(const QString &templateIdOrName, const QString &attributeName, OutFormat format);
CommandResult ipcIGetByDocumentIdCF(const QString &documentId, const QString &attributeName, OutFormat format);

// The options that the field allows, one "uid=name" line each.
CommandResult ipcIOptionsByDocumentNameCF(const QString &templateIdOrName, const QString &documentName,
                                          const QString &attributeName, OutFormat format);
CommandResult ipcIOptionsByTemplateNameCF(const QString &templateIdOrName, const QString &attributeName,
                                          OutFormat format);

// Every field of one document, one "name=value" line each.
CommandResult ipcIGetAllByIdCF(const QString &documentId, OutFormat format);
CommandResult ipcIGetAllByNameCF(const QString &templateIdOrName, const QString &documentName, OutFormat format);

} // namespace CFAdaptor
