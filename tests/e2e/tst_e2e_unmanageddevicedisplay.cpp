// unmanaged-get prints a large, mixed listing exactly as Qt writes the devices' display forms.

#include "clirunner.h"
#include "devicefixtures.h"
#include "outcomecheck.h"
#include "scriptedpeer.h"

#include "cfunmanageddevice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using CFAdaptor::CFUnmanagedDevice;
using CFAdaptor::cliEnvironmentFor;
using CFAdaptor::compareOutcome;
using CFAdaptor::runCli;

namespace {

// The value is stored as given and is not matched against the type, so callers can pair TEXT with
// null or an unknown type with a string.
QJsonObject customField(const QJsonValue &name, const QString &type, const QJsonValue &value, int id)
{
    return QJsonObject{{"advancedSettings", QJsonObject()},
                       {"attributeId", id},
                       {"attributeName", name},
                       {"attributeType", type},
                       {"entityType", "NODE"},
                       {"scriptPermission", "READ_WRITE"},
                       {"updateTime", 1700000000000.0},
                       {"value", value},
                       {"valueOptions", QJsonArray()}};
}

// Each device differs from its neighbours: texts to escape and beyond ASCII, dates absent,
// impossible or given otherwise, amounts whole, fractional, capped or missing, and custom
// fields of the types that the display form writes in their own way, repeated or known by id.
QJsonObject mixedDevice(int index)
{
    // This character lies outside the basic plane: two UTF-16 units in a QString, four bytes in
    // UTF-8.
    const QString grinning = QString::fromUtf8("\U0001F600");
    // In the last name the 199 letters put the two halves of the surrogate pair at units 199 and
    // 200, counted from 0, so a cut after 200 units would fall between them.
    const QStringList names{"Printer",   "Display \"Hall\"", "Scanner\\2", QString::fromUtf8("T\u00e9l\u00e9phone"),
                            "Tab\there", "Line\nbreak",      grinning,     QString(199, QLatin1Char('n')) + grinning};
    const QStringList statuses{"In use", "Inventory", "", "RETIRED"};
    // The divisors 7 for dates and amounts and 6 for fields are written out below. Change them
    // with the length of the array: a longer one would have entries that are never picked, a
    // shorter one would be read past its end. 2023 is no leap year, so its 29 February does not
    // exist.
    const QJsonValue dates[] = {"2021-03-04", "2023-02-29", "", QJsonValue::Null, 20210304, "0001-01-01", "9999-12-31"};
    const QJsonValue amounts[] = {1299.0, 649.5, 2e15, 0, -3, "12", 0.1};
    // The day offset is multiplied as a double because 86400000 times an int index would overflow
    // from index 25 on. In the fifth entry "zone" and "Zone" differ in case only, and the field
    // before them has an empty name, which leaves its id to know it by.
    const QJsonArray fields[] = {
        QJsonArray(),
        QJsonArray{customField("Owner", "TEXT", QStringLiteral("IT \"Core\" %1").arg(index), 10)},
        QJsonArray{customField("bought", "DATE", 1614816000000.0 + index * 86400000.0, 11),
                   customField("checked", "DATE_TIME", 1614859205123.0 + index, 12)},
        QJsonArray{customField("racks", "NUMERIC", index % 40, 13), customField("share", "DECIMAL", 2.25, 14),
                   customField("insured", "CHECKBOX", index % 3 == 0, 15)},
        QJsonArray{customField("", "TEXT", QStringLiteral("by id %1").arg(index), 16),
                   customField("zone", "TEXT", "first", 17), customField("Zone", "TEXT", "second", 18)},
        QJsonArray{customField(QString::fromUtf8("\u00c4rger"), "TIME", 3723500, 19),
                   customField("client", "CLIENT_DROPDOWN", QJsonObject{{"id", 3}}, 20),
                   customField("colour", "COLOUR", "red", 21), customField("nothing", "TEXT", QJsonValue::Null, 22)},
    };
    // The ids run from negative to positive: -100, -63 and -26 for indexes 0 to 2, then 11. The
    // four date keys take neighbouring entries, so index 1 gets the impossible date, the empty
    // text, null and the number.
    QJsonObject device = requestFormDevice(QJsonObject{
        {"id", index * 37 - 100},
        {"name", names.at(index % names.size()) + QString::number(index)},
        {"role", QStringList{"Printer", "Display", "Phone", "Scanner", " "}.at(index % 5)},
        {"relation", QStringLiteral("Room %1").arg(index % 97)},
        {"assetId", QStringLiteral("A-%1").arg(index, 6, 10, QLatin1Char('0'))},
        {"assetStatus", statuses.at(index % statuses.size())},
        {"assetSerialNumber", QStringLiteral("SN-%1").arg(index * 7919)},
        {"expectedLifetime", QStringLiteral("%1 years").arg(index % 6)},
        {"purchaseDate", dates[index % 7]},
        {"warrantyStartDate", dates[(index + 1) % 7]},
        {"warrantyEndDate", dates[(index + 2) % 7]},
        {"endOfLifeDate", dates[(index + 3) % 7]},
        {"purchaseAmount", amounts[index % 7]},
        {"assignToDeviceUser", index % 2 == 0},
        {"customFieldValues", fields[index % 6]},
    });
    // Here the keys are absent altogether, which differs from a key holding null or an empty text.
    // It applies to index 0 and each eleventh one after it, 91 of the thousand devices.
    if (index % 11 == 0) {
        for (const char *key : {"name", "purchaseDate", "purchaseAmount", "customFieldValues"})
            device.remove(key);
    }
    return device;
}

// The specified output: the display form of each device as the tool reads it, written by Qt.
QByteArray specifiedOutput(const QJsonArray &devices)
{
    QJsonArray shown;
    for (const QJsonValue &device : devices)
        shown.append(CFUnmanagedDevice::fromJson(device.toObject()).toJson(true));
    // A single device is printed as a bare object, not as an array of one.
    const QJsonDocument document = shown.size() == 1 ? QJsonDocument(shown.first().toObject()) : QJsonDocument(shown);
    // Qt's indented form already ends in a line feed, so the added one leaves an empty line at the
    // end of the output.
    return document.toJson(QJsonDocument::Indented) + '\n';
}

} // namespace

