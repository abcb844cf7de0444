// org-set and org-clear run as the real corvane-cli against scripted peers and the sample agent.

#include "agentfixtures.h"
#include "agentscenario.h"
#include "clirunner.h"
#include "devicefixtures.h"
#include "outcomecheck.h"
#include "peerrun.h"
#include "requestchecks.h"
#include "scriptedpeer.h"
#include "testenvironment.h"
#include "wiremessages.h"

#include <QJsonArray>
#include <QtTest>

using CFAdaptor::cliEnvironmentFor;
using CFAdaptor::CliOutcome;
using CFAdaptor::compareFreshDocumentationRequest;
using CFAdaptor::compareOutcome;
using CFAdaptor::ExpectedOutcome;
using CFAdaptor::failure;
using CFAdaptor::fails;
using CFAdaptor::PeerRun;
using CFAdaptor::peerRunTimeoutMs;
using CFAdaptor::runAgainstPeer;
using CFAdaptor::runCli;
using CFAdaptor::runScenario;
using CFAdaptor::runWithoutConnecting;
using CFAdaptor::ScenarioStep;
using CFAdaptor::succeeds;
using CFAdaptor::success;
using CFAdaptor::withToken;

namespace {

// The accented letter puts a non-ASCII character into the token, so the comparison with the lookup
// request also covers how the token is encoded on its way from the environment to the wire.
const QString environmentToken = QStringLiteral("env-token-\u00e9");
// It must differ from the environment token: only then can a comparison show which of the two a
// change request carries.
const QString replyToken = QStringLiteral("reply-token");
// This is the lookup expected when the words give a template and a field; the by-document lookup
// is expected when a document name stands between them.
const QString byTemplateLookup = QStringLiteral("docs-getbytemplatename-internal");
const QString byDocumentLookup = QStringLiteral("docs-getbyname-internal");

QJsonObject runbook()
{
    return documentInstance("201", "Runbook", true, "2", "Server Runbook");
}

QJsonObject coreSwitch()
{
    return documentInstance("101", "Core Switch", true, "1", "Network Devices");
}

// A documentation field as the agent defines it: outside the device scope.
QJsonObject documentField(const QString &name, const QString &type, const QJsonValue &value = QJsonValue::Null,
                          const QString &permission = QStringLiteral("READ_WRITE"))
{
    return fieldDefinition(name, type, value, permission, {"ORGANIZATION"});
}

// Result 0, an empty error text and the reply token make this a lookup the tool accepts, so a row
// built on it fails or passes by its fields alone.
QJsonObject lookupReply(const QString &cmd, const QJsonArray &cdFields)
{
    return documentationReply(cmd, 0, cdFields, QString(), replyToken);
}

// What the tool sends back: the lookup reply under the change command, its documentation fields
// replaced by `changed` alone.
QJsonObject changeOf(const QJsonObject &lookup, const QString &cmd, const QJsonObject &changed)
{
    // The two keys are replaced on a copy and the rest of the lookup stays, its token included. A
    // lookup with two documentation fields therefore yields an expected change with one, and a
    // list present in the lookup is expected back as it was.
    return withKey(withKey(lookup, "cmd", cmd), "cdFields", QJsonArray{changed});
}

// The reply carries a field whose value is "stored" whatever the row is about. A run that expects
// just an empty line on success thereby also proves that this value is not printed.
QByteArray changeReply(const QString &cmd, int res, const QString &errorText = QString())
{
    return compactJson(documentationReply(cmd, res,
                                          {documentationField(documentField("owner", "TEXT", "stored"), runbook())},
                                          errorText, replyToken));
}

} // namespace

// Most tests script the peer's side of a two-step exchange, lookup and then change, and compare
// both the printed outcome and the messages the peer received. Two groups stop earlier, at word
// counts or at the connection, and the last one runs whole command sequences against the sample
// agent, where state carries over from step to step.
class TestE2eDocumentationFieldWriting : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs each test with its data slot by the "_data" suffix and calls the test once per
    // row, so both names have to change together.
    void changeOnTheWire_data();
    void changeOnTheWire();
    void changeCarriesTheLookupReply_data();
    void changeCarriesTheLookupReply();
    void refusals_data();
    void refusals();
    void changeReplies_data();
    void changeReplies();
    void refusedWithoutConnecting_data();
    void refusedWithoutConnecting();
    void connectFailure_data();
    void connectFailure();
    void againstSampleAgent_data();
    void againstSampleAgent();
};

