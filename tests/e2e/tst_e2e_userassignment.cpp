// user-set runs as the real corvane-cli against scripted peers and the sample agent.

#include "clirunner.h"
#include "outcomecheck.h"
#include "peerrun.h"
#include "sampleagent.h"
#include "scriptedpeer.h"
#include "testenvironment.h"
#include "wiremessages.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QtTest>

using CFAdaptor::CliOutcome;
using CFAdaptor::cliEnvironmentFor;
using CFAdaptor::compareOutcome;
using CFAdaptor::peerRunTimeoutMs;
using CFAdaptor::runCli;
using CFAdaptor::runWithoutConnecting;

namespace {

// The closing line break is part of the expected standard error. The sample-agent run expects the
// same text for its refused address.
const QByteArray formatMessage(
    "Value should be in basic RFC 5322 format (Latin letters in lower/upper cases, digits, @, _ and .)\n");

// Builds a well-formed reply with the result code and parameters a row asks for. Replies with a
// missing or wrongly typed key are made from it afterwards with withKey.
QJsonObject userSetReply(int res, const QJsonArray &parameters, const QString &errorText = QString())
{
    QJsonObject reply{{"cmd", "user-set"}, {"res", res}, {"cmdParams", parameters}, {"secureChainToken", ""}};
    // Without a text the key is left out of the object altogether.
    if (!errorText.isEmpty())
        reply.insert("errorText", errorText);
    return reply;
}

} // namespace

class TestE2eUserAssignment : public QObject
{
    Q_OBJECT

private slots:
    void refusedBeforeConnecting_data();
    void refusedBeforeConnecting();
    void requestOnTheWire_data();
    void requestOnTheWire();
    void replies_data();
    void replies();
    void connectFailure();
    void againstSampleAgent();
};

void TestE2eUserAssignment::refusedBeforeConnecting_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    // A missing address and one made of blanks share this message, so blanks have to be stripped
    // before the address is judged: " \t " must not end up with the format message.
    const QByteArray mandatory("User email is mandatory parameter\n");
    QTest::newRow("no address") << QStringList{"user-set"} << mandatory;
    QTest::newRow("empty address") << QStringList{"user-set", ""} << mandatory;
    QTest::newRow("blanks only") << QStringList{"user-set", " \t "} << mandatory;
    // A modifier does not count as the address, so this line ends like the one with no address at
    // all.
    QTest::newRow("modifier only") << QStringList{"user-set", "--force"} << mandatory;
    QTest::newRow("no dot after the at sign") << QStringList{"user-set", "jane@example"} << formatMessage;
    QTest::newRow("one letter after the last dot") << QStringList{"user-set", "jane@example.c"} << formatMessage;
    // The last label holds a zero, not the letter o. Digits are fine elsewhere in an address, but
    // the part after the last dot takes letters only.
    QTest::newRow("digits after the last dot") << QStringList{"user-set", "jane@example.c0m"} << formatMessage;
    QTest::newRow("ends with a dot") << QStringList{"user-set", "jane@example.com."} << formatMessage;
    QTest::newRow("begins with a dot") << QStringList{"user-set", ".jane@example.com"} << formatMessage;
    QTest::newRow("no local part") << QStringList{"user-set", "@example.com"} << formatMessage;
    QTest::newRow("two at signs") << QStringList{"user-set", "jane@@example.com"} << formatMessage;
    QTest::newRow("blank inside") << QStringList{"user-set", "jane doe@example.com"} << formatMessage;
    QTest::newRow("non-Latin letter") << QStringList{"user-set", "j\u00e4ne@example.com"} << formatMessage;
}

// The address is judged before any connection: the message appears and nothing connects.
void TestE2eUserAssignment::refusedBeforeConnecting()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);

    CliOutcome outcome;
    // QVERIFY leaves the test function when it fails, so the outcome is compared only after a run
    // that the helper reports as good.
    QVERIFY(runWithoutConnecting(arguments, outcome));
    compareOutcome(outcome, "", message, 1);
}

