// templates, documents, get by template or document and org-options run as the real
// corvane-cli against scripted peers and the sample agent.

#include "agentfixtures.h"
#include "clirunner.h"
#include "outcomecheck.h"
#include "peerrun.h"
#include "requestchecks.h"
#include "sampleagent.h"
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
using CFAdaptor::freshEnvelope;
using CFAdaptor::PeerRun;
using CFAdaptor::peerRunTimeoutMs;
using CFAdaptor::runAgainstPeer;
using CFAdaptor::runCli;
using CFAdaptor::runWithoutConnecting;
using CFAdaptor::success;
using CFAdaptor::withToken;

namespace {

// The last letter lies outside ASCII, so a request matches only if the token survives both the
// environment's encoding and the JSON encoding.
const QString environmentToken = QStringLiteral("chain-\u00e9");

// Stands as the owning document in the scripted documentation fields. Its own id and name never
// show up in what get or org-options is expected to print.
QJsonObject coreSwitch()
{
    return documentInstance("101", "Core Switch", true, "1", "Network Devices");
}

// The options are listed with c-2 before c-1 on purpose: output in the order c-1, c-2 then proves
// sorting by uid rather than copying the reply's order. The field's own value is c-1, which lets a
// row tell an option list from a plain value.
QJsonObject layerField()
{
    return withKey(fieldDefinition("layer", "DROPDOWN", "c-1"), "valueOptions",
                   QJsonArray{QJsonObject{{"uid", "c-2"}, {"name", "Distribution"}},
                              QJsonObject{{"uid", "c-1"}, {"name", "Core"}}});
}

// The list goes under a key of the same name as the command. A reply built with replyObject alone
// has no such key, which the rows use for the case of a missing list.
QJsonObject templatesReply(int res, const QJsonArray &templates)
{
    return withKey(replyObject("templates", res), "templates", templates);
}

// The command line says documents, but on the wire both the command and the list key are
// instances.
QJsonObject instancesReply(int res, const QJsonArray &instances)
{
    return withKey(replyObject("instances", res), "instances", instances);
}

// Steps for one full exchange: the peer takes the request first and only then sends the reply.
// Rows that need a closed connection or malformed JSON write their steps out instead.
QStringList answer(const QJsonObject &reply)
{
    return QStringList{ScriptedPeer::read(), ScriptedPeer::send(compactJson(reply))};
}

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data, calls that one first and
// then runs the test once per row. The names must stay matched, and each QFETCH must use the name
// and type of a column.
class TestE2eDocumentationFieldReading : public QObject
{
    Q_OBJECT

private slots:
    void fieldRequestsOnTheWire_data();
    void fieldRequestsOnTheWire();
    void listRequestsOnTheWire_data();
    void listRequestsOnTheWire();
    void replies_data();
    void replies();
    void refusedWithoutConnecting_data();
    void refusedWithoutConnecting();
    void connectFailure_data();
    void connectFailure();
    void againstSampleAgent_data();
    void againstSampleAgent();
};

void TestE2eDocumentationFieldReading::fieldRequestsOnTheWire_data()
{
    // Values are streamed into a row in column order. The last column is built by
    // addressedDocument from the document name, the template id and the template name, in that
    // order.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QString>("attributeName");
    QTest::addColumn<QJsonObject>("instance");

    // The number of words after get picks the command: template and field give this one, while
    // template, document and field give docs-getbyname further down.
    const QString byTemplate = QStringLiteral("docs-getbytemplatename");
    // clang-format off
    QTest::newRow("by template: a positive id fills id and name")
            << QStringList{"get", "12", "total"} << byTemplate << "total" << addressedDocument("", "12", "12");
    QTest::newRow("by template: a negative id fills id and name")
            << QStringList{"get", "-7", "total"} << byTemplate << "total" << addressedDocument("", "-7", "-7");
    // The word is forwarded as text and not as the parsed number: +12 counts as an id but is sent
    // as +12, not 12.
    QTest::newRow("by template: a sign kept in both") << QStringList{"get", "+12", "total"} << byTemplate << "total"
                                                      << addressedDocument("", "+12", "+12");
    // 2147483647 is 2^31 - 1, the upper edge of the id range. The row with 2147483648 checks the
    // other side of the edge, where the id stays empty.
    QTest::newRow("by template: the largest 32-bit number is an id")
            << QStringList{"get", "2147483647", "total"} << byTemplate << "total"
            << addressedDocument("", "2147483647", "2147483647");
    QTest::newRow("by template: blanks around a number pass the test, then are trimmed")
            << QStringList{"get", " 12 ", "total"} << byTemplate << "total" << addressedDocument("", "12", "12");
    // 0 parses as a number, yet the id stays empty and only the name is filled. An id must
    // therefore be a non-zero number.
    QTest::newRow("by template: 0 is a name") << QStringList{"get", "0", "total"} << byTemplate << "total"
                                              << addressedDocument("", "", "0");
    // The whole word has to be a number; leading digits are not enough, so 7x does not become id
    // 7.
    QTest::newRow("by template: 7x is a name") << QStringList{"get", "7x", "total"} << byTemplate << "total"
                                               << addressedDocument("", "", "7x");
    QTest::newRow("by template: a name arrives lower-cased") << QStringList{"get", "Servers", "total"} << byTemplate
                                                             << "total" << addressedDocument("", "", "servers");
    QTest::newRow("by template: beyond 32 bits is a name")
            << QStringList{"get", "2147483648", "total"} << byTemplate << "total" << addressedDocument("", "", "2147483648");
    // The smallest 32-bit number is -2147483648, so this is the first value below the range.
    QTest::newRow("by template: below 32 bits is a name")
            << QStringList{"get", "-2147483649", "total"} << byTemplate << "total" << addressedDocument("", "", "-2147483649");
    // The template and the field are treated differently: both lose their outer blanks and tabs,
    // but only the template is lower-cased. "  Server Runbook\t" becomes "server runbook", while "
    // Total " becomes "Total".
    QTest::newRow("by template: quoted names trimmed, the field's case kept")
            << QStringList{"get", "  Server Runbook\t", " Total "} << byTemplate << "Total"
            << addressedDocument("", "", "server runbook");
    // A modifier is not counted as a word. If it were, three words would follow get and the
    // request would turn into docs-getbyname.
    QTest::newRow("by template: after an unknown modifier")
            << QStringList{"get", "--verbose", "12", "total"} << byTemplate << "total" << addressedDocument("", "12", "12");

    // Once a document is named, the template word is no longer tested for being a number: it goes
    // into both id and name, whatever it looks like.
    const QString byDocument = QStringLiteral("docs-getbyname");
    QTest::newRow("by document: a number fills id and name")
            << QStringList{"get", "12", "Invoice 7", "total"} << byDocument << "total" << addressedDocument("Invoice 7", "12", "12");
    // The same word in the template form leaves the id empty; here servers is sent twice.
    QTest::newRow("by document: a name fills id and name too")
            << QStringList{"get", "Servers", "Invoice 7", "total"} << byDocument << "total"
            << addressedDocument("Invoice 7", "servers", "servers");
    QTest::newRow("by document: 0 fills id and name") << QStringList{"get", "0", "Doc", "total"} << byDocument
                                                      << "total" << addressedDocument("Doc", "0", "0");
    // The case is kept for the document and the field only. The template word is still
    // lower-cased, from " Servers " to "servers".
    QTest::newRow("by document: quoted names trimmed, their case kept")
            << QStringList{"get", " Servers ", "  Invoice 7 ", "\tTotal "} << byDocument << "Total"
            << addressedDocument("Invoice 7", "servers", "servers");

    // The template form of org-options follows the same id rule as get: 12 fills both id and name,
    // while Servers, two rows down, fills the name alone.
    QTest::newRow("options by template") << QStringList{"org-options", "12", "layer"} << "docs-optionsbytemplatename"
                                         << "layer" << addressedDocument("", "12", "12");
    // org-options accepts an empty template word and sends both id and name empty. get refuses the
    // same word before it connects, as refusedWithoutConnecting_data shows.
    QTest::newRow("options by template with an empty template word")
            << QStringList{"org-options", "", "layer"} << "docs-optionsbytemplatename" << "layer" << addressedDocument("", "", "");
    QTest::newRow("options by template: a name") << QStringList{"org-options", "Servers", " layer "}
                                                 << "docs-optionsbytemplatename" << "layer" << addressedDocument("", "", "servers");
    // 7x is no number, yet it fills both id and name because a document is named, just as with
    // get.
    QTest::newRow("options by document") << QStringList{"org-options", "7x", " Core Switch ", "Layer"}
                                         << "docs-optionsbyname" << "Layer" << addressedDocument("Core Switch", "7x", "7x");
    // clang-format on
}

// One request: the command, a fresh field by name, the document as the form addresses it, the
// token of the environment.
void TestE2eDocumentationFieldReading::fieldRequestsOnTheWire()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, cmd);
    QFETCH(QString, attributeName);
    QFETCH(QJsonObject, instance);

    // One reply serves all rows, because the request is what matters here. Its field is called
    // total even where a row asks for layer, so the printed value does not depend on the field
    // requested.
    const QJsonObject reply =
        documentationReply(cmd, 0, {documentationField(fieldDefinition("total", "TEXT", "ok"), coreSwitch())});
    PeerRun run;
    QVERIFY(runAgainstPeer(arguments, answer(reply), run, QByteArray(), withToken(environmentToken)));
    // The scripted field carries a value but no options, so an option command prints an empty
    // list, a single line feed, while a get command prints the value ok.
    compareOutcome(run.outcome, success(cmd.contains("options") ? "\n" : "ok\n"));
    // Besides ruling out extra requests, this guards the next line: QCOMPARE leaves the function
    // on a mismatch, so at(0) is not reached with an empty list.
    QCOMPARE(run.messages.size(), 1);
    compareFreshDocumentationRequest(run.messages.at(0), cmd, environmentToken, attributeName, instance, run);
}

