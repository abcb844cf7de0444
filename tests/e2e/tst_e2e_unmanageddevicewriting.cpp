// unmanaged-new and unmanaged-set run as the real corvane-cli against scripted peers and the
// sample agent.

#include "agentfixtures.h"
#include "clirunner.h"
#include "devicefixtures.h"
#include "outcomecheck.h"
#include "peerrun.h"
#include "requestchecks.h"
#include "sampleagent.h"
#include "scriptedpeer.h"
#include "testenvironment.h"
#include "wiremessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QtTest>

using CFAdaptor::CliOutcome;
using CFAdaptor::cliEnvironment;
using CFAdaptor::cliEnvironmentFor;
using CFAdaptor::compareOutcome;
using CFAdaptor::ExpectedOutcome;
using CFAdaptor::failure;
using CFAdaptor::freshRequestField;
using CFAdaptor::PeerRun;
using CFAdaptor::peerRunTimeoutMs;
using CFAdaptor::runAgainstPeer;
using CFAdaptor::runCli;
using CFAdaptor::success;
using CFAdaptor::withToken;

namespace {

const QString environmentToken = QStringLiteral("env-token-\u00e9");
const QByteArray dateMessage("Date must be in the format \"YYYY-MM-DD\" and between the years 1975 and 2075");
const QByteArray lifetimeMessage(
    "Expected Lifetime must be one of the following: \"1 year\", \"2 years\", \"3 years\", \"4 years\", \"5 years\"");
const QByteArray statusMessage("Asset Status must be one of the following: \"Procurement\", \"Provisioning\", "
                               "\"Inventory\", \"In use\", \"Maintenance\", \"Retired\", \"Archived\"");
const QByteArray sizeMessage("json data exceeds maximum allowed size of 1MB\n");

QByteArray json(const QJsonObject &object)
{
    return compactJson(object);
}

// The members that unmanaged-new requires, and `members` over them.
QJsonObject creatable(const QJsonObject &members = QJsonObject())
{
    QJsonObject device{{"role", "Printer"}, {"name", "Lab Printer 2"}, {"relation", "Lab 2"}};
    for (auto it = members.constBegin(); it != members.constEnd(); ++it)
        device.insert(it.key(), it.value());
    return device;
}

QJsonObject deviceMessage(const QString &cmd, const QJsonArray &devices, const QString &token = QString(""))
{
    return QJsonObject{{"cmd", cmd},
                       {"cmdParams", QJsonArray()},
                       {"res", 0},
                       {"secureChainToken", token},
                       {"cfUnmanagedDevices", devices}};
}

QJsonObject lookupRequest(int id, const QString &token = QString(""))
{
    return deviceMessage("unmanaged-get", {requestFormDevice({{"id", id}})}, token);
}

// A custom field as the tool writes it after reading it from an attribute object.
QJsonObject fieldAsRead(const QJsonObject &members)
{
    QJsonObject field{{"attributeName", ""},
                      {"attributeType", ""},
                      {"entityType", ""},
                      {"attributeScope", ""},
                      {"scriptPermission", ""},
                      {"valueOptions", QJsonArray()},
                      {"advancedSettings", QJsonObject()},
                      {"updateTime", 0}};
    for (auto it = members.constBegin(); it != members.constEnd(); ++it)
        field.insert(it.key(), it.value());
    return field;
}

// A custom field read from the object form: made afresh, so its time is the run's.
QJsonObject fieldFromObjectForm(const QString &name, const QJsonValue &value)
{
    return withValue(freshRequestField(name), value);
}

// Compares a sent custom field; one expected without a time carries the time of the run.
void compareSentField(QJsonObject sent, const QJsonObject &expected, const PeerRun &run)
{
    if (!expected.contains("updateTime")) {
        const qint64 updateTime = sent.take("updateTime").toVariant().toLongLong();
        QVERIFY2(updateTime >= run.startSecs && updateTime <= run.endSecs, qPrintable(QString::number(updateTime)));
    }
    QCOMPARE(sent, expected);
}

// A getinternal request for one custom field.
void compareFieldCheck(const QJsonObject &sent, const QJsonObject &expectedField, const PeerRun &run)
{
    QCOMPARE(withKey(sent, "fields", QJsonValue::Undefined),
             (QJsonObject{{"cmd", "getinternal"}, {"cmdParams", QJsonArray()}, {"res", 0}, {"secureChainToken", ""}}));
    const QJsonArray fields = sent.value("fields").toArray();
    QCOMPARE(fields.size(), 1);
    compareSentField(fields.at(0).toObject(), expectedField, run);
}

QByteArray fieldReply(const QJsonObject &definition)
{
    return replyBytes("getinternal", 0, {definition});
}

// The reply to a creation or an update that names one device.
QByteArray writtenReply(const QString &cmd, int id, const QString &name)
{
    return deviceReply(cmd, 0, {requestFormDevice({{"id", id}, {"name", name}})});
}

// A device as the agent stores it, with two custom fields.
QJsonObject storedDevice()
{
    return requestFormDevice(
        {{"id", 5},
         {"name", "Lab Printer"},
         {"role", "Printer"},
         {"relation", "Lab 1"},
         {"assetId", "PRN-5"},
         {"assetStatus", "Maintenance"},
         {"assetSerialNumber", "HP-1"},
         {"expectedLifetime", "4 years"},
         {"warrantyStartDate", "2022-06-01"},
         {"warrantyEndDate", "2025-05-31"},
         {"purchaseDate", "2022-06-01"},
         {"endOfLifeDate", "2026-06-01"},
         {"purchaseAmount", 649.5},
         {"assignToDeviceUser", true},
         {"customFieldValues",
          QJsonArray{fieldDefinition("cost center", "TEXT", "CC-1"), fieldDefinition("assetowner", "TEXT", "Lab")}}});
}

QJsonObject withMembers(QJsonObject object, const QJsonObject &members)
{
    for (auto it = members.constBegin(); it != members.constEnd(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// The stored device as an update sends it back when nothing but the id is given: the flag is
// taken from the given device, so it is dropped.
QJsonObject storedDeviceSentBack(const QJsonObject &members = QJsonObject())
{
    return withMembers(withKey(storedDevice(), "assignToDeviceUser", QJsonValue::Undefined), members);
}

// One command of a scenario against the sample agent with what it must print.
struct Step
{
    QStringList arguments;
    QByteArray input;
    ExpectedOutcome expected;
};

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestE2eUnmanagedDeviceWriting : public QObject
{
    Q_OBJECT

private slots:
    void wordCounts_data();
    void wordCounts();
    void sizeLimitThroughStandardInput();
    void sizeRefusedBeforeConnecting_data();
    void sizeRefusedBeforeConnecting();
    void connectFailure_data();
    void connectFailure();
    void refusalsBeforeAnyRequest_data();
    void refusalsBeforeAnyRequest();
    void creationOnTheWire_data();
    void creationOnTheWire();
    void customFieldsReachTheCheck_data();
    void customFieldsReachTheCheck();
    void customFieldRefusal_data();
    void customFieldRefusal();
    void updateOnTheWire_data();
    void updateOnTheWire();
    void lookupReplies_data();
    void lookupReplies();
    void finalReplies_data();
    void finalReplies();
    void againstSampleAgent_data();
    void againstSampleAgent();
    void listedDeviceFedBack_data();
    void listedDeviceFedBack();
};

void TestE2eUnmanagedDeviceWriting::wordCounts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("new alone") << QStringList{"unmanaged-new"} << QByteArray("Wrong params count: 1\n");
    QTest::newRow("set alone") << QStringList{"unmanaged-set"} << QByteArray("Wrong params count: 1\n");
    QTest::newRow("set with two words") << QStringList{"unmanaged-set", "{\"id\":5}", "{}"}
                                        << QByteArray("Wrong params count: 3\n");
    QTest::newRow("set with four words") << QStringList{"unmanaged-set", "a", "b", "c", "d"}
                                         << QByteArray("Wrong params count: 5\n");
}

// Wrong word counts are answered before anything connects.
void TestE2eUnmanagedDeviceWriting::wordCounts()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QLocalServer server;
    QVERIFY(server.listen(folder.filePath(QStringLiteral("agent.sock"))));
    compareOutcome(runCli(arguments, QByteArray(), cliEnvironmentFor(server.fullServerName()), peerRunTimeoutMs), "",
                   message, 1);
    QVERIFY(!server.waitForNewConnection(0));
}

// A text of exactly 1,048,576 bytes, the most that a command line or standard input can
// carry, is parsed and sent.
void TestE2eUnmanagedDeviceWriting::sizeLimitThroughStandardInput()
{
    const QByteArray device = json(creatable());
    const QByteArray input = device.left(device.size() - 1) + QByteArray(1048576 - device.size(), ' ') + "}";
    QCOMPARE(input.size(), 1048576);

    PeerRun run;
    QVERIFY(runAgainstPeer({"unmanaged-new", "--stdin"}, answering({writtenReply("unmanaged-new", 4, "Lab Printer 2")}),
                           run, input));
    compareOutcome(run.outcome, "Lab Printer 2 (id=4)\n", "", 0);
    QCOMPARE(run.messages, (QList<QJsonObject>{deviceMessage("unmanaged-new", {requestFormDevice(creatable())})}));
}

void TestE2eUnmanagedDeviceWriting::sizeRefusedBeforeConnecting_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");

    // 600,000 Latin-1 bytes of which 500,000 are a letter that UTF-8 writes in two bytes.
    QByteArray latin1 = json(creatable({{"assetId", QString(500000, QChar(0xe9))}}));
    latin1 = QString::fromUtf8(latin1).toLatin1() + QByteArray(100000 - (latin1.size() - 1000000), ' ');
    QTest::newRow("new: under 1 MiB of Latin-1, over it in UTF-8")
        << QStringList{"unmanaged-new", "--stdin=ISO-8859-1"} << latin1;
    QTest::newRow("set: under 1 MiB of Latin-1, over it in UTF-8")
        << QStringList{"unmanaged-set", "--pipe=latin1"} << latin1;
}

// The limit counts the UTF-8 bytes of the decoded text, before any connection is made.
void TestE2eUnmanagedDeviceWriting::sizeRefusedBeforeConnecting()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);

    QVERIFY(input.size() < 1048576);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QLocalServer server;
    QVERIFY(server.listen(folder.filePath(QStringLiteral("agent.sock"))));
    compareOutcome(runCli(arguments, input, cliEnvironmentFor(server.fullServerName()), peerRunTimeoutMs), "",
                   sizeMessage, 1);
    QVERIFY(!server.waitForNewConnection(0));
}

