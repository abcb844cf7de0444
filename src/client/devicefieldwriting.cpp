#include "devicefieldwriting.h"

#include "changeresult.h"
#include "requestexchange.h"

namespace CFAdaptor {

namespace {

// The refusals of a getinternal lookup reply, in the order in which they apply.
CommandResult judgeLookup(const CFOperation &reply)
{
    // The error text of a failed lookup takes precedence over the empty list, and the list is
    // checked before first() is used.
    if (reply.res != 0)
        return refuse(reply.errorText);
    if (reply.fields.isEmpty())
        return refuse(QStringLiteral("Undefined field"));
    const CFAttribute &field = reply.fields.first();
    if (field.scriptPermission == QLatin1String("READ_ONLY"))
        return refuse(QStringLiteral("Unable to update read-only attribute"));
    if (!field.hasNodeDefinitionScope())
        return refuse(QStringLiteral("Unable to update attribute without 'Device' definition scope"));
    return carryOn();
}

} // namespace

// Works in place on attributeValue: a marked value is stripped to a name, then overwritten with
// the fetched text.
CommandResult ipcGetComputeField(QLocalSocket &socket, QString &attributeValue, bool &isComputed)
{
    // Set first, so that an ordinary value and every refusal leave it false.
    isComputed = false;
    const QString marker = QStringLiteral("__");
    if (!attributeValue.startsWith(marker) || !attributeValue.endsWith(marker))
        return carryOn();
    attributeValue.replace(marker, QString());
    // Trimming follows the removal of the markers, so "__ Serial __" becomes " Serial " and then
    // "serial".
    const QString computedName = attributeValue.trimmed().toLower();

    const CFOperation reply = exchange(socket, fieldRequest(CFOperation::Get, namedField(computedName)));
    if (reply.res != 0)
        return refuse(reply.errorText);
    if (reply.fields.isEmpty())
        return refuse(QStringLiteral("Undefined compute field"));
    const CFAttribute &computed = reply.fields.first();
    if (computed.scriptPermission == QLatin1String("WRITE_ONLY"))
        return refuse(QStringLiteral("Unable to get write-only compute field"));
    isComputed = true;
    attributeValue = computed.valueToString();
    return carryOn();
}

CommandResult ipcCheckCF(QLocalSocket &socket, CFAttribute &targetAttribute, QString attributeValue)
{
    const CFOperation lookup = exchange(socket, fieldRequest(CFOperation::GetInternal, targetAttribute));
    CommandResult refusal = judgeLookup(lookup);
    if (refusal.code != 0)
        return refusal;
    bool isComputed = false;
    CommandResult computed = ipcGetComputeField(socket, attributeValue, isComputed);
    if (computed.code != 0)
        return computed;

    targetAttribute = lookup.fields.first();
    QString reason;
    if (targetAttribute.setValue(attributeValue.trimmed(), reason))
        return carryOn();
    if (isComputed)
        return refuse(
            QStringLiteral("Wrong value format: Computed field can't be set to target field for type cast reasons"));
    return refuse(QStringLiteral("Wrong value format for field '%1': %2").arg(targetAttribute.attributeName, reason));
}

CommandResult ipcSetCF(const QString &attributeName, const QString &attributeValue, OutFormat format)
{
    return withAgent([&](QLocalSocket &socket) {
        CFAttribute target = namedField(attributeName.trimmed());
        CommandResult checked = ipcCheckCF(socket, target, attributeValue);
        if (checked.code != 0)
            return checked;
        // The JSON form shows what the agent stored; the text form blanks it.
        const BlankedList blanked = format == JsonOutput ? BlankedList::None : BlankedList::Fields;
        return sendChange(socket, fieldRequest(CFOperation::Set, target), format, blanked);
    });
}

CommandResult ipcClearCF(const QString &attributeName, OutFormat format)
{
    return withAgent([&](QLocalSocket &socket) {
        // The lookup reply becomes the change request: it goes back with its own token and lists.
        CFOperation message = exchange(socket,
                                       fieldRequest(CFOperation::GetInternal, namedField(attributeName.trimmed())));
        CommandResult refusal = judgeLookup(message);
        if (refusal.code != 0)
            return refusal;
        CFAttribute cleared = message.fields.first();
        cleared.clearValue();
        message.cmd = CFOperation::Clear;
        message.fields = QList<CFAttribute>{cleared};
        return sendChange(socket, message, format, BlankedList::Fields);
    });
}

} // namespace CFAdaptor