void TestE2eDocumentationFieldReading::listRequestsOnTheWire_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("tokenSet");
    QTest::addColumn<QJsonObject>("request");

    // Without a token in the environment the envelope is still expected to have one, as an empty
    // string.
    QTest::newRow("templates") << QStringList{"templates"} << false << freshEnvelope("templates", "");
    QTest::newRow("templates with the token")
        << QStringList{"templates"} << true << freshEnvelope("templates", environmentToken);
    // Modifiers do not reach the peer. --ids and --names only change how the reply is printed, so
    // the request is the same as for plain templates.
    QTest::newRow("templates ignores further words")
        << QStringList{"templates", "--ids", "Servers", "x"} << false << freshEnvelope("templates", "");
    QTest::newRow("documents of every template") << QStringList{"documents"} << false << freshEnvelope("instances", "");
    // An empty word counts as no template at all: no parameter is sent, not an empty one.
    QTest::newRow("documents of every template, empty word")
        << QStringList{"documents", ""} << true << freshEnvelope("instances", environmentToken);
    // Unlike the template word of get, this one keeps its outer blanks: " Server Runbook " is sent
    // as " server runbook ".
    QTest::newRow("documents of a template: the word lower-cased, blanks kept")
        << QStringList{"documents", " Server Runbook "} << false
        << freshEnvelope("instances", "", QJsonArray{" server runbook "});
    // The modifier is skipped when looking for the template, so 12 is the first word. It is sent
    // as a JSON string, not as a number.
    QTest::newRow("documents ignores further words") << QStringList{"documents", "--names", "12", "x", "y"} << false
                                                     << freshEnvelope("instances", "", QJsonArray{"12"});
}

