#pragma once

#include <QString>

namespace CFAdaptor {

// The one e-mail check of the tool: field values and the assigned user's address both go through it.
bool isEmailAddress(const QString &text);
QString emailAddressMessage();

} // namespace CFAdaptor
