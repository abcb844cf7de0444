// get and options run as the real corvane-cli against scripted peers and the sample agent.

#include "agentfixtures.h"
#include "clirunner.h"
#include "outcomecheck.h"
#include "requestchecks.h"
#include "sampleagent.h"
#include "scriptedpeer.h"
#include "testenvironment.h"
#include "wiremessages.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <unistd.h>

using CFAdaptor::CliOutcome;
using CFAdaptor::CliProcess;
using CFAdaptor::cliEnvironmentFor;
using CFAdaptor::compareOutcome;
using CFAdaptor::ExpectedOutcome;
using CFAdaptor::failure;
using CFAdaptor::freshRequestField;
using CFAdaptor::success;
using CFAdaptor::runCli;

namespace {

// Steps that answer one request with `text` in pieces of `pieceSize` bytes, pausing between them.
QStringList answerInPieces(const QByteArray &text, int pieceSize, int pauseMs)
{
    // The braces make a list of one step, so that the plus joins two lists. The read comes first
    // because the request has to be taken in before the first piece of the answer goes out.
    return QStringList{ScriptedPeer::read()} + ScriptedPeer::inPieces(text, pieceSize, pauseMs);
}

} // namespace

class TestE2eDeviceFieldReading : public QObject
{
    Q_OBJECT

private slots:
    void getRequestOnTheWire_data();
    void getRequestOnTheWire();
    void replies_data();
    void replies();
    void neverAnswering();
    void connectFailure();
    void emptySocketVariableFallsBack();
    void fallbackToNonRootName();
    void refusesPeerOfAnotherUser();
    void againstSampleAgent_data();
    void againstSampleAgent();
    void secureFieldNeedsToken();
};

void TestE2eDeviceFieldReading::getRequestOnTheWire_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Kept apart from the token's text because an unset variable and an empty one are different
    // inputs. Both must end up as an empty secureChainToken in the request.
    QTest::addColumn<bool>("tokenSet");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QString>("attributeName");

    // clang-format off
    QTest::newRow("get") << QStringList{"get", "assetowner"} << false << QString() << "get" << "assetowner";
    // The accented letter checks that the token survives the way from the environment to the JSON
    // text.
    QTest::newRow("get with token") << QStringList{"get", "assetowner"} << true << "chain-7\u00e9" << "get"
                                    << "assetowner";
    QTest::newRow("get with empty token") << QStringList{"get", "assetowner"} << true << QString() << "get"
                                          << "assetowner";
    // Only the blanks around the name go: the one between the words stays, which gives "rack
    // units".
    QTest::newRow("get lower-cases and trims") << QStringList{"get", "  Rack Units \t"} << false << QString()
                                               << "get" << "rack units";
    QTest::newRow("get after an unknown modifier") << QStringList{"get", "--verbose", "SITE"} << false << QString()
                                                   << "get" << "site";
    QTest::newRow("options") << QStringList{"options", "Environment"} << true << "t" << "options" << "environment";
    // Unlike get, which is refused without a name, options sends its request with an empty
    // attribute name.
    QTest::newRow("options without a name") << QStringList{"options"} << false << QString() << "options" << "";
    // For get, further words would turn the request into a documentation get; options drops them.
    QTest::newRow("options ignores further words") << QStringList{"options", "site", "extra", "words"} << false
                                                   << QString() << "options" << "site";
    // clang-format on
}