// templates and documents send no record: the command, the template as the one parameter when
// given, and the token.
void TestE2eDocumentationFieldReading::listRequestsOnTheWire()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, tokenSet);
    QFETCH(QJsonObject, request);

    PeerRun run;
    // The reply repeats the command of the expected request and has no list, so each row prints
    // just a line feed, whatever modifiers it has.
    QVERIFY(runAgainstPeer(arguments, answer(replyObject(request.value("cmd").toString(), 0)), run, QByteArray(),
                           tokenSet ? withToken(environmentToken) : QProcessEnvironment()));
    compareOutcome(run.outcome, success("\n"));
    // Comparing whole lists checks the number of messages and their content in one step; a second
    // request would fail here too.
    QCOMPARE(run.messages, QList<QJsonObject>{request});
}

void TestE2eDocumentationFieldReading::replies_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<ExpectedOutcome>("expected");

    const QString read = ScriptedPeer::read();
    const QString close = ScriptedPeer::close();
    // The same text is expected whenever no usable JSON object arrives, be it a closed connection
    // or an array in place of an object.
    const QByteArray unfilled("Unable to fill operation type\n");

    // The second name contains an equals sign, so the rows show where a line is cut: 7=a=b gives 7
    // for ids and b for names.
    const QJsonArray templates{QJsonObject{{"id", "1"}, {"name", "Alpha"}}, QJsonObject{{"id", "7"}, {"name", "a=b"}}};
    QTest::newRow("templates") << QStringList{"templates"} << QByteArray() << answer(templatesReply(0, templates))
                               << success("1=Alpha\n7=a=b\n");
    QTest::newRow("templates: ids") << QStringList{"templates", "--ids"} << QByteArray()
                                    << answer(templatesReply(0, templates)) << success("1\n7\n");
    // The upper-case spelling shows that modifiers are matched regardless of case. The name is the
    // text after the last equals sign, which is why 7=a=b prints b.
    QTest::newRow("templates: names") << QStringList{"templates", "--NAMES"} << QByteArray()
                                      << answer(templatesReply(0, templates)) << success("Alpha\nb\n");
    // --stdin is a modifier like any other when the lines are filtered. Being neither ids nor
    // names, it selects nothing, and only the closing line feed is left.
    QTest::newRow("templates: standard input read, its modifier drops every line")
        << QStringList{"templates", "--stdin"} << QByteArray("ignored\n") << answer(templatesReply(0, templates))
        << success("\n");
    QTest::newRow("templates: another modifier drops every line")
        << QStringList{"templates", "--all"} << QByteArray() << answer(templatesReply(0, templates)) << success("\n");
    QTest::newRow("templates: none") << QStringList{"templates"} << QByteArray() << answer(replyObject("templates", 0))
                                     << success("\n");
    // With res 1 the error text is all that is printed, even though the reply also carries
    // templates.
    QTest::newRow("templates: res 1") << QStringList{"templates"} << QByteArray()
                                      << answer(withKey(templatesReply(1, templates), "errorText", "No access"))
                                      << failure("No access\n");
    // With res 2 and no error text the lines are rendered as for a success, but the outcome is a
    // failure.
    QTest::newRow("templates: res 2 renders its lines")
        << QStringList{"templates"} << QByteArray() << answer(templatesReply(2, templates))
        << failure("1=Alpha\n7=a=b\n");
    QTest::newRow("templates: closed without a reply")
        << QStringList{"templates"} << QByteArray() << QStringList{read, close} << failure(unfilled);

    // The second entry has an empty id and is marked as not created. The documents rows expect it
    // to be left out, while the other two are listed in reply order.
    const QJsonArray instances{documentInstance("101", "Core Switch", true, "1", "Network Devices"),
                               documentInstance("", "Edge Router", false, "1", "Network Devices"),
                               documentInstance("102", "Access=Switch", true, "1", "Network Devices")};
    QTest::newRow("documents: created ones only")
        << QStringList{"documents"} << QByteArray() << answer(instancesReply(0, instances))
        << success("101=Core Switch\n102=Access=Switch\n");
    QTest::newRow("documents: ids") << QStringList{"documents", "--ids", "1"} << QByteArray()
                                    << answer(instancesReply(0, instances)) << success("101\n102\n");
    // Names are cut after the last equals sign here as well: 102=Access=Switch prints Switch.
    QTest::newRow("documents: names") << QStringList{"documents", "--names", "1"} << QByteArray()
                                      << answer(instancesReply(0, instances)) << success("Core Switch\nSwitch\n");
    QTest::newRow("documents: none created")
        << QStringList{"documents", "1"} << QByteArray()
        << answer(instancesReply(0, QJsonArray{instances.at(1), instances.at(1)})) << success("\n");
    QTest::newRow("documents: unknown template")
        << QStringList{"documents", "nosuch"} << QByteArray()
        << answer(withKey(replyObject("instances", 1), "errorText", "Unknown")) << failure("Unknown\n");

    const QStringList get{"get", "network devices", "Core Switch", "vlan"};
    const QJsonObject vlan = fieldDefinition("vlan", "NUMERIC", 120);
    // Wraps each field definition as a documentation field of the same document, so a row lists
    // only the definitions. An empty array gives a reply without documentation fields, and a
    // left-out text stays a null string.
    const auto getReply = [&](int res, const QJsonArray &attributes, const QString &errorText = QString()) {
        QJsonArray cdFields;
        for (const QJsonValue &attribute : attributes)
            cdFields.append(documentationField(attribute.toObject(), coreSwitch()));
        return answer(documentationReply("docs-getbyname", res, cdFields, errorText));
    };
    QTest::newRow("get: value") << get << QByteArray() << getReply(0, {vlan}) << success("120\n");
    QTest::newRow("get by template: value")
        << QStringList{"get", "server runbook", "owner"} << QByteArray()
        << answer(documentationReply("docs-getbytemplatename", 0,
                                     {documentationField(fieldDefinition("owner", "TEXT", "Platform team"),
                                                         coreSwitch())}))
        << success("Platform team\n");
    // Only the first field decides whether the read is refused. With the readable vlan in front,
    // the write-only value is printed on a line of its own; the next row swaps the two and expects
    // a refusal with no value at all.
    QTest::newRow("get: second field write-only is printed")
        << get << QByteArray() << getReply(0, {vlan, fieldDefinition("secret", "TEXT", "hidden", "WRITE_ONLY")})
        << success("120\nhidden\n");
    QTest::newRow("get: write-only") << get << QByteArray()
                                     << getReply(0, {fieldDefinition("vlan", "TEXT", "hidden", "WRITE_ONLY"), vlan})
                                     << failure("Unable to read write-only attribute\n");
    // The permission is compared with its case: only WRITE_ONLY in capitals blocks the read.
    QTest::newRow("get: write-only in lower case is printed")
        << get << QByteArray() << getReply(0, {fieldDefinition("vlan", "TEXT", "shown", "write_only")})
        << success("shown\n");
    QTest::newRow("get: no documentation fields")
        << get << QByteArray() << getReply(0, {}) << failure("Undefined field\n");
    // A field given outside cdFields does not count. The reply holds vlan, but get looks for
    // documentation fields alone and finds none.
    QTest::newRow("get: device fields are no documentation fields")
        << get << QByteArray() << answer(replyObject("docs-getbyname", 0, {vlan})) << failure("Undefined field\n");
    QTest::newRow("get: res 1") << get << QByteArray() << getReply(1, {vlan}, "No such document")
                                << failure("No such document\n");
    // For get the error text replaces the value under res 2 as well: Busy is printed and 120 is
    // not.
    QTest::newRow("get: res 2 ends with its text")
        << get << QByteArray() << getReply(2, {vlan}, "Busy") << failure("Busy\n");
    // The result code is looked at before the fields. Otherwise the empty list would give the
    // message Undefined field instead of a bare line feed.
    QTest::newRow("get: res 1 without a text") << get << QByteArray() << getReply(1, {}) << failure("\n");
    QTest::newRow("get: closed without a reply: no time-out message")
        << get << QByteArray() << QStringList{read, close} << failure(unfilled);
    QTest::newRow("get: an array") << get << QByteArray() << QStringList{read, ScriptedPeer::send("[{\"res\":0}]")}
                                   << failure(unfilled);
    // A cdFields of the wrong JSON type is treated like an empty list, so the message is the one
    // for no fields, not the one for an unusable reply.
    QTest::newRow("get: documentation fields given as an object")
        << get << QByteArray()
        << QStringList{read, ScriptedPeer::send("{\"cmd\":\"docs-getbyname\",\"res\":0,\"cdFields\":{\"a\":1}}")}
        << failure("Undefined field\n");
    // The number 7 still counts as one element, so the list is not empty and the read succeeds;
    // with no value to show, the line is blank.
    QTest::newRow("get: an element that is no object reads as an empty field")
        << get << QByteArray()
        << QStringList{read, ScriptedPeer::send("{\"cmd\":\"docs-getbyname\",\"res\":0,\"cdFields\":[7]}")}
        << success("\n");
    // The request was a get, but the reply names an option command. The options are printed then,
    // and not the field's value c-1.
    QTest::newRow("get: rendered by the reply's own command")
        << get << QByteArray()
        << answer(documentationReply("docs-optionsbyname", 0, {documentationField(layerField(), coreSwitch())}))
        << success("c-1=Core\nc-2=Distribution\n");

    const QStringList options{"org-options", "network devices", "layer"};
    const QJsonObject optionsReply = documentationReply("docs-optionsbytemplatename", 0,
                                                        {documentationField(layerField(), coreSwitch())});
    QTest::newRow("options: sorted by uid")
        << options << QByteArray() << answer(optionsReply) << success("c-1=Core\nc-2=Distribution\n");
    // The same lines as for a success, reported as a failure. The changed reply still has no error
    // text that could take their place.
    QTest::newRow("options: res 2 prints its lines and fails")
        << options << QByteArray() << answer(withKey(optionsReply, "res", 2))
        << failure("c-1=Core\nc-2=Distribution\n");
    QTest::newRow("options: res 1") << options << QByteArray()
                                    << answer(withKey(withKey(optionsReply, "res", 1), "errorText", "Unknown field"))
                                    << failure("Unknown field\n");
    // get refuses a field with this permission; listing its options does not reveal its value and
    // is expected to succeed.
    QTest::newRow("options: no check of write-only")
        << options << QByteArray()
        << answer(documentationReply("docs-optionsbytemplatename", 0,
                                     {documentationField(withKey(layerField(), "scriptPermission", "WRITE_ONLY"),
                                                         coreSwitch())}))
        << success("c-1=Core\nc-2=Distribution\n");
    // An empty list is a valid answer for options and prints a line feed, whereas get fails with
    // Undefined field when it has no fields.
    QTest::newRow("options: no documentation fields")
        << options << QByteArray() << answer(replyObject("docs-optionsbytemplatename", 0)) << success("\n");
    QTest::newRow("options: closed without a reply")
        << options << QByteArray() << QStringList{read, close} << failure(unfilled);
}

