#pragma once

#include <QJsonObject>
#include <QString>

namespace CFAdaptor {

// A reference to a documentation template.
struct CDTemplate
{
    QString id;
    QString name;
};

// The template element of the operation message: {"id", "name"}, both strings.
CDTemplate templateFromJson(const QJsonObject &element);
QJsonObject templateToJson(const CDTemplate &documentTemplate);

} // namespace CFAdaptor
