#pragma once

#include "customfieldsadaptor.h"

#include <QString>

// How a request names a documentation field, or every field of a document: one record in
// "cdFields", built afresh, with every text trimmed and its letter case kept.
namespace CFAdaptor {

// The field of the document named `documentName`; the template argument is both the template's
// id and its name, and the agent decides which one matches.
CDCFAttribute fieldByDocument(const QString &templateIdOrName, const QString &documentName,
                              const QString &attributeName);

// The field of the template's single document; the template argument is its name, and its id
// too when the argument is a non-zero 32-bit integer.
CDCFAttribute fieldByTemplate(const QString &templateIdOrName, const QString &attributeName);

// The field of the document with the id `documentId`.
CDCFAttribute fieldByDocumentId(const QString &documentId, const QString &attributeName);

// Every field of the document with the id `documentId`.
CDCFAttribute allFieldsByDocumentId(const QString &documentId);

// Every field of the document named `documentName` of the template whose id is the template
// argument.
CDCFAttribute allFieldsByTemplateAndDocumentName(const QString &templateIdOrName, const QString &documentName);

// A request about the one documentation field `field`.
CFOperation documentationRequest(CFOperation::OperationType cmd, const CDCFAttribute &field);

} // namespace CFAdaptor
