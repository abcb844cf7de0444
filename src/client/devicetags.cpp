#include "devicetags.h"

#include "changeresult.h"
#include "requestexchange.h"

namespace CFAdaptor {

namespace {

CFOperation commandRequest(CFOperation::OperationType cmd)
{
    CFOperation request;
    request.cmd = cmd;
    return request;
}

CommandResult listTags(CFOperation::OperationType cmd, OutFormat format)
{
    return withAgent([&](QLocalSocket &socket) {
        const CFOperation reply = exchange(socket, commandRequest(cmd));
        if (reply.res != 0)
            return refuse(reply.errorText);
        return renderResult(reply, format);
    });
}

// Sends the tag list of `lookupCmd` back as `changeCmd` with the listed tag that `tagName` names.
CommandResult changeTag(CFOperation::OperationType lookupCmd, CFOperation::OperationType changeCmd,
                        const QString &tagName, OutFormat format)
{
    return withAgent([&](QLocalSocket &socket) {
        // The lookup reply becomes the change request: it goes back with its own token and lists.
        CFOperation message = exchange(socket, commandRequest(lookupCmd));
        if (message.res != 0)
            return refuse(message.errorText);
        if (message.cfTags.isEmpty())
            return refuse(QStringLiteral("Undefined field"));
        // With id 0 the probe matches by name alone.
        CFDeviceTag probe;
        probe.name = tagName.trimmed();
        const int matched = message.cfTags.indexOf(probe);
        if (matched < 0)
            return refuse(QStringLiteral("No tag with this name found"));

        message.cmd = changeCmd;
        message.cfTags = QList<CFDeviceTag>{message.cfTags.at(matched)};
        // The JSON form shows what the agent returned; the text form blanks its field values.
        const BlankedList blanked = format == JsonOutput ? BlankedList::None : BlankedList::Fields;
        return sendChange(socket, message, format, blanked);
    });
}

} // namespace

CommandResult ipcTagGet(OutFormat format)
{
    return listTags(CFOperation::TagGetListAssigned, format);
}

CommandResult ipcTagGetAll(OutFormat format)
{
    return listTags(CFOperation::TagGetListAvailable, format);
}

CommandResult ipcTagSet(const QString &tagName, OutFormat format)
{
    return changeTag(CFOperation::TagGetListAvailableInternal, CFOperation::TagSet, tagName, format);
}

CommandResult ipcTagClear(const QString &tagName, OutFormat format)
{
    return changeTag(CFOperation::TagGetListAssignedInternal, CFOperation::TagClear, tagName, format);
}

} // namespace CFAdaptor
