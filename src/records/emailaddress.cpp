#include "emailaddress.h"

#include <QRegExp>

namespace CFAdaptor {

bool isEmailAddress(const QString &text)
{
    static const QRegExp pattern(QStringLiteral("\\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}\\b"), Qt::CaseInsensitive);
    return pattern.exactMatch(text);
}

QString emailAddressMessage()
{
    return QStringLiteral(
        "Value should be in basic RFC 5322 format (Latin letters in lower/upper cases, digits, @, _ and .)");
}

} // namespace CFAdaptor