class TestE2eUnmanagedDeviceDisplay : public QObject
{
    Q_OBJECT

private slots:
    void mixedListing_data();
    void mixedListing();
};

void TestE2eUnmanagedDeviceDisplay::mixedListing_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");

    // Index 7 picks the long name with the surrogate pair at its end, the date "2021-03-04" and
    // the amount 1299.
    QTest::newRow("one device") << 7 << 1;
    QTest::newRow("two devices") << 1 << 2;
    // Only this row reaches multiples of 11, and with them the devices that lack keys. It also
    // passes through each entry of the lists above.
    QTest::newRow("a thousand devices") << 0 << 1000;
}

void TestE2eUnmanagedDeviceDisplay::mixedListing()
{
    QFETCH(int, first);
    QFETCH(int, count);

    QJsonArray devices;
    for (int index = first; index < first + count; ++index)
        devices.append(mixedDevice(index));
    ScriptedPeer peer;
    // The peer must be listening before the tool starts. It takes the request first and then
    // answers with the same array from which the expected text is made.
    QVERIFY(peer.start({ScriptedPeer::read(), peer.sendLarge(deviceReply("unmanaged-get", 0, devices))}));

    const CFAdaptor::CliOutcome outcome = runCli({"unmanaged-get"}, QByteArray(), cliEnvironmentFor(peer.socketPath()));
    // QVERIFY leaves the test when it fails, so trouble in the exchange is reported as such and
    // not as a long difference in the output.
    QVERIFY(peer.finish());
    compareOutcome(outcome, specifiedOutput(devices), QByteArray(), 0);
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a source file,
// not in a header.
QTEST_GUILESS_MAIN(TestE2eUnmanagedDeviceDisplay)
#include "tst_e2e_unmanageddevicedisplay.moc"
