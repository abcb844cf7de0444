#pragma once

#include "cdtemplate.h"

#include <QJsonObject>
#include <QString>

namespace CFAdaptor {

// One document, an instance of a documentation template. A document that is not created yet
// is named by its template and its name alone.
struct CDInstance
{
    static CDInstance fromJson(const QJsonObject &element);

    QString id;
    QString name;
    bool created = false;
    CDTemplate documentTemplate;
};

// The instance element of the operation message: "id", "name", "template" and "created".
QJsonObject instanceToJson(const CDInstance &instance);

} // namespace CFAdaptor
