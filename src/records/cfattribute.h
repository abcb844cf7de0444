#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace CFAdaptor {

// One custom field of the agent: its definition and its current value.
class CFAttribute
{
public:
    // Each enumerator's name is its wire string in "attributeType"; UNKNOWN has none.
    enum Type : qint32 {
        CHECKBOX,
        NUMERIC,
        DECIMAL,
        TEXT,
        TEXT_ENCRYPTED,
        EMAIL,
        URL,
        IP_ADDRESS,
        PHONE,
        TEXT_MULTILINE,
        MULTI_SELECT,
        NODE_MULTI_SELECT,
        CLIENT_MULTI_SELECT,
        CLIENT_LOCATION_MULTI_SELECT,
        CLIENT_DOCUMENT_MULTI_SELECT,
        DROPDOWN,
        NODE_DROPDOWN,
        CLIENT_DROPDOWN,
        CLIENT_LOCATION_DROPDOWN,
        CLIENT_DOCUMENT_DROPDOWN,
        DATE,
        DATE_TIME,
        TIME,
        ATTACHMENT,
        WYSIWYG,
        IDENTIFIER,
        UNKNOWN
    };

    CFAttribute();

    static CFAttribute fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    QJsonObject toJsonShortFormat() const;
    QJsonObject toJsonVeryShortFormat() const;

    Type type() const;
    QString typeString() const;
    qint64 getAttrId() const;
    QString getAttrIdString() const;

    void setValueRaw(QJsonValue value);
    void clearValue();

    // Checks the text against the field's type and advanced settings, then stores it in the type's JSON kind.
    bool setValue(QString attributeValue, QString &errorText);
    // Applies the advanced settings to a value that setValue has already checked and converted.
    bool checkValueForMatchAdvancedFilters(QVariant typedValue, QString &errorText, bool isIPv4, bool isIPv6) const;

    bool isSecureType() const;
    bool hasNodeDefinitionScope() const;
    bool hasLocationDefinitionScope() const;
    bool hasOrganizationDefinitionScope() const;

    // Renderings of the value; none changes the record and every JSON kind gives a result.
    QVariant value() const;
    QString valueToString() const;
    QString valueToRawString() const;
    static QString convertJsonValueToString(const QJsonValue &value, Type type);

    // Option uid to option name, in ascending uid order.
    QMap<QString, QString> valueOptions;
    QString entityType;
    QString attributeName;
    qint64 updateTime;
    QString scriptPermission;
    // The raw values keep the JSON kind they arrived in; Undefined (key absent) is not written.
    QJsonValue valueId;
    QString attributeScope;
    QJsonObject advancedSettings;
    QStringList attributeDefinitionScope;
    QJsonValue valueRaw;
    QJsonValue attributeId;
    QString attributeType;
};

} // namespace CFAdaptor
