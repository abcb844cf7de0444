/*
 * Validates an e-mail address, connects to the agent and sends a UserSet request that carries the
 * address as its one command parameter. A refused address or a failed connect returns early with
 * its own message.
 */
#include "userassignment.h"

#include "changeresult.h"
#include "requestexchange.h"

#include "customfieldsadaptor.h"

#include <QLocalSocket>

namespace CFAdaptor {

CommandResult ipcUserSet(const QString &userEmail, OutFormat format)
{
    // Tested before the address form so that a missing value gets its own message.
    if (userEmail.isEmpty())
        return CommandResult{1, QStringLiteral("User email is mandatory parameter")};
    if (!isEmailAddress(userEmail))
        return CommandResult{1, emailAddressMessage()};

    QLocalSocket socket;
    const CommandResult connected = connectToAgent(socket);
    if (connected.code != 0)
        return connected;
    CFOperation request;
    request.cmd = CFOperation::UserSet;
    request.cmdParams.append(userEmail);
    return sendChange(socket, request, format, ReplyValues::AsReturned);
}

} // namespace CFAdaptor
