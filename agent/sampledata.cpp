/*
 * Turns a JSON data set file into the structs the agent answers from. loadSampleData() checks that
 * the file opens and holds an object, then passes each part of it to a small helper that builds
 * one list or one template. Below that check nothing is reported as an error: a missing key, or a
 * value of the wrong kind, reads as an empty list, object or text.
 */
#include "sampledata.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace CFAdaptor {

namespace {

QList<CFAttribute> fieldsFrom(const QJsonValue &value)
{
    QList<CFAttribute> fields;
    const QJsonArray elements = value.toArray();
    // toArray() gives an empty array for an absent value, so the loop then adds nothing. An
    // element that is not an object is still added, built from an empty one.
    for (const QJsonValue &element : elements)
        fields.append(CFAttribute::fromJson(element.toObject()));
    return fields;
}

QList<CFDeviceTag> tagsFrom(const QJsonValue &value)
{
    QList<CFDeviceTag> tags;
    const QJsonArray elements = value.toArray();
    for (const QJsonValue &element : elements)
        tags.append(tagFromJson(element.toObject()));
    return tags;
}

SampleTemplate templateFrom(const QJsonObject &object)
{
    SampleTemplate sampleTemplate;
    // The same object serves twice: the template's own properties are read from it here, and its
    // "documents" list below.
    sampleTemplate.info = templateFromJson(object);
    const QJsonArray documents = object.value(QLatin1String("documents")).toArray();
    for (const QJsonValue &element : documents) {
        const QJsonObject document = element.toObject();
        SampleDocument sampleDocument;
        sampleDocument.instance = CDInstance::fromJson(document);
        // A document belongs to the template it is listed under.
        sampleDocument.instance.documentTemplate = sampleTemplate.info;
        // The field values stand inside the document's object, next to the properties that make up
        // the instance.
        sampleDocument.fields = fieldsFrom(document.value(QLatin1String("fields")));
        sampleTemplate.documents.append(sampleDocument);
    }
    return sampleTemplate;
}

} // namespace

bool loadSampleData(const QString &path, SampleData &data, QString &error)
{
    error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Valid JSON with an array at the top is refused too, since the parts below are looked up by
    // key.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        error = QStringLiteral("%1 holds no JSON object: %2").arg(path, parseError.errorString());
        return false;
    }
    const QJsonObject root = document.object();
    // The caller's data is replaced only from here on, so a file that cannot be opened or parsed
    // leaves it as it was. Starting from an empty set keeps lists from an earlier load out of this
    // one.
    data = SampleData();
    data.fields = fieldsFrom(root.value(QLatin1String("fields")));
    const QJsonArray templates = root.value(QLatin1String("templates")).toArray();
    for (const QJsonValue &element : templates)
        data.templates.append(templateFrom(element.toObject()));
    const QJsonObject tags = root.value(QLatin1String("tags")).toObject();
    data.assignedTags = tagsFrom(tags.value(QLatin1String("assigned")));
    data.availableTags = tagsFrom(tags.value(QLatin1String("available")));
    const QJsonArray devices = root.value(QLatin1String("unmanagedDevices")).toArray();
    for (const QJsonValue &element : devices)
        data.unmanagedDevices.append(CFUnmanagedDevice::fromJson(element.toObject()));
    data.userEmail = root.value(QLatin1String("user")).toString();
    return true;
}

} // namespace CFAdaptor