void TestE2eUnmanagedDeviceWriting::connectFailure_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("new: malformed text") << QStringList{"unmanaged-new", "{\"role\":"};
    QTest::newRow("set: malformed text") << QStringList{"unmanaged-set", "not json"};
    QTest::newRow("new: a device that the checks would refuse") << QStringList{"unmanaged-new", "{\"id\":5}"};
}

// With no agent, every text within the limit gets the connection message.
void TestE2eUnmanagedDeviceWriting::connectFailure()
{
    QFETCH(QStringList, arguments);

    SKIP_UNLESS_FALLBACK_NAME_FREE();
    compareOutcome(runCli(arguments, QByteArray(), cliEnvironmentFor(missingSocketPath()), peerRunTimeoutMs), "",
                   missingSocketMessage(), 1);
}

void TestE2eUnmanagedDeviceWriting::refusalsBeforeAnyRequest_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("message");

    const auto newRow = [](const char *name, const QByteArray &text, const QByteArray &message) {
        QTest::newRow(qPrintable(QStringLiteral("new: ") + name)) << QString("unmanaged-new") << text << message;
    };
    const auto setRow = [](const char *name, const QByteArray &text, const QByteArray &message) {
        QTest::newRow(qPrintable(QStringLiteral("set: ") + name)) << QString("unmanaged-set") << text << message;
    };

    newRow("unterminated", "{\"role\":", "Unable to parse JSON: unterminated object");
    newRow("no colon", "{\"role\" \"a\"}", "Unable to parse JSON: missing name separator");
    newRow("empty text", "", "Unable to parse JSON: illegal value");
    newRow("text after the object", "{} x", "Unable to parse JSON: garbage at the end of the document");
    newRow("an array reads as nothing set", "[{\"role\":\"a\"}]", "Role is mandatory field");
    newRow("id 5", json(creatable({{"id", 5}})), "ID must be empty");
    newRow("id -1", json(creatable({{"id", -1}})), "ID must be empty");
    newRow("id before the mandatory texts", "{\"id\":5}", "ID must be empty");
    newRow("no role and no name", "{\"relation\":\"r\"}", "Role is mandatory field");
    newRow("empty role", json(creatable({{"role", ""}})), "Role is mandatory field");
    newRow("null role", json(creatable({{"role", QJsonValue::Null}})), "Role is mandatory field");
    newRow("role given as a number reads empty", json(creatable({{"role", 7}})), "Role is mandatory field");
    newRow("a role, no name and no relation", "{\"role\":\"r\"}", "Name is mandatory field");
    newRow("empty relation", json(creatable({{"relation", ""}})), "Relation is mandatory field");
    newRow("mandatory texts before dates", "{\"name\":\"n\",\"relation\":\"r\",\"purchaseDate\":\"x\"}",
           "Role is mandatory field");
    for (const char *key : {"endOfLifeDate", "purchaseDate", "warrantyStartDate", "warrantyEndDate"}) {
        const QByteArray name(key);
        newRow(name + " in 1974", json(creatable({{key, "1974-12-31"}})), dateMessage);
        newRow(name + " in 2076", json(creatable({{key, "2076-01-01"}})), dateMessage);
        newRow(name + " empty", json(creatable({{key, ""}})), dateMessage);
    }
    newRow("an impossible date", json(creatable({{"purchaseDate", "2023-02-29"}})), dateMessage);
    newRow("a date given as a number", json(creatable({{"purchaseDate", 20240101}})), dateMessage);
    newRow("a date with a one-digit month", json(creatable({{"purchaseDate", "2024-1-05"}})), dateMessage);
    newRow("two bad dates: one message", json(creatable({{"endOfLifeDate", "2099-01-01"}, {"purchaseDate", "x"}})),
           dateMessage);
    newRow("dates before the lifetime", json(creatable({{"expectedLifetime", "9 years"}, {"warrantyEndDate", "x"}})),
           dateMessage);
    newRow("lifetime 1 years", json(creatable({{"expectedLifetime", "1 years"}})), lifetimeMessage);
    newRow("lifetime 6 years", json(creatable({{"expectedLifetime", "6 years"}})), lifetimeMessage);
    newRow("lifetime with a blank before", json(creatable({{"expectedLifetime", " 1 year"}})), lifetimeMessage);
    newRow("lifetime empty", json(creatable({{"expectedLifetime", ""}})), lifetimeMessage);
    newRow("lifetime before the status", json(creatable({{"expectedLifetime", "x"}, {"assetStatus", "x"}})),
           lifetimeMessage);
    newRow("status in-use", json(creatable({{"assetStatus", "in-use"}})), statusMessage);
    newRow("status with a blank after", json(creatable({{"assetStatus", "Retired "}})), statusMessage);
    newRow("status given as a number reads empty", json(creatable({{"assetStatus", 1}})), statusMessage);

    setRow("malformed", "{\"id\":5,", "Unable to parse JSON: unterminated object");
    setRow("an array reads as nothing set", "[{\"id\":5}]", "ID is mandatory field");
    setRow("no id", "{\"name\":\"n\"}", "ID is mandatory field");
    setRow("id 0", "{\"id\":0}", "ID is mandatory field");
    setRow("id given as a string", "{\"id\":\"5\"}", "ID is mandatory field");
    setRow("id given as a fraction", "{\"id\":5.5}", "ID is mandatory field");
    setRow("id beyond 32 bits", "{\"id\":4294967301}", "ID is mandatory field");
    setRow("id before the dates", "{\"purchaseDate\":\"x\"}", "ID is mandatory field");
    setRow("a date outside the years", "{\"id\":5,\"warrantyStartDate\":\"1974-12-31\"}", dateMessage);
    setRow("an empty date", "{\"id\":5,\"endOfLifeDate\":\"\"}", dateMessage);
    setRow("lifetime", "{\"id\":5,\"expectedLifetime\":\"10 years\"}", lifetimeMessage);
    setRow("status", "{\"id\":5,\"assetStatus\":\"Lost\"}", statusMessage);
}

