#include "agentservice.h"

#include "agentreplies.h"

namespace CFAdaptor {

namespace {

// The position of the template named by its id, or else by its name in any letter case; -1 for none.
int findTemplate(const QList<SampleTemplate> &templates, const CDTemplate &reference)
{
    // The whole list is searched by id before any name is looked at, so a template whose name
    // happens to equal the id asked for cannot hide the template that has that id. Ids must match
    // exactly, letter case included.
    for (int i = 0; i < templates.size(); ++i) {
        if (!reference.id.isEmpty() && templates.at(i).info.id == reference.id)
            return i;
    }
    // A reference may carry the name where the id goes.
    for (int i = 0; i < templates.size(); ++i) {
        // An empty name or id in the reference matches nothing, and neither does a template
        // without a name. With several matches the first in the list wins.
        if (sameName(templates.at(i).info.name, reference.name) || sameName(templates.at(i).info.name, reference.id))
            return i;
    }
    return -1;
}

} // namespace

CFOperation AgentService::answerTemplates(const CFOperation &request) const
{
    CFOperation reply = replyTo(request);
    for (const SampleTemplate &sampleTemplate : m_data.templates)
        reply.templates.append(sampleTemplate.info);
    return reply;
}

CFOperation AgentService::answerInstances(const CFOperation &request) const
{
    QList<SampleTemplate> templates = m_data.templates;
    if (!request.cmdParams.isEmpty()) {
        const QString asked = request.cmdParams.first().trimmed();
        // The one parameter may be an id or a name, so it is passed as both. A parameter of blanks
        // only is trimmed to an empty text, finds no template and fails, rather than listing the
        // documents of every template.
        const int chosen = findTemplate(templates, CDTemplate{asked, asked});
        if (chosen < 0)
            return failure(request, QStringLiteral("Unknown documentation template '%1'").arg(asked));
        templates = QList<SampleTemplate>{templates.at(chosen)};
    }
    CFOperation reply = replyTo(request);
    for (const SampleTemplate &sampleTemplate : templates) {
        // Documents not created yet are listed too; their instance tells the two kinds apart.
        for (const SampleDocument &document : sampleTemplate.documents)
            reply.instances.append(document.instance);
    }
    return reply;
}

// A document named by its id; or by its template and its name; or, without a name, as the
// template's single document.
SampleDocument *AgentService::findDocument(const CDInstance &reference, QString &error)
{
    if (!reference.id.isEmpty()) {
        // cppcheck-suppress constVariable
        for (SampleTemplate &sampleTemplate : m_data.templates) {
            for (SampleDocument &document : sampleTemplate.documents) {
                if (document.instance.created && document.instance.id == reference.id)
                    return &document;
            }
        }
        error = QStringLiteral("Unknown document id '%1'").arg(reference.id);
        return nullptr;
    }
    const int templateIndex = findTemplate(m_data.templates, reference.documentTemplate);
    if (templateIndex < 0) {
        const CDTemplate &asked = reference.documentTemplate;
        error = QStringLiteral("Unknown documentation template '%1'").arg(asked.name.isEmpty() ? asked.id : asked.name);
        return nullptr;
    }
    SampleTemplate *sampleTemplate = &m_data.templates[templateIndex];
    if (reference.name.isEmpty()) {
        if (sampleTemplate->documents.size() == 1)
            return &sampleTemplate->documents.first();
        error = QStringLiteral("The template '%1' has %2 documents: name the document")
                    .arg(sampleTemplate->info.name, QString::number(sampleTemplate->documents.size()));
        return nullptr;
    }
    for (SampleDocument &document : sampleTemplate->documents) {
        if (sameName(document.instance.name, reference.name))
            return &document;
    }
    error = QStringLiteral("The template '%1' has no document '%2'").arg(sampleTemplate->info.name, reference.name);
    return nullptr;
}

// Takes one more than the highest id in all templates, so ids are unique across templates and not
// just within one. An id that is not a number counts as 0: "7", "abc" and "12" lead to "13", and
// no ids at all lead to "1".
QString AgentService::nextDocumentId() const
{
    qlonglong highest = 0;
    for (const SampleTemplate &sampleTemplate : m_data.templates) {
        for (const SampleDocument &document : sampleTemplate.documents)
            highest = qMax(highest, document.instance.id.toLongLong());
    }
    return QString::number(highest + 1);
}

CFOperation AgentService::answerDocumentationField(const CFOperation &request)
{
    if (request.cdFields.isEmpty())
        return failure(request, QStringLiteral("The request names no documentation field"));
    const CDCFAttribute &asked = request.cdFields.first();
    QString error;
    SampleDocument *document = findDocument(asked.instance, error);
    if (!document)
        return failure(request, error);
    CFAttribute *stored = findField(document->fields, asked.attribute.attributeName);
    if (!stored) {
        return failure(request,
                       QStringLiteral("The document '%1' has no field '%2'")
                           .arg(document->instance.name, asked.attribute.attributeName));
    }
    if (isSecret(*stored, request))
        return failure(request,
                       QStringLiteral("The field '%1' needs the secure chain token").arg(stored->attributeName));
    if (isChange(request.cmd)) {
        if (!applyChange(*stored, asked.attribute, isClear(request.cmd), error))
            return failure(request, error);
        if (!document->instance.created) {
            document->instance.created = true;
            document->instance.id = nextDocumentId();
        }
    }
    CFOperation reply = replyTo(request);
    reply.cdFields.append(CDCFAttribute{readable(*stored, request, isInternal(request.cmd)), document->instance});
    return reply;
}

CFOperation AgentService::answerAllDocumentationFields(const CFOperation &request)
{
    if (request.cdFields.isEmpty())
        return failure(request, QStringLiteral("The request names no document"));
    QString error;
    // Only the instance of the first entry matters here; a field name in it is ignored.
    const SampleDocument *document = findDocument(request.cdFields.first().instance, error);
    if (!document)
        return failure(request, error);
    CFOperation reply = replyTo(request);
    // A secret field does not fail the whole request: readable leaves it in the list with its
    // value cleared.
    for (const CFAttribute &field : document->fields)
        reply.cdFields.append(CDCFAttribute{readable(field, request, false), document->instance});
    return reply;
}

} // namespace CFAdaptor
