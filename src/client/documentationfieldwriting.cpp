#include "documentationfieldwriting.h"

#include "changeresult.h"
#include "documentationaddress.h"
#include "requestexchange.h"

namespace CFAdaptor {

namespace {

// The refusals of a lookup reply, in the order in which they apply. Documentation fields know
// no device scope, and a write-only field may be written.
CommandResult judgeLookup(const CFOperation &reply)
{
    if (reply.res != 0)
        return refuse(reply.errorText);
    if (reply.cdFields.isEmpty())
        return refuse(QStringLiteral("Undefined field"));
    if (reply.cdFields.first().attribute.scriptPermission == QLatin1String("READ_ONLY"))
        return refuse(QStringLiteral("Unable to update read-only attribute"));
    return carryOn();
}

// Looks the field up with `lookup`, gives the first returned field its new value with
// `newValue` (which may refuse), and sends the lookup reply back as `change`, carrying that
// field alone with the document that the agent resolved for it.
template <typename NewValue>
CommandResult changeField(const CFOperation &lookup, CFOperation::OperationType change, OutFormat format,
                          NewValue &&newValue)
{
    return withAgent([&](QLocalSocket &socket) {
        // The reply goes back with its own token and lists, not the environment's.
        CFOperation message = exchange(socket, lookup);
        CommandResult refusal = judgeLookup(message);
        if (refusal.code != 0)
            return refusal;
        CDCFAttribute changed = message.cdFields.first();
        CommandResult valued = newValue(changed.attribute);
        if (valued.code != 0)
            return valued;
        message.cmd = change;
        message.cdFields = QList<CDCFAttribute>{changed};
        // The JSON form shows what the agent stored; the text form blanks it.
        const BlankedList blanked = format == JsonOutput ? BlankedList::None : BlankedList::DocumentationFields;
        return sendChange(socket, message, format, blanked);
    });
}

// Judged by the agent's definition of the field.
auto validatedValue(const QString &attributeValue)
{
    return [&attributeValue](CFAttribute &field) {
        QString reason;
        if (field.setValue(attributeValue.trimmed(), reason))
            return carryOn();
        return refuse(QStringLiteral("Wrong value format for field '%1': %2").arg(field.attributeName, reason));
    };
}

CommandResult clearedValue(CFAttribute &field)
{
    field.clearValue();
    return carryOn();
}

} // namespace

CommandResult ipcISetByTemplateNameCF(const QString &templateIdOrName, const QString &attributeName,
                                      const QString &attributeValue, OutFormat format)
{
    return changeField(documentationRequest(CFOperation::DocsGetByTemplateNameInternal,
                                            fieldByTemplate(templateIdOrName, attributeName)),
                       CFOperation::DocsSetByTemplateName, format, validatedValue(attributeValue));
}

CommandResult ipcISetByDocumentNameCF(const QString &templateIdOrName, const QString &documentName,
                                      const QString &attributeName, const QString &attributeValue, OutFormat format)
{
    return changeField(documentationRequest(CFOperation::DocsGetByNameInternal,
                                            fieldByDocument(templateIdOrName, documentName, attributeName)),
                       CFOperation::DocsSetByName, format, validatedValue(attributeValue));
}

CommandResult ipcIClearByTemplateNameCF(const QString &templateIdOrName, const QString &attributeName, OutFormat format)
{
    return changeField(documentationRequest(CFOperation::DocsGetByTemplateNameInternal,
                                            fieldByTemplate(templateIdOrName, attributeName)),
                       CFOperation::DocsClearByTemplateName, format, clearedValue);
}

CommandResult ipcIClearByDocumentNameCF(const QString &templateIdOrName, const QString &documentName,
                                        const QString &attributeName, OutFormat format)
{
    return changeField(documentationRequest(CFOperation::DocsGetByNameInternal,
                                            fieldByDocument(templateIdOrName, documentName, attributeName)),
                       CFOperation::DocsClearByName, format, clearedValue);
}

} // namespace CFAdaptor