// The client's own checks come in order, each with its message, after the connection and
// before any request.
void TestE2eUnmanagedDeviceWriting::refusalsBeforeAnyRequest()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, message);

    PeerRun run;
    QVERIFY(runAgainstPeer({command, QString::fromUtf8(text)}, {}, run));
    compareOutcome(run.outcome, "", message + "\n", 1);
    QCOMPARE(run.messages, QList<QJsonObject>());
}

void TestE2eUnmanagedDeviceWriting::creationOnTheWire_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QJsonObject>("sent");

    const QString noToken("");
    const QByteArray none;
    const QJsonObject plain = requestFormDevice(creatable());
    QTest::newRow("the word after the command in its own letter case")
        << QStringList{"unmanaged-new", json(creatable({{"assetId", "AbC"}}))} << none << noToken
        << withKey(plain, "assetId", "AbC");
    QTest::newRow("further words ignored")
        << QStringList{"unmanaged-new", json(creatable()), "{\"role\":\"other\"}", "x"} << none << noToken << plain;
    QTest::newRow("standard input, further words ignored")
        << QStringList{"unmanaged-new", "--stdin", "{}"} << json(creatable()) + "\n"
        << noToken << plain;
    QTest::newRow("standard input in a named codec")
        << QStringList{"unmanaged-new", "--stdin=ISO-8859-1"}
        << QString::fromUtf8(json(creatable({{"name", "Caf\u00e9"}}))).toLatin1() << noToken
        << withKey(plain, "name", "Caf\u00e9");
    QTest::newRow("the environment's token")
        << QStringList{"unmanaged-new", json(creatable())} << none << environmentToken << plain;
    QTest::newRow("id given as a string reads 0")
        << QStringList{"unmanaged-new", json(creatable({{"id", "5"}}))} << none << noToken << plain;
    QTest::newRow("texts of blanks pass")
        << QStringList{"unmanaged-new", json(creatable({{"role", " "}, {"name", "\t"}, {"relation", "  "}}))} << none
        << noToken << requestFormDevice({{"role", " "}, {"name", "\t"}, {"relation", "  "}});
    const QJsonObject edgeDates{{"endOfLifeDate", "2075-12-31"},
                                {"purchaseDate", "1975-01-01"},
                                {"warrantyStartDate", "1975-01-01"},
                                {"warrantyEndDate", "2075-12-31"}};
    QTest::newRow("dates at the ends of the years")
        << QStringList{"unmanaged-new", json(creatable(edgeDates))} << none << noToken << withMembers(plain, edgeDates);
    QTest::newRow("dates null or absent pass")
        << QStringList{"unmanaged-new", json(creatable({{"purchaseDate", QJsonValue::Null}}))} << none << noToken
        << plain;
    QTest::newRow("lifetime and status in any letter case, sent as written")
        << QStringList{"unmanaged-new", json(creatable({{"expectedLifetime", "5 Years"}, {"assetStatus", "In Use"}}))}
        << none << noToken << withMembers(plain, {{"expectedLifetime", "5 Years"}, {"assetStatus", "In Use"}});
    QTest::newRow("status in capitals") << QStringList{"unmanaged-new", json(creatable({{"assetStatus", "RETIRED"}}))}
                                        << none << noToken << withKey(plain, "assetStatus", "RETIRED");
    QTest::newRow("every member") << QStringList{"unmanaged-new",
                                                 json(creatable({{"assetId", "A-1"},
                                                                 {"assetStatus", "Procurement"},
                                                                 {"assetSerialNumber", "SN-9"},
                                                                 {"expectedLifetime", "1 year"},
                                                                 {"purchaseAmount", 99.95},
                                                                 {"assignToDeviceUser", true},
                                                                 {"futureKey", "dropped"}}))}
                                  << none << noToken
                                  << withMembers(plain,
                                                 {{"assetId", "A-1"},
                                                  {"assetStatus", "Procurement"},
                                                  {"assetSerialNumber", "SN-9"},
                                                  {"expectedLifetime", "1 year"},
                                                  {"purchaseAmount", 99.95},
                                                  {"assignToDeviceUser", true}});
    QTest::newRow("amount capped, flag given as a text")
        << QStringList{"unmanaged-new", json(creatable({{"purchaseAmount", -5}, {"assignToDeviceUser", "true"}}))}
        << none << noToken << plain;
    QTest::newRow("name cut to 200 units")
        << QStringList{"unmanaged-new", json(creatable({{"name", QString(201, 'n')}}))} << none << noToken
        << withKey(plain, "name", QString(200, 'n'));
}

