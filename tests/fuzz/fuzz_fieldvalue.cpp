// Value path: a field of any type and settings given any text, then every rendering of it.
//
// Input, in lines: the type string, the "advancedSettings" object as JSON, the "valueOptions"
// array as JSON; everything after the third line break is the value text (UTF-8).

#include "customfieldsadaptor.h"
#include "fuzzchecks.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

using namespace CFAdaptor;

namespace {

struct FieldValueInput
{
    CFAttribute field;
    QString text;
};

// The next line of `bytes` from `start` on; `start` moves past its line break.
QByteArray takeLine(const QByteArray &bytes, int &start)
{
    const int lineBreak = bytes.indexOf('\n', start);
    // Without a further line break the line runs to the end of the input.
    const int end = lineBreak < 0 ? bytes.size() : lineBreak;
    const QByteArray line = bytes.mid(start, end - start);
    // Keeps `start` within the input. For the four bytes "TEXT" the end is 4, and 5 is cut back to
    // 4, so the next call finds nothing and returns an empty line.
    start = qMin(end + 1, bytes.size());
    return line;
}

FieldValueInput fieldValueInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    int start = 0;
    // The three lines are taken in separate statements because their order is the input format and
    // each call moves `start`.
    const QString type = QString::fromUtf8(takeLine(bytes, start));
    // A line that is not valid JSON, or holds another kind of value, yields an empty object here
    // and an empty array below, so such inputs still reach setValue.
    const QJsonObject settings = QJsonDocument::fromJson(takeLine(bytes, start)).object();
    const QJsonArray options = QJsonDocument::fromJson(takeLine(bytes, start)).array();
    // The field is built through fromJson, as from a definition in a message, so the fuzzer also
    // exercises how type, settings and options are read.
    const QJsonObject definition{
        {QStringLiteral("attributeName"), QStringLiteral("fuzzed")},
        {QStringLiteral("attributeType"), type},
        {QStringLiteral("advancedSettings"), settings},
        {QStringLiteral("valueOptions"), options},
        {QStringLiteral("attributeDefinitionScope"), QJsonArray{QStringLiteral("NODE")}},
    };
    return FieldValueInput{CFAttribute::fromJson(definition), QString::fromUtf8(bytes.mid(start))};
}

// The JSON kind in which each writable type stores its value.
bool hasStoredKind(const CFAttribute &field)
{
    const QJsonValue &value = field.valueRaw;
    switch (field.type()) {
    case CFAttribute::CHECKBOX:
        return value.isBool();
    case CFAttribute::NUMERIC:
    // Dates and times are stored as JSON numbers, like the numeric types, and not as the text that
    // was entered.
    case CFAttribute::DECIMAL:
    case CFAttribute::DATE:
    case CFAttribute::DATE_TIME:
    case CFAttribute::TIME:
        return value.isDouble();
    case CFAttribute::TEXT:
    case CFAttribute::TEXT_ENCRYPTED:
    case CFAttribute::EMAIL:
    case CFAttribute::URL:
    case CFAttribute::IP_ADDRESS:
    case CFAttribute::PHONE:
    case CFAttribute::TEXT_MULTILINE:
    case CFAttribute::MULTI_SELECT:
    case CFAttribute::DROPDOWN:
    case CFAttribute::IDENTIFIER:
        return value.isString();
    // Rich text is stored as an object, and both its renderings have to be there as texts.
    case CFAttribute::WYSIWYG:
        return value.isObject() && value.toObject().value(QLatin1String("html")).isString()
            && value.toObject().value(QLatin1String("text")).isString();
    // Types not listed above have no stored form, so setValue accepting a value for one of them
    // fails the check.
    default:
        return false;
    }
}

// The results are dropped on purpose: the point is that rendering gets through whatever the field
// holds. The field is rendered alone, then within a device, then within a reply.
void renderField(const CFAttribute &field)
{
    field.valueToString();
    field.valueToRawString();
    field.value();
    field.toJson();
    field.toJsonShortFormat();
    field.toJsonVeryShortFormat();

    CFUnmanagedDevice device;
    device.customFieldValues.append(field);
    device.toJson(true);
    device.toJson(false);

    CFOperation reply;
    reply.fields.append(field);
    // The same reply is rendered under three commands, since the command is part of what toString
    // works from.
    for (const CFOperation::OperationType cmd : {CFOperation::Get, CFOperation::GetAll, CFOperation::Info}) {
        reply.cmd = cmd;
        reply.toString(QString());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    abortOnQtMessage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FieldValueInput input = fieldValueInput(data, size);
    CFAttribute &field = input.field;
    // Taken before setValue, which changes the field in place, so that a refusal can be compared
    // with the earlier state.
    const QJsonValue before = field.valueRaw;
    // Filled beforehand so that setValue has to clear it: a message merely left alone would fail
    // the check after a stored value.
    QString errorText = QStringLiteral("left from before");
    if (field.setValue(input.text, errorText)) {
        expect(errorText.isEmpty(), "a stored value leaves the message empty");
        expect(hasStoredKind(field), "a stored value has the JSON kind of its type");
    } else {
        expect(field.valueRaw == before, "a refused value leaves the field unchanged");
        // Compares two truth values, so it holds both ways: an unknown type must leave the message
        // empty, and any other refused type must fill it.
        expect(errorText.isEmpty() == (field.type() == CFAttribute::UNKNOWN),
               "a refusal gives its reason, except for an unknown type");
    }
    // Refused values are followed by rendering too, which covers fields still in the state
    // fromJson gave them.
    renderField(field);
    return 0;
}
