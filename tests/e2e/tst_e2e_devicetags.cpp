// tag-get, tag-options, tag-set and tag-clear run as the real corvane-cli against scripted peers
// and the sample agent.

#include "agentfixtures.h"
#include "clirunner.h"
#include "outcomecheck.h"
#include "peerrun.h"
#include "sampleagent.h"
#include "scriptedpeer.h"
#include "testenvironment.h"
#include "wiremessages.h"

#include <QJsonArray>
#include <QtTest>

using CFAdaptor::CliOutcome;
using CFAdaptor::cliEnvironmentFor;
using CFAdaptor::compareOutcome;
using CFAdaptor::ExpectedOutcome;
using CFAdaptor::failure;
using CFAdaptor::PeerRun;
using CFAdaptor::peerRunTimeoutMs;
using CFAdaptor::runAgainstPeer;
using CFAdaptor::runCli;
using CFAdaptor::success;
using CFAdaptor::withToken;

namespace {

const QString environmentToken = QStringLiteral("env-token-\u00e9");
const QString replyToken = QStringLiteral("reply-token");

// A tag as the tool writes it: id and name only.
QJsonObject tag(int id, const QString &name)
{
    return QJsonObject{{"id", id}, {"name", name}};
}

// A tag as the agent lists it, with the times and user ids that the tool never sends.
QJsonObject listedTag(int id, const QString &name)
{
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"creatTime", 1733900000},
                       {"updateTime", 1733900500},
                       {"createdByUserId", 7},
                       {"updatedByUserId", 8}};
}

// A reply carrying `tags`, with the reply's own token.
QJsonObject tagReply(const QString &cmd, int res, const QJsonArray &tags, const QString &errorText = QString())
{
    QJsonObject reply = replyObject(cmd, res, QJsonArray(), errorText, replyToken);
    if (!tags.isEmpty())
        reply.insert("cfTags", tags);
    return reply;
}

QByteArray tagReplyBytes(const QString &cmd, int res, const QJsonArray &tags, const QString &errorText = QString())
{
    return compactJson(tagReply(cmd, res, tags, errorText));
}

// A request made afresh by the tool: the command and the environment's token, nothing else.
QJsonObject freshRequest(const QString &cmd, const QString &token)
{
    return QJsonObject{{"cmd", cmd}, {"cmdParams", QJsonArray()}, {"res", 0}, {"secureChainToken", token}};
}

QString lookupCommandOf(const QString &command)
{
    return command == QLatin1String("tag-set") ? QStringLiteral("tag-getlist-available-internal")
                                               : QStringLiteral("tag-getlist-assigned-internal");
}

const QStringList changeCommands{QStringLiteral("tag-set"), QStringLiteral("tag-clear")};

// A lookup reply that carries every list, each in the form in which the tool writes it back.
QJsonObject lookupWithEveryList(const QString &cmd, const QJsonArray &tags)
{
    const QJsonObject document{{"id", "12"},
                               {"name", "Rack plan"},
                               {"template", QJsonObject{{"id", "1"}, {"name", "Site"}}},
                               {"created", true}};
    const QJsonObject device{{"id", 42},
                             {"role", "Printer"},
                             {"relation", ""},
                             {"name", "Lab Printer"},
                             {"assetId", ""},
                             {"assetStatus", "In use"},
                             {"assetSerialNumber", ""},
                             {"expectedLifetime", ""},
                             {"warrantyStartDate", "2024-03-01"},
                             {"warrantyEndDate", ""},
                             {"purchaseDate", ""},
                             {"endOfLifeDate", ""},
                             {"purchaseAmount", 649.5},
                             {"customFieldValues", QJsonArray()}};
    QJsonObject lookup = tagReply(cmd, 0, tags, "a note");
    lookup.insert("cmdParams", QJsonArray{"p1", "p2"});
    lookup.insert("fields", QJsonArray{fieldDefinition("assetowner", "TEXT", "Jane Doe")});
    lookup.insert("templates", QJsonArray{QJsonObject{{"id", "1"}, {"name", "Site"}}});
    lookup.insert("instances", QJsonArray{document});
    lookup.insert("cdFields",
                  QJsonArray{
                      QJsonObject{{"attribute", fieldDefinition("room", "TEXT", "B12")}, {"instance", document}}});
    lookup.insert("cfUnmanagedDevices", QJsonArray{device});
    return lookup;
}

} // namespace

