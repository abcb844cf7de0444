#pragma once

#include "commandresult.h"
#include "outformat.h"

#include "customfieldsadaptor.h"

class QLocalSocket;

namespace CFAdaptor {

// Which list of a change reply has its values set to null before rendering, so that a
// successful change prints nothing of what was stored.
enum class BlankedList { None, Fields, DocumentationFields };

// Sends the change `request` on the open `socket` and renders the reply. Only a reply whose
// "res" is the number 0 confirms the change: one without it, or with a text there, fails even
// though it reads as res 0.
CommandResult sendChange(QLocalSocket &socket, const CFOperation &request, OutFormat format, BlankedList blanked);

} // namespace CFAdaptor
