#include "cfunmanageddevice.h"

#include "indentedjson.h"
#include "isodateformat.h"
#include "jsonconversions.h"

#include <QDateTime>
#include <QJsonArray>
#include <QMap>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace CFAdaptor {

namespace {

// Lies below 2^53, so whole amounts up to this bound are held exactly in a double.
constexpr double maximumPurchaseAmount = 1e15;

// A key holding null counts as absent.
bool isPresent(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

void readText(const QJsonObject &object, QStringView key, int maximumLength, std::optional<QString> &member)
{
    const QJsonValue value = object.value(key);
    if (isPresent(value))
        member = jsonToText(value).left(maximumLength);
}

void readDate(const QJsonObject &object, QStringView key, std::optional<QDate> &member)
{
    const QJsonValue value = object.value(key);
    if (isPresent(value))
        member = isoDateFromText(jsonToText(value));
}

void readPurchaseAmount(const QJsonObject &object, std::optional<double> &member)
{
    const QJsonValue value = object.value(u"purchaseAmount");
    if (value.isDouble())
        member = std::clamp(value.toDouble(), 0.0, maximumPurchaseAmount);
}

// The request form holds attribute objects; the display form written back holds name to value text.
QList<CFAttribute> readCustomFieldValues(const QJsonValue &value)
{
    QList<CFAttribute> fields;
    // The JSON kind alone tells the two forms apart; a value that is neither array nor object
    // gives no fields.
    if (value.isArray()) {
        const QJsonArray elements = value.toArray();
        fields.reserve(elements.size());
        for (const QJsonValue &element : elements)
            fields.append(CFAttribute::fromJson(jsonToObject(element)));
    } else if (value.isObject()) {
        const QJsonObject byName = value.toObject();
        fields.reserve(byName.size());
        for (auto it = byName.constBegin(); it != byName.constEnd(); ++it) {
            CFAttribute field;
            field.attributeName = it.key();
            // Going through QVariant also accepts values that are not strings: 5 becomes "5" and
            // true becomes "true", where jsonToText would give empty text.
            field.setValueRaw(it.value().toVariant().toString());
            fields.append(field);
        }
    }
    return fields;
}

QString textOrEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// An absent and an invalid date both come out as empty text.
QString dateText(const std::optional<QDate> &date)
{
    return date ? isoDateText(*date) : QString();
}

QString displayText(const CFAttribute &field)
{
    const QVariant value = field.value();
    switch (field.type()) {
    case CFAttribute::DATE:
        return isoDateText(value.toDate());
    case CFAttribute::DATE_TIME:
        return isoUtcDateTimeText(value.toDateTime());
    default:
        // A field without a value shows nothing; Qt would write the null int variant as "0".
        return value.isNull() ? QString() : value.toString();
    }
}

// Keyed by name, or by id for a field without one; a later field replaces an earlier one. The
// map's order is the order in which Qt writes the keys of a JSON object.
QMap<QString, QString> customFieldTextsForDisplay(const QList<CFAttribute> &fields)
{
    QMap<QString, QString> byName;
    for (const CFAttribute &field : fields) {
        const QString key = field.attributeName.isEmpty() ? field.getAttrIdString() : field.attributeName;
        byName.insert(key, displayText(field));
    }
    return byName;
}

QJsonObject customFieldsForDisplay(const QList<CFAttribute> &fields)
{
    QJsonObject byName;
    const QMap<QString, QString> texts = customFieldTextsForDisplay(fields);
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
        byName.insert(it.key(), it.value());
    return byName;
}

// Keeps the order of the fields and any duplicate names, which the object built for display cannot
// do.
QJsonArray customFieldsForRequest(const QList<CFAttribute> &fields)
{
    QJsonArray elements;
    for (const CFAttribute &field : fields)
        elements.append(field.toJson());
    return elements;
}

} // namespace

// Keys are looked up as UTF-16 views: Qt compares them faster than Latin-1 keys, which
// showed in large listings.
CFUnmanagedDevice CFUnmanagedDevice::fromJson(const QJsonObject &object)
{
    CFUnmanagedDevice device;
    device.id = jsonToInt32(object.value(u"id"));

    readText(object, u"name", 200, device.name);
    readText(object, u"role", 200000, device.role);
    readText(object, u"relation", 250, device.relation);
    readText(object, u"assetId", 100, device.assetId);
    readText(object, u"assetStatus", 200, device.assetStatus);
    readText(object, u"assetSerialNumber", 200, device.assetSerialNumber);
    readText(object, u"expectedLifetime", 200, device.expectedLifetime);

    readDate(object, u"warrantyStartDate", device.warrantyStartDate);
    readDate(object, u"warrantyEndDate", device.warrantyEndDate);
    readDate(object, u"purchaseDate", device.purchaseDate);
    readDate(object, u"endOfLifeDate", device.endOfLifeDate);

    readPurchaseAmount(object, device.purchaseAmount);
    device.assignToDeviceUser = jsonToFlag(object.value(u"assignToDeviceUser"));

    const QJsonValue customFieldValues = object.value(u"customFieldValues");
    if (isPresent(customFieldValues))
        device.customFieldValues = readCustomFieldValues(customFieldValues);
    return device;
}

QJsonObject CFUnmanagedDevice::toJson(bool forDisplay) const
{
    // These keys are written in both forms even when the member is unset, so absence does not
    // survive a round trip: an absent name reads back as present and empty, an absent amount as 0.
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("role"), textOrEmpty(role)},
        {QStringLiteral("relation"), textOrEmpty(relation)},
        {QStringLiteral("name"), textOrEmpty(name)},
        {QStringLiteral("assetId"), textOrEmpty(assetId)},
        {QStringLiteral("assetStatus"), textOrEmpty(assetStatus)},
        {QStringLiteral("assetSerialNumber"), textOrEmpty(assetSerialNumber)},
        {QStringLiteral("expectedLifetime"), textOrEmpty(expectedLifetime)},
        {QStringLiteral("warrantyStartDate"), dateText(warrantyStartDate)},
        {QStringLiteral("warrantyEndDate"), dateText(warrantyEndDate)},
        {QStringLiteral("purchaseDate"), dateText(purchaseDate)},
        {QStringLiteral("endOfLifeDate"), dateText(endOfLifeDate)},
        {QStringLiteral("purchaseAmount"), purchaseAmount.value_or(0.0)},
    };
    if (forDisplay) {
        if (!customFieldValues.isEmpty())
            object.insert(QStringLiteral("customFieldValues"), customFieldsForDisplay(customFieldValues));
    } else {
        // False is expressed by leaving the key out, which fromJson reads as false again. The
        // display form does not carry the flag at all.
        if (assignToDeviceUser)
            object.insert(QStringLiteral("assignToDeviceUser"), true);
        // Written even without fields, as [], whereas the display form leaves the key out in that
        // case.
        object.insert(QStringLiteral("customFieldValues"), customFieldsForRequest(customFieldValues));
    }
    return object;
}

