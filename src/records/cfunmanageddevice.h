#pragma once

#include "cfattribute.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace CFAdaptor {

// An unmanaged device (asset record). Optional members keep "absent" apart from "empty"; the
// writer sends an absent text or date as "" and an absent amount as 0.
struct CFUnmanagedDevice
{
    static CFUnmanagedDevice fromJson(const QJsonObject &object);
    // The request form, or with forDisplay the form shown to users (custom fields by name).
    QJsonObject toJson(bool forDisplay) const;
    // The display form as QJsonDocument::toJson(QJsonDocument::Indented) writes it, decoded as
    // UTF-8, with its opening brace at `depth` levels of indentation: from that brace to the
    // closing one. Much faster than building the JSON object first.
    void appendDisplayJson(QString &text, int depth) const;

    // An absent value is always valid.
    static bool isDateValid(std::optional<QDate> const &date);
    static bool isAssetStatusValid(std::optional<QString> const &status);
    static bool isExpectedLifetimeValid(std::optional<QString> const &lifetime);

    std::optional<QString> role;
    std::optional<QString> relation;
    std::optional<QString> name;
    std::optional<QString> assetId;
    std::optional<QString> assetStatus;
    std::optional<QString> assetSerialNumber;
    std::optional<QString> expectedLifetime;
    // A present date may be invalid: the text it was read from did not parse.
    std::optional<QDate> warrantyStartDate;
    std::optional<QDate> warrantyEndDate;
    std::optional<QDate> purchaseDate;
    std::optional<QDate> endOfLifeDate;
    std::optional<double> purchaseAmount;
    QList<CFAttribute> customFieldValues;
    int id = 0;
    bool assignToDeviceUser = false;
};

} // namespace CFAdaptor
