#include "userassignment.h"

#include "changeresult.h"
#include "requestexchange.h"

#include "customfieldsadaptor.h"

namespace CFAdaptor {

CommandResult ipcUserSet(const QString &userEmail, OutFormat format)
{
    if (userEmail.isEmpty())
        return refuse(QStringLiteral("User email is mandatory parameter"));
    if (!isEmailAddress(userEmail))
        return refuse(emailAddressMessage());

    return withAgent([&](QLocalSocket &socket) {
        CFOperation request;
        request.cmd = CFOperation::UserSet;
        request.cmdParams.append(userEmail);
        return sendChange(socket, request, format, BlankedList::None);
    });
}

} // namespace CFAdaptor
