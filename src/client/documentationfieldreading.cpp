#include "documentationfieldreading.h"

#include "documentationaddress.h"
#include "requestexchange.h"

namespace CFAdaptor {

namespace {

// A get: the reply's refusals come first, in both output forms.
CommandResult readField(const CFOperation &request, OutFormat format)
{
    return withAgent([&](QLocalSocket &socket) {
        const CFOperation reply = exchange(socket, request);
        if (reply.res != 0)
            return refuse(reply.errorText);
        if (reply.cdFields.isEmpty())
            return refuse(QStringLiteral("Undefined field"));
        if (reply.cdFields.first().attribute.scriptPermission == QLatin1String("WRITE_ONLY"))
            return refuse(QStringLiteral("Unable to read write-only attribute"));
        return renderResult(reply, format);
    });
}

} // namespace

// cppcheck-suppress passedByValue
// NOLINTNEXTLINE(performance-unnecessary-value-param)
CommandResult ipcTemplatesCF(OutFormat format, QString filter)
{
    CFOperation request;
    request.cmd = CFOperation::Templates;
    return requestAndRender(request, format, filter);
}

// cppcheck-suppress passedByValue
// NOLINTNEXTLINE(performance-unnecessary-value-param)
CommandResult ipcDocumentsCF(const QString &templateIdOrName, OutFormat format, QString filter)
{
    CFOperation request;
    request.cmd = CFOperation::Instances;
    // Sent untrimmed: how the template is matched is left to the agent.
    if (!templateIdOrName.isEmpty())
        request.cmdParams.append(templateIdOrName);
    return requestAndRender(request, format, filter);
}

CommandResult ipcIGetByDocumentNameCF(const QString &templateIdOrName, const QString &documentName,
                                      const QString &attributeName, OutFormat format)
{
    return readField(documentationRequest(CFOperation::DocsGetByName,
                                          fieldByDocument(templateIdOrName, documentName, attributeName)),
                     format);
}

CommandResult ipcIGetByTemplateNameCF(const QString &templateIdOrName, const QString &attributeName, OutFormat format)
{
    return readField(documentationRequest(CFOperation::DocsGetByTemplateName,
                                          fieldByTemplate(templateIdOrName, attributeName)),
                     format);
}

CommandResult ipcIGetByDocumentIdCF(const QString &documentId, const QString &attributeName, OutFormat format)
{
    return readField(documentationRequest(CFOperation::DocsGetById, fieldByDocumentId(documentId, attributeName)),
                     format);
}

CommandResult ipcIOptionsByDocumentNameCF(const QString &templateIdOrName, const QString &documentName,
                                          const QString &attributeName, OutFormat format)
{
    return requestAndRender(documentationRequest(CFOperation::DocsOptionsByName,
                                                 fieldByDocument(templateIdOrName, documentName, attributeName)),
                            format);
}

CommandResult ipcIOptionsByTemplateNameCF(const QString &templateIdOrName, const QString &attributeName,
                                          OutFormat format)
{
    return requestAndRender(documentationRequest(CFOperation::DocsOptionsByTemplateName,
                                                 fieldByTemplate(templateIdOrName, attributeName)),
                            format);
}

CommandResult ipcIGetAllByIdCF(const QString &documentId, OutFormat format)
{
    return requestAndRender(documentationRequest(CFOperation::DocsGetAllById, allFieldsByDocumentId(documentId)),
                            format);
}

CommandResult ipcIGetAllByNameCF(const QString &templateIdOrName, const QString &documentName, OutFormat format)
{
    return requestAndRender(documentationRequest(CFOperation::DocsGetAllByName,
                                                 allFieldsByTemplateAndDocumentName(templateIdOrName, documentName)),
                            format);
}

} // namespace CFAdaptor