// What each reply prints, on which stream, with which status.
void TestE2eDocumentationFieldReading::replies()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, steps);
    QFETCH(ExpectedOutcome, expected);

    PeerRun run;
    QVERIFY(runAgainstPeer(arguments, steps, run, input));
    compareOutcome(run.outcome, expected);
    // The limit catches a run that prints the right text only after a long wait, for example by
    // sitting out a time-out once the peer has closed. The measured time is shown on failure.
    QVERIFY2(run.elapsedMs < 10000, qPrintable(QString::number(run.elapsedMs)));
}

void TestE2eDocumentationFieldReading::refusedWithoutConnecting_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<ExpectedOutcome>("expected");

    // Expected where get finds no usable template word. A wrong number of words after the template
    // gives a different message, with the count and the words.
    const ExpectedOutcome undefined = failure("Undefined command. Call 'corvane-cli help' to get help\n");
    // The template is not part of the count: after Servers come Doc, Total and MORE, which makes
    // three where get takes one or two.
    QTest::newRow("get with three words, their case kept")
        << QStringList{"get", "Servers", "Doc", "Total", "MORE"} << QByteArray()
        << failure("Wrong params count: 3 / Doc Total MORE\n");
    // A quoted word counts once, but the message joins the words with blanks and shows no quotes:
    // a b, c, d and e are four words that read like five.
    QTest::newRow("get with four words, one of them quoted")
        << QStringList{"get", "12", "a b", "c", "d", "e"} << QByteArray()
        << failure("Wrong params count: 4 / a b c d e\n");
    QTest::newRow("get with an empty template word")
        << QStringList{"get", "", "doc", "total"} << QByteArray() << undefined;
    QTest::newRow("get with a modifier and no template word")
        << QStringList{"get", "--ids"} << QByteArray() << undefined;
    // With no words to repeat, the message still ends with the slash and a blank before the line
    // feed.
    QTest::newRow("org-options with no further words")
        << QStringList{"org-options", "servers"} << QByteArray() << failure("Wrong params count: 0 / \n");
    // The complaint is about the count and not about the template, since org-options lets an empty
    // template word through.
    QTest::newRow("org-options with an empty template word")
        << QStringList{"org-options", ""} << QByteArray() << failure("Wrong params count: 0 / \n");
    QTest::newRow("org-options alone") << QStringList{"org-options"} << QByteArray()
                                       << failure("Wrong params count: 0 / \n");
    QTest::newRow("org-options with three words") << QStringList{"org-options", "servers", "A", "b", "C"}
                                                  << QByteArray() << failure("Wrong params count: 3 / A b C\n");
    // 1 MB is 1024 * 1024 = 1048576 bytes, so this input is exactly one byte too long.
    QTest::newRow("templates: standard input too large")
        << QStringList{"templates", "--stdin"} << QByteArray(1048577, 'x')
        << failure("stdin data exceeds maximum allowed size of 1MB\n");
    // The codec name is checked even though standard input is empty, and the refusal comes before
    // any connection.
    QTest::newRow("documents: unknown codec")
        << QStringList{"documents", "--stdin=nosuch", "1"} << QByteArray() << failure("Unknown stdin codec: nosuch\n");
}