// The request is one compact JSON object with nothing around it, and holds exactly these keys.
void TestE2eDeviceFieldReading::getRequestOnTheWire()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, tokenSet);
    QFETCH(QString, token);
    QFETCH(QString, cmd);
    QFETCH(QString, attributeName);

    ScriptedPeer peer;
    // The reply repeats the command that was sent, because the client chooses how to print by the
    // command in the reply.
    QVERIFY(peer.start(
        {ScriptedPeer::read(), ScriptedPeer::send(replyBytes(cmd, 0, {fieldDefinition("a", "TEXT", "ok")}))}));
    QProcessEnvironment environment = cliEnvironmentFor(peer.socketPath());
    if (tokenSet)
        environment.insert(QStringLiteral("CORVANE_SECURE_CHAIN_TOKEN"), token);
    // Taken right before and right after the run, these two bound the time stamp the client may
    // put in its request, in whole seconds.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const CliOutcome outcome = runCli(arguments, QByteArray(), environment);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    QVERIFY(peer.finish());
    // The field sent back has a value but no options, so get prints the value and options prints
    // an empty line.
    compareOutcome(outcome, success(cmd == "get" ? "ok\n" : "\n"));

    QJsonParseError error;
    QJsonObject request = QJsonDocument::fromJson(peer.received(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Writing the parsed object out again must give the same bytes. This fails for any blank
    // between tokens, for keys out of QJsonObject's order and for anything before or after the
    // object.
    QCOMPARE(peer.received(), compactJson(request));
    QJsonArray fields = request.value("fields").toArray();
    QCOMPARE(fields.size(), 1);
    QJsonObject sentField = fields.at(0).toObject();
    // take() also removes the key, so the one value that changes from run to run is checked
    // against its bounds and the rest of the field can be compared exactly.
    const qint64 updateTime = sentField.take("updateTime").toVariant().toLongLong();
    QVERIFY(updateTime >= before && updateTime <= after);
    QCOMPARE(sentField, freshRequestField(attributeName));
    // With the field checked, what is left is compared as a whole, so an additional key fails the
    // test just as a missing one does.
    request.remove("fields");
    const QJsonObject expectedEnvelope{{"cmd", cmd},
                                       {"cmdParams", QJsonArray()},
                                       {"res", 0},
                                       {"secureChainToken", token}};
    QCOMPARE(request, expectedEnvelope);
}

void TestE2eDeviceFieldReading::replies_data()
{
    QTest::addColumn<QStringList>("arguments");
    // What the peer does, in order. A case without a close step relies on the client seeing by
    // itself that the reply is complete.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<ExpectedOutcome>("expected");

    const QStringList get{"get", "assetowner"};
    const QStringList options{"options", "environment"};
    const auto read = ScriptedPeer::read();
    const auto close = ScriptedPeer::close();
    const auto answer = [&](const QByteArray &text) { return QStringList{read, ScriptedPeer::send(text)}; };
    const QJsonArray owner{fieldDefinition("assetowner", "TEXT", "Jane Doe")};
    // The options are listed with u-2 ahead of u-1, so that the sorted output differs from the
    // order received.
    const QJsonObject environmentField{{"attributeName", "environment"},
                                       {"attributeType", "DROPDOWN"},
                                       {"valueOptions",
                                        QJsonArray{QJsonObject{{"uid", "u-2"}, {"name", "Staging"}},
                                                   QJsonObject{{"uid", "u-1"}, {"name", "Production"}}}}};

    QTest::newRow("get: value") << get << answer(replyBytes("get", 0, owner)) << success("Jane Doe\n");
    // A checked box prints as 1, and a NUMERIC value is rounded to a whole number: 41.5 comes out
    // as 42.
    QTest::newRow("get: checkbox and number")
        << get
        << answer(replyBytes("get", 0, {fieldDefinition("a", "CHECKBOX", true), fieldDefinition("b", "NUMERIC", 41.5)}))
        << success("1\n42\n");
    // A write-only field is refused when it comes first, as the next row shows, but not when it
    // follows a readable one.
    QTest::newRow("get: second field write-only is printed")
        << get
        << answer(replyBytes("get", 0,
                             {fieldDefinition("a", "TEXT", "first"),
                              fieldDefinition("b", "TEXT", "second", "WRITE_ONLY")}))
        << success("first\nsecond\n");
    QTest::newRow("get: write-only") << get
                                     << answer(replyBytes("get", 0,
                                                          {fieldDefinition("a", "TEXT", "secret", "WRITE_ONLY")}))
                                     << failure("Unable to read write-only attribute\n");
    // The permission is compared with regard to case, so "write_only" does not count as
    // WRITE_ONLY.
    QTest::newRow("get: write-only in lower case is printed")
        << get << answer(replyBytes("get", 0, {fieldDefinition("a", "TEXT", "shown", "write_only")}))
        << success("shown\n");
    QTest::newRow("get: no fields") << get << answer(replyBytes("get", 0)) << failure("Undefined field\n");
    // The reply also carries a field with a value; the result code decides, and the value must not
    // be printed.
    QTest::newRow("get: res 1") << get << answer(replyBytes("get", 1, owner, "No such field"))
                                << failure("No such field\n");
    // With no error text only the line end is left.
    QTest::newRow("get: res 1 without text") << get << answer(replyBytes("get", 1)) << failure("\n");
    // For get a result of 2 is a failure like 1 and prints the error text. Options treats 2
    // differently, see its own row below.
    QTest::newRow("get: res 2") << get << answer(replyBytes("get", 2, owner, "Agent busy")) << failure("Agent busy\n");
    QTest::newRow("get: unknown command in reply")
        << get << answer(replyBytes("fetch", 0, owner)) << failure("Unable to fill operation type\n");
    QTest::newRow("get: empty object") << get << answer("{}") << failure("Unable to fill operation type\n");
    // The array holds a reply that would be valid by itself, but the client looks for the command
    // in an object at the top level.
    QTest::newRow("get: array") << get << answer("[" + replyBytes("get", 0, owner) + "]")
                                << failure("Unable to fill operation type\n");
    QTest::newRow("get: closed without answer")
        << get << QStringList{read, close} << failure("Unable to fill operation type\n");
    // The peer goes away without taking the request, so the client may notice while it is still
    // sending. The message must be the same as for a close after reading.
    QTest::newRow("get: closed before reading")
        << get << QStringList{close} << failure("Unable to fill operation type\n");
    // The first 20 bytes of the reply are not a complete JSON text, and the close ends the wait
    // for the rest.
    QTest::newRow("get: part of a reply, then closed")
        << get << QStringList{read, ScriptedPeer::send(replyBytes("get", 0, owner).left(20)), close}
        << failure("Unable to fill operation type\n");
    QTest::newRow("get: trailing white space")
        << get << answer(replyBytes("get", 0, owner) + " \n\t\r ") << success("Jane Doe\n");
    // The brace after the reply means that the bytes no longer form one JSON text, so the client
    // does not settle for the complete object in front. The close after the pause lets the case
    // end well before the reply deadline.
    QTest::newRow("get: trailing other bytes, then closed")
        << get
        << QStringList{read, ScriptedPeer::send(replyBytes("get", 0, owner) + "\n{"), ScriptedPeer::pause(200), close}
        << failure("Unable to fill operation type\n");
    QTest::newRow("get: pieces with pauses")
        << get << answerInPieces(replyBytes("get", 0, owner), 7, 40) << success("Jane Doe\n");
    const QByteArray cafe = replyBytes("get", 0, {fieldDefinition("a", "TEXT", QStringLiteral("caf\u00e9 \u20ac"))});
    // Cuts between the two bytes of the accented letter. If the client decoded each piece by
    // itself, both halves would be malformed; it has to join the bytes first.
    const int split = cafe.indexOf("\xC3") + 1;
    QTest::newRow("get: character split across pieces")
        << get
        << QStringList{read, ScriptedPeer::send(cafe.left(split)), ScriptedPeer::pause(100),
                       ScriptedPeer::send(cafe.mid(split))}
        << success("caf\xC3\xA9 \xE2\x82\xAC\n");
    const QByteArray longValue(700, 'v');
    // The value's 700 letters alone fill 58 pieces of 12 bytes, and the rest of the reply makes up
    // the others. The pause of 15 ms keeps them from arriving together.
    QTest::newRow("get: 70 pieces, each a read of its own")
        << get
        << answerInPieces(replyBytes("get", 0, {fieldDefinition("a", "TEXT", QString::fromLatin1(longValue))}), 12, 15)
        << success(longValue + "\n");

    QTest::newRow("options: sorted by uid")
        << options << answer(replyBytes("options", 0, {environmentField})) << success("u-1=Production\nu-2=Staging\n");
    QTest::newRow("options: no fields") << options << answer(replyBytes("options", 0)) << success("\n");
    // Options does not look at the permission. The field simply has no options, so an empty line
    // is printed and the run succeeds.
    QTest::newRow("options: no check of write-only")
        << options << answer(replyBytes("options", 0, {fieldDefinition("a", "TEXT", "x", "WRITE_ONLY")}))
        << success("\n");
    QTest::newRow("options: res 1") << options << answer(replyBytes("options", 1, {environmentField}, "Unknown field"))
                                    << failure("Unknown field\n");
    // A result of 2 still prints the option lines, and the error text is left out, but the run
    // counts as failed.
    QTest::newRow("options: res 2 renders its lines")
        << options << answer(replyBytes("options", 2, {environmentField}, "ignored"))
        << failure("u-1=Production\nu-2=Staging\n");
    QTest::newRow("options: closed without answer")
        << options << QStringList{read, close} << failure("Unable to fill operation type\n");
    // The command in the reply decides the rendering, not the one that was asked for: an options
    // call answered with a get reply prints the field's value.
    QTest::newRow("options: reply of another command renders by its own")
        << options << answer(replyBytes("get", 0, owner)) << success("Jane Doe\n");
}

void TestE2eDeviceFieldReading::replies()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, steps);
    QFETCH(ExpectedOutcome, expected);

    ScriptedPeer peer;
    QVERIFY(peer.start(steps));
    QElapsedTimer elapsed;
    elapsed.start();
    const CliOutcome outcome = runCli(arguments, QByteArray(), cliEnvironmentFor(peer.socketPath()));
    // A case whose client only stopped at the reply deadline of about 30 seconds could still show
    // the expected text, for instance after a broken reply. The time limit makes such a case fail.
    QVERIFY2(elapsed.elapsed() < 10000, "no reply case may wait for the deadline");
    QVERIFY(peer.finish());
    compareOutcome(outcome, expected);
}