class TestE2eDeviceTags : public QObject
{
    Q_OBJECT

private slots:
    void listingOnTheWire_data();
    void listingOnTheWire();
    void listingReplies_data();
    void listingReplies();
    void changeOnTheWire_data();
    void changeOnTheWire();
    void refusals_data();
    void refusals();
    void changeReplies_data();
    void changeReplies();
    void connectFailure_data();
    void connectFailure();
    void tagsMoveInSampleAgent();
    void sampleAgentTokenGuardsTags();
};

void TestE2eDeviceTags::listingOnTheWire_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<bool>("tokenSet");

    QTest::newRow("tag-get") << QStringList{"tag-get"} << "tag-getlist-assigned" << false;
    QTest::newRow("tag-get with the token") << QStringList{"tag-get"} << "tag-getlist-assigned" << true;
    QTest::newRow("tag-get ignores further words")
        << QStringList{"tag-get", "Production", "more", "words"} << "tag-getlist-assigned" << false;
    QTest::newRow("tag-get ignores a modifier") << QStringList{"tag-get", "--ids"} << "tag-getlist-assigned" << false;
    QTest::newRow("tag-options") << QStringList{"tag-options"} << "tag-getlist-available" << false;
    QTest::newRow("tag-options with the token") << QStringList{"tag-options"} << "tag-getlist-available" << true;
    QTest::newRow("tag-options ignores further words")
        << QStringList{"tag-options", "x", "y"} << "tag-getlist-available" << false;
}

// One message with the command and the environment's token; the names print in reply order.
void TestE2eDeviceTags::listingOnTheWire()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, cmd);
    QFETCH(bool, tokenSet);

    PeerRun run;
    const QByteArray reply = tagReplyBytes(cmd, 0, {listedTag(12, "Linux"), listedTag(11, "Production")});
    QVERIFY(runAgainstPeer(arguments, answering({reply}), run, QByteArray(),
                           tokenSet ? withToken(environmentToken) : QProcessEnvironment()));
    compareOutcome(run.outcome, "Linux\nProduction\n", "", 0);
    QCOMPARE(run.messages, QList<QJsonObject>{freshRequest(cmd, tokenSet ? environmentToken : QString(""))});
}

void TestE2eDeviceTags::listingReplies_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<ExpectedOutcome>("expected");

    const QList<QPair<QString, QString>> listings{{"tag-get", "tag-getlist-assigned"},
                                                  {"tag-options", "tag-getlist-available"}};
    for (const auto &listing : listings) {
        const QString &command = listing.first;
        const QString &cmd = listing.second;
        const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(command + ": " + name)); };
        const auto answer = [](const QJsonObject &reply) { return answering({compactJson(reply)}); };
        const QJsonArray tags{tag(1, "Rack A"), tag(2, "rack \u00c9")};

        *row("no tags: the empty line") << command << answer(tagReply(cmd, 0, {})) << success("\n");
        *row("names as listed, blanks kept inside")
            << command << answer(tagReply(cmd, 0, tags)) << success("Rack A\nrack \u00c9\n");
        *row("an empty name is an empty line")
            << command << answer(tagReply(cmd, 0, {tag(1, "A"), tag(2, ""), tag(3, "B")})) << success("A\n\nB\n");
        *row("res 2: the error text alone")
            << command << answer(tagReply(cmd, 2, tags, "Tags are locked")) << failure("Tags are locked\n");
        *row("res 1: the error text as it came")
            << command << answer(tagReply(cmd, 1, tags, "  Denied  ")) << failure("  Denied  \n");
        *row("res -1 without an error text") << command << answer(tagReply(cmd, -1, tags)) << failure("\n");
        *row("rendered by the reply's own command: no tag lines")
            << command << answer(tagReply(cmd + "-internal", 0, tags)) << success("\n");
        *row("reply without a command") << command << answer(withKey(tagReply(cmd, 0, tags), "cmd", "nosuch"))
                                        << failure("Unable to fill operation type\n");
        *row("closed without a reply") << command << QStringList{ScriptedPeer::read(), ScriptedPeer::close()}
                                       << failure("Unable to fill operation type\n");
    }
}

