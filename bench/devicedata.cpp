// The agent's reply to an unmanaged-get listing, for the listing benchmark (bench/run.sh).
// Usage: bench-device-data COUNT
// Writes the reply on standard output, devices in the agent's form. The devices are mixed: texts with quotes,
// back-slashes, control characters and letters beyond ASCII, absent and unparsable dates,
// fractional, missing and capped amounts, and custom fields of several types, one of them
// known by its id only. Each takes about 1 KiB in the agent's reply.

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

const qint64 dayMs = 86400000;
// 2021-03-04T00:00:00Z
const qint64 firstDayMs = 1614816000000;

// Builds a year-month-day text from the index, so each run gives the same dates: index 1 with
// offset 0 is "2001-02-02". Days stop at 28, which makes the date valid in every month. Years run
// from 2000 to 2069 and then wrap, so index 67 with offset 3 falls in 2000.
QString dateText(int index, int yearOffset)
{
    return QStringLiteral("%1-%2-%3")
        .arg(2000 + (index + yearOffset) % 70)
        .arg(index % 12 + 1, 2, 10, QLatin1Char('0'))
        .arg(index % 28 + 1, 2, 10, QLatin1Char('0'));
}

// The value is a QJsonValue so that texts, numbers and booleans can all pass through the same
// function.
QJsonObject customField(const QString &name, const QString &type, const QJsonValue &value, int id)
{
    return QJsonObject{{"advancedSettings", QJsonObject()},
                       {"attributeId", id},
                       {"attributeName", name},
                       {"attributeScope", ""},
                       {"attributeType", type},
                       {"entityType", ""},
                       {"scriptPermission", "READ_WRITE"},
                       {"updateTime", 1700000000000.0},
                       {"value", value},
                       {"valueOptions", QJsonArray()}};
}

// Each device gets three fields: an owner, a purchase day and one whose type depends on the index.
QJsonArray customFields(int index)
{
    const QStringList owners{"Facilities", "IT \"Core\"", "Lab\\Bench", "Café Ünit", "Verwaltung\tNord"};
    QJsonArray fields{
        customField("assetowner", "TEXT", owners.at(index % owners.size()), 10),
        customField("bought", "DATE", double(firstDayMs + (index % 900) * dayMs), 11),
    };
    // The remainder picks the third field, so four devices in a row cover all the types: index 4
    // gets a date with time, 5 a number, 6 a checkbox and 7 a text.
    switch (index % 4) {
    case 0:
        // The LL suffix makes the product 64 bits wide, so a large index does not overflow int.
        // Millisecond values of this size are exact in a double.
        fields.append(customField("checked", "DATE_TIME", double(firstDayMs + index * 1000LL), 12));
        break;
    case 1:
        fields.append(customField("racks", "NUMERIC", index % 40, 13));
        break;
    case 2:
        // Only indexes that leave 2 when divided by 4 come here: 2 gives false and 6 gives true.
        fields.append(customField("insured", "CHECKBOX", index % 3 == 0, 14));
        break;
    default:
        // The empty name leaves the id 15 as the only thing that identifies this field.
        fields.append(customField("", "TEXT", QStringLiteral("by id %1").arg(index), 15));
        break;
    }
    return fields;
}

QJsonObject device(int index)
{
    const QStringList names{"Printer",           "Display \"Hall\"",          "Scanner\\2",
                            "Téléphone",         "Kamera \u00e4\u00f6\u00fc", "\u062c\u0647\u0627\u0632",
                            "Sensor \U0001F321", "Badge\u0001reader"};
    const QStringList statuses{"In use", "Inventory", "Retired", "Maintenance"};
    // Every value follows from the index, so the same COUNT gives the same reply. Each seventh
    // device has a warranty end of 30 February, which has the form of a date but is no real day.
    QJsonObject object{
        {"id", index},
        {"name", QStringLiteral("%1 %2").arg(names.at(index % names.size())).arg(index)},
        {"role", QStringList{"Printer", "Display", "Phone", "Scanner"}.at(index % 4)},
        {"relation", QStringLiteral("Room %1").arg(index % 97)},
        {"assetId", QStringLiteral("A-%1").arg(index, 6, 10, QLatin1Char('0'))},
        {"assetStatus", statuses.at(index % statuses.size())},
        {"assetSerialNumber", QStringLiteral("SN-%1").arg(index * 7919, 9, 10, QLatin1Char('0'))},
        {"expectedLifetime", QStringLiteral("%1 years").arg(index % 4 + 2)},
        {"purchaseDate", dateText(index, 0)},
        {"warrantyStartDate", dateText(index, 0)},
        {"warrantyEndDate", index % 7 == 0 ? QStringLiteral("2023-02-30") : dateText(index, 3)},
        {"customFieldValues", customFields(index)},
    };
    // For every fifth device the key is left out altogether, rather than being set to null or to
    // an empty text.
    if (index % 5 != 0)
        object.insert("endOfLifeDate", dateText(index, 8));
    // Every sixth device has no amount. Of the rest, multiples of 11 get the very large one and
    // the others a multiple of 1.25: index 5 gives 6.25, index 11 gives 2e15, and index 66 has
    // none because the first test comes before the second.
    if (index % 6 != 0)
        object.insert("purchaseAmount", index % 11 == 0 ? 2e15 : index * 1.25);
    return object;
}

} // namespace

int main(int argc, char *argv[])
{
    bool ok = false;
    // `ok` stays false unless there is exactly one argument and all of it is a number, so a
    // missing count and a malformed one both end in the usage text.
    const int count = argc == 2 ? QByteArray(argv[1]).toInt(&ok) : 0;
    if (!ok || count < 1) {
        std::fprintf(stderr, "usage: %s COUNT\n", argv[0]);
        return 2;
    }
    QJsonArray devices;
    // Counting from 1 gives the devices the ids 1 to COUNT.
    for (int index = 1; index <= count; ++index)
        devices.append(device(index));
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    const QJsonObject reply{{"cfUnmanagedDevices", devices},
                            {"cmd", "unmanaged-get"},
                            {"cmdParams", QJsonArray()},
                            {"res", 0},
                            {"secureChainToken", ""}};
    // The whole reply is built in memory and written as one compact document, with no line break
    // after it.
    out.write(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    return 0;
}
