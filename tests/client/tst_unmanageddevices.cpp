// The unmanaged-device flows called in-process: the size limit of a text given on the command
// line, and the output formats that no command line asks for.

#include "agentfixtures.h"
#include "devicefixtures.h"
#include "scriptedpeer.h"
#include "testenvironment.h"
#include "unmanageddevicelisting.h"
#include "unmanageddevicewriting.h"
#include "wiremessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace CFAdaptor;

// QTest can only hold a type in a data column when the meta-type system knows it, and the
// "expected" column below holds whole CommandResult values. The macro has to stand at global
// scope, ahead of the first use.
Q_DECLARE_METATYPE(CFAdaptor::CommandResult)

namespace {

using WriteFlow = CommandResult (*)(const QString &, OutFormat);

// Any name other than "unmanaged-new" gives the set flow, so a misspelt command in a data row
// would run that one instead of failing here.
WriteFlow writeFlow(const QString &command)
{
    return command == QLatin1String("unmanaged-new") ? ipcUnmanagedDeviceNew : ipcUnmanagedDeviceSet;
}

// A device text of `utf8Size` bytes in UTF-8 whose name is made of two-byte letters, padded
// with blanks after the object.
QString deviceTextOfSize(int utf8Size)
{
    // Head and tail are pure ASCII, so their QString sizes are also their sizes in UTF-8 and can
    // go straight into the padding sum.
    const QString head = QStringLiteral("{\"id\":5,\"role\":\"r\",\"relation\":\"x\",\"name\":\"");
    const QString tail = QStringLiteral("\"}");
    const int letters = 100;
    // Each letter U+00E9 counts twice. For 1048576 bytes the padding is 1048576 - 42 - 2 - 200 =
    // 1048332 blanks, and the text has 1048476 characters. At one byte over the limit it still has
    // fewer than 1048576 characters, so a limit that counted characters would let it through.
    const int padding = utf8Size - head.size() - tail.size() - 2 * letters;
    return head + QString(letters, QChar(0xe9)) + tail + QString(padding, QLatin1Char(' '));
}

const QJsonArray shownDevices{requestFormDevice({{"id", 5}, {"name", "Lab Printer"}})};

} // namespace

class TestUnmanagedDevices : public QObject
{
    Q_OBJECT

private slots:
    void textOverTheLimitRefusedBeforeConnecting_data();
    void textOverTheLimitRefusedBeforeConnecting();
    void textAtTheLimitParsed_data();
    void textAtTheLimitParsed();
    void writeResultInBothFormats_data();
    void writeResultInBothFormats();
    void listingIgnoresTheFormat();
};

void TestUnmanagedDevices::textOverTheLimitRefusedBeforeConnecting_data()
{
    QTest::addColumn<QString>("command");

    QTest::newRow("new") << "unmanaged-new";
    QTest::newRow("set") << "unmanaged-set";
}

void TestUnmanagedDevices::textOverTheLimitRefusedBeforeConnecting()
{
    QFETCH(QString, command);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QLocalServer server;
    // The name given to the flow comes from fullServerName(), which is empty until listen() has
    // succeeded, so listening comes first.
    QVERIFY(server.listen(folder.filePath(QStringLiteral("agent.sock"))));
    const ScopedEnvironment socketName("CF_IPC_TEST_SOCKET", server.fullServerName().toUtf8());
    const QString text = deviceTextOfSize(1048577);
    // Checks the helper itself: if the text were not exactly one byte over, a refusal below would
    // say nothing about the limit.
    QCOMPARE(text.toUtf8().size(), 1048577);

    const CommandResult result = writeFlow(command)(text, TextOutput);
    QCOMPARE(result.code, 1);
    QCOMPARE(result.output, QStringLiteral("json data exceeds maximum allowed size of 1MB"));
    // Nothing accepts connections while the flow runs, but a connection made by it would still be
    // waiting in the queue, so looking afterwards with no wait is enough.
    QVERIFY(!server.waitForNewConnection(0));
}

void TestUnmanagedDevices::textAtTheLimitParsed_data()
{
    QTest::addColumn<QString>("command");
    // The commands the peer must have received by the end; an empty list means that the flow ended
    // without sending a request.
    QTest::addColumn<QStringList>("expectedCommands");
    QTest::addColumn<QString>("message");

    QTest::newRow("new: parsed, then refused for its id") << "unmanaged-new" << QStringList() << "ID must be empty";
    QTest::newRow("set: parsed and looked up")
        << "unmanaged-set" << QStringList{"unmanaged-get"} << "Unmanaged device with ID 5 not found";
}