void TestE2eDeviceTags::listingReplies()
{
    QFETCH(QString, command);
    QFETCH(QStringList, steps);
    QFETCH(ExpectedOutcome, expected);

    PeerRun run;
    QVERIFY(runAgainstPeer({command}, steps, run));
    compareOutcome(run.outcome, expected);
    QCOMPARE(run.messages.size(), 1);
}

void TestE2eDeviceTags::changeOnTheWire_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("tagWord");
    QTest::addColumn<QJsonObject>("lookup");
    QTest::addColumn<bool>("tokenSet");
    QTest::addColumn<QJsonObject>("expectedChange");

    for (const QString &command : changeCommands) {
        const QString lookupCmd = lookupCommandOf(command);
        const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(command + ": " + name)); };
        const QJsonObject plain = tagReply(lookupCmd, 0, {listedTag(13, "Backup"), listedTag(14, "PCI Scope")});
        const QJsonObject pciScope = tagReply(command, 0, {tag(14, "PCI Scope")});

        *row("letter case and surrounding blanks ignored, the tag as listed sent")
            << command << " \tpci SCOPE  " << plain << false << pciScope;
        *row("first of two names equal ignoring case")
            << command << "rack" << tagReply(lookupCmd, 0, {listedTag(3, "RACK"), listedTag(4, "Rack")}) << false
            << tagReply(command, 0, {tag(3, "RACK")});
        *row("empty listed name skipped")
            << command << "lab" << tagReply(lookupCmd, 0, {listedTag(5, ""), listedTag(6, "Lab")}) << false
            << tagReply(command, 0, {tag(6, "Lab")});
        *row("non-Latin letters lower-cased")
            << command << "\u00c9TAGE" << tagReply(lookupCmd, 0, {listedTag(8, "\u00e9tage")}) << false
            << tagReply(command, 0, {tag(8, "\u00e9tage")});
        *row("reply's token goes back, not the environment's")
            << command << "backup" << plain << true << tagReply(command, 0, {tag(13, "Backup")});
        *row("reply without a token: empty token, environment ignored")
            << command << "backup" << withKey(plain, "secureChainToken", QJsonValue::Undefined) << true
            << withKey(tagReply(command, 0, {tag(13, "Backup")}), "secureChainToken", "");
        const QJsonArray listed{listedTag(13, "Backup"), listedTag(14, "PCI Scope")};
        *row("every other list and the text go back")
            << command << "backup" << lookupWithEveryList(lookupCmd, listed) << false
            << lookupWithEveryList(command, QJsonArray{tag(13, "Backup")});
        *row("unknown keys dropped") << command << "pci scope" << withKey(plain, "futureKey", true) << false
                                     << pciScope;
    }
}

// The lookup asks for the internal list; the change is that reply sent back with the command
// changed and the matched tag, id and name as listed, as its one tag.
void TestE2eDeviceTags::changeOnTheWire()
{
    QFETCH(QString, command);
    QFETCH(QString, tagWord);
    QFETCH(QJsonObject, lookup);
    QFETCH(bool, tokenSet);
    QFETCH(QJsonObject, expectedChange);

    PeerRun run;
    QVERIFY(runAgainstPeer({command, tagWord, "ignored"},
                           answering({compactJson(lookup), tagReplyBytes(command, 0, {})}), run, QByteArray(),
                           tokenSet ? withToken(environmentToken) : QProcessEnvironment()));
    compareOutcome(run.outcome, "\n", "", 0);
    QCOMPARE(run.messages.size(), 2);
    QCOMPARE(run.messages.at(0), freshRequest(lookupCommandOf(command), tokenSet ? environmentToken : QString("")));
    QCOMPARE(run.messages.at(1), expectedChange);
}