// One creation message: the given device in the request form, the environment's token.
void TestE2eUnmanagedDeviceWriting::creationOnTheWire()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, token);
    QFETCH(QJsonObject, sent);

    PeerRun run;
    QVERIFY(runAgainstPeer(arguments, answering({writtenReply("unmanaged-new", 4, "Lab Printer 2")}), run, input,
                           token.isEmpty() ? QProcessEnvironment() : withToken(token)));
    compareOutcome(run.outcome, "Lab Printer 2 (id=4)\n", "", 0);
    QCOMPARE(run.messages, (QList<QJsonObject>{deviceMessage("unmanaged-new", {sent}, token)}));
}

void TestE2eUnmanagedDeviceWriting::customFieldsReachTheCheck_data()
{
    QTest::addColumn<QJsonValue>("given");
    QTest::addColumn<QJsonObject>("checked");
    QTest::addColumn<QJsonValue>("stored");

    QTest::newRow("object form: a text") << QJsonValue(QJsonObject{{"Cost Center", " CC-7 "}})
                                         << fieldFromObjectForm("Cost Center", " CC-7 ") << QJsonValue("CC-7");
    QTest::newRow("object form: a number as its text")
        << QJsonValue(QJsonObject{{"cost center", 42}}) << fieldFromObjectForm("cost center", "42") << QJsonValue("42");
    QTest::newRow("object form: true as its text") << QJsonValue(QJsonObject{{"cost center", true}})
                                                   << fieldFromObjectForm("cost center", "true") << QJsonValue("true");
    QTest::newRow("array form: a text, the name lower-cased")
        << QJsonValue(QJsonArray{QJsonObject{{"attributeName", "Cost Center"}, {"value", "CC-7"}}})
        << fieldAsRead({{"attributeName", "cost center"}, {"value", "CC-7"}}) << QJsonValue("CC-7");
    QTest::newRow("array form: a number as its text, as in the object form")
        << QJsonValue(QJsonArray{QJsonObject{{"attributeName", "cost center"}, {"value", 42}}})
        << fieldAsRead({{"attributeName", "cost center"}, {"value", 42}}) << QJsonValue("42");
    QTest::newRow("array form: a fraction as its text")
        << QJsonValue(QJsonArray{QJsonObject{{"attributeName", "cost center"}, {"value", 2.5}}})
        << fieldAsRead({{"attributeName", "cost center"}, {"value", 2.5}}) << QJsonValue("2.5");
    QTest::newRow("array form: the number as a string")
        << QJsonValue(QJsonArray{QJsonObject{{"attributeName", "cost center"}, {"value", "42"}}})
        << fieldAsRead({{"attributeName", "cost center"}, {"value", "42"}}) << QJsonValue("42");
    QTest::newRow("array form: true as its text")
        << QJsonValue(QJsonArray{QJsonObject{{"attributeName", "cost center"}, {"value", true}}})
        << fieldAsRead({{"attributeName", "cost center"}, {"value", true}}) << QJsonValue("true");
    QTest::newRow("array form: null as the empty text, stored as null")
        << QJsonValue(QJsonArray{QJsonObject{{"attributeName", "cost center"}, {"value", QJsonValue::Null}}})
        << fieldAsRead({{"attributeName", "cost center"}, {"value", QJsonValue::Null}}) << QJsonValue(QJsonValue::Null);
    QTest::newRow("array form: no value key as the empty text")
        << QJsonValue(QJsonArray{QJsonObject{{"attributeName", "cost center"}}})
        << fieldAsRead({{"attributeName", "cost center"}}) << QJsonValue(QJsonValue::Null);
    QTest::newRow("array form: the caller's members travel with the lookup")
        << QJsonValue(QJsonArray{QJsonObject{{"attributeName", "cost center"},
                                             {"attributeType", "numeric"},
                                             {"attributeId", 77},
                                             {"updateTime", 12},
                                             {"value", "x"}}})
        << fieldAsRead({{"attributeName", "cost center"},
                        {"attributeType", "NUMERIC"},
                        {"attributeId", 77},
                        {"updateTime", 12},
                        {"value", "x"}})
        << QJsonValue("x");
}

