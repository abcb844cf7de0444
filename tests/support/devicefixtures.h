#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Unmanaged devices as the tool writes them and as a scripted agent answers with them.

// The request form of a device: `members` over the form of a device with nothing set (every
// text and date "", id and amount 0, no custom fields, no assign flag).
QJsonObject requestFormDevice(const QJsonObject &members = QJsonObject());

// A reply carrying `devices`; "cfUnmanagedDevices" left out when there are none, "errorText"
// only when given.
QByteArray deviceReply(const QString &cmd, int res, const QJsonArray &devices = QJsonArray(),
                       const QString &errorText = QString());
