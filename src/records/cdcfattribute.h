#pragma once

#include "cdinstance.h"
#include "cfattribute.h"

#include <QJsonObject>

namespace CFAdaptor {

// A documentation field: the field together with the document that holds it.
struct CDCFAttribute
{
    // The field's short form plus the ids or the name that address its document.
    QJsonObject toJsonShortFormat() const;

    CFAttribute attribute;
    CDInstance instance;
};

// The documentation field element of the operation message: {"attribute", "instance"}.
CDCFAttribute cdFieldFromJson(const QJsonObject &element);
QJsonObject cdFieldToJson(const CDCFAttribute &field);

} // namespace CFAdaptor