// The one case that waits out the reply deadline: get, options and a documentation get side by
// side, and beside them a reply that trickles in for a minute and never completes, which the same
// deadline ends. Only the device get words the time-out.
void TestE2eDeviceFieldReading::neverAnswering()
{
    ScriptedPeer getPeer;
    ScriptedPeer optionsPeer;
    ScriptedPeer documentationPeer;
    ScriptedPeer tricklingPeer;
    QVERIFY(getPeer.start({ScriptedPeer::read()}));
    QVERIFY(optionsPeer.start({ScriptedPeer::read()}));
    QVERIFY(documentationPeer.start({ScriptedPeer::read()}));
    // The text is 330 bytes long and goes out one byte every 200 ms, which takes about 66 seconds.
    // That is longer than the upper bound checked below, so the client can only pass by giving up
    // while bytes are still arriving. A deadline that started again with each piece would fail
    // here.
    const QByteArray endless = "{\"cmd\":\"options\",\"errorText\":\"" + QByteArray(300, 'x');
    QVERIFY(tricklingPeer.start(answerInPieces(endless, 1, 200)));
    QElapsedTimer elapsed;
    elapsed.start();
    // All four clients are started before the first finish(), so their waits overlap. One after
    // the other they would take four times as long and miss the upper bound.
    CliProcess get({"get", "assetowner"}, QByteArray(), cliEnvironmentFor(getPeer.socketPath()));
    CliProcess options({"options", "environment"}, QByteArray(), cliEnvironmentFor(optionsPeer.socketPath()));
    // With three words after get, the client asks for a field of a document and not for a device
    // field.
    CliProcess documentationGet({"get", "server runbook", "Runbook", "owner"}, QByteArray(),
                                cliEnvironmentFor(documentationPeer.socketPath()));
    CliProcess trickled({"options", "environment"}, QByteArray(), cliEnvironmentFor(tricklingPeer.socketPath()));
    // The 90 seconds only keep a hanging client from blocking the test; the deadline itself is
    // checked by the elapsed time.
    const CliOutcome getOutcome = get.finish(90000);
    const CliOutcome optionsOutcome = options.finish(90000);
    const CliOutcome documentationOutcome = documentationGet.finish(90000);
    const CliOutcome trickledOutcome = trickled.finish(90000);
    const qint64 waited = elapsed.elapsed();
    // Measured over all four clients: the lower bound shows that the deadline was waited for, the
    // upper one that no client went on for long after it. The number of milliseconds is the
    // failure message.
    QVERIFY2(waited >= 29500 && waited < 50000, QByteArray::number(waited));
    compareOutcome(getOutcome, failure("Request timed out, please retry request.\n"));
    // For these three a time-out reads the same as a connection closed without an answer.
    compareOutcome(optionsOutcome, failure("Unable to fill operation type\n"));
    compareOutcome(documentationOutcome, failure("Unable to fill operation type\n"));
    compareOutcome(trickledOutcome, failure("Unable to fill operation type\n"));
    QVERIFY(getPeer.finish());
    QVERIFY(optionsPeer.finish());
    QVERIFY(documentationPeer.finish());
    // The documentation get begins by looking the document up by name. With that unanswered, it
    // must not have sent anything further.
    QCOMPARE(commandsOf(splitWireMessages(documentationPeer.received()).objects), QStringList{"docs-getbyname"});
    // The client left before this peer's script was through, and the peer must cope with that. Its
    // request is looked at only after it has finished.
    QVERIFY(tricklingPeer.finish());
    QCOMPARE(QJsonDocument::fromJson(tricklingPeer.received()).object().value("cmd").toString(),
             QStringLiteral("options"));
}