// The values of a row must follow the column order and have the exact column types. That is why
// the last value is wrapped in QJsonValue: a bare string would be stored as a QString and not
// match the column.
void TestE2eDocumentationFieldWriting::changeOnTheWire_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("lookupCmd");
    QTest::addColumn<QString>("attributeName");
    // This is the document address the lookup must carry, whereas the next column holds the field
    // definition the scripted peer answers with.
    QTest::addColumn<QJsonObject>("instance");
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<QString>("changeCmd");
    QTest::addColumn<QJsonValue>("sentValue");

    const QJsonObject owner = documentField("owner", "TEXT", "Platform team");
    // The range 1 to 4094 lets 12 pass in the row that sends "+12".
    const QJsonObject vlan = withKey(documentField("vlan", "NUMERIC", 120), "advancedSettings",
                                     QJsonObject{{"numericRange", QJsonObject{{"min", 1}, {"max", 4094}}}});
    // Each option has a uid that differs from its name, so the value sent shows which of the two
    // was used.
    const QJsonObject layer = withKey(documentField("layer", "DROPDOWN", "c-1"), "valueOptions",
                                      QJsonArray{QJsonObject{{"uid", "c-1"}, {"name", "Core"}},
                                                 QJsonObject{{"uid", "c-2"}, {"name", "Access"}}});
    const QString setByTemplate = QStringLiteral("docs-setbytemplatename");
    const QString setByDocument = QStringLiteral("docs-setbyname");
    const QByteArray none;

    // The template name is lower-cased for the lookup: "Server Runbook" is sent as "server
    // runbook". With a name, the second part of the address stays empty in the by-template form.
    QTest::newRow("set by template name")
        << QStringList{"org-set", "Server Runbook", "owner", "Ops"} << none << byTemplateLookup << "owner"
        << addressedDocument("", "", "server runbook") << owner << setByTemplate << QJsonValue("Ops");
    // A positive number fills both the second and the third part of the address.
    QTest::newRow("set by template id") << QStringList{"org-set", "2", "owner", "Ops"} << none << byTemplateLookup
                                        << "owner" << addressedDocument("", "2", "2") << owner << setByTemplate
                                        << QJsonValue("Ops");
    // Zero does not count as an id: the second part stays empty, just as it does for "server
    // runbook".
    QTest::newRow("set by template: 0 is a name")
        << QStringList{"org-set", "0", "owner", "Ops"} << none << byTemplateLookup << "owner"
        << addressedDocument("", "", "0") << owner << setByTemplate << QJsonValue("Ops");
    // Trimming turns " 1 " into "1" and " Vlan " into "Vlan", whose capital is kept in the lookup.
    // The change still names the field "vlan", because it repeats the definition from the reply.
    // The text "+12" becomes the number 12.
    QTest::newRow("set by document: names trimmed, value normalised")
        << QStringList{"org-set", " 1 ", " Core Switch ", " Vlan ", "+12"} << none << byDocumentLookup << "Vlan"
        << addressedDocument("Core Switch", "1", "1") << vlan << setByDocument << QJsonValue(12);
    // Only the outer blanks and the tab go; the three blanks between the words survive.
    QTest::newRow("set: a quoted value is one word, trimmed")
        << QStringList{"org-set", "2", "owner", "  Ops   team \t"} << none << byTemplateLookup << "owner"
        << addressedDocument("", "2", "2") << owner << setByTemplate << QJsonValue("Ops   team");
    // For a text field an empty value is accepted and sent as null, not as an empty string. A
    // numeric field refuses the same input, as a row of the refusals shows.
    QTest::newRow("set: an empty value validated for a text")
        << QStringList{"org-set", "2", "owner", ""} << none << byTemplateLookup << "owner"
        << addressedDocument("", "2", "2") << owner << setByTemplate << QJsonValue(QJsonValue::Null);
    // The uid "c-2" goes out unchanged and is not translated to the name "Access".
    QTest::newRow("set: an option by its uid")
        << QStringList{"org-set", "1", "Core Switch", "layer", "c-2"} << none << byDocumentLookup << "layer"
        << addressedDocument("Core Switch", "1", "1") << layer << setByDocument << QJsonValue("c-2");
    // One day after the epoch is 24 * 60 * 60 * 1000 = 86400000 milliseconds, so the date is taken
    // as midnight UTC. A shift to the local time zone would change the number and fail the row.
    QTest::newRow("set: a date in milliseconds")
        << QStringList{"org-set", "2", "lastreview", "1970-01-02"} << none << byTemplateLookup << "lastreview"
        << addressedDocument("", "2", "2") << documentField("lastreview", "DATE") << setByTemplate
        << QJsonValue(86400000);
    QTest::newRow("set: computed marks are literal")
        << QStringList{"org-set", "2", "owner", "__serialnumber__"} << none << byTemplateLookup << "owner"
        << addressedDocument("", "2", "2") << owner << setByTemplate << QJsonValue("__serialnumber__");
    // Of the permissions tried here, READ_ONLY is the one that blocks a change; a field that
    // cannot be read can still be written.
    QTest::newRow("set: a write-only field is written")
        << QStringList{"org-set", "2", "owner", "x"} << none << byTemplateLookup << "owner"
        << addressedDocument("", "2", "2") << documentField("owner", "TEXT", QJsonValue::Null, "WRITE_ONLY")
        << setByTemplate << QJsonValue("x");
    // The permission is compared with its case: "read_only" does not match "READ_ONLY", so the
    // write goes ahead.
    QTest::newRow("set: read-only in lower case is no refusal")
        << QStringList{"org-set", "2", "owner", "x"} << none << byTemplateLookup << "owner"
        << addressedDocument("", "2", "2") << documentField("owner", "TEXT", "y", "read_only") << setByTemplate
        << QJsonValue("x");
    // With the standard-input modifier the value word is left out of the arguments, and the whole
    // input takes its place.
    QTest::newRow("set from standard input by template, its newline trimmed")
        << QStringList{"org-set", "--stdin", "2", "owner"} << QByteArray("Ops team\n") << byTemplateLookup << "owner"
        << addressedDocument("", "2", "2") << owner << setByTemplate << QJsonValue("Ops team");
    // Both trailing newlines are removed, not just one, and the modifier also works in its other
    // spelling with an encoding.
    QTest::newRow("set from standard input by document")
        << QStringList{"org-set", "--pipe=UTF-8", "1", "Core Switch", "firmware"} << QByteArray("17.1.2\n\n")
        << byDocumentLookup << "firmware" << addressedDocument("Core Switch", "1", "1")
        << documentField("firmware", "TEXT", "16.12.4") << setByDocument << QJsonValue("17.1.2");
    // Trimming touches only the ends, so the newline between the two lines reaches the agent.
    QTest::newRow("set from standard input: several lines")
        << QStringList{"org-set", "--stdin", "2", "restartprocedure"} << QByteArray("Drain\nRestart\n")
        << byTemplateLookup << "restartprocedure" << addressedDocument("", "2", "2")
        << documentField("restartprocedure", "TEXT_MULTILINE") << setByTemplate << QJsonValue("Drain\nRestart");
    QTest::newRow("set from standard input: computed marks are literal")
        << QStringList{"org-set", "--stdin", "2", "owner"} << QByteArray("__owner__\n") << byTemplateLookup << "owner"
        << addressedDocument("", "2", "2") << owner << setByTemplate << QJsonValue("__owner__");
    // A clear has no value of its own: it sends the same definition with null in place of
    // "Platform team".
    QTest::newRow("clear by template") << QStringList{"org-clear", "2", "owner"} << none << byTemplateLookup << "owner"
                                       << addressedDocument("", "2", "2") << owner << "docs-clearbytemplatename"
                                       << QJsonValue(QJsonValue::Null);
    // The template name is lower-cased while the document name keeps its capitals. In the
    // by-document form a template name fills both template parts of the address, unlike the
    // by-template form, which leaves the second one empty.
    QTest::newRow("clear by document") << QStringList{"org-clear", "Network Devices", "Core Switch", "vlan"} << none
                                       << byDocumentLookup << "vlan"
                                       << addressedDocument("Core Switch", "network devices", "network devices") << vlan
                                       << "docs-clearbyname" << QJsonValue(QJsonValue::Null);
    QTest::newRow("clear of a write-only field")
        << QStringList{"org-clear", "2", "owner"} << none << byTemplateLookup << "owner"
        << addressedDocument("", "2", "2") << documentField("owner", "TEXT", "x", "WRITE_ONLY")
        << "docs-clearbytemplatename" << QJsonValue(QJsonValue::Null);
}

