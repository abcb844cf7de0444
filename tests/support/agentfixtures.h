#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// What a scripted agent answers: field definitions, replies, and the peer steps that send them.

// A device field as the agent defines it, in the form in which the tool writes it back. Empty
// `scopes` leave the definition scope out.
QJsonObject fieldDefinition(const QString &name, const QString &type, const QJsonValue &value = QJsonValue::Null,
                            const QString &permission = QStringLiteral("READ_WRITE"),
                            const QJsonArray &scopes = QJsonArray{QStringLiteral("NODE")});

// `field` with its value replaced; an undefined value removes the key.
QJsonObject withValue(const QJsonObject &field, const QJsonValue &value);

// A reply with its "cmdParams" empty; `fields` and `errorText` only when given.
QJsonObject replyObject(const QString &cmd, int res, const QJsonArray &fields = QJsonArray(),
                        const QString &errorText = QString(), const QString &token = QString());

// A document as the agent names it: in a documentation field or in a list of instances.
QJsonObject documentInstance(const QString &id, const QString &name, bool created, const QString &templateId,
                             const QString &templateName);

// The document that a request's record names: by name, never created, and without an id.
QJsonObject addressedDocument(const QString &documentName, const QString &templateId, const QString &templateName);

// A documentation field element: the field and the document that holds it.
QJsonObject documentationField(const QJsonObject &attribute, const QJsonObject &instance);

// A reply with its "cmdParams" empty and `cdFields` as its documentation fields, only when given.
QJsonObject documentationReply(const QString &cmd, int res, const QJsonArray &cdFields,
                               const QString &errorText = QString(), const QString &token = QString());

// replyObject() in its compact form.
QByteArray replyBytes(const QString &cmd, int res, const QJsonArray &fields = QJsonArray(),
                      const QString &errorText = QString(), const QString &token = QString());

// Peer steps that send `text`, however long, in pieces that fit the peer's command line.
QStringList sendInPieces(const QByteArray &text);

// Peer steps that answer each request in turn with one of `answers`.
QStringList answering(const QList<QByteArray> &answers);