void TestE2eDeviceFieldReading::connectFailure()
{
    // The client goes on to the fallback name after the first one fails. A listener there would
    // answer, and the failure expected here would not come about.
    SKIP_UNLESS_FALLBACK_NAME_FREE();
    const CliOutcome outcome = runCli({"get", "assetowner"}, QByteArray(), cliEnvironmentFor(missingSocketPath()));
    compareOutcome(outcome, failure(missingSocketMessage()));
}

void TestE2eDeviceFieldReading::emptySocketVariableFallsBack()
{
    // With no path of its own the client uses its built-in names, of which /tmp/cfipc0 comes
    // first. A socket there would be tried before the scripted peer, so this case needs both names
    // unused, and the usual skip macro is not enough.
    if (!fallbackNameIsFree() || QFileInfo::exists(QStringLiteral("/tmp/cfipc0")))
        QSKIP("/tmp/cfipc0 or /tmp/cfipc_nonroot0 is in use on this machine");
    ScriptedPeer peer;
    peer.setSocketPath(fallbackSocketName());
    QVERIFY(peer.start({ScriptedPeer::read(),
                        ScriptedPeer::send(replyBytes("get", 0, {fieldDefinition("a", "TEXT", "via fallback")}))}));
    const CliOutcome outcome = runCli({"get", "assetowner"}, QByteArray(), cliEnvironmentFor(QString()));
    QVERIFY(peer.finish());
    compareOutcome(outcome, success("via fallback\n"));
}