// Two messages on one connection: the lookup made afresh, then the lookup reply sent back with
// the change command and the agent's definition carrying the validated or null value.
void TestE2eDocumentationFieldWriting::changeOnTheWire()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, lookupCmd);
    QFETCH(QString, attributeName);
    QFETCH(QJsonObject, instance);
    QFETCH(QJsonObject, stored);
    QFETCH(QString, changeCmd);
    QFETCH(QJsonValue, sentValue);

    // The reply names the core switch in each row, even where the arguments address another
    // document. The change must echo the document from the reply, so a tool that rebuilt it from
    // its arguments would fail.
    const QJsonObject lookup = lookupReply(lookupCmd, {documentationField(stored, coreSwitch())});
    PeerRun run;
    // The peer's second reply is a success, so the outcome checked below depends on both steps
    // having gone through.
    QVERIFY(runAgainstPeer(arguments, answering({compactJson(lookup), changeReply(changeCmd, 0)}), run, input,
                           withToken(environmentToken)));
    compareOutcome(run.outcome, success("\n"));
    // This check comes before the messages are indexed: a missing second message ends the test
    // here instead of reading past the end of the list.
    QCOMPARE(commandsOf(run.messages), (QStringList{lookupCmd, changeCmd}));
    compareFreshDocumentationRequest(run.messages.at(0), lookupCmd, environmentToken, attributeName, instance, run);
    // The two objects are compared whole, so a key of the definition that was lost or added, such
    // as the numeric range, fails the row just as a wrong value does.
    QCOMPARE(run.messages.at(1),
             changeOf(lookup, changeCmd, documentationField(withValue(stored, sentValue), coreSwitch())));
}