void TestE2eUserAssignment::requestOnTheWire_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("tokenSet");
    // The address in its normalised form, expected both in the request and in the printed line.
    QTest::addColumn<QString>("address");

    QTest::newRow("plain address") << QStringList{"user-set", "jane@example.com"} << false << "jane@example.com";
    QTest::newRow("capitals sent lower-cased")
        << QStringList{"user-set", "Jane.Doe@Example.COM"} << false << "jane.doe@example.com";
    QTest::newRow("blanks around removed")
        << QStringList{"user-set", "  jane@example.com\t"} << false << "jane@example.com";
    // Only the first word that is not a modifier is the address. The second one must neither be
    // sent as another parameter nor cause a refusal.
    QTest::newRow("further words ignored")
        << QStringList{"user-set", "jane@example.com", "Other@Example.com"} << false << "jane@example.com";
    QTest::newRow("after a modifier") << QStringList{"user-set", "--verbose", "JANE@example.com"} << false
                                      << "jane@example.com";
    // The accepted set includes %, + and - besides the characters that the refusal message lists,
    // and the domain may have a hyphen and several dots.
    QTest::newRow("every allowed character")
        << QStringList{"user-set", "_a.b%c+d-e@x-y.z.example"} << true << "_a.b%c+d-e@x-y.z.example";
    QTest::newRow("with the token") << QStringList{"user-set", "jane@example.com"} << true << "jane@example.com";
}

// One message: command user-set, the address as its one parameter, no lists, the token of the
// environment.
void TestE2eUserAssignment::requestOnTheWire()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, tokenSet);
    QFETCH(QString, address);

    // The accented letter makes the token more than ASCII, so a wrong conversion between the
    // environment and the JSON message shows up as a difference.
    const QString token = QStringLiteral("chain-\u00e9");
    ScriptedPeer peer;
    // The scripted reply already carries the normalised address, so the printed line proves only
    // that the reply is rendered. That the tool itself lower-cases and trims is proved by the
    // request compared at the end.
    QVERIFY(peer.start({ScriptedPeer::read(), ScriptedPeer::send(compactJson(userSetReply(0, QJsonArray{address})))}));
    QProcessEnvironment environment = cliEnvironmentFor(peer.socketPath());
    if (tokenSet)
        environment.insert(QStringLiteral("CORVANE_SECURE_CHAIN_TOKEN"), token);
    const CliOutcome outcome = runCli(arguments, QByteArray(), environment, peerRunTimeoutMs);
    // The script has to be over before the received bytes are examined, and a peer that failed is
    // reported here rather than as a puzzling difference in the request.
    QVERIFY(peer.finish());
    compareOutcome(outcome, "User Email: " + address.toUtf8() + "\n", "", 0);

    const WireMessages wire = splitWireMessages(peer.received());
    QVERIFY(wire.wellFormed);
    // The whole object is compared, so a surplus key, such as one of the lists, fails the test
    // just as a missing one does.
    const QJsonObject expected{{"cmd", "user-set"},
                               {"cmdParams", QJsonArray{address}},
                               {"res", 0},
                               {"secureChainToken", tokenSet ? token : QString("")}};
    // Comparing with a list of one also rules out a second message.
    QCOMPARE(wire.objects, QList<QJsonObject>{expected});
}

