#pragma once

#include "customfieldsadaptor.h"

#include <QList>
#include <QString>

namespace CFAdaptor {

// A document of the sample agent with the values of its fields.
struct SampleDocument
{
    CDInstance instance;
    QList<CFAttribute> fields;
};

struct SampleTemplate
{
    CDTemplate info;
    QList<SampleDocument> documents;
};

// Everything the sample agent knows, held in memory for as long as it runs.
struct SampleData
{
    QList<CFAttribute> fields;
    QList<SampleTemplate> templates;
    QList<CFDeviceTag> assignedTags;
    QList<CFDeviceTag> availableTags;
    QList<CFUnmanagedDevice> unmanagedDevices;
    QString userEmail;
};

// Reads a data set file; false with the reason when it cannot be read.
bool loadSampleData(const QString &path, SampleData &data, QString &error);

} // namespace CFAdaptor