// Here the words stay nearly the same and the lookup reply varies. Each row states the full change
// request expected from that reply.
void TestE2eDocumentationFieldWriting::changeCarriesTheLookupReply_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QJsonObject>("lookup");
    QTest::addColumn<QJsonObject>("expectedChange");

    const QStringList set{"org-set", "server runbook", "owner", "Ops"};
    const QStringList clear{"org-clear", "server runbook", "owner"};
    const QJsonObject owner = documentField("owner", "TEXT", "Platform team");
    // Both expected fields differ from the stored one in their value only.
    const QJsonObject setOwner = documentationField(withValue(owner, "Ops"), runbook());
    const QJsonObject clearedOwner = documentationField(withValue(owner, QJsonValue::Null), runbook());
    const QJsonObject plain = lookupReply(byTemplateLookup, {documentationField(owner, runbook())});

    // The run's environment holds a different token, so sending that one back would break the
    // comparison.
    QTest::newRow("the reply's token goes back, not the environment's")
        << set << plain << changeOf(plain, "docs-setbytemplatename", setOwner);
    // An undefined value removes a key from a QJsonObject, so this lookup has no token at all. The
    // expected change has the key again, with an empty string.
    QTest::newRow("a reply without a token: an empty token")
        << clear << withKey(plain, "secureChainToken", QJsonValue::Undefined)
        << withKey(changeOf(plain, "docs-clearbytemplatename", clearedOwner), "secureChainToken", "");
    // The second field differs from the first in name, type, value and document, so a mix of the
    // two cannot pass as the first.
    const QJsonObject two = withKey(plain, "cdFields",
                                    QJsonArray{documentationField(owner, runbook()),
                                               documentationField(documentField("other", "NUMERIC", 7), coreSwitch())});
    // The expectation can be built from the plain lookup because the two lookups differ only in
    // the list of documentation fields, which the change replaces anyway.
    QTest::newRow("two documentation fields: the first alone goes back, with its document")
        << set << two << changeOf(plain, "docs-setbytemplatename", setOwner);
    QTest::newRow("two documentation fields: the first alone is cleared")
        << clear << two << changeOf(plain, "docs-clearbytemplatename", clearedOwner);
    // The stored definition lacks the value key, yet the change has to contain it as an explicit
    // null.
    QTest::newRow("a field without a value key: cleared to null")
        << clear
        << withKey(plain, "cdFields",
                   QJsonArray{documentationField(withValue(owner, QJsonValue::Undefined), runbook())})
        << changeOf(plain, "docs-clearbytemplatename", clearedOwner);

    // This reply fills the remaining parts with content, so that a part dropped between reading
    // the reply and writing the change is noticed.
    QJsonObject full = plain;
    full.insert("cmdParams", QJsonArray{"p1", "p2"});
    full.insert("errorText", "a note");
    full.insert("fields", QJsonArray{fieldDefinition("assetowner", "TEXT", "Jane Doe")});
    full.insert("templates", QJsonArray{QJsonObject{{"id", "2"}, {"name", "Server Runbook"}}});
    full.insert("instances", QJsonArray{runbook()});
    full.insert("cfTags", QJsonArray{QJsonObject{{"id", 3}, {"name", "Rack"}}});
    // The same device object serves as input and as expectation, so its fields must come through
    // the tool's reading and writing unchanged.
    full.insert("cfUnmanagedDevices",
                QJsonArray{requestFormDevice({{"id", 42},
                                              {"name", "Printer"},
                                              {"role", "print"},
                                              {"assetStatus", "in use"},
                                              {"warrantyStartDate", "2024-01-31"}})});
    QTest::newRow("parameters, text and every other list go back")
        << set << full << changeOf(full, "docs-setbytemplatename", setOwner);
    // The lookup has two extras, a creation time of 5 on the tag and an unknown key at the top.
    // The expectation is built from the reply without them, which shows that the tool writes out
    // only what it knows.
    QTest::newRow("tag times and unknown keys are not sent back")
        << clear
        << withKey(withKey(full, "cfTags", QJsonArray{QJsonObject{{"id", 3}, {"name", "Rack"}, {"creatTime", 5}}}),
                   "futureKey", true)
        << changeOf(full, "docs-clearbytemplatename", clearedOwner);
}

// The change request is the lookup reply as the tool read it, compared as a whole.
void TestE2eDocumentationFieldWriting::changeCarriesTheLookupReply()
{
    QFETCH(QStringList, arguments);
    QFETCH(QJsonObject, lookup);
    QFETCH(QJsonObject, expectedChange);

    // The command is taken from the expected object, so the peer's answer fits the set and the
    // clear rows without a further column.
    const QString changeCmd = expectedChange.value("cmd").toString();
    PeerRun run;
    QVERIFY(runAgainstPeer(arguments, answering({compactJson(lookup), changeReply(changeCmd, 0)}), run, QByteArray(),
                           withToken(environmentToken)));
    compareOutcome(run.outcome, success("\n"));
    QCOMPARE(run.messages.size(), 2);
    QCOMPARE(run.messages.at(1), expectedChange);
}

