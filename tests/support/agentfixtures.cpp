#include "agentfixtures.h"

#include "scriptedpeer.h"
#include "wiremessages.h"

QJsonObject fieldDefinition(const QString &name, const QString &type, const QJsonValue &value,
                            const QString &permission, const QJsonArray &scopes)
{
    QJsonObject field{{"attributeName", name},
                      {"attributeType", type},
                      {"entityType", "NODE"},
                      {"attributeScope", "GLOBAL"},
                      {"scriptPermission", permission},
                      {"attributeId", 1001},
                      {"valueId", 6001},
                      {"updateTime", 1733900000},
                      {"valueOptions", QJsonArray()},
                      {"advancedSettings", QJsonObject()},
                      {"value", value}};
    if (!scopes.isEmpty())
        field.insert("attributeDefinitionScope", scopes);
    return field;
}

QJsonObject withValue(const QJsonObject &field, const QJsonValue &value)
{
    return withKey(field, "value", value);
}

QJsonObject replyObject(const QString &cmd, int res, const QJsonArray &fields, const QString &errorText,
                        const QString &token)
{
    QJsonObject object{{"cmd", cmd}, {"res", res}, {"cmdParams", QJsonArray()}, {"secureChainToken", token}};
    if (!fields.isEmpty())
        object.insert("fields", fields);
    if (!errorText.isNull())
        object.insert("errorText", errorText);
    return object;
}

QJsonObject documentInstance(const QString &id, const QString &name, bool created, const QString &templateId,
                             const QString &templateName)
{
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"created", created},
                       {"template", QJsonObject{{"id", templateId}, {"name", templateName}}}};
}

QJsonObject addressedDocument(const QString &documentName, const QString &templateId, const QString &templateName)
{
    return documentInstance("", documentName, false, templateId, templateName);
}

QJsonObject documentationField(const QJsonObject &attribute, const QJsonObject &instance)
{
    return QJsonObject{{"attribute", attribute}, {"instance", instance}};
}

QJsonObject documentationReply(const QString &cmd, int res, const QJsonArray &cdFields, const QString &errorText,
                               const QString &token)
{
    QJsonObject object = replyObject(cmd, res, QJsonArray(), errorText, token);
    if (!cdFields.isEmpty())
        object.insert("cdFields", cdFields);
    return object;
}

QByteArray replyBytes(const QString &cmd, int res, const QJsonArray &fields, const QString &errorText,
                      const QString &token)
{
    return compactJson(replyObject(cmd, res, fields, errorText, token));
}

QStringList sendInPieces(const QByteArray &text)
{
    const int pieceSize = 60000;
    QStringList steps;
    for (int start = 0; start < text.size(); start += pieceSize)
        steps << ScriptedPeer::send(text.mid(start, pieceSize));
    return steps;
}

QStringList answering(const QList<QByteArray> &answers)
{
    QStringList steps;
    for (const QByteArray &answer : answers)
        steps << ScriptedPeer::read() << sendInPieces(answer);
    return steps;
}