// Each custom field's lookup carries the given element itself, and its value reaches the check
// as the text the user gave, in either form: a TEXT field stores that text, and the change
// carries the agent's definition.
void TestE2eUnmanagedDeviceWriting::customFieldsReachTheCheck()
{
    QFETCH(QJsonValue, given);
    QFETCH(QJsonObject, checked);
    QFETCH(QJsonValue, stored);

    const QJsonObject definition = fieldDefinition("cost center", "TEXT", "old");
    const QJsonObject validated = withValue(definition, stored);
    for (const QString &command : {QStringLiteral("unmanaged-new"), QStringLiteral("unmanaged-set")}) {
        const bool creation = command == QLatin1String("unmanaged-new");
        const QJsonObject device = creation ? creatable({{"customFieldValues", given}})
                                            : QJsonObject{{"id", 5}, {"customFieldValues", given}};
        QList<QByteArray> answers{fieldReply(definition), deviceReply(command, 0, {storedDevice()})};
        if (!creation)
            answers.prepend(deviceReply("unmanaged-get", 0, {storedDevice()}));
        PeerRun run;
        QVERIFY(runAgainstPeer({command, json(device)}, answering(answers), run));
        compareOutcome(run.outcome, "Lab Printer (id=5)\n", "", 0);
        QCOMPARE(run.messages.size(), answers.size());
        compareFieldCheck(run.messages.at(creation ? 0 : 1), checked, run);
        const QJsonArray sentFields = run.messages.last()
                                          .value("cfUnmanagedDevices")
                                          .toArray()
                                          .at(0)
                                          .toObject()
                                          .value("customFieldValues")
                                          .toArray();
        const QJsonArray expectedFields = creation
            ? QJsonArray{validated}
            : QJsonArray{validated, fieldDefinition("assetowner", "TEXT", "Lab")};
        QCOMPARE(sentFields, expectedFields);
    }
}

void TestE2eUnmanagedDeviceWriting::customFieldRefusal_data()
{
    QTest::addColumn<QByteArray>("refusingReply");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("unknown field") << replyBytes("getinternal", 1, {}, "Unknown custom field 'second'")
                                   << QByteArray("Unknown custom field 'second'");
    QTest::newRow("lookup without fields") << replyBytes("getinternal", 0) << QByteArray("Undefined field");
    QTest::newRow("read-only") << fieldReply(fieldDefinition("second", "TEXT", "", "READ_ONLY"))
                               << QByteArray("Unable to update read-only attribute");
    QTest::newRow("outside the device scope")
        << fieldReply(fieldDefinition("second", "TEXT", "", "READ_WRITE", {"ORGANIZATION"}))
        << QByteArray("Unable to update attribute without 'Device' definition scope");
    QTest::newRow("value refused") << fieldReply(fieldDefinition("second", "NUMERIC"))
                                   << QByteArray("Wrong value format for field 'second': Value should be Integer "
                                                 "between -2147483648 and 2147483647");
}

// The first refused custom field ends the flow: no later field is looked up, and neither the
// creation nor the update is sent.
void TestE2eUnmanagedDeviceWriting::customFieldRefusal()
{
    QFETCH(QByteArray, refusingReply);
    QFETCH(QByteArray, message);

    const QJsonObject fields{{"first", "1"}, {"second", "x"}, {"third", "3"}};
    const QByteArray firstReply = fieldReply(fieldDefinition("first", "TEXT"));

    PeerRun creation;
    QVERIFY(runAgainstPeer({"unmanaged-new", json(creatable({{"customFieldValues", fields}}))},
                           answering({firstReply, refusingReply}), creation));
    compareOutcome(creation.outcome, "", message + "\n", 1);
    QCOMPARE(commandsOf(creation.messages), (QStringList{"getinternal", "getinternal"}));

    PeerRun update;
    QVERIFY(runAgainstPeer({"unmanaged-set", json({{"id", 5}, {"customFieldValues", fields}})},
                           answering({deviceReply("unmanaged-get", 0, {storedDevice()}), firstReply, refusingReply}),
                           update));
    compareOutcome(update.outcome, "", message + "\n", 1);
    QCOMPARE(commandsOf(update.messages), (QStringList{"unmanaged-get", "getinternal", "getinternal"}));
}