// The steps column holds the peer's whole script: one read, then a reply or a close.
void TestE2eDocumentationFieldWriting::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("message");

    const QString read = ScriptedPeer::read();
    const QString close = ScriptedPeer::close();
    // The script answers one message only, because a refused change must never be sent.
    const auto lookup = [&](const QJsonObject &reply) {
        return QStringList{read, ScriptedPeer::send(compactJson(reply))};
    };
    const auto defining = [&](const QJsonObject &attribute) {
        return lookup(lookupReply(byTemplateLookup, {documentationField(attribute, runbook())}));
    };
    const QJsonObject numeric = documentField("vlan", "NUMERIC", 120);
    // The bounds are those of a signed 32-bit integer; they appear because the numeric field used
    // here defines no range of its own.
    const QByteArray integerMessage(
        "Wrong value format for field 'vlan': Value should be Integer between -2147483648 and 2147483647");
    const QByteArray none;

    // Both commands are tried in both forms, since these refusals must not depend on either. The
    // texts of the lookup are printed untrimmed, and result 2 shows its text just as result 1
    // does. A device field in the reply does not replace a missing documentation field, and of two
    // documentation fields the first alone decides whether the change is refused.
    for (const QStringList &line : {QStringList{"org-set", "2", "vlan", "5"}, QStringList{"org-clear", "2", "vlan"},
                                    QStringList{"org-set", "1", "Core Switch", "vlan", "5"},
                                    QStringList{"org-clear", "1", "Core Switch", "vlan"}}) {
        // The lambda returns a pointer because a plain auto return type would try to copy the row
        // object, which cannot be copied. The line is part of the name to keep names unique, as in
        // "org-set 2 vlan 5: read-only".
        const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(line.join(' ') + ": " + name)); };
        *row("lookup refused") << line << none
                               << lookup(documentationReply(byTemplateLookup, 1, {}, " No such document "))
                               << QByteArray(" No such document ");
        *row("lookup refused with another code")
            << line << none
            << lookup(documentationReply(byTemplateLookup, 2, {documentationField(numeric, runbook())}, "Busy"))
            << QByteArray("Busy");
        *row("no documentation fields") << line << none << lookup(replyObject(byTemplateLookup, 0, {numeric}))
                                        << QByteArray("Undefined field");
        *row("read-only") << line << none << defining(documentField("vlan", "NUMERIC", 1, "READ_ONLY"))
                          << QByteArray("Unable to update read-only attribute");
        *row("read-only first, writable second")
            << line << none
            << lookup(lookupReply(byTemplateLookup,
                                  {documentationField(documentField("vlan", "NUMERIC", 1, "READ_ONLY"), runbook()),
                                   documentationField(numeric, runbook())}))
            << QByteArray("Unable to update read-only attribute");
        *row("closed without a reply") << line << none << QStringList{read, close}
                                       << QByteArray("Unable to fill operation type");
        *row("an array") << line << none << QStringList{read, ScriptedPeer::send("[{\"res\":0}]")}
                         << QByteArray("Unable to fill operation type");
    }
    QTest::newRow("set: a value that is no number")
        << QStringList{"org-set", "2", "vlan", "many"} << none << defining(numeric) << integerMessage;
    // The empty text is validated like any other value and is no shortcut for clearing the field.
    QTest::newRow("set: an empty value refused for a number")
        << QStringList{"org-set", "2", "vlan", ""} << none << defining(numeric) << integerMessage;
    QTest::newRow("set: computed marks are validated literally")
        << QStringList{"org-set", "2", "vlan", "__rackunits__"} << none << defining(numeric) << integerMessage;
    QTest::newRow("set: standard input refused for a number")
        << QStringList{"org-set", "--stdin", "2", "vlan"} << QByteArray("many\n") << defining(numeric)
        << integerMessage;
    // 5000 lies above the field's own maximum of 4094, and the message quotes that range instead
    // of the 32-bit one.
    QTest::newRow("set: outside the field's range")
        << QStringList{"org-set", "2", "vlan", "5000"} << none
        << defining(withKey(numeric, "advancedSettings",
                            QJsonObject{{"numericRange", QJsonObject{{"min", 1}, {"max", 4094}}}}))
        << QByteArray("Wrong value format for field 'vlan': Value should be Integer between 1 and 4094");
    // There is no hint for an unknown type, so the message stops after the colon, and its final
    // blank has to be kept.
    QTest::newRow("set: an unknown type ends the message with the colon and a blank")
        << QStringList{"org-set", "2", "fancy", "x"} << none << defining(documentField("fancy", "FANCY"))
        << QByteArray("Wrong value format for field 'fancy': ");
    // The definition spells the name "VLan", but the message shows it in lower case.
    QTest::newRow("set: the agent's name, lower-cased, in the message")
        << QStringList{"org-set", "2", "vlan", "x"} << none << defining(documentField("VLan", "NUMERIC"))
        << integerMessage;
    // The word typed is "odd" while the reply names the field "a%2b", so the message must take its
    // name from the reply. The "%2" in it would be overwritten if the text were filled in by
    // successive placeholder substitutions.
    QTest::newRow("set: placeholders in the name stay literal")
        << QStringList{"org-set", "2", "odd", "x"} << none << defining(documentField("a%2b", "CHECKBOX"))
        << QByteArray("Wrong value format for field 'a%2b': Acceptable values: 0, false, 1, true");
}