// Word counts and the grammar's own refusals: the message, and no connection.
void TestE2eDocumentationFieldReading::refusedWithoutConnecting()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(ExpectedOutcome, expected);

    CliOutcome outcome;
    QVERIFY(runWithoutConnecting(arguments, outcome, input));
    compareOutcome(outcome, expected);
}

void TestE2eDocumentationFieldReading::connectFailure_data()
{
    QTest::addColumn<QStringList>("arguments");

    // One row for each form of each command, since all of them must end with the same message when
    // the socket is missing.
    QTest::newRow("templates") << QStringList{"templates"};
    QTest::newRow("documents") << QStringList{"documents", "1"};
    QTest::newRow("get by template") << QStringList{"get", "1", "vlan"};
    QTest::newRow("get by document") << QStringList{"get", "1", "Core Switch", "vlan"};
    QTest::newRow("options by template") << QStringList{"org-options", "1", "layer"};
    QTest::newRow("options by document") << QStringList{"org-options", "1", "Core Switch", "layer"};
}

void TestE2eDocumentationFieldReading::connectFailure()
{
    QFETCH(QStringList, arguments);

    SKIP_UNLESS_FALLBACK_NAME_FREE();
    // The environment points the program at a socket path that does not exist, so the message for
    // it is the whole expected output.
    compareOutcome(runCli(arguments, QByteArray(), cliEnvironmentFor(missingSocketPath()), peerRunTimeoutMs),
                   failure(missingSocketMessage()));
}