void TestE2eDeviceFieldReading::fallbackToNonRootName()
{
    SKIP_UNLESS_FALLBACK_NAME_FREE();
    ScriptedPeer peer;
    peer.setSocketPath(fallbackSocketName());
    QVERIFY(peer.start({ScriptedPeer::read(),
                        ScriptedPeer::send(replyBytes("get", 0, {fieldDefinition("a", "TEXT", "second name")}))}));
    // Nothing listens at the first path, so the value can only reach the output through the second
    // name.
    const CliOutcome outcome = runCli({"get", "assetowner"}, QByteArray(), cliEnvironmentFor(missingSocketPath()));
    QVERIFY(peer.finish());
    compareOutcome(outcome, success("second name\n"));
    QCOMPARE(QJsonDocument::fromJson(peer.received()).object().value("cmd").toString(), QStringLiteral("get"));
    // The cases that need this name are skipped while it is taken, so the peer must have given it
    // up by the end.
    QVERIFY(fallbackNameIsFree());
}

void TestE2eDeviceFieldReading::refusesPeerOfAnotherUser()
{
    // Only root may start a process under another user's id.
    if (geteuid() != 0)
        QSKIP("starting a peer under another uid needs root");
    // Keeps a listener at the second name from answering in place of the refused peer.
    SKIP_UNLESS_FALLBACK_NAME_FREE();
    ScriptedPeer peer;
    // The peer is ready with a valid reply, so a client that skipped the check of the user would
    // print x and succeed.
    QVERIFY(peer.startAsNobody(
        {ScriptedPeer::read(), ScriptedPeer::send(replyBytes("get", 0, {fieldDefinition("a", "TEXT", "x")}))}));
    QProcessEnvironment environment = cliEnvironmentFor(peer.socketPath());
    // The token is set so that the check of the received bytes at the end covers it as well.
    environment.insert(QStringLiteral("CORVANE_SECURE_CHAIN_TOKEN"), QStringLiteral("must-not-leak"));
    const CliOutcome outcome = runCli({"get", "assetowner"}, QByteArray(), environment);
    QVERIFY(peer.finish());
    compareOutcome(outcome,
                   failure("Unable to establish IPC to the agent: the process listening on "
                           + peer.socketPath().toUtf8()
                           + " runs as uid 65534, which is neither root nor the current user\n"));
    // The check of the peer's user has to come before the first write: neither the request nor the
    // token in it may have been sent.
    QCOMPARE(peer.received(), QByteArray());
}