// Each refusal prints its message on standard error with status 1, and nothing follows the
// lookup on the connection.
void TestE2eDocumentationFieldWriting::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, message);

    PeerRun run;
    QVERIFY(runAgainstPeer(arguments, steps, run, input));
    // The newline is added here, so the message column holds the bare text.
    compareOutcome(run.outcome, failure(message + "\n"));
    // One message means that the tool stopped after the lookup and sent no change.
    QCOMPARE(run.messages.size(), 1);
    // Both lookup commands end in "-internal" and the change commands do not, so this check fits
    // all forms without another column.
    QVERIFY(run.messages.at(0).value("cmd").toString().endsWith("-internal"));
    // A refusal has to end the run promptly, also when the peer closes without answering; a run
    // that merely sits out a long wait fails here.
    QVERIFY2(run.elapsedMs < 10000, qPrintable(QString::number(run.elapsedMs)));
}

// The lookup succeeds in each of these rows; the steps column holds only what the peer does once
// it has read the change.
void TestE2eDocumentationFieldWriting::changeReplies_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("changeSteps");
    QTest::addColumn<ExpectedOutcome>("expected");

    const auto send = [](const QByteArray &text) { return QStringList{ScriptedPeer::send(text)}; };
    // One line uses the template form and the other the document form, so the pair covers both
    // commands and both lookups.
    for (const QStringList &line :
         {QStringList{"org-set", "2", "owner", "Ops"}, QStringList{"org-clear", "2", "Runbook", "owner"}}) {
        // The command must match the form of its line, since the replies below are built with it.
        const QString cmd = line.first() == "org-set" ? QStringLiteral("docs-setbytemplatename")
                                                      : QStringLiteral("docs-clearbyname");
        // Two fields with the values "stored" and 7 show that blanking covers the whole list: the
        // expected output is a single empty line.
        const QJsonObject stored =
            documentationReply(cmd, 0,
                               {documentationField(documentField("owner", "TEXT", "stored"), runbook()),
                                documentationField(documentField("other", "NUMERIC", 7), coreSwitch())});
        // Result 1 prints its text untrimmed, while result 2 prints an empty line and hides the
        // text, unlike in a lookup reply. A result given as the text "0", or left out, counts as
        // failure. Output follows the command named in the reply, so a "templates" reply prints
        // "7=Alpha" even after a set.
        const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(line.first() + ": " + name)); };
        *row("success: the stored values blanked") << line << send(compactJson(stored)) << success("\n");
        *row("success without documentation fields") << line << send(compactJson(replyObject(cmd, 0))) << success("\n");
        *row("device fields in the reply print their values")
            << line << send(compactJson(withKey(stored, "fields", QJsonArray{fieldDefinition("a", "TEXT", "shown")})))
            << success("shown\n");
        *row("refused with a text") << line << send(changeReply(cmd, 1, " Denied by policy "))
                                    << failure(" Denied by policy \n");
        *row("refused with another code: an empty line")
            << line << send(changeReply(cmd, 2, "hidden")) << failure("\n");
        *row("result given as a text") << line << send(compactJson(withKey(stored, "res", "0"))) << failure("\n");
        *row("no result") << line << send(compactJson(withKey(stored, "res", QJsonValue::Undefined))) << failure("\n");
        *row("closed without a reply") << line << QStringList{ScriptedPeer::close()}
                                       << failure("Unable to fill operation type\n");
        *row("rendered by the reply's own command")
            << line
            << send(compactJson(withKey(replyObject("templates", 0), "templates",
                                        QJsonArray{QJsonObject{{"id", "7"}, {"name", "Alpha"}}})))
            << success("7=Alpha\n");
    }
}

