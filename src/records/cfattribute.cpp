#include "cfattribute.h"

#include "jsonconversions.h"

#include <QDateTime>
#include <QJsonArray>

#include <iterator>
#include <utility>

namespace CFAdaptor {

namespace {

// Wire strings in enumerator order.
constexpr const char *typeWireStrings[] = {
    "CHECKBOX",
    "NUMERIC",
    "DECIMAL",
    "TEXT",
    "TEXT_ENCRYPTED",
    "EMAIL",
    "URL",
    "IP_ADDRESS",
    "PHONE",
    "TEXT_MULTILINE",
    "MULTI_SELECT",
    "NODE_MULTI_SELECT",
    "CLIENT_MULTI_SELECT",
    "CLIENT_LOCATION_MULTI_SELECT",
    "CLIENT_DOCUMENT_MULTI_SELECT",
    "DROPDOWN",
    "NODE_DROPDOWN",
    "CLIENT_DROPDOWN",
    "CLIENT_LOCATION_DROPDOWN",
    "CLIENT_DOCUMENT_DROPDOWN",
    "DATE",
    "DATE_TIME",
    "TIME",
    "ATTACHMENT",
    "WYSIWYG",
    "IDENTIFIER",
};
// Checks the count only, not the order. type() turns an index into an enumerator, so two swapped
// strings would still build and give fields the wrong type.
static_assert(std::size(typeWireStrings) == CFAttribute::UNKNOWN, "one wire string per known type");

// An empty string travels as null; an undefined value is left out.
void insertValue(QJsonObject &object, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        return;
    if (value.isString() && value.toString().isEmpty())
        object.insert(key, QJsonValue::Null);
    else
        object.insert(key, value);
}

// Unlike insertValue, this keeps an empty string as an empty string.
void insertUnlessUndefined(QJsonObject &object, const QString &key, const QJsonValue &value)
{
    if (!value.isUndefined())
        object.insert(key, value);
}

QMap<QString, QString> readValueOptions(const QJsonValue &value)
{
    QMap<QString, QString> options;
    const QJsonArray elements = jsonToArray(value);
    for (const QJsonValue &element : elements) {
        const QJsonObject option = jsonToObject(element);
        options.insert(jsonToText(option.value(QLatin1String("uid"))), jsonToText(option.value(QLatin1String("name"))));
    }
    return options;
}

QJsonArray writeValueOptions(const QMap<QString, QString> &options)
{
    QJsonArray elements;
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        elements.append(QJsonObject{{QStringLiteral("uid"), it.key()}, {QStringLiteral("name"), it.value()}});
    return elements;
}

} // namespace

// The raw values start as Null, not Undefined, so a record built from scratch writes these keys as
// null instead of leaving them out. The update time starts as the current time in whole seconds.
CFAttribute::CFAttribute()
    : updateTime(QDateTime::currentSecsSinceEpoch())
    , valueId(QJsonValue::Null)
    , valueRaw(QJsonValue::Null)
    , attributeId(QJsonValue::Null)
{
}

// Keys are looked up as UTF-16 views: Qt compares them faster than Latin-1 keys.
CFAttribute CFAttribute::fromJson(const QJsonObject &object)
{
    CFAttribute attribute;
    attribute.valueRaw = object.value(u"value");
    attribute.valueId = object.value(u"valueId");
    attribute.valueOptions = readValueOptions(object.value(u"valueOptions"));
    attribute.entityType = jsonToText(object.value(u"entityType"));
    attribute.attributeId = object.value(u"attributeId");
    attribute.attributeName = jsonToText(object.value(u"attributeName")).toLower();
    attribute.attributeType = jsonToText(object.value(u"attributeType")).toUpper();
    attribute.attributeScope = jsonToText(object.value(u"attributeScope"));
    attribute.updateTime = wholeNumber64(object.value(u"updateTime"));
    attribute.scriptPermission = jsonToText(object.value(u"scriptPermission"));
    attribute.advancedSettings = jsonToObject(object.value(u"advancedSettings"));
    attribute.attributeDefinitionScope = jsonToTextList(object.value(u"attributeDefinitionScope"));
    return attribute;
}

QJsonObject CFAttribute::toJson() const
{
    QJsonObject object;
    insertValue(object, QStringLiteral("value"), valueRaw);
    insertUnlessUndefined(object, QStringLiteral("valueId"), valueId);
    object.insert(QStringLiteral("valueOptions"), writeValueOptions(valueOptions));
    object.insert(QStringLiteral("entityType"), entityType);
    insertUnlessUndefined(object, QStringLiteral("attributeId"), attributeId);
    object.insert(QStringLiteral("attributeName"), attributeName);
    object.insert(QStringLiteral("attributeType"), attributeType);
    object.insert(QStringLiteral("attributeScope"), attributeScope);
    object.insert(QStringLiteral("updateTime"), updateTime);
    object.insert(QStringLiteral("scriptPermission"), scriptPermission);
    object.insert(QStringLiteral("advancedSettings"), advancedSettings);
    if (!attributeDefinitionScope.isEmpty())
        object.insert(QStringLiteral("attributeDefinitionScope"), QJsonArray::fromStringList(attributeDefinitionScope));
    return object;
}

// The name, type and settings are left out, so the field is identified by its attributeId and
// entityType alone.
QJsonObject CFAttribute::toJsonShortFormat() const
{
    QJsonObject object;
    insertValue(object, QStringLiteral("value"), valueRaw);
    insertUnlessUndefined(object, QStringLiteral("valueId"), valueId);
    object.insert(QStringLiteral("entityType"), entityType);
    insertUnlessUndefined(object, QStringLiteral("attributeId"), attributeId);
    return object;
}

// The field name itself becomes the key: name "site" with value "A" gives {"site": "A"}. A field
// without a name, or with an undefined value, gives an empty object.
QJsonObject CFAttribute::toJsonVeryShortFormat() const
{
    QJsonObject object;
    if (!attributeName.isEmpty())
        insertValue(object, attributeName, valueRaw);
    return object;
}

// The comparison is exact, so a lower-case type assigned directly to the member ends as UNKNOWN.
// "NUMERIC" is found at index 1, which is the enumerator NUMERIC.
CFAttribute::Type CFAttribute::type() const
{
    for (qint32 index = 0; index < UNKNOWN; ++index) {
        if (attributeType == QLatin1String(typeWireStrings[index]))
            return static_cast<Type>(index);
    }
    return UNKNOWN;
}

QString CFAttribute::typeString() const
{
    return attributeType.toLower();
}

qint64 CFAttribute::getAttrId() const
{
    return wholeNumber64(attributeId);
}

QString CFAttribute::getAttrIdString() const
{
    return wholeNumberText(attributeId);
}

// Stores the value unchecked; setValue is the way in that applies the type's rules.
void CFAttribute::setValueRaw(QJsonValue value)
{
    valueRaw = std::move(value);
}

void CFAttribute::clearValue()
{
    // Null rather than Undefined, so that toJson still sends the key and the cleared value is
    // visible to the receiver.
    valueRaw = QJsonValue::Null;
}

bool CFAttribute::isSecureType() const
{
    return type() == TEXT_ENCRYPTED;
}

// The scope checks look for a whole list element in exactly this case; fromJson does not change
// the case of the scopes.
bool CFAttribute::hasNodeDefinitionScope() const
{
    return attributeDefinitionScope.contains(QLatin1String("NODE"));
}

bool CFAttribute::hasLocationDefinitionScope() const
{
    return attributeDefinitionScope.contains(QLatin1String("LOCATION"));
}

bool CFAttribute::hasOrganizationDefinitionScope() const
{
    return attributeDefinitionScope.contains(QLatin1String("ORGANIZATION"));
}

} // namespace CFAdaptor