// Exactly 1,048,576 UTF-8 bytes pass the limit and reach the parser.
void TestUnmanagedDevices::textAtTheLimitParsed()
{
    QFETCH(QString, command);
    QFETCH(QStringList, expectedCommands);
    QFETCH(QString, message);

    ScriptedPeer peer;
    // The answer holds no device, which is what makes the set flow report ID 5 as not found. The
    // new flow leaves the answer unused.
    QVERIFY(peer.start(answering({deviceReply("unmanaged-get", 0)})));
    const ScopedEnvironment socketName("CF_IPC_TEST_SOCKET", peer.socketPath().toUtf8());
    const QString text = deviceTextOfSize(1048576);
    QCOMPARE(text.toUtf8().size(), 1048576);

    const CommandResult result = writeFlow(command)(text, TextOutput);
    QVERIFY(peer.finish());
    QCOMPARE(result.output, message);
    QCOMPARE(result.code, 1);
    // For the set flow this also shows that the failed lookup was not followed by a write.
    QCOMPARE(commandsOf(splitWireMessages(peer.received()).objects), expectedCommands);
}

void TestUnmanagedDevices::writeResultInBothFormats_data()
{
    QTest::addColumn<QString>("command");
    // The format travels as an int because OutFormat is not declared as a meta type here; the test
    // casts it back.
    QTest::addColumn<int>("format");
    // The result code of the write's own reply. The lookup that precedes a set is answered with 0
    // in each row.
    QTest::addColumn<int>("res");
    QTest::addColumn<CommandResult>("expected");

    // The keys are in alphabetical order because QJsonObject writes them so. arg() puts the
    // command in place of %1, so the device's own text must not contain a percent sign followed by
    // a digit. The error text is there even with res 0, since the peer sends it in both cases.
    const QByteArray shownReply("{\"cfUnmanagedDevices\":[" + compactJson(shownDevices.at(0).toObject())
                                + "],\"cmd\":\"%1\",\"cmdParams\":[],\"errorText\":\"Denied\",\"res\":0,"
                                  "\"secureChainToken\":\"\"}");
    for (const QString &command : {QStringLiteral("unmanaged-new"), QStringLiteral("unmanaged-set")}) {
        // Returns a pointer because a plain auto return type would drop the reference and try to
        // copy the QTestData, which cannot be copied. The temporary name may go after the
        // statement, as QTest keeps its own copy.
        const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(command + ": " + name)); };
        *row("text") << command << int(TextOutput) << 0 << CommandResult{0, "Lab Printer (id=5)"};
        *row("JSON: the reply as read") << command << int(JsonOutput) << 0
                                        << CommandResult{0, QString::fromUtf8(shownReply).arg(command)};
        *row("text, refused") << command << int(TextOutput) << 2 << CommandResult{1, "Denied"};
        *row("JSON, refused: the error text alone") << command << int(JsonOutput) << 2 << CommandResult{1, "Denied"};
    }
}

// The writes' own check of the final reply comes before either rendering.
void TestUnmanagedDevices::writeResultInBothFormats()
{
    QFETCH(QString, command);
    QFETCH(int, format);
    QFETCH(int, res);
    QFETCH(CommandResult, expected);

    // A creation is a single exchange, while a set looks the device up first. The set script
    // therefore needs the lookup's answer in front of the write's.
    const bool creation = command == QLatin1String("unmanaged-new");
    QList<QByteArray> answers{deviceReply(command, res, shownDevices, "Denied")};
    if (!creation)
        answers.prepend(deviceReply("unmanaged-get", 0, shownDevices));
    ScriptedPeer peer;
    QVERIFY(peer.start(answering(answers)));
    const ScopedEnvironment socketName("CF_IPC_TEST_SOCKET", peer.socketPath().toUtf8());
    // The creation text has no id, because the new flow refuses one. The set text needs only the
    // id, which matches the device in the lookup's answer.
    const QString text = creation ? QStringLiteral("{\"role\":\"r\",\"name\":\"n\",\"relation\":\"x\"}")
                                  : QStringLiteral("{\"id\":5}");

    const CommandResult result = writeFlow(command)(text, OutFormat(format));
    QVERIFY(peer.finish());
    QCOMPARE(result.output, expected.output);
    QCOMPARE(result.code, expected.code);
}

// unmanaged-get prints indented JSON whatever the format.
void TestUnmanagedDevices::listingIgnoresTheFormat()
{
    ScriptedPeer peer;
    QVERIFY(peer.start(answering({deviceReply("unmanaged-get", 0, shownDevices)})));
    const ScopedEnvironment socketName("CF_IPC_TEST_SOCKET", peer.socketPath().toUtf8());

    // JsonOutput makes the writes return the whole reply as read, so it is the format that would
    // show a difference if the listing took it into account.
    const CommandResult result = ipcUnmanagedDeviceGet(QString(), QString(), QStringLiteral("5"), JsonOutput);
    QVERIFY(peer.finish());
    QCOMPARE(result.code, 0);
    // Setting a key of a QJsonObject to Undefined removes it, so the expected text is the device
    // alone, without these two keys and without the envelope of the reply.
    QCOMPARE(result.output.toUtf8(),
             QJsonDocument(withKey(withKey(shownDevices.at(0).toObject(), "customFieldValues", QJsonValue::Undefined),
                                   "assignToDeviceUser", QJsonValue::Undefined))
                 .toJson(QJsonDocument::Indented));
}

QTEST_GUILESS_MAIN(TestUnmanagedDevices)
#include "tst_unmanageddevices.moc"
