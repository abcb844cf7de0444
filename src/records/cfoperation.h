#pragma once

#include "cdcfattribute.h"
#include "cdinstance.h"
#include "cdtemplate.h"
#include "cfattribute.h"
#include "cfdevicetag.h"
#include "cfunmanageddevice.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace CFAdaptor {

// The one message that crosses the agent socket, as request and as reply.
class CFOperation
{
public:
    // Fixed 32-bit storage: values outside the table are valid and map to "undefined".
    enum OperationType : qint32 {
        Undefined = 0,
        Get = 100,
        GetInternal = 150,
        Set = 200,
        Clear = 250,
        Options = 300,
        GetAll = 400,
        Info = 450,
        Templates = 500,
        Instances = 600,
        DocsGetByName = 700,
        DocsGetByNameInternal = 750,
        DocsGetById = 800,
        DocsGetAllById = 810,
        DocsGetAllByName = 820,
        DocsGetByTemplateName = 900,
        DocsGetByTemplateNameInternal = 950,
        DocsSetByName = 1000,
        DocsClearByName = 1050,
        DocsOptionsByName = 1075,
        DocsSetByTemplateName = 1100,
        DocsClearByTemplateName = 1150,
        DocsOptionsByTemplateName = 1175,
        TagGetListAssigned = 2000,
        TagGetListAssignedInternal = 2025,
        TagGetListAvailable = 2050,
        TagGetListAvailableInternal = 2075,
        TagSet = 2100,
        TagClear = 2200,
        UnmanagedNew = 3000,
        UnmanagedSet = 3025,
        UnmanagedGet = 3050,
        UserSet = 3500,
    };

    // Takes the token from CORVANE_SECURE_CHAIN_TOKEN, read anew every time.
    CFOperation();
    CFOperation(const CFOperation &) = default;
    CFOperation(CFOperation &&) = default;
    ~CFOperation() = default;
    CFOperation &operator=(const CFOperation &) = default;
    CFOperation &operator=(CFOperation &&) = default;

    static QString cmdToStr(OperationType cmd);
    static OperationType strToCmd(const QString &text);

    // A code outside the table goes out as "undefined" with res 1, the record itself unchanged.
    QJsonObject toJson(bool forDisplay) const;
    // Never fails: a reply without a known command reads as failed, its lists still read.
    // The reply's token replaces the environment's.
    static CFOperation fromJson(const QJsonObject &object);
    // The same, releasing each list element's JSON as soon as its record is read: a large
    // reply is then never held both as JSON and as records.
    static CFOperation fromJson(QJsonObject &&object);

    // res 1 gives errorText alone; otherwise the lines that cmd shows, joined and trimmed.
    // "keys" keeps the text before the first "=", "values" the text after the last;
    // any other non-empty filter drops every line.
    QString toString(QString filter) const;

    OperationType cmd = Undefined;
    int res = 0;
    QString errorText;
    QString secureChainToken;
    QList<CFAttribute> fields;
    QStringList cmdParams;
    QList<CDTemplate> templates;
    QList<CDInstance> instances;
    QList<CDCFAttribute> cdFields;
    QList<CFDeviceTag> cfTags;
    QList<CFUnmanagedDevice> cfUnmanagedDevices;
};

} // namespace CFAdaptor