void TestE2eUnmanagedDeviceWriting::updateOnTheWire_data()
{
    QTest::addColumn<QJsonObject>("given");
    QTest::addColumn<QList<QByteArray>>("fieldReplies");
    QTest::addColumn<QJsonArray>("storedDevices");
    QTest::addColumn<QJsonObject>("sent");

    const QList<QByteArray> noFields;
    const QJsonArray stored{storedDevice()};
    QTest::newRow("nothing but the id: the stored device, the flag false")
        << QJsonObject{{"id", 5}} << noFields << stored << storedDeviceSentBack();
    QTest::newRow("null members keep the stored values") << QJsonObject{{"id", 5},
                                                                        {"name", QJsonValue::Null},
                                                                        {"purchaseDate", QJsonValue::Null},
                                                                        {"purchaseAmount", QJsonValue::Null},
                                                                        {"customFieldValues", QJsonValue::Null}}
                                                         << noFields << stored << storedDeviceSentBack();
    QTest::newRow("an empty text replaces") << QJsonObject{{"id", 5}, {"name", ""}, {"assetId", ""}} << noFields
                                            << stored << storedDeviceSentBack({{"name", ""}, {"assetId", ""}});
    QTest::newRow("a flag given true") << QJsonObject{{"id", 5}, {"assignToDeviceUser", true}} << noFields << stored
                                       << storedDevice();
    QTest::newRow("a flag given as a text: false")
        << QJsonObject{{"id", 5}, {"assignToDeviceUser", "true"}} << noFields << stored << storedDeviceSentBack();
    const QJsonObject everyMember{{"role", "Copier"},
                                  {"relation", "Lab 3"},
                                  {"name", "Copier 1"},
                                  {"assetId", "CP-1"},
                                  {"assetStatus", "retired"},
                                  {"assetSerialNumber", "CP-SN"},
                                  {"expectedLifetime", "2 YEARS"},
                                  {"warrantyStartDate", "2024-01-01"},
                                  {"warrantyEndDate", "2026-01-01"},
                                  {"purchaseDate", "2023-12-01"},
                                  {"purchaseAmount", 10.5},
                                  {"endOfLifeDate", "2030-01-01"}};
    QTest::newRow("every member replaces; role, name and relation not required")
        << withKey(everyMember, "id", 5) << noFields << stored << storedDeviceSentBack(everyMember);
    QTest::newRow("the amount clamped") << QJsonObject{{"id", 5}, {"purchaseAmount", 5e15}} << noFields << stored
                                        << storedDeviceSentBack({{"purchaseAmount", 1e15}});
    QTest::newRow("an amount given as a text keeps the stored one")
        << QJsonObject{{"id", 5}, {"purchaseAmount", "1"}} << noFields << stored << storedDeviceSentBack();

    const QJsonObject costCenter = fieldDefinition("cost center", "TEXT", "old");
    const QJsonObject owner = fieldDefinition("assetowner", "TEXT", "Lab");
    const QJsonObject rack = fieldDefinition("rackunits", "NUMERIC", 4);
    QTest::newRow("a field of another letter case replaces, the other kept")
        << QJsonObject{{"id", 5}, {"customFieldValues", QJsonObject{{"Cost Center", "CC-9"}}}}
        << QList<QByteArray>{fieldReply(costCenter)} << stored
        << storedDeviceSentBack({{"customFieldValues", QJsonArray{withValue(costCenter, "CC-9"), owner}}});
    QTest::newRow("a field the stored device lacks is appended")
        << QJsonObject{{"id", 5},
                       {"customFieldValues", QJsonArray{QJsonObject{{"attributeName", "RackUnits"}, {"value", "7"}}}}}
        << QList<QByteArray>{fieldReply(rack)} << stored
        << storedDeviceSentBack(
               {{"customFieldValues",
                 QJsonArray{fieldDefinition("cost center", "TEXT", "CC-1"), owner, withValue(rack, 7)}}});
    QTest::newRow("of two given fields of one name the later wins")
        << QJsonObject{{"id", 5},
                       {"customFieldValues",
                        QJsonArray{QJsonObject{{"attributeName", "rackunits"}, {"value", "7"}},
                                   QJsonObject{{"attributeName", "RACKUNITS"}, {"value", "9"}}}}}
        << QList<QByteArray>{fieldReply(rack), fieldReply(rack)} << stored
        << storedDeviceSentBack(
               {{"customFieldValues",
                 QJsonArray{fieldDefinition("cost center", "TEXT", "CC-1"), owner, withValue(rack, 9)}}});
    QTest::newRow("stored names in their own letter case match too")
        << QJsonObject{{"id", 5}, {"customFieldValues", QJsonObject{{"cost center", "CC-9"}}}}
        << QList<QByteArray>{fieldReply(costCenter)}
        << QJsonArray{withKey(storedDevice(), "customFieldValues", QJsonObject{{"Cost Center", "CC-1"}})}
        << storedDeviceSentBack({{"customFieldValues", QJsonArray{withValue(costCenter, "CC-9")}}});
    const QJsonObject other = requestFormDevice({{"id", 9}, {"name", "Other"}, {"role", "r"}});
    QTest::newRow("two devices in the lookup reply: the first updated, whatever its id")
        << QJsonObject{{"id", 5}, {"relation", "Lab 4"}} << noFields << QJsonArray{other, storedDevice()}
        << withKey(other, "relation", "Lab 4");
    QTest::newRow("the stored device as the reply gave it: unknown keys dropped, texts cut")
        << QJsonObject{{"id", 5}} << noFields
        << QJsonArray{withKey(withKey(storedDevice(), "futureKey", 1), "assetId", QString(150, 'a'))}
        << storedDeviceSentBack({{"assetId", QString(100, 'a')}});
}

// The lookup asks for the given id; the update is that request again with the stored device
// merged, the environment's token, and nothing else of the lookup reply.
void TestE2eUnmanagedDeviceWriting::updateOnTheWire()
{
    QFETCH(QJsonObject, given);
    QFETCH(QList<QByteArray>, fieldReplies);
    QFETCH(QJsonArray, storedDevices);
    QFETCH(QJsonObject, sent);

    QJsonObject lookupReply = withKey(replyObject("unmanaged-get", 0, {fieldDefinition("extra", "TEXT")}, "a note",
                                                  "reply-token"),
                                      "cfUnmanagedDevices", storedDevices);
    lookupReply.insert("cfTags", QJsonArray{QJsonObject{{"id", 3}, {"name", "Rack"}}});
    lookupReply.insert("cmdParams", QJsonArray{"p"});
    const QList<QByteArray> answers = QList<QByteArray>{compactJson(lookupReply)} + fieldReplies
        + QList<QByteArray>{writtenReply("unmanaged-set", 5, "Updated")};
    PeerRun run;
    QVERIFY(runAgainstPeer({"unmanaged-set", json(given)}, answering(answers), run, QByteArray(),
                           withToken(environmentToken)));
    compareOutcome(run.outcome, "Updated (id=5)\n", "", 0);
    QCOMPARE(run.messages.size(), answers.size());
    QCOMPARE(run.messages.first(), lookupRequest(given.value("id").toInt(), environmentToken));
    QCOMPARE(run.messages.last(), deviceMessage("unmanaged-set", {sent}, environmentToken));
}

