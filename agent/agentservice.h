#pragma once

#include "sampledata.h"

#include "customfieldsadaptor.h"

namespace CFAdaptor {

// The sample agent's answers: exactly one reply message for each request message.
class AgentService
{
public:
    // With a non-empty `token`, secure fields and device tags answer only requests carrying it.
    AgentService(SampleData data, QString token);

    CFOperation answer(const CFOperation &request);

private:
    CFOperation answerDeviceField(const CFOperation &request);
    CFOperation answerAllDeviceFields(const CFOperation &request) const;
    CFOperation answerUserSet(const CFOperation &request);
    CFOperation answerTemplates(const CFOperation &request) const;
    CFOperation answerInstances(const CFOperation &request) const;
    CFOperation answerDocumentationField(const CFOperation &request);
    CFOperation answerAllDocumentationFields(const CFOperation &request);
    CFOperation answerTagList(const CFOperation &request) const;
    CFOperation answerTagMove(const CFOperation &request);
    CFOperation answerUnmanagedNew(const CFOperation &request);
    CFOperation answerUnmanagedSet(const CFOperation &request);
    CFOperation answerUnmanagedGet(const CFOperation &request) const;

    bool tokenAccepted(const CFOperation &request) const;
    // The field as a reader sees it: secrets and write-only values withheld.
    CFAttribute readable(const CFAttribute &field, const CFOperation &request, bool wholeDefinition) const;
    bool isSecret(const CFAttribute &field, const CFOperation &request) const;
    SampleDocument *findDocument(const CDInstance &reference, QString &error);
    QString nextDocumentId() const;

    SampleData m_data;
    QString m_token;
};

} // namespace CFAdaptor