void TestE2eDocumentationFieldReading::againstSampleAgent_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<ExpectedOutcome>("expected");

    // These rows rest on the sample agent's own templates and documents, so a change to that data
    // has to be carried over here.
    QTest::newRow("templates") << QStringList{"templates"}
                               << success("1=Network Devices\n2=Server Runbook\n3=Onboarding\n");
    QTest::newRow("template names") << QStringList{"templates", "--names"}
                                    << success("Network Devices\nServer Runbook\nOnboarding\n");
    QTest::newRow("created documents of every template")
        << QStringList{"documents"} << success("101=Core Switch\n201=Runbook\n");
    // The request carries the name in lower case, so this row also shows that the agent finds
    // Network Devices regardless of case.
    QTest::newRow("documents of a template by name")
        << QStringList{"documents", "--ids", "Network Devices"} << success("101\n");
    QTest::newRow("a template without created documents") << QStringList{"documents", "3"} << success("\n");
    QTest::newRow("get by template id") << QStringList{"get", "2", "owner"} << success("Platform team\n");
    // A value of several lines is printed as it is, one step per line, with a single line feed at
    // the end.
    QTest::newRow("get by template name") << QStringList{"get", "Server Runbook", "restartprocedure"}
                                          << success("Drain node\nRestart service\nVerify health\n");
    QTest::newRow("get by document") << QStringList{"get", "1", "Core Switch", "vlan"} << success("120\n");
    // A document that is not created can still be addressed by name; its field reads as empty and
    // the command succeeds.
    QTest::newRow("get of a document not created")
        << QStringList{"get", "1", "Edge Router", "firmware"} << success("\n");
    // Documents that are not created count here: the ids row above lists only 101 for this
    // template, yet the agent reports two. Template 2 needs no document name, as the owner row
    // shows.
    QTest::newRow("get from a template of two documents")
        << QStringList{"get", "network devices", "vlan"}
        << failure("The template 'Network Devices' has 2 documents: name the document\n");
    QTest::newRow("options by template") << QStringList{"org-options", "server runbook", "criticality"}
                                         << success("d4b2-01=High\nd4b2-02=Medium\nd4b2-03=Low\n");
    QTest::newRow("options by document") << QStringList{"org-options", "1", "Core Switch", "layer"}
                                         << success("c3a1-01=Core\nc3a1-02=Distribution\nc3a1-03=Access\n");
    // The request names only the template; the agent has picked its document Runbook and puts that
    // name into the message.
    QTest::newRow("unknown field") << QStringList{"get", "2", "nosuch"}
                                   << failure("The document 'Runbook' has no field 'nosuch'\n");
}

void TestE2eDocumentationFieldReading::againstSampleAgent()
{
    QFETCH(QStringList, arguments);
    QFETCH(ExpectedOutcome, expected);

    // Each row gets an agent of its own, so no state passes from one row to the next. It must have
    // started before its socket path is handed to the program.
    SampleAgent agent;
    QVERIFY(agent.start());
    compareOutcome(runCli(arguments, QByteArray(), cliEnvironmentFor(agent.socketPath()), peerRunTimeoutMs), expected);
    // A failed stop fails the row as well, with the agent's standard error as the explanation.
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

// Runs the tests on a QCoreApplication, so no display is needed. The include after it brings in
// the moc output, which a Q_OBJECT class defined in a source file needs in order to link.
QTEST_GUILESS_MAIN(TestE2eDocumentationFieldReading)
#include "tst_e2e_documentationfieldreading.moc"
