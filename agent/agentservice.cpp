#include "agentservice.h"

#include "agentreplies.h"

#include <utility>

namespace CFAdaptor {

AgentService::AgentService(SampleData data, QString token)
    : m_data(std::move(data))
    , m_token(std::move(token))
{
}

CFOperation AgentService::answer(const CFOperation &request)
{
    // There is no default case, so that a compiler can point out a command that was added to the
    // enumeration but not handled here.
    switch (request.cmd) {
    case CFOperation::Get:
    case CFOperation::GetInternal:
    case CFOperation::Set:
    case CFOperation::Clear:
    case CFOperation::Options:
    case CFOperation::Info:
        return answerDeviceField(request);
    case CFOperation::GetAll:
        return answerAllDeviceFields(request);
    case CFOperation::UserSet:
        return answerUserSet(request);
    case CFOperation::Templates:
        return answerTemplates(request);
    case CFOperation::Instances:
        return answerInstances(request);
    case CFOperation::DocsGetByName:
    case CFOperation::DocsGetByNameInternal:
    case CFOperation::DocsGetById:
    case CFOperation::DocsGetByTemplateName:
    case CFOperation::DocsGetByTemplateNameInternal:
    case CFOperation::DocsSetByName:
    case CFOperation::DocsClearByName:
    case CFOperation::DocsOptionsByName:
    case CFOperation::DocsSetByTemplateName:
    case CFOperation::DocsClearByTemplateName:
    case CFOperation::DocsOptionsByTemplateName:
        return answerDocumentationField(request);
    case CFOperation::DocsGetAllById:
    case CFOperation::DocsGetAllByName:
        return answerAllDocumentationFields(request);
    case CFOperation::TagGetListAssigned:
    case CFOperation::TagGetListAssignedInternal:
    case CFOperation::TagGetListAvailable:
    case CFOperation::TagGetListAvailableInternal:
        return answerTagList(request);
    case CFOperation::TagSet:
    case CFOperation::TagClear:
        return answerTagMove(request);
    case CFOperation::UnmanagedNew:
        return answerUnmanagedNew(request);
    case CFOperation::UnmanagedSet:
        return answerUnmanagedSet(request);
    case CFOperation::UnmanagedGet:
        return answerUnmanagedGet(request);
    case CFOperation::Undefined:
        break;
    }
    // The message format can only say "undefined" for a command it does not know.
    CFOperation reply;
    // A new message starts with the token of the agent's own environment; overwriting it makes the
    // reply carry the requester's token instead.
    reply.secureChainToken = request.secureChainToken;
    return reply;
}

bool AgentService::tokenAccepted(const CFOperation &request) const
{
    // An agent started without a token accepts every request, whatever token it carries.
    return m_token.isEmpty() || request.secureChainToken == m_token;
}

bool AgentService::isSecret(const CFAttribute &field, const CFOperation &request) const
{
    return field.type() == CFAttribute::TEXT_ENCRYPTED && !tokenAccepted(request);
}

CFAttribute AgentService::readable(const CFAttribute &field, const CFOperation &request, bool wholeDefinition) const
{
    // Only this copy is trimmed; the stored field keeps its value and its definition.
    CFAttribute shown = field;
    if (!wholeDefinition) {
        shown.advancedSettings = QJsonObject();
        shown.attributeDefinitionScope.clear();
    }
    // A write-only value is withheld even from a requester with the right token, while a secret
    // one is withheld only without it. The field itself stays in the reply.
    if (shown.scriptPermission == QLatin1String("WRITE_ONLY") || isSecret(field, request))
        shown.clearValue();
    return shown;
}

CFOperation AgentService::answerDeviceField(const CFOperation &request)
{
    if (request.fields.isEmpty())
        return failure(request, QStringLiteral("The request names no field"));
    const CFAttribute &asked = request.fields.first();
    CFAttribute *stored = findField(m_data.fields, asked.attributeName);
    if (!stored)
        return failure(request, QStringLiteral("Unknown custom field '%1'").arg(asked.attributeName));
    if (isSecret(*stored, request))
        return failure(request,
                       QStringLiteral("The field '%1' needs the secure chain token").arg(stored->attributeName));
    if (isChange(request.cmd)) {
        QString error;
        if (!applyChange(*stored, asked, isClear(request.cmd), error))
            return failure(request, error);
    }
    CFOperation reply = replyTo(request);
    reply.fields.append(readable(*stored, request, isInternal(request.cmd)));
    return reply;
}

CFOperation AgentService::answerAllDeviceFields(const CFOperation &request) const
{
    CFOperation reply = replyTo(request);
    // Unlike a request for a single field, this one does not fail on a secret field; its value is
    // just missing from the list.
    for (const CFAttribute &field : m_data.fields)
        reply.fields.append(readable(field, request, false));
    return reply;
}

CFOperation AgentService::answerUserSet(const CFOperation &request)
{
    // The first test guards the second, since first() must not be called on an empty list.
    if (request.cmdParams.isEmpty() || request.cmdParams.first().isEmpty())
        return failure(request, QStringLiteral("The request names no e-mail address"));
    m_data.userEmail = request.cmdParams.first();
    CFOperation reply = replyTo(request);
    reply.cmdParams.append(m_data.userEmail);
    return reply;
}

} // namespace CFAdaptor