void TestE2eDeviceTags::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("message");

    const QByteArray undefinedField("Undefined field\n");
    const QByteArray noTag("No tag with this name found\n");
    for (const QString &command : changeCommands) {
        const QString lookupCmd = lookupCommandOf(command);
        const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(command + ": " + name)); };
        const auto answer = [](const QJsonObject &reply) { return answering({compactJson(reply)}); };
        const QStringList noTags = answer(tagReply(lookupCmd, 0, {}));
        const QStringList someTags = answer(tagReply(lookupCmd, 0, {listedTag(0, ""), listedTag(13, "Backup")}));

        *row("no second word, no tags listed") << QStringList{command} << noTags << undefinedField;
        *row("no second word, tags listed") << QStringList{command} << someTags << noTag;
        *row("blank name, a tag with an empty name listed") << QStringList{command, "   "} << someTags << noTag;
        *row("no tags listed: refused before the name is looked at")
            << QStringList{command, "backup"} << noTags << undefinedField;
        *row("name not listed") << QStringList{command, "production"} << someTags << noTag;
        *row("listed name with blanks around is taken as listed")
            << QStringList{command, "backup"} << answer(tagReply(lookupCmd, 0, {listedTag(13, " Backup ")})) << noTag;
        *row("name that only begins like a listed one") << QStringList{command, "back"} << someTags << noTag;
        *row("lookup res 2: its error text, tags not looked at")
            << QStringList{command, "backup"} << answer(tagReply(lookupCmd, 2, {tag(13, "Backup")}, "Busy"))
            << QByteArray("Busy\n");
        *row("lookup res 1 without an error text")
            << QStringList{command, "backup"} << answer(tagReply(lookupCmd, 1, {tag(13, "Backup")}))
            << QByteArray("\n");
        *row("lookup closed without a reply")
            << QStringList{command, "backup"} << QStringList{ScriptedPeer::read(), ScriptedPeer::close()}
            << QByteArray("Unable to fill operation type\n");
    }
}

// Each refusal prints its message on standard error with status 1, and no change is sent.
void TestE2eDeviceTags::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, message);

    PeerRun run;
    QVERIFY(runAgainstPeer(arguments, steps, run));
    compareOutcome(run.outcome, "", message, 1);
    QCOMPARE(commandsOf(run.messages), QStringList{lookupCommandOf(arguments.first())});
}

void TestE2eDeviceTags::changeReplies_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("changeSteps");
    QTest::addColumn<ExpectedOutcome>("expected");

    for (const QString &command : changeCommands) {
        const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(command + ": " + name)); };
        const auto answer = [](const QJsonObject &reply) {
            return QStringList{ScriptedPeer::send(compactJson(reply))};
        };
        const QJsonArray moved{tag(14, "PCI Scope")};

        *row("no lists: the empty line") << command << answer(tagReply(command, 0, {})) << success("\n");
        *row("the moved tag's name") << command << answer(tagReply(command, 0, moved)) << success("PCI Scope\n");
        *row("field values blanked: the tag name alone")
            << command
            << answer(withKey(tagReply(command, 0, moved), "fields",
                              QJsonArray{fieldDefinition("a", "TEXT", "shown"), fieldDefinition("b", "NUMERIC", 3)}))
            << success("PCI Scope\n");
        *row("res 2: rendered like a success, status 1")
            << command << answer(tagReply(command, 2, moved, "Not moved")) << failure("PCI Scope\n");
        *row("res 1: the error text alone")
            << command << answer(tagReply(command, 1, moved, "Not moved")) << failure("Not moved\n");
        *row("res 1 without an error text") << command << answer(tagReply(command, 1, moved)) << failure("\n");
        *row("res missing: no success") << command
                                        << answer(withKey(tagReply(command, 0, moved), "res", QJsonValue::Undefined))
                                        << failure("PCI Scope\n");
        *row("res as text: no success") << command << answer(withKey(tagReply(command, 0, moved), "res", "0"))
                                        << failure("PCI Scope\n");
        *row("rendered by the reply's own command")
            << command
            << answer(withKey(tagReply("templates", 0, moved), "templates",
                              QJsonArray{QJsonObject{{"id", "7"}, {"name", "Alpha"}}}))
            << success("7=Alpha\n");
        *row("closed without a reply") << command << QStringList{ScriptedPeer::close()}
                                       << failure("Unable to fill operation type\n");
    }
}

// The change reply decides the outcome: "res" the number 0 alone is success.
void TestE2eDeviceTags::changeReplies()
{
    QFETCH(QString, command);
    QFETCH(QStringList, changeSteps);
    QFETCH(ExpectedOutcome, expected);

    const QString lookupCmd = lookupCommandOf(command);
    const QStringList steps = QStringList{ScriptedPeer::read(),
                                          ScriptedPeer::send(tagReplyBytes(lookupCmd, 0, {tag(14, "PCI Scope")})),
                                          ScriptedPeer::read()}
        + changeSteps;
    PeerRun run;
    QVERIFY(runAgainstPeer({command, "pci scope"}, steps, run));
    compareOutcome(run.outcome, expected);
    QCOMPARE(commandsOf(run.messages), (QStringList{lookupCmd, command}));
}