// The change reply decides the outcome: res 0 alone is success, and its documentation values
// never show.
void TestE2eDocumentationFieldWriting::changeReplies()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, changeSteps);
    QFETCH(ExpectedOutcome, expected);

    // The first word is enough to choose the lookup only because the data uses org-set by template
    // and org-clear by document. A row that combines them differently needs another test here.
    const QString lookupCmd = arguments.first() == "org-set" ? byTemplateLookup : byDocumentLookup;
    const QJsonObject lookup =
        lookupReply(lookupCmd, {documentationField(documentField("owner", "TEXT", "Platform team"), runbook())});
    // The second read comes before the row's own steps, so the peer has received the change before
    // it answers or closes, and the message count below is reliable.
    const QStringList steps = QStringList{ScriptedPeer::read(), ScriptedPeer::send(compactJson(lookup)),
                                          ScriptedPeer::read()}
        + changeSteps;
    PeerRun run;
    QVERIFY(runAgainstPeer(arguments, steps, run));
    compareOutcome(run.outcome, expected);
    // Exactly two messages also means that a refused or unanswered change is not sent again.
    QCOMPARE(run.messages.size(), 2);
    QVERIFY2(run.elapsedMs < 10000, qPrintable(QString::number(run.elapsedMs)));
}

// Three kinds of line end before any connection: a wrong number of words, too much standard input,
// and a line that is not recognised as a command.
void TestE2eDocumentationFieldWriting::refusedWithoutConnecting_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<ExpectedOutcome>("expected");

    // This message is expected when the template word is missing or empty, before any words are
    // counted.
    const ExpectedOutcome undefined = failure("Undefined command. Call 'corvane-cli help' to get help\n");
    const QByteArray none;
    // The count leaves out the template word, so "2" alone gives 0. The list after the slash is
    // then empty, and the blank before the newline remains.
    QTest::newRow("org-set with no further words")
        << QStringList{"org-set", "2"} << none << failure("Wrong params count: 0 / \n");
    QTest::newRow("org-set without a value")
        << QStringList{"org-set", "2", "Owner"} << none << failure("Wrong params count: 1 / Owner\n");
    // A set takes two words after the template, or three with a document name. These four are
    // refused rather than read as the value "Ops Team".
    QTest::newRow("org-set: the words of a value are never joined")
        << QStringList{"org-set", "2", "Runbook", "owner", "Ops", "Team"} << none
        << failure("Wrong params count: 4 / Runbook owner Ops Team\n");
    QTest::newRow("org-set from standard input with no further words")
        << QStringList{"org-set", "--stdin", "2"} << QByteArray("x") << failure("Wrong params count: 0 / \n");
    // With standard input the value is no longer a word, so one or two words are allowed and these
    // three are too many.
    QTest::newRow("org-set from standard input with a value word too")
        << QStringList{"org-set", "--pipe", "2", "Runbook", "owner", "Ops"} << QByteArray("x")
        << failure("Wrong params count: 3 / Runbook owner Ops\n");
    // 1048577 is 1024 * 1024 + 1, one byte more than the limit.
    QTest::newRow("org-set: standard input too large")
        << QStringList{"org-set", "--stdin", "2", "owner"} << QByteArray(1048577, 'x')
        << failure("stdin data exceeds maximum allowed size of 1MB\n");
    QTest::newRow("org-clear with no further words")
        << QStringList{"org-clear", "2"} << none << failure("Wrong params count: 0 / \n");
    // A clear takes no value, so it allows one word, or two with a document name.
    QTest::newRow("org-clear with three words") << QStringList{"org-clear", "2", "Runbook", "owner", "X"} << none
                                                << failure("Wrong params count: 3 / Runbook owner X\n");
    QTest::newRow("org-set with an empty template word")
        << QStringList{"org-set", "", "owner", "x"} << none << undefined;
    // The modifier does not count as the template word, so this line ends like the bare command.
    QTest::newRow("org-set with the standard-input modifier only")
        << QStringList{"org-set", "--stdin"} << none << undefined;
    QTest::newRow("org-set alone") << QStringList{"org-set"} << none << undefined;
    QTest::newRow("org-clear with an empty template word")
        << QStringList{"org-clear", "", "owner"} << none << undefined;
    QTest::newRow("org-clear alone") << QStringList{"org-clear"} << none << undefined;
}

// Word counts and lines that are no command: the message, and no connection.
void TestE2eDocumentationFieldWriting::refusedWithoutConnecting()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(ExpectedOutcome, expected);

    CliOutcome outcome;
    // The helper fills in the outcome and its result is checked first, so the comparison below
    // never works on an outcome that was not produced.
    QVERIFY(runWithoutConnecting(arguments, outcome, input));
    compareOutcome(outcome, expected);
}

// Both commands are covered in both forms, because a set and a clear must report a missing agent
// in the same way.
void TestE2eDocumentationFieldWriting::connectFailure_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("set by template") << QStringList{"org-set", "2", "owner", "x"};
    QTest::newRow("set by document") << QStringList{"org-set", "2", "Runbook", "owner", "x"};
    QTest::newRow("clear by template") << QStringList{"org-clear", "2", "owner"};
    QTest::newRow("clear by document") << QStringList{"org-clear", "2", "Runbook", "owner"};
}