void TestE2eUnmanagedDeviceWriting::lookupReplies_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("message");

    const QString read = ScriptedPeer::read();
    QTest::newRow("refused with a text")
        << QStringList{read, ScriptedPeer::send(deviceReply("unmanaged-get", 1, {storedDevice()}, "No access"))}
        << QByteArray("No access");
    QTest::newRow("refused with another code and no text")
        << QStringList{read, ScriptedPeer::send(deviceReply("unmanaged-get", 2, {storedDevice()}))} << QByteArray();
    QTest::newRow("no device") << QStringList{read, ScriptedPeer::send(deviceReply("unmanaged-get", 0))}
                               << QByteArray("Unmanaged device with ID 5 not found");
    QTest::newRow("devices given as an object")
        << QStringList{read,
                       ScriptedPeer::send(
                           compactJson(withKey(replyObject("unmanaged-get", 0), "cfUnmanagedDevices", storedDevice())))}
        << QByteArray("Unmanaged device with ID 5 not found");
    QTest::newRow("closed without a reply")
        << QStringList{read, ScriptedPeer::close()} << QByteArray("Unable to fill operation type");
}

// A lookup that finds nothing ends the update after one request.
void TestE2eUnmanagedDeviceWriting::lookupReplies()
{
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, message);

    PeerRun run;
    QVERIFY(runAgainstPeer({"unmanaged-set", "{\"id\":5,\"name\":\"n\"}"}, steps, run));
    compareOutcome(run.outcome, "", message + "\n", 1);
    QCOMPARE(run.messages, QList<QJsonObject>{lookupRequest(5)});
    QVERIFY2(run.elapsedMs < 10000, qPrintable(QString::number(run.elapsedMs)));
}

void TestE2eUnmanagedDeviceWriting::finalReplies_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("finalSteps");
    QTest::addColumn<ExpectedOutcome>("expected");

    const auto send = [](const QByteArray &text) { return ScriptedPeer::send(text); };
    const QJsonArray two{requestFormDevice({{"id", 4}, {"name", "Copier"}}),
                         requestFormDevice({{"id", 6}, {"name", "Caf\u00e9"}})};
    for (const QString &command : {QStringLiteral("unmanaged-new"), QStringLiteral("unmanaged-set")}) {
        const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(command + ": " + name)); };
        *row("one line a device") << command << QStringList{send(deviceReply(command, 0, two))}
                                  << success("Copier (id=4)\nCaf\xc3\xa9 (id=6)\n");
        *row("no device: an empty line") << command << QStringList{send(deviceReply(command, 0))} << success("\n");
        *row("res 1: the error text alone")
            << command << QStringList{send(deviceReply(command, 1, two, "Denied"))} << failure("Denied\n");
        *row("res 2: the error text alone")
            << command << QStringList{send(deviceReply(command, 2, two, "Quota reached"))}
            << failure("Quota reached\n");
        *row("res 2 without a text: an empty line")
            << command << QStringList{send(deviceReply(command, 2, two))} << failure("\n");
        *row("res given as a text") << command
                                    << QStringList{send(
                                           compactJson(withKey(withKey(replyObject(command, 0), "res", "0"),
                                                               "cfUnmanagedDevices", two)))}
                                    << failure("\n");
        *row("no res") << command
                       << QStringList{send(compactJson(
                              withKey(replyObject(command, 0, {}, "hidden"), "res", QJsonValue::Undefined)))}
                       << failure("hidden\n");
        *row("no command") << command
                           << QStringList{send(
                                  compactJson(withKey(replyObject(command, 0), "cmd", QJsonValue::Undefined)))}
                           << failure("Unable to fill operation type\n");
        *row("closed without a reply") << command << QStringList{ScriptedPeer::close()}
                                       << failure("Unable to fill operation type\n");
    }
}

// Only a reply whose res is the number 0 confirms the write; any other prints its error text
// alone.
void TestE2eUnmanagedDeviceWriting::finalReplies()
{
    QFETCH(QString, command);
    QFETCH(QStringList, finalSteps);
    QFETCH(ExpectedOutcome, expected);

    const bool creation = command == QLatin1String("unmanaged-new");
    QStringList steps;
    if (!creation)
        steps << ScriptedPeer::read() << ScriptedPeer::send(deviceReply("unmanaged-get", 0, {storedDevice()}));
    steps << ScriptedPeer::read() << finalSteps;
    PeerRun run;
    QVERIFY(runAgainstPeer({command, json(creation ? creatable() : QJsonObject{{"id", 5}})}, steps, run));
    compareOutcome(run.outcome, expected);
    QCOMPARE(commandsOf(run.messages), creation ? QStringList{command} : (QStringList{"unmanaged-get", command}));
    QVERIFY2(run.elapsedMs < 10000, qPrintable(QString::number(run.elapsedMs)));
}