void TestE2eDeviceFieldReading::againstSampleAgent_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<ExpectedOutcome>("expected");

    QTest::newRow("text") << QStringList{"get", "assetowner"} << success("Jane Doe\n");
    QTest::newRow("name in capitals") << QStringList{"get", "AssetOwner"} << success("Jane Doe\n");
    QTest::newRow("checkbox") << QStringList{"get", "backupenabled"} << success("1\n");
    QTest::newRow("numeric") << QStringList{"get", "rackunits"} << success("4\n");
    // A decimal field keeps its fraction, unlike the NUMERIC value 41.5 above, which is rounded.
    QTest::newRow("decimal") << QStringList{"get", "cpuloadlimit"} << success("87.5\n");
    // The line break inside the value is printed as it is, and a single one is added at the end.
    QTest::newRow("multi-line text") << QStringList{"get", "maintenancenotes"}
                                     << success("Replaced fan 2 in March.\nFirmware 2.4.1 installed.\n");
    QTest::newRow("multi-select") << QStringList{"get", "installedroles"} << success("6f1c2a90-0001, 6f1c2a90-0002\n");
    // A value that is an object is printed as compact JSON on one line.
    QTest::newRow("node dropdown") << QStringList{"get", "primaryswitch"}
                                   << success("{\"id\":311,\"name\":\"core-sw-01\"}\n");
    // The number is 20999 times 86400, so the date stands for midnight UTC.
    QTest::newRow("date in epoch seconds") << QStringList{"get", "warrantyexpiry"} << success("1814313600\n");
    QTest::newRow("date-time in epoch seconds") << QStringList{"get", "lastaudit"} << success("1730817000\n");
    // Counted from midnight: 9000 seconds are two and a half hours, or 02:30.
    QTest::newRow("time in seconds of the day") << QStringList{"get", "maintenancewindow"} << success("9000\n");
    QTest::newRow("rich text") << QStringList{"get", "servicedescription"}
                               << success(
                                      "{\"html\":\"<p>Primary <b>web</b> node</p>\",\"text\":\"Primary web node\"}\n");
    QTest::newRow("read-only is readable") << QStringList{"get", "serialnumber"} << success("SN-4F2K9Q7\n");
    QTest::newRow("write-only") << QStringList{"get", "enrolmentsecret"}
                                << failure("Unable to read write-only attribute\n");
    // The client passes on the agent's own error text, with the name in it as it was sent.
    QTest::newRow("unknown field") << QStringList{"get", "nosuchfield"}
                                   << failure("Unknown custom field 'nosuchfield'\n");
    // Refused by the client as an incomplete command, not answered by the agent, whereas options
    // without a name is sent.
    QTest::newRow("get without a name") << QStringList{"get"}
                                        << failure("Undefined command. Call 'corvane-cli help' to get help\n");
    QTest::newRow("options") << QStringList{"options", "environment"}
                             << success("b7e0c1d2-0001=Production\nb7e0c1d2-0002=Staging\nb7e0c1d2-0003=Development\n");
    QTest::newRow("options of a field without options") << QStringList{"options", "assetowner"} << success("\n");
    QTest::newRow("options of an unknown field")
        << QStringList{"options", "nosuchfield"} << failure("Unknown custom field 'nosuchfield'\n");
}

