#pragma once

#include "commandresult.h"
#include "outformat.h"

#include "customfieldsadaptor.h"

class QLocalSocket;

namespace CFAdaptor {

// Which list of a change reply has its values set to null before rendering, so that a
// successful change prints nothing of what was stored.
enum class BlankedList { None, Fields, DocumentationFields };

// The reply to a change request, and whether it confirms the change: only a reply whose "res"
// is the number 0 does; one without it, or with a text there, fails even though it reads as res 0.
struct ChangeReply
{
    CFOperation reply;
    bool confirmed;
};

// Sends the change `request` on the open `socket` and reads its reply.
ChangeReply exchangeChange(QLocalSocket &socket, const CFOperation &request);

// Sends the change `request` on the open `socket` and renders the reply; code 1 unless the
// reply confirms the change.
CommandResult sendChange(QLocalSocket &socket, const CFOperation &request, OutFormat format, BlankedList blanked);

} // namespace CFAdaptor
