#include "cfoperation.h"
#include "jsonconversions.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLatin1String>

namespace CFAdaptor {

namespace {

// One text for both directions, so an unknown command looks the same whether it was met while
// writing or while reading.
QString unknownCommandMessage()
{
    return QStringLiteral("Unable to fill operation type");
}

// An empty list leaves its key out; it is never written as [].
template <typename Record, typename Writer>
void insertList(QJsonObject &object, QLatin1String key, const QList<Record> &records, Writer writeElement)
{
    if (records.isEmpty())
        return;
    QJsonArray array;
    for (const Record &record : records)
        array.append(writeElement(record));
    object.insert(key, array);
}

// One record per array element, a non-object element read as an empty object. The list is
// taken out of the object, and each element's JSON is released as soon as its record is made
// (when nothing else shares it), so that its memory serves the next records.
template <typename Record, typename Reader>
QList<Record> takeList(QJsonObject &object, QLatin1String key, Reader readElement)
{
    QJsonArray array = jsonToArray(object.take(key));
    QList<Record> records;
    records.reserve(array.size());
    for (int index = 0; index < array.size(); ++index) {
        records.append(readElement(jsonToObject(array.at(index))));
        array.replace(index, QJsonValue());
    }
    return records;
}

} // namespace

QJsonObject CFOperation::toJson(bool forDisplay) const
{
    QJsonObject object;
    const QString command = cmdToStr(cmd);
    object.insert(QLatin1String("cmd"), command);
    // Unlike the record lists below, the parameters are written even when there are none, as [].
    object.insert(QLatin1String("cmdParams"), QJsonArray::fromStringList(cmdParams));
    // Compares the texts, not the codes, so that a code without a table row is caught together
    // with Undefined itself.
    if (command == cmdToStr(Undefined)) {
        object.insert(QLatin1String("res"), 1);
        object.insert(QLatin1String("errorText"), unknownCommandMessage());
    } else {
        object.insert(QLatin1String("res"), res);
        // The reader turns a missing errorText into empty text, so leaving the key out loses
        // nothing.
        if (!errorText.isEmpty())
            object.insert(QLatin1String("errorText"), errorText);
    }
    object.insert(QLatin1String("secureChainToken"), secureChainToken);

    insertList(object, QLatin1String("fields"), fields, [](const CFAttribute &field) { return field.toJson(); });
    insertList(object, QLatin1String("templates"), templates, templateToJson);
    insertList(object, QLatin1String("instances"), instances, instanceToJson);
    insertList(object, QLatin1String("cdFields"), cdFields, cdFieldToJson);
    insertList(object, QLatin1String("cfTags"), cfTags, tagToJson);
    // Of the record lists only this one has a separate display form, so the lambda carries the
    // flag along.
    insertList(object, QLatin1String("cfUnmanagedDevices"), cfUnmanagedDevices,
               [forDisplay](const CFUnmanagedDevice &device) { return device.toJson(forDisplay); });
    return object;
}

CFOperation CFOperation::fromJson(const QJsonObject &object)
{
    return fromJson(QJsonObject(object));
}

CFOperation CFOperation::fromJson(QJsonObject &&object)
{
    CFOperation message;
    message.cmd = strToCmd(jsonToText(object.value(QLatin1String("cmd"))));
    message.cmdParams = jsonToTextList(object.value(QLatin1String("cmdParams")));
    message.res = jsonToInt32(object.value(QLatin1String("res")));
    message.errorText = jsonToText(object.value(QLatin1String("errorText")));
    message.secureChainToken = jsonToText(object.value(QLatin1String("secureChainToken")));
    if (message.cmd == Undefined) {
        message.res = 1;
        message.errorText = unknownCommandMessage();
    }

    message.fields = takeList<CFAttribute>(object, QLatin1String("fields"), CFAttribute::fromJson);
    message.templates = takeList<CDTemplate>(object, QLatin1String("templates"), templateFromJson);
    message.instances = takeList<CDInstance>(object, QLatin1String("instances"), CDInstance::fromJson);
    message.cdFields = takeList<CDCFAttribute>(object, QLatin1String("cdFields"), cdFieldFromJson);
    message.cfTags = takeList<CFDeviceTag>(object, QLatin1String("cfTags"), tagFromJson);
    message.cfUnmanagedDevices = takeList<CFUnmanagedDevice>(object, QLatin1String("cfUnmanagedDevices"),
                                                             CFUnmanagedDevice::fromJson);
    return message;
}

} // namespace CFAdaptor