void TestE2eUnmanagedDeviceWriting::againstSampleAgent_data()
{
    QTest::addColumn<QList<Step>>("steps");

    const QByteArray displayOfCreated("{\n"
                                      "    \"assetId\": \"\",\n"
                                      "    \"assetSerialNumber\": \"\",\n"
                                      "    \"assetStatus\": \"Provisioning\",\n"
                                      "    \"customFieldValues\": {\n"
                                      "        \"assetowner\": \"SN-4F2K9Q7\",\n"
                                      "        \"rackunits\": \"2\"\n"
                                      "    },\n"
                                      "    \"endOfLifeDate\": \"\",\n"
                                      "    \"expectedLifetime\": \"\",\n"
                                      "    \"id\": 4,\n"
                                      "    \"name\": \"Rack PDU\",\n"
                                      "    \"purchaseAmount\": 312.75,\n"
                                      "    \"purchaseDate\": \"2024-02-29\",\n"
                                      "    \"relation\": \"Rack 4\",\n"
                                      "    \"role\": \"Power\",\n"
                                      "    \"warrantyEndDate\": \"\",\n"
                                      "    \"warrantyStartDate\": \"\"\n"
                                      "}\n\n");
    QByteArray displayOfUpdated = displayOfCreated;
    displayOfUpdated.replace("\"Rack PDU\"", "\"Rack PDU A\"").replace("\"2\"", "\"3\"");
    const QString created = QStringLiteral(
        "{\"name\":\"Rack PDU\",\"role\":\"Power\",\"relation\":\"Rack 4\",\"assetStatus\":\"Provisioning\","
        "\"purchaseDate\":\"2024-02-29\",\"purchaseAmount\":312.75,"
        "\"customFieldValues\":{\"AssetOwner\":\"__serialnumber__\",\"rackunits\":\" 2 \"}}");
    const QString second = QStringLiteral("{\"name\":\"Rack PDU B\",\"role\":\"Power\",\"relation\":\"Rack 5\"}");

    QTest::newRow("created devices get ids, are updated and listed with each filter")
        << QList<Step>{{{"unmanaged-new", created}, {}, success("Rack PDU (id=4)\n")},
                       {{"unmanaged-new", "--stdin"}, second.toUtf8(), success("Rack PDU B (id=5)\n")},
                       {{"unmanaged-get", "--id=4"}, {}, success(displayOfCreated)},
                       {{"unmanaged-set", "{\"id\":4,\"name\":\"Rack PDU A\",\"customFieldValues\":{\"RackUnits\":3}}"},
                        {},
                        success("Rack PDU A (id=4)\n")},
                       {{"unmanaged-get", "--id=4"}, {}, success(displayOfUpdated)},
                       {{"unmanaged-get", "--role=POWER", "--relation=Rack 5"},
                        {},
                        success("{\n"
                                "    \"assetId\": \"\",\n"
                                "    \"assetSerialNumber\": \"\",\n"
                                "    \"assetStatus\": \"\",\n"
                                "    \"endOfLifeDate\": \"\",\n"
                                "    \"expectedLifetime\": \"\",\n"
                                "    \"id\": 5,\n"
                                "    \"name\": \"Rack PDU B\",\n"
                                "    \"purchaseAmount\": 0,\n"
                                "    \"purchaseDate\": \"\",\n"
                                "    \"relation\": \"Rack 5\",\n"
                                "    \"role\": \"Power\",\n"
                                "    \"warrantyEndDate\": \"\",\n"
                                "    \"warrantyStartDate\": \"\"\n"
                                "}\n\n")},
                       {{"unmanaged-get", "--relation=Rack 9"}, {}, success("\n")}};
    QTest::newRow("refusals store nothing")
        << QList<Step>{{{"unmanaged-new",
                         "{\"name\":\"n\",\"role\":\"r\",\"relation\":\"x\",\"customFieldValues\":"
                         "{\"rackunits\":\"49\"}}"},
                        {},
                        failure("Wrong value format for field 'rackunits': Value should be Integer between 1 and "
                                "48\n")},
                       {{"unmanaged-new",
                         "{\"name\":\"n\",\"role\":\"r\",\"relation\":\"x\",\"customFieldValues\":"
                         "{\"serialnumber\":\"x\"}}"},
                        {},
                        failure("Unable to update read-only attribute\n")},
                       {{"unmanaged-set", "{\"id\":2,\"customFieldValues\":{\"nosuch\":\"x\"}}"},
                        {},
                        failure("Unknown custom field 'nosuch'\n")},
                       {{"unmanaged-set", "{\"id\":99}"}, {}, failure("Unmanaged device with ID 99 not found\n")},
                       {{"unmanaged-get", "--id=4"}, {}, success("\n")}};
}

// Scenarios against the sample agent, each on a fresh data set.
void TestE2eUnmanagedDeviceWriting::againstSampleAgent()
{
    QFETCH(QList<Step>, steps);

    SampleAgent agent;
    QVERIFY(agent.start());
    const QProcessEnvironment environment = cliEnvironmentFor(agent.socketPath());
    for (const Step &step : steps) {
        const CliOutcome outcome = runCli(step.arguments, step.input, environment, peerRunTimeoutMs);
        const QByteArray context = step.arguments.join(' ').toUtf8();
        QVERIFY2(outcome.standardOutput == step.expected.standardOutput, context + ": " + outcome.standardOutput);
        QVERIFY2(outcome.standardError == step.expected.standardError, context + ": " + outcome.standardError);
        QVERIFY2(outcome.exitStatus == step.expected.exitStatus, context.constData());
    }
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

void TestE2eUnmanagedDeviceWriting::listedDeviceFedBack_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<ExpectedOutcome>("expected");

    QTest::newRow("a device with every date") << 1 << success("Conference Room Display (id=1)\n");
    QTest::newRow("absent dates come back empty and are refused") << 2 << failure(dateMessage + "\n");
}

// What unmanaged-get prints can be given back to unmanaged-set unchanged.
void TestE2eUnmanagedDeviceWriting::listedDeviceFedBack()
{
    QFETCH(int, id);
    QFETCH(ExpectedOutcome, expected);

    SampleAgent agent;
    QVERIFY(agent.start());
    const QProcessEnvironment environment = cliEnvironmentFor(agent.socketPath());
    const QStringList listing{"unmanaged-get", QStringLiteral("--id=%1").arg(id)};
    const CliOutcome listed = runCli(listing, QByteArray(), environment, peerRunTimeoutMs);
    QCOMPARE(listed.exitStatus, 0);
    compareOutcome(runCli({"unmanaged-set", "--stdin"}, listed.standardOutput, environment, peerRunTimeoutMs),
                   expected);
    compareOutcome(runCli(listing, QByteArray(), environment, peerRunTimeoutMs), listed.standardOutput, "", 0);
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

QTEST_GUILESS_MAIN(TestE2eUnmanagedDeviceWriting)
#include "tst_e2e_unmanageddevicewriting.moc"
