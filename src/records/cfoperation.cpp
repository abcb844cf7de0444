/*
 * Maps operation codes to the protocol's command strings and back, and gives a new operation its
 * chain token. Both directions scan one constexpr table from the top, so the two mappings cannot
 * drift apart, and a new operation needs its row there. The JSON writer and reader go through
 * these two functions for the cmd key.
 */
#include "cfoperation.h"

#include <QByteArray>
#include <QLatin1String>

namespace CFAdaptor {

namespace {

struct CommandRow
{
    CFOperation::OperationType cmd;
    const char *text;
};

// The protocol's command strings. Built at compile time; the first row is what any
// code outside the table is written as.
constexpr CommandRow commandTable[] = {
    {CFOperation::Undefined, "undefined"},
    {CFOperation::Get, "get"},
    {CFOperation::GetInternal, "getinternal"},
    {CFOperation::Set, "set"},
    {CFOperation::Clear, "clear"},
    {CFOperation::Options, "options"},
    {CFOperation::GetAll, "getall"},
    {CFOperation::Info, "info"},
    {CFOperation::Templates, "templates"},
    {CFOperation::Instances, "instances"},
    {CFOperation::DocsGetByName, "docs-getbyname"},
    {CFOperation::DocsGetByNameInternal, "docs-getbyname-internal"},
    {CFOperation::DocsGetById, "docs-getbyid"},
    {CFOperation::DocsGetAllById, "docs-getallbyid"},
    {CFOperation::DocsGetAllByName, "docs-getallbyname"},
    {CFOperation::DocsGetByTemplateName, "docs-getbytemplatename"},
    {CFOperation::DocsGetByTemplateNameInternal, "docs-getbytemplatename-internal"},
    {CFOperation::DocsSetByName, "docs-setbyname"},
    {CFOperation::DocsClearByName, "docs-clearbyname"},
    {CFOperation::DocsOptionsByName, "docs-optionsbyname"},
    {CFOperation::DocsSetByTemplateName, "docs-setbytemplatename"},
    {CFOperation::DocsClearByTemplateName, "docs-clearbytemplatename"},
    {CFOperation::DocsOptionsByTemplateName, "docs-optionsbytemplatename"},
    {CFOperation::TagGetListAssigned, "tag-getlist-assigned"},
    {CFOperation::TagGetListAssignedInternal, "tag-getlist-assigned-internal"},
    {CFOperation::TagGetListAvailable, "tag-getlist-available"},
    {CFOperation::TagGetListAvailableInternal, "tag-getlist-available-internal"},
    {CFOperation::TagSet, "tag-set"},
    {CFOperation::TagClear, "tag-clear"},
    {CFOperation::UnmanagedNew, "unmanaged-new"},
    {CFOperation::UnmanagedSet, "unmanaged-set"},
    {CFOperation::UnmanagedGet, "unmanaged-get"},
    {CFOperation::UserSet, "user-set"},
};

} // namespace

// An unset variable gives an empty token, not an error.
CFOperation::CFOperation()
    : secureChainToken(QString::fromLocal8Bit(qgetenv("CORVANE_SECURE_CHAIN_TOKEN")))
{
}

QString CFOperation::cmdToStr(OperationType cmd)
{
    for (const CommandRow &row : commandTable) {
        if (row.cmd == cmd)
            return QLatin1String(row.text);
    }
    // Reached for a code without a row, say 101 cast to OperationType. The result is the same text
    // as for Undefined itself, and toJson relies on that to recognise such codes.
    return QLatin1String(commandTable[0].text);
}

CFOperation::OperationType CFOperation::strToCmd(const QString &text)
{
    // The Undefined row may match "undefined"; that still yields Undefined.
    for (const CommandRow &row : commandTable) {
        // The comparison is exact and case-sensitive: "get" gives Get, while "Get" or "get " runs
        // through the whole table and ends as Undefined.
        if (text == QLatin1String(row.text))
            return row.cmd;
    }
    return Undefined;
}

} // namespace CFAdaptor