void TestE2eDeviceTags::connectFailure_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("tag-get") << QStringList{"tag-get"};
    QTest::newRow("tag-options") << QStringList{"tag-options"};
    QTest::newRow("tag-set") << QStringList{"tag-set", "backup"};
    QTest::newRow("tag-clear without a name") << QStringList{"tag-clear"};
}

void TestE2eDeviceTags::connectFailure()
{
    QFETCH(QStringList, arguments);

    SKIP_UNLESS_FALLBACK_NAME_FREE();
    compareOutcome(runCli(arguments, QByteArray(), cliEnvironmentFor(missingSocketPath()), peerRunTimeoutMs), "",
                   missingSocketMessage(), 1);
}

// Tags move between the assigned and the available list, and a later listing shows it.
void TestE2eDeviceTags::tagsMoveInSampleAgent()
{
    SampleAgent agent;
    QVERIFY(agent.start());
    const QProcessEnvironment environment = cliEnvironmentFor(agent.socketPath());
    const auto run = [&](const QStringList &arguments) {
        return runCli(arguments, QByteArray(), environment, peerRunTimeoutMs);
    };

    compareOutcome(run({"tag-get"}), success("Production\nLinux\n"));
    compareOutcome(run({"tag-options"}), success("Backup\nPCI Scope\nDecommission\n"));
    compareOutcome(run({"tag-set", " PCI scope "}), success("PCI Scope\n"));
    compareOutcome(run({"tag-get"}), success("Production\nLinux\nPCI Scope\n"));
    compareOutcome(run({"tag-options"}), success("Backup\nDecommission\n"));
    compareOutcome(run({"tag-clear", "PRODUCTION"}), success("Production\n"));
    compareOutcome(run({"tag-get"}), success("Linux\nPCI Scope\n"));
    compareOutcome(run({"tag-options"}), success("Backup\nDecommission\nProduction\n"));
    compareOutcome(run({"tag-set", "linux"}), failure("No tag with this name found\n"));
    compareOutcome(run({"tag-clear", "backup"}), failure("No tag with this name found\n"));
    compareOutcome(run({"tag-set"}), failure("No tag with this name found\n"));

    QCOMPARE(commandsOf(agent.requests()),
             (QStringList{"tag-getlist-assigned", "tag-getlist-available", "tag-getlist-available-internal", "tag-set",
                          "tag-getlist-assigned", "tag-getlist-available", "tag-getlist-assigned-internal", "tag-clear",
                          "tag-getlist-assigned", "tag-getlist-available", "tag-getlist-available-internal",
                          "tag-getlist-assigned-internal", "tag-getlist-available-internal"}));
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

// An agent that guards its tags answers only requests with its token; the change goes back with
// the token of the lookup reply.
void TestE2eDeviceTags::sampleAgentTokenGuardsTags()
{
    SampleAgent agent;
    QVERIFY(agent.start({"--token", "chain-42"}));
    QProcessEnvironment environment = cliEnvironmentFor(agent.socketPath());
    const auto run = [&](const QStringList &arguments) {
        return runCli(arguments, QByteArray(), environment, peerRunTimeoutMs);
    };

    const ExpectedOutcome refused = failure("Device tags need the secure chain token\n");
    compareOutcome(run({"tag-get"}), refused);
    compareOutcome(run({"tag-set", "backup"}), refused);
    environment.insert(QStringLiteral("CORVANE_SECURE_CHAIN_TOKEN"), QStringLiteral("chain-42"));
    compareOutcome(run({"tag-set", "backup"}), success("Backup\n"));
    compareOutcome(run({"tag-get"}), success("Production\nLinux\nBackup\n"));

    const QList<QJsonObject> requests = agent.requests();
    QCOMPARE(commandsOf(requests),
             (QStringList{"tag-getlist-assigned", "tag-getlist-available-internal", "tag-getlist-available-internal",
                          "tag-set", "tag-getlist-assigned"}));
    QCOMPARE(requests.at(3).value("secureChainToken"), QJsonValue("chain-42"));
    QCOMPARE(requests.at(3).value("cfTags"), QJsonValue(QJsonArray{tag(13, "Backup")}));
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

QTEST_GUILESS_MAIN(TestE2eDeviceTags)
#include "tst_e2e_devicetags.moc"
