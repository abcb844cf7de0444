#pragma once

#include "commandresult.h"
#include "outformat.h"

#include "customfieldsadaptor.h"

class QLocalSocket;

namespace CFAdaptor {

// How the values of a change reply show: as the agent returned them, or blanked, so that a
// successful set or clear prints nothing.
enum class ReplyValues { AsReturned, Blanked };

// Sends the change `request` on the open `socket` and renders the reply. Only a reply whose
// "res" is the number 0 confirms the change: one without it, or with a text there, fails even
// though it reads as res 0.
CommandResult sendChange(QLocalSocket &socket, const CFOperation &request, OutFormat format, ReplyValues values);

} // namespace CFAdaptor
