/*
 * Builds the inputs of the record tests: JSON settings parsed from literals, and field, template,
 * instance and tag objects filled with just the members a test needs. The functions are inline and
 * the constants are inline constexpr, so several test programs or sources can include them.
 */
#pragma once

#include "cdinstance.h"
#include "cdtemplate.h"
#include "cfattribute.h"
#include "cfdevicetag.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include <iterator>

// The wire strings of the field types, in the order of CFAttribute::Type; written out here so that the tests
// do not take them from the code under test.
inline constexpr const char *wireStrings[] = {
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
// The array takes its size from its entries, and UNKNOWN has to follow the known types for its
// value to equal their count. A type added without its string stops the build; a wrong order is
// not noticed here.
static_assert(std::size(wireStrings) == std::size_t(CFAdaptor::CFAttribute::UNKNOWN),
              "one wire string for every known field type");

inline constexpr char secureChainTokenVariable[] = "CORVANE_SECURE_CHAIN_TOKEN";

inline QJsonObject jsonObject(const char *text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // An array at the top level parses without error, hence the second test. qFatal() ends the
    // program, so callers get an object in every case, possibly an empty one from {}.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("test settings are no JSON object: %s", text);
    return document.object();
}

inline CFAdaptor::CFAttribute fieldOf(const QString &type, const QJsonObject &settings = QJsonObject())
{
    CFAdaptor::CFAttribute field;
    field.attributeType = type;
    field.advancedSettings = settings;
    return field;
}

inline CFAdaptor::CDTemplate documentTemplate(const QString &id, const QString &name)
{
    CFAdaptor::CDTemplate result;
    result.id = id;
    result.name = name;
    return result;
}

inline CFAdaptor::CDInstance instance(const QString &id, const QString &name, bool created,
                                      const CFAdaptor::CDTemplate &owner = CFAdaptor::CDTemplate())
{
    CFAdaptor::CDInstance result;
    result.id = id;
    result.name = name;
    result.created = created;
    result.documentTemplate = owner;
    return result;
}

inline CFAdaptor::CFDeviceTag tag(int id, const QString &name)
{
    CFAdaptor::CFDeviceTag result;
    result.id = id;
    result.name = name;
    return result;
}
