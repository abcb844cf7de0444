#pragma once

#include "commandresult.h"
#include "outformat.h"

#include "customfieldsadaptor.h"

#include <QJsonObject>

namespace CFAdaptor {

// The result rendering of a change reply. Only a reply whose "res" is the number 0 confirms
// the change: one without it, or with a text there, fails even though it reads as res 0.
CommandResult renderChangeResult(const QJsonObject &replyObject, const CFOperation &reply, OutFormat format);

} // namespace CFAdaptor
