#include "cfoperation.h"
#include "jsonconversions.h"

#include <QLatin1Char>
#include <QLatin1String>
#include <QMap>
#include <QStringList>

namespace CFAdaptor {

namespace {

// Both sides are inserted at once, so a "%1" inside a name or id stays as it is.
QString keyValueLine(const QString &key, const QString &value)
{
    return key + QLatin1Char('=') + value;
}

// QMap iterates in ascending key order, so the options come out sorted by key, whatever order they
// arrived in.
void appendOptionLines(QStringList &lines, const QMap<QString, QString> &options)
{
    for (auto option = options.cbegin(); option != options.cend(); ++option)
        lines.append(keyValueLine(option.key(), option.value()));
}

// Puts all options on one line: the pairs 1/On and 2/Off give "1=On; 2=Off".
QString optionsText(const QMap<QString, QString> &options)
{
    QStringList entries;
    appendOptionLines(entries, options);
    return entries.join(QLatin1String("; "));
}

// The labels end in a colon and hold no "=", so a filter leaves these lines whole unless the value
// itself has one. "Value Options: 1=On; 2=Off" becomes "Value Options: 1" under "keys" and "Off"
// under "values".
void appendInfoLines(QStringList &lines, const CFAttribute &field)
{
    lines.append(QStringLiteral("Attribute Id: %1").arg(field.getAttrId()));
    lines.append(QStringLiteral("Attribute Name: %1").arg(field.attributeName));
    lines.append(QStringLiteral("Attribute Scope: %1").arg(field.attributeScope));
    lines.append(QStringLiteral("Attribute Type: %1").arg(field.typeString()));
    lines.append(QStringLiteral("Entity Type: %1").arg(field.entityType));
    lines.append(QStringLiteral("Script Permission: %1").arg(field.scriptPermission));
    lines.append(QStringLiteral("ValueByType: %1").arg(field.valueToString()));
    lines.append(QStringLiteral("ValueRaw: %1").arg(field.valueToRawString()));
    // Six significant digits, as arg(double) gives them.
    lines.append(QStringLiteral("Value Id: %1").arg(field.valueId.toDouble(0)));
    lines.append(QStringLiteral("Advanced Settings: %1").arg(compactJsonText(field.advancedSettings)));
    lines.append(QStringLiteral("Value Options: %1").arg(optionsText(field.valueOptions)));
    lines.append(QStringLiteral("Value Update Time: %1").arg(field.updateTime));
}

void appendFieldLines(QStringList &lines, CFOperation::OperationType cmd, const CFAttribute &field)
{
    switch (cmd) {
    case CFOperation::GetAll:
        lines.append(keyValueLine(field.attributeName, field.valueToString()));
        break;
    case CFOperation::Info:
        appendInfoLines(lines, field);
        break;
    case CFOperation::Options:
        appendOptionLines(lines, field.valueOptions);
        break;
    // The other commands show the bare value. Fields that come with a document or tag command are
    // printed here too, ahead of the lines from appendListLines.
    default:
        lines.append(field.valueToString());
        break;
    }
}

// Reads only the list that belongs to cmd; records in the other lists are not shown.
void appendListLines(QStringList &lines, const CFOperation &reply)
{
    switch (reply.cmd) {
    case CFOperation::Templates:
        for (const CDTemplate &documentTemplate : reply.templates)
            lines.append(keyValueLine(documentTemplate.id, documentTemplate.name));
        break;
    case CFOperation::Instances:
        for (const CDInstance &instance : reply.instances) {
            // Instances not marked as created are skipped, so the output can be empty although the
            // list is not.
            if (instance.created)
                lines.append(keyValueLine(instance.id, instance.name));
        }
        break;
    case CFOperation::DocsOptionsByName:
    case CFOperation::DocsOptionsByTemplateName:
        // The options of successive fields follow one another, with no line that names the field.
        for (const CDCFAttribute &cdField : reply.cdFields)
            appendOptionLines(lines, cdField.attribute.valueOptions);
        break;
    case CFOperation::DocsGetByName:
    case CFOperation::DocsGetById:
    case CFOperation::DocsGetByTemplateName:
    case CFOperation::DocsSetByName:
    case CFOperation::DocsClearByName:
    case CFOperation::DocsSetByTemplateName:
    case CFOperation::DocsClearByTemplateName:
        for (const CDCFAttribute &cdField : reply.cdFields)
            lines.append(cdField.attribute.valueToString());
        break;
    // With the name in front, the "keys" filter gives attribute names here; the bare values of the
    // group above have no key of their own.
    case CFOperation::DocsGetAllById:
    case CFOperation::DocsGetAllByName:
        for (const CDCFAttribute &cdField : reply.cdFields)
            lines.append(keyValueLine(cdField.attribute.attributeName, cdField.attribute.valueToString()));
        break;
    case CFOperation::TagGetListAssigned:
    case CFOperation::TagGetListAvailable:
    case CFOperation::TagSet:
    case CFOperation::TagClear:
        for (const CFDeviceTag &tag : reply.cfTags)
            lines.append(tag.name);
        break;
    case CFOperation::UnmanagedNew:
    case CFOperation::UnmanagedSet:
    case CFOperation::UnmanagedGet:
        // A device without a name still gets a line: id 7 gives " (id=7)".
        for (const CFUnmanagedDevice &device : reply.cfUnmanagedDevices)
            lines.append(device.name.value_or(QString()) + QLatin1String(" (id=") + QString::number(device.id)
                         + QLatin1Char(')'));
        break;
    case CFOperation::UserSet:
        // first() must not be called on an empty list, so a reply without parameters adds no line.
        if (!reply.cmdParams.isEmpty())
            lines.append(QStringLiteral("User Email: %1").arg(reply.cmdParams.first()));
        break;
    // Commands such as DocsGetByNameInternal and TagGetListAssignedInternal end here and add
    // nothing from their lists.
    default:
        break;
    }
}

// "keys" keeps what precedes the first "=", "values" what follows the last; a line
// without "=" stays whole. Any other filter keeps nothing.
QStringList filteredLines(const QStringList &lines, const QString &filter)
{
    QStringList result;
    // Without "=", indexOf gives -1 and left(-1) returns the whole line; below, lastIndexOf gives
    // -1 and mid(0) does the same. For "a=b=c", "keys" gives "a" and "values" gives "c".
    if (filter == QLatin1String("keys")) {
        for (const QString &line : lines)
            result.append(line.left(line.indexOf(QLatin1Char('='))));
    } else if (filter == QLatin1String("values")) {
        for (const QString &line : lines)
            result.append(line.mid(line.lastIndexOf(QLatin1Char('=')) + 1));
    }
    return result;
}

} // namespace

QString CFOperation::toString(QString filter) const
{
    if (res == 1)
        return errorText;

    QStringList lines;
    for (const CFAttribute &field : fields)
        appendFieldLines(lines, cmd, field);
    appendListLines(lines, *this);
    if (!filter.isEmpty())
        lines = filteredLines(lines, filter);
    // A single line (one large value, say) is returned without a joined copy, and trimmed in
    // place rather than copied.
    QString text = lines.size() == 1 ? lines.takeFirst() : lines.join(QLatin1Char('\n'));
    return std::move(text).trimmed();
}

} // namespace CFAdaptor