void TestE2eUserAssignment::replies_data()
{
    // The peer's script, a list of strings, so that a row can also close the connection or send
    // something other than an object.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("standardOutput");
    QTest::addColumn<QByteArray>("standardError");
    QTest::addColumn<int>("exitStatus");

    const auto answer = [](const QJsonObject &reply) {
        return QStringList{ScriptedPeer::read(), ScriptedPeer::send(compactJson(reply))};
    };
    // A good reply from which the rows below change one key at a time, so a different outcome can
    // be put down to that key.
    const QJsonObject echo = userSetReply(0, {"jane@example.com"});

    QTest::newRow("address echoed") << answer(echo) << QByteArray("User Email: jane@example.com\n") << QByteArray()
                                    << 0;
    QTest::newRow("first parameter shown") << answer(userSetReply(0, {"first@example.com", "second@example.com"}))
                                           << QByteArray("User Email: first@example.com\n") << QByteArray() << 0;
    QTest::newRow("no parameters: an empty line")
        << answer(userSetReply(0, {})) << QByteArray("\n") << QByteArray() << 0;
    // A text is not taken as a list of one: the parameters count as absent, yet res 0 still makes
    // the run a success with exit status 0.
    QTest::newRow("parameters given as a text: an empty line")
        << answer(withKey(echo, "cmdParams", "jane@example.com")) << QByteArray("\n") << QByteArray() << 0;
    QTest::newRow("refused with a text") << answer(userSetReply(1, {"jane@example.com"}, "No such user"))
                                         << QByteArray() << QByteArray("No such user\n") << 1;
    // The errorText belongs to res 1 alone. With res 3 the usual line is printed instead, but to
    // standard error and with exit status 1, so "hidden" must not appear.
    QTest::newRow("refused with another code") << answer(userSetReply(3, {"jane@example.com"}, "hidden"))
                                               << QByteArray() << QByteArray("User Email: jane@example.com\n") << 1;
    QTest::newRow("no result") << answer(withKey(echo, "res", QJsonValue::Undefined)) << QByteArray()
                               << QByteArray("User Email: jane@example.com\n") << 1;
    // The text "0" is not converted to a number, so it ends like a reply without any result.
    QTest::newRow("result given as a text")
        << answer(withKey(echo, "res", "0")) << QByteArray() << QByteArray("User Email: jane@example.com\n") << 1;
    // The command is needed before the result counts: res is still 0 here, and the run fails all
    // the same.
    QTest::newRow("no command") << answer(withKey(echo, "cmd", QJsonValue::Undefined)) << QByteArray()
                                << QByteArray("Unable to fill operation type\n") << 1;
    // A closed connection leaves nothing to read a command from, which gives the same message as a
    // reply that lacks one.
    QTest::newRow("closed without a reply") << QStringList{ScriptedPeer::read(), ScriptedPeer::close()} << QByteArray()
                                            << QByteArray("Unable to fill operation type\n") << 1;
    // This is valid JSON but not an object, so it cannot carry a command either.
    QTest::newRow("an array") << QStringList{ScriptedPeer::read(), ScriptedPeer::send("[]")} << QByteArray()
                              << QByteArray("Unable to fill operation type\n") << 1;
}

// The reply is rendered as it comes; only res 0 given as a number is success.
void TestE2eUserAssignment::replies()
{
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, standardOutput);
    QFETCH(QByteArray, standardError);
    QFETCH(int, exitStatus);

    ScriptedPeer peer;
    QVERIFY(peer.start(steps));
    // Started after the peer is up, so that only the tool's own run is measured.
    QElapsedTimer timer;
    timer.start();
    const CliOutcome outcome = runCli({"user-set", "jane@example.com"}, QByteArray(),
                                      cliEnvironmentFor(peer.socketPath()), peerRunTimeoutMs);
    // Catches a tool that gives the right answer but goes on waiting after the reply or the close.
    // The measured milliseconds are shown on failure.
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(peer.finish());
    compareOutcome(outcome, standardOutput, standardError, exitStatus);
    // One request whatever the reply was: a refusal, a malformed reply or a closed connection must
    // not make the tool send again.
    QCOMPARE(splitWireMessages(peer.received()).objects.size(), 1);
}

void TestE2eUserAssignment::connectFailure()
{
    // The tool tries a second, fixed socket name after the first. If something listens there, the
    // run could connect and this test would prove nothing, so it is skipped.
    SKIP_UNLESS_FALLBACK_NAME_FREE();
    const CliOutcome outcome = runCli({"user-set", "jane@example.com"}, QByteArray(),
                                      cliEnvironmentFor(missingSocketPath()), peerRunTimeoutMs);
    compareOutcome(outcome, "", missingSocketMessage(), 1);
}

void TestE2eUserAssignment::againstSampleAgent()
{
    SampleAgent agent;
    QVERIFY(agent.start());
    const QProcessEnvironment environment = cliEnvironmentFor(agent.socketPath());
    compareOutcome(runCli({"user-set", "New.Owner@Example.com"}, QByteArray(), environment, peerRunTimeoutMs),
                   "User Email: new.owner@example.com\n", "", 0);
    // No dot follows the at sign, so this run is refused before it connects. That is why the agent
    // has seen one request after two runs.
    compareOutcome(runCli({"user-set", "new.owner@example"}, QByteArray(), environment, peerRunTimeoutMs), "",
                   formatMessage, 1);
    QCOMPARE(agent.requests().size(), 1);
    // The agent's own standard error becomes the failure message, since it is the best clue to why
    // it did not stop properly.
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

// The tests get a QCoreApplication but no GUI application, so they need no display.
QTEST_GUILESS_MAIN(TestE2eUserAssignment)
#include "tst_e2e_userassignment.moc"
