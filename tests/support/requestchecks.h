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
    return QJsonObject{{"attributeName", name},          {"attributeType", ""},     {"entityType", ""},
                       {"attributeScope", ""},           {"scriptPermission", ""},  {"valueOptions", QJsonArray()},
                       {"advancedSettings", QJsonObject()}, {"value", QJsonValue::Null}, {"valueId", QJsonValue::Null},
                       {"attributeId", QJsonValue::Null}};
}

// Compares a field made afresh, whose time (the current one) must lie within the run.
inline void compareFreshField(QJsonObject sent, const QString &name, const PeerRun &run)
{
    const qint64 updateTime = sent.take("updateTime").toVariant().toLongLong();
    QVERIFY2(updateTime >= run.startSecs && updateTime <= run.endSecs, qPrintable(QString::number(updateTime)));
    QCOMPARE(sent, freshRequestField(name));
}

} // namespace CFAdaptor