void TestE2eDeviceFieldReading::againstSampleAgent()
{
    QFETCH(QStringList, arguments);
    QFETCH(ExpectedOutcome, expected);

    // Each row starts an agent of its own, so no row depends on what an earlier one did.
    SampleAgent agent;
    QVERIFY(agent.start());
    compareOutcome(runCli(arguments, QByteArray(), cliEnvironmentFor(agent.socketPath())), expected);
    // If stopping fails, the agent's own error output becomes the message of the failed check.
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

void TestE2eDeviceFieldReading::secureFieldNeedsToken()
{
    SampleAgent agent;
    // The agent is told which token to expect; the client has to supply the same one through its
    // environment.
    QVERIFY(agent.start({"--token", "chain-42"}));
    QProcessEnvironment environment = cliEnvironmentFor(agent.socketPath());
    compareOutcome(runCli({"get", "localadminpassword"}, QByteArray(), environment),
                   failure("The field 'localadminpassword' needs the secure chain token\n"));
    // The same environment object is changed between the runs, so the first call goes out without
    // the token and the two after it with it.
    environment.insert(QStringLiteral("CORVANE_SECURE_CHAIN_TOKEN"), QStringLiteral("chain-42"));
    compareOutcome(runCli({"get", "localadminpassword"}, QByteArray(), environment), success("Tr1cky-Passw0rd\n"));
    // A field that needs no token must still be readable when one is sent.
    compareOutcome(runCli({"get", "assetowner"}, QByteArray(), environment), success("Jane Doe\n"));

    const QList<QJsonObject> requests = agent.requests();
    // Three runs must have given three requests, in the order of the calls above. The count is
    // checked before at() is used, because at() does not allow an index past the end.
    QCOMPARE(requests.size(), 3);
    // The run without a token did reach the agent, so the refusal above is the agent's answer and
    // not a check made by the client.
    QCOMPARE(requests.at(0).value("secureChainToken").toString(), QString());
    QCOMPARE(requests.at(1).value("secureChainToken").toString(), QStringLiteral("chain-42"));
    QCOMPARE(requests.at(2).value("fields").toArray().at(0).toObject().value("attributeName").toString(),
             QStringLiteral("assetowner"));
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

QTEST_GUILESS_MAIN(TestE2eDeviceFieldReading)
#include "tst_e2e_devicefieldreading.moc"