void CFUnmanagedDevice::appendDisplayJson(QString &text, int depth) const
{
    // The members of toJson(true), in the order in which Qt writes its keys.
    IndentedJsonObject object(text, depth);
    object.addString(u"assetId", textOrEmpty(assetId));
    object.addString(u"assetSerialNumber", textOrEmpty(assetSerialNumber));
    object.addString(u"assetStatus", textOrEmpty(assetStatus));
    if (!customFieldValues.isEmpty()) {
        IndentedJsonObject fields = object.addObject(u"customFieldValues");
        const QMap<QString, QString> texts = customFieldTextsForDisplay(customFieldValues);
        for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
            fields.addString(it.key(), it.value());
        fields.close();
    }
    object.addString(u"endOfLifeDate", dateText(endOfLifeDate));
    object.addString(u"expectedLifetime", textOrEmpty(expectedLifetime));
    object.addNumber(u"id", id);
    object.addString(u"name", textOrEmpty(name));
    object.addNumber(u"purchaseAmount", purchaseAmount.value_or(0.0));
    object.addString(u"purchaseDate", dateText(purchaseDate));
    object.addString(u"relation", textOrEmpty(relation));
    object.addString(u"role", textOrEmpty(role));
    object.addString(u"warrantyEndDate", dateText(warrantyEndDate));
    object.addString(u"warrantyStartDate", dateText(warrantyStartDate));
    object.close();
}

bool CFUnmanagedDevice::isDateValid(std::optional<QDate> const &date)
{
    // Both end years are included: 1975-01-01 and 2075-12-31 pass, 1974-12-31 does not.
    return !date || (date->isValid() && date->year() >= 1975 && date->year() <= 2075);
}

bool CFUnmanagedDevice::isAssetStatusValid(std::optional<QString> const &status)
{
    static const QStringList allowedStatuses{
        QStringLiteral("procurement"), QStringLiteral("provisioning"), QStringLiteral("inventory"),
        QStringLiteral("in use"),      QStringLiteral("maintenance"),  QStringLiteral("retired"),
        QStringLiteral("archived"),
    };
    // Only the input is lowered, so entries in the list must be in lower case. "In Use" passes;
    // empty text and "in use " with a trailing space do not.
    return !status || allowedStatuses.contains(status->toLower());
}

bool CFUnmanagedDevice::isExpectedLifetimeValid(std::optional<QString> const &lifetime)
{
    static const QStringList allowed_expected_lifetimes{
        QStringLiteral("1 year"),  QStringLiteral("2 years"), QStringLiteral("3 years"),
        QStringLiteral("4 years"), QStringLiteral("5 years"),
    };
    // The whole text has to match an entry apart from case: "2 Years" passes, "2 year" and "6
    // years" do not.
    return !lifetime || allowed_expected_lifetimes.contains(lifetime->toLower());
}

} // namespace CFAdaptor
