#include "documentationaddress.h"

namespace CFAdaptor {

namespace {

CDCFAttribute namedDocumentationField(const QString &attributeName)
{
    CDCFAttribute field;
    field.attribute.attributeName = attributeName.trimmed();
    return field;
}

// Judged on the argument as it came: 0 and texts that are no 32-bit integer name no template id.
bool isTemplateId(const QString &templateIdOrName)
{
    bool isNumber = false;
    const int number = templateIdOrName.toInt(&isNumber, 10);
    return isNumber && number != 0;
}

} // namespace

CDCFAttribute fieldByDocument(const QString &templateIdOrName, const QString &documentName,
                              const QString &attributeName)
{
    CDCFAttribute field = namedDocumentationField(attributeName);
    field.instance.name = documentName.trimmed();
    field.instance.documentTemplate.id = templateIdOrName.trimmed();
    field.instance.documentTemplate.name = templateIdOrName.trimmed();
    return field;
}

CDCFAttribute fieldByTemplate(const QString &templateIdOrName, const QString &attributeName)
{
    CDCFAttribute field = namedDocumentationField(attributeName);
    if (isTemplateId(templateIdOrName))
        field.instance.documentTemplate.id = templateIdOrName.trimmed();
    field.instance.documentTemplate.name = templateIdOrName.trimmed();
    return field;
}

CDCFAttribute fieldByDocumentId(const QString &documentId, const QString &attributeName)
{
    CDCFAttribute field = namedDocumentationField(attributeName);
    field.instance.id = documentId.trimmed();
    return field;
}

CDCFAttribute allFieldsByDocumentId(const QString &documentId)
{
    CDCFAttribute field;
    field.instance.id = documentId.trimmed();
    return field;
}

CDCFAttribute allFieldsByTemplateAndDocumentName(const QString &templateIdOrName, const QString &documentName)
{
    CDCFAttribute field;
    field.instance.name = documentName.trimmed();
    field.instance.documentTemplate.id = templateIdOrName.trimmed();
    return field;
}

CFOperation documentationRequest(CFOperation::OperationType cmd, const CDCFAttribute &field)
{
    CFOperation request;
    request.cmd = cmd;
    request.cdFields.append(field);
    return request;
}

} // namespace CFAdaptor