void TestE2eDocumentationFieldWriting::connectFailure()
{
    QFETCH(QStringList, arguments);

    SKIP_UNLESS_FALLBACK_NAME_FREE();
    // The environment points the tool at a socket path where nothing exists, so the lookup cannot
    // be sent and the connection message is the whole outcome.
    compareOutcome(runCli(arguments, QByteArray(), cliEnvironmentFor(missingSocketPath()), peerRunTimeoutMs),
                   failure(missingSocketMessage()));
}

// The steps of a row run in order and build on each other: a later read checks what an earlier
// change stored, so their order matters.
void TestE2eDocumentationFieldWriting::againstSampleAgent_data()
{
    QTest::addColumn<QList<ScenarioStep>>("steps");

    // The first read fixes the starting value, so the later "Ops team" must come from the set.
    // Reading it by template and by document shows that both reach the same field.
    QTest::newRow("set by template, read back by template and by document")
        << QList<ScenarioStep>{succeeds({"get", "2", "owner"}, "Platform team\n"),
                               succeeds({"org-set", "Server Runbook", "owner", "Ops team"}, "\n"),
                               succeeds({"get", "2", "owner"}, "Ops team\n"),
                               succeeds({"get", "server runbook", "Runbook", "owner"}, "Ops team\n")};
    // The value read back is "12" without the sign, so the normalised number was stored. The
    // option is both written and printed as its uid.
    QTest::newRow("set by document, read back")
        << QList<ScenarioStep>{succeeds({"org-set", "1", "Core Switch", "vlan", "+12"}, "\n"),
                               succeeds({"get", "1", "Core Switch", "vlan"}, "12\n"),
                               succeeds({"org-set", "1", "Core Switch", "layer", "c3a1-03"}, "\n"),
                               succeeds({"get", "1", "Core Switch", "layer"}, "c3a1-03\n")};
    // The final newline of the input is trimmed before storing; the one seen at the end of the
    // read is added by the output.
    QTest::newRow("set from standard input")
        << QList<ScenarioStep>{succeeds({"org-set", "--stdin", "2", "restartprocedure"}, "\n", "Drain\nReboot\n"),
                               succeeds({"get", "2", "restartprocedure"}, "Drain\nReboot\n")};
    // A cleared field reads as an empty line and still accepts a new value. The row clears once by
    // document and once by template.
    QTest::newRow("clear, then set again")
        << QList<ScenarioStep>{succeeds({"org-clear", "1", "Core Switch", "firmware"}, "\n"),
                               succeeds({"get", "1", "Core Switch", "firmware"}, "\n"),
                               succeeds({"org-set", "1", "Core Switch", "firmware", "17.1"}, "\n"),
                               succeeds({"get", "1", "Core Switch", "firmware"}, "17.1\n"),
                               succeeds({"org-clear", "2", "owner"}, "\n"),
                               succeeds({"get", "2", "owner"}, "\n")};
    // The list of documents is empty before the set and holds one entry after it. The template is
    // first addressed by its name in lower case and then by its id 3, and both lead to the new
    // document.
    QTest::newRow("a set creates the template's document")
        << QList<ScenarioStep>{succeeds({"documents", "Onboarding"}, "\n"),
                               succeeds({"org-set", "onboarding", "notes", "Started"}, "\n"),
                               succeeds({"documents", "Onboarding"}, "202=Checklist\n"),
                               succeeds({"get", "3", "notes"}, "Started\n")};
    // The refusals cover a read-only field, a value out of range, a template with two documents
    // and an unknown field. The two reads at the end must come last: they show that the serial
    // number and the value 120 outlived the attempts before them.
    QTest::newRow("refusals change nothing") << QList<ScenarioStep>{
        fails({"org-set", "1", "Core Switch", "chassisserial", "x"}, "Unable to update read-only attribute\n"),
        fails({"org-clear", "1", "Core Switch", "chassisserial"}, "Unable to update read-only attribute\n"),
        fails({"org-set", "1", "Core Switch", "vlan", "5000"},
              "Wrong value format for field 'vlan': Value should be Integer between 1 and "
              "4094\n"),
        fails({"org-set", "network devices", "vlan", "5"},
              "The template 'Network Devices' has 2 documents: name the document\n"),
        fails({"org-set", "2", "nosuch", "x"}, "The document 'Runbook' has no field 'nosuch'\n"),
        succeeds({"get", "1", "Core Switch", "chassisserial"}, "FOC2231X0AB\n"),
        succeeds({"get", "1", "Core Switch", "vlan"}, "120\n")};
}

// Scenarios against the sample agent, each on a fresh data set.
void TestE2eDocumentationFieldWriting::againstSampleAgent()
{
    QFETCH(QList<ScenarioStep>, steps);

    runScenario(steps);
}

// This main function creates a QCoreApplication only, so the tests run without a display. The moc
// file has to be included after it because the class with Q_OBJECT is declared in a source file,
// not in a header.
QTEST_GUILESS_MAIN(TestE2eDocumentationFieldWriting)
#include "tst_e2e_documentationfieldwriting.moc"
