#pragma once

#include "peerrun.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QtTest>

namespace CFAdaptor {

// A field that the tool makes afresh for a request, without its time: only its name is set.
inline QJsonObject freshRequestField(const QString &name)
{
    return QJsonObject{{"attributeName", name},
                       {"attributeType", ""},
                       {"entityType", ""},
                       {"attributeScope", ""},
                       {"scriptPermission", ""},
                       {"valueOptions", QJsonArray()},
                       {"advancedSettings", QJsonObject()},
                       {"value", QJsonValue::Null},
                       {"valueId", QJsonValue::Null},
                       {"attributeId", QJsonValue::Null}};
}

// Compares a field made afresh, whose time (the current one) must lie within the run.
inline void compareFreshField(QJsonObject sent, const QString &name, const PeerRun &run)
{
    const qint64 updateTime = sent.take("updateTime").toVariant().toLongLong();
    QVERIFY2(updateTime >= run.startSecs && updateTime <= run.endSecs, qPrintable(QString::number(updateTime)));
    QCOMPARE(sent, freshRequestField(name));
}

// The top level of a request that the tool builds afresh, without its lists.
inline QJsonObject freshEnvelope(const QString &cmd, const QString &token, const QJsonArray &cmdParams = QJsonArray())
{
    return QJsonObject{{"cmd", cmd}, {"cmdParams", cmdParams}, {"res", 0}, {"secureChainToken", token}};
}

// Compares a documentation field element made afresh: a fresh field named `name`, held by
// `instance`.
inline void compareFreshDocumentationField(QJsonObject sent, const QString &name, const QJsonObject &instance,
                                           const PeerRun &run)
{
    compareFreshField(sent.take("attribute").toObject(), name, run);
    QCOMPARE(sent, (QJsonObject{{"instance", instance}}));
}

// Compares a request made afresh about one documentation field.
inline void compareFreshDocumentationRequest(QJsonObject sent, const QString &cmd, const QString &token,
                                             const QString &name, const QJsonObject &instance, const PeerRun &run)
{
    const QJsonArray cdFields = sent.take("cdFields").toArray();
    QCOMPARE(sent, freshEnvelope(cmd, token));
    QCOMPARE(cdFields.size(), 1);
    compareFreshDocumentationField(cdFields.at(0).toObject(), name, instance, run);
}

} // namespace CFAdaptor
