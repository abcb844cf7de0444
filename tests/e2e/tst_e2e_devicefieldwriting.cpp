// set and clear run as the real corvane-cli against scripted peers.

#include "agentfixtures.h"
#include "agentscenario.h"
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
#include <QtTest>

using CFAdaptor::CliOutcome;
using CFAdaptor::cliEnvironment;
using CFAdaptor::cliEnvironmentFor;
using CFAdaptor::compareFreshField;
using CFAdaptor::compareOutcome;
using CFAdaptor::fails;
using CFAdaptor::PeerRun;
using CFAdaptor::peerRunTimeoutMs;
using CFAdaptor::runAgainstPeer;
using CFAdaptor::runCli;
using CFAdaptor::runScenario;
using CFAdaptor::ScenarioStep;
using CFAdaptor::succeeds;
using CFAdaptor::withToken;

namespace {

// The accented letter makes the token more than plain ASCII, so a slip in encoding between the
// process environment and the JSON on the wire shows up as a mismatch. It differs from replyToken
// so that a comparison can tell which of the two was sent.
const QString environmentToken = QStringLiteral("env-token-\u00e9");
const QString replyToken = QStringLiteral("reply-token");

// Builds a scripted answer that carries replyToken whatever the test is about. Tests that expect
// an empty token or the environment's token in a later request thereby also prove that the tool
// did not pick up the token of an earlier reply.
QByteArray reply(const QString &cmd, int res, const QJsonArray &fields = QJsonArray(),
                 const QString &errorText = QString())
{
    return replyBytes(cmd, res, fields, errorText, replyToken);
}

// The complete key set of a message that the tool builds itself. It is compared as a whole object,
// so a key too many in the sent message fails just as a missing one does.
QJsonObject envelope(const QString &cmd, const QString &token, const QJsonArray &fields)
{
    return QJsonObject{
        {"cmd", cmd}, {"cmdParams", QJsonArray()}, {"res", 0}, {"secureChainToken", token}, {"fields", fields}};
}

// A lookup (or computed-field get) request: the envelope, and one field made afresh.
void compareFreshRequest(QJsonObject sent, const QString &cmd, const QString &name, const QString &token,
                         const PeerRun &run)
{
    // The object was passed by value, so taking the fields out leaves run.messages untouched. What
    // remains can be compared exactly, while the field, whose content depends on the run, gets its
    // own check.
    const QJsonArray fields = sent.take("fields").toArray();
    // An undefined value removes the key from a QJsonObject. Without this the expected side would
    // still hold an empty fields list, which sent no longer has after take().
    QCOMPARE(sent, withKey(envelope(cmd, token, QJsonArray()), "fields", QJsonValue::Undefined));
    // Must come before at(0): a missing or mistyped fields key turns into an empty array, and
    // QCOMPARE then leaves this helper before an element that does not exist is read. It leaves
    // only the helper; the calling test goes on, already marked as failed.
    QCOMPARE(fields.size(), 1);
    compareFreshField(fields.at(0).toObject(), name, run);
}

// Gives entries with just a name and a value, named "0", "1" and so on, without type, scope or
// permission. With 20000 of them a reply grows far beyond a single small read.
QJsonArray manyFields(int count)
{
    QJsonArray fields;
    for (int i = 0; i < count; ++i)
        fields.append(QJsonObject{{"attributeName", QString::number(i)}, {"value", i}});
    return fields;
}

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data, runs that once to fill a
// table, then runs the test for each row. The tests share no members: each one sets up its own
// peer, agent or process run, so rows can be added, removed or run singly without touching the
// others.
class TestE2eDeviceFieldWriting : public QObject
{
    Q_OBJECT

private slots:
    void setOnTheWire_data();
    void setOnTheWire();
    void setRequestTakesEnvironmentToken_data();
    void setRequestTakesEnvironmentToken();
    void computedSet_data();
    void computedSet();
    void refusals_data();
    void refusals();
    void hostileLookupReplies_data();
    void hostileLookupReplies();
    void changeReplies_data();
    void changeReplies();
    void clearOnTheWire_data();
    void clearOnTheWire();
    void lineWithoutFieldNameIsNoCommand_data();
    void lineWithoutFieldNameIsNoCommand();
    void connectFailure_data();
    void connectFailure();
    void againstSampleAgent_data();
    void againstSampleAgent();
    // This slot and the next have no table and run once, because their steps build on each other
    // within one agent's lifetime.
    void requestsSeenBySampleAgent();
    void secureFieldWithToken();
};

// The columns are the command line, the bytes on standard input, the name the lookup must ask for,
// the fields the peer answers with, and the value the first of them must hold in the set message.
// The values of a row are streamed in this order and with these exact types; QFETCH finds them by
// column name.
void TestE2eDeviceFieldWriting::setOnTheWire_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("lookupName");
    QTest::addColumn<QJsonArray>("lookupFields");
    QTest::addColumn<QJsonValue>("storedValue");

    // The definition starts with a value of its own, so a row also shows that the old value is
    // replaced in the message that goes back.
    const QJsonObject text = fieldDefinition("assetowner", "TEXT", "Jane Doe");
    // The options are keyed by uid, and the command line below uses the uids x1 and x2 rather than
    // the names Web and Mail.
    const QJsonObject selection = withKey(fieldDefinition("installedroles", "MULTI_SELECT"), "valueOptions",
                                          QJsonArray{QJsonObject{{"uid", "x1"}, {"name", "Web"}},
                                                     QJsonObject{{"uid", "x2"}, {"name", "Mail"}}});
    // The range sits inside the definition. The expected set message is made from this same
    // object, so advancedSettings has to survive the round trip.
    const QJsonObject ranged = withKey(fieldDefinition("rackunits", "NUMERIC", 4), "advancedSettings",
                                       QJsonObject{{"numericRange", QJsonObject{{"min", 1}, {"max", 48}}}});

    QTest::newRow("words joined with one blank") << QStringList{"set", "assetowner", "John", "Smith"} << QByteArray()
                                                 << "assetowner" << QJsonArray{text} << QJsonValue("John Smith");
    // The words are joined first and trimmed after: "  John  ", a joining blank and "Smith \t"
    // give three blanks in the middle, two from the word and one from the joining, while the outer
    // blanks and the tab go.
    QTest::newRow("blanks inside a word kept, around the value trimmed")
        << QStringList{"set", "assetowner", "  John  ", "Smith \t"} << QByteArray() << "assetowner" << QJsonArray{text}
        << QJsonValue("John   Smith");
    // Lower-casing applies to the field name alone. The lookup asks for "assetowner", yet "MiXeD"
    // is stored as typed.
    QTest::newRow("field name lower-cased and trimmed, value keeps its case")
        << QStringList{"set", " AssetOwner ", "MiXeD"} << QByteArray() << "assetowner" << QJsonArray{text}
        << QJsonValue("MiXeD");
    // For a text field the empty value travels as JSON null, not as "". A numeric field refuses
    // the same command line, as the refusals show.
    QTest::newRow("no value words: the empty text") << QStringList{"set", "assetowner"} << QByteArray() << "assetowner"
                                                    << QJsonArray{text} << QJsonValue(QJsonValue::Null);
    // The text "+12" becomes the JSON number 12, within the range of 1 to 48.
    QTest::newRow("whole number normalised, range kept in the definition")
        << QStringList{"set", "rackunits", "+12"} << QByteArray() << "rackunits" << QJsonArray{ranged}
        << QJsonValue(12);
    // The word is matched without regard to case and stored as a JSON boolean.
    QTest::newRow("check box word") << QStringList{"set", "backupenabled", "YES"} << QByteArray() << "backupenabled"
                                    << QJsonArray{fieldDefinition("backupenabled", "CHECKBOX", false)}
                                    << QJsonValue(true);
    // The semicolon and the gap between two words both separate options. Order and duplicates are
    // kept: "x2;x1" followed by "x2" is stored as "x2, x1, x2".
    QTest::newRow("options joined by the tool")
        << QStringList{"set", "installedroles", "x2;x1", "x2"} << QByteArray() << "installedroles"
        << QJsonArray{selection} << QJsonValue("x2, x1, x2");
    // One day after the epoch is 86400 seconds, and the wire carries it times 1000 as a number,
    // not as text.
    QTest::newRow("date in milliseconds")
        << QStringList{"set", "warrantyexpiry", "1970-01-02"} << QByteArray() << "warrantyexpiry"
        << QJsonArray{fieldDefinition("warrantyexpiry", "DATE")} << QJsonValue(86400000);
    QTest::newRow("two fields in the lookup: the first alone goes back")
        << QStringList{"set", "assetowner", "x"} << QByteArray() << "assetowner"
        << QJsonArray{text, fieldDefinition("other", "NUMERIC", 5)} << QJsonValue("x");
    // The permission is compared with regard to case: "read_only" lets the change through, whereas
    // READ_ONLY is refused.
    QTest::newRow("read-only spelt in lower case is no refusal")
        << QStringList{"set", "assetowner", "x"} << QByteArray() << "assetowner"
        << QJsonArray{fieldDefinition("assetowner", "TEXT", "y", "read_only")} << QJsonValue("x");
    // A modifier that set has no use for is neither taken for the field name nor joined into the
    // value.
    QTest::newRow("another modifier: words joined")
        << QStringList{"set", "--force", "assetowner", "John", "Smith"} << QByteArray() << "assetowner"
        << QJsonArray{text} << QJsonValue("John Smith");
    // The modifier stands before the field name, and the value comes from the input bytes. Their
    // final newline, as a shell's echo would add, is not stored.
    QTest::newRow("standard input, trailing newline trimmed")
        << QStringList{"set", "--stdin", "assetowner"} << QByteArray("from standard input\n") << "assetowner"
        << QJsonArray{text} << QJsonValue("from standard input");
    // The second spelling of the standard-input modifier. Once the input supplies the value, the
    // words after the field name play no part, not even as a fallback.
    QTest::newRow("standard input ignores further words")
        << QStringList{"set", "--pipe=utf-8", "assetowner", "ignored", "words"} << QByteArray("piped") << "assetowner"
        << QJsonArray{text} << QJsonValue("piped");
    // Trimming works only at the ends: both trailing newlines go, the one between the lines stays.
    QTest::newRow("standard input of several lines")
        << QStringList{"set", "--stdin", "notes"} << QByteArray("line 1\nline 2\n\n") << "notes"
        << QJsonArray{fieldDefinition("notes", "TEXT_MULTILINE")} << QJsonValue("line 1\nline 2");
    // The marks are looked for in the raw input, where the text ends in a newline and not in "__".
    // Trimming comes later, so the literal text is stored and no get is sent; with the order
    // reversed this would turn into a computed value.
    QTest::newRow("standard input computed marks before a newline are literal")
        << QStringList{"set", "--stdin", "assetowner"} << QByteArray("__serialnumber__\n") << "assetowner"
        << QJsonArray{text} << QJsonValue("__serialnumber__");
    // The same order seen from the front: the leading blank hides the opening marks, and is
    // trimmed away only once the value counts as literal.
    QTest::newRow("blank before the computed marks: literal")
        << QStringList{"set", "assetowner", " __serialnumber__"} << QByteArray() << "assetowner" << QJsonArray{text}
        << QJsonValue("__serialnumber__");
    // Both ends need two underscores. Here the end has one, so the text is stored as it stands.
    QTest::newRow("one underscore pair open only: literal")
        << QStringList{"set", "assetowner", "__serialnumber_"} << QByteArray() << "assetowner" << QJsonArray{text}
        << QJsonValue("__serialnumber_");
}

// Two messages on one connection: the lookup by name, then a new set message carrying the
// agent's definition with the normalised value; the tool prints an empty line.
void TestE2eDeviceFieldWriting::setOnTheWire()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, lookupName);
    QFETCH(QJsonArray, lookupFields);
    QFETCH(QJsonValue, storedValue);

    QJsonObject lookup = replyObject("getinternal", 0, lookupFields);
    // Parameters and templates in the lookup reply are bait: the expected set message has empty
    // cmdParams and no templates key, so a set built by echoing the reply would fail. The clear
    // command does echo them, which makes this the main difference between the two messages.
    lookup.insert("cmdParams", QJsonArray{"not sent back"});
    lookup.insert("templates", QJsonArray{QJsonObject{{"id", "1"}, {"name", "Alpha"}}});
    // The answer to the set carries the value "stored", while standard output must hold a bare
    // newline. This shows that values in the reply are not printed.
    const QJsonArray setReplyFields{withValue(lookupFields.at(0).toObject(), "stored")};
    PeerRun run;
    QVERIFY(runAgainstPeer(arguments, answering({compactJson(lookup), reply("set", 0, setReplyFields)}), run, input));
    compareOutcome(run.outcome, "\n", "", 0);

    // The list of commands pins the count as well as the order, so a stray get or a repeated set
    // fails here, before messages are picked by index.
    QCOMPARE(commandsOf(run.messages), (QStringList{"getinternal", "set"}));
    compareFreshRequest(run.messages.at(0), "getinternal", lookupName, "", run);
    // Only the first looked-up field is expected, with its value replaced and everything else in
    // its definition as the agent gave it. The token is empty since the run sets none.
    const QJsonObject expectedSet = envelope("set", "",
                                             QJsonArray{withValue(lookupFields.at(0).toObject(), storedValue)});
    QCOMPARE(run.messages.at(1), expectedSet);
}

void TestE2eDeviceFieldWriting::setRequestTakesEnvironmentToken_data()
{
    QTest::addColumn<QString>("token");

    QTest::newRow("token set") << environmentToken;
    // An empty variable still gives a message with the secureChainToken key, holding "", and the
    // token of the reply does not step in for it.
    QTest::newRow("token set and empty") << QString("");
}

// Every message that the tool builds carries the environment's token, whatever the lookup
// reply carried.
void TestE2eDeviceFieldWriting::setRequestTakesEnvironmentToken()
{
    QFETCH(QString, token);

    const QJsonObject field = fieldDefinition("assetowner", "TEXT");
    PeerRun run;
    // A computed value is used because it makes the tool send all three kinds of message in one
    // run: lookup, get and set. The replies before the set carry replyToken, so the checks below
    // would notice if a later message took its token from them.
    QVERIFY(runAgainstPeer({"set", "assetowner", "__serialnumber__"},
                           answering({reply("getinternal", 0, {field}),
                                      reply("get", 0, {fieldDefinition("serialnumber", "TEXT", "SN-1")}),
                                      reply("set", 0, {field})}),
                           run, QByteArray(), withToken(token)));
    compareOutcome(run.outcome, "\n", "", 0);
    QCOMPARE(commandsOf(run.messages), (QStringList{"getinternal", "get", "set"}));
    compareFreshRequest(run.messages.at(0), "getinternal", "assetowner", token, run);
    compareFreshRequest(run.messages.at(1), "get", "serialnumber", token, run);
    QCOMPARE(run.messages.at(2), envelope("set", token, QJsonArray{withValue(field, "SN-1")}));
}

// computedName is the name the get request must carry after the marks are taken off. storedValue
// is what ends up in target, after the computed field's value has been turned to text and checked
// against the target's type.
void TestE2eDeviceFieldWriting::computedSet_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("computedName");
    QTest::addColumn<QJsonObject>("computedField");
    QTest::addColumn<QJsonObject>("target");
    QTest::addColumn<QJsonValue>("storedValue");

    const QJsonObject text = fieldDefinition("assetowner", "TEXT", "Jane Doe");
    // clang-format off
    QTest::newRow("text copied") << "__serialnumber__" << "serialnumber"
                                 << fieldDefinition("serialnumber", "TEXT", "SN-4F2K9Q7", "READ_ONLY") << text
                                 << QJsonValue("SN-4F2K9Q7");
    // Pairs are removed throughout the text and not just at its ends: "__ab__cd__" asks for
    // "abcd". A field whose own name contains a double underscore thus cannot be named this way.
    QTest::newRow("every pair of underscores removed") << "__ab__cd__" << "abcd" << fieldDefinition("abcd", "TEXT", "v")
                                                       << text << QJsonValue("v");
    // Trimming follows the removal of the marks, so the blanks just inside them go while the one
    // between the words stays.
    QTest::newRow("name lower-cased and trimmed") << "__ Serial Number __" << "serial number"
                                                  << fieldDefinition("serial number", "TEXT", "v") << text
                                                  << QJsonValue("v");
    // The two underscores serve as opening and closing marks at once. Removing them leaves an
    // empty name, which is still sent to the agent and not refused beforehand.
    QTest::newRow("marks alone ask for the empty name") << "__" << "" << fieldDefinition("", "TEXT", "v") << text
                                                        << QJsonValue("v");
    // The opening and closing marks overlap here. Removing one pair from three underscores leaves
    // a single one, and that is the name asked for.
    QTest::newRow("three underscores") << "___" << "_" << fieldDefinition("_", "TEXT", "v") << text << QJsonValue("v");
    // "  42 " becomes "42" before the numeric check and is stored as the number 42.
    QTest::newRow("computed value trimmed before validation")
            << "__padded__" << "padded" << fieldDefinition("padded", "TEXT", "  42 ")
            << fieldDefinition("rackunits", "NUMERIC", 4) << QJsonValue(42);
    // The date travels as 86400000 milliseconds but its value text is in seconds, so a text target
    // receives "86400", as text.
    QTest::newRow("value text by the computed field's own type: date as seconds")
            << "__warrantyexpiry__" << "warrantyexpiry" << fieldDefinition("warrantyexpiry", "DATE", 86400000) << text
            << QJsonValue("86400");
    // The decimal 5.0 has to render without a fraction, otherwise the whole-number target would
    // refuse it.
    QTest::newRow("decimal text into a whole number") << "__cpuload__" << "cpuload"
                                                      << fieldDefinition("cpuload", "DECIMAL", 5.0)
                                                      << fieldDefinition("rackunits", "NUMERIC", 4) << QJsonValue(5);
    QTest::newRow("check box into check box") << "__backup__" << "backup" << fieldDefinition("backup", "CHECKBOX", true)
                                              << fieldDefinition("other", "CHECKBOX", false) << QJsonValue(true);
    // A null in the source becomes the empty text, which a text target stores as null again. With
    // a numeric target the same source is refused, as a row of the refusals shows.
    QTest::newRow("null value gives the empty text") << "__empty__" << "empty"
                                                     << fieldDefinition("empty", "TEXT", QJsonValue::Null) << text
                                                     << QJsonValue(QJsonValue::Null);
    // The declared type decides how a value is read. A numeric field that holds the text "12"
    // renders as 0, not as 12, and 0 is then a valid number for the target.
    QTest::newRow("value of another kind than its type renders by the type")
            << "__other__" << "other" << fieldDefinition("other", "NUMERIC", "12") << fieldDefinition("rackunits", "NUMERIC", 4)
            << QJsonValue(0);
    // READ_ONLY bars a field as the target of a change, not as the source of a value.
    QTest::newRow("read-only computed field may be read") << "__locked__" << "locked"
                                                          << fieldDefinition("locked", "TEXT", "v", "READ_ONLY") << text
                                                          << QJsonValue("v");
    // clang-format on
}

// A value "__name__" sends a get for that field between the lookup and the set, on the same
// connection, and stores that field's value text validated for the target.
void TestE2eDeviceFieldWriting::computedSet()
{
    QFETCH(QString, value);
    QFETCH(QString, computedName);
    QFETCH(QJsonObject, computedField);
    QFETCH(QJsonObject, target);
    QFETCH(QJsonValue, storedValue);

    // The name comes from the target definition, so each row's command line and its scripted
    // lookup speak of the same field without another column.
    const QString targetName = target.value("attributeName").toString();
    PeerRun run;
    QVERIFY(runAgainstPeer({"set", targetName, value},
                           answering({reply("getinternal", 0, {target}), reply("get", 0, {computedField}),
                                      reply("set", 0, {target})}),
                           run));
    compareOutcome(run.outcome, "\n", "", 0);
    QCOMPARE(commandsOf(run.messages), (QStringList{"getinternal", "get", "set"}));
    compareFreshRequest(run.messages.at(0), "getinternal", targetName, "", run);
    compareFreshRequest(run.messages.at(1), "get", computedName, "", run);
    // The message holds the target's definition with the new value. Nothing else of the computed
    // field may appear in it.
    QCOMPARE(run.messages.at(2), envelope("set", "", QJsonArray{withValue(target, storedValue)}));
}

// The answers column does two jobs: it scripts the peer, and its length tells the test how many
// requests to expect. A row must therefore list just the replies up to the one that causes the
// refusal.
void TestE2eDeviceFieldWriting::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<QByteArray>("message");

    const QJsonObject text = fieldDefinition("assetowner", "TEXT");
    const QJsonObject numeric = fieldDefinition("rackunits", "NUMERIC", 4);
    const QByteArray lookupText = reply("getinternal", 0, {text});
    const QByteArray lookupNumeric = reply("getinternal", 0, {numeric});
    const QByteArray readOnly = reply("getinternal", 0, {fieldDefinition("serialnumber", "TEXT", "SN", "READ_ONLY")});
    // The permission allows writing, so the scope alone can be the cause of this refusal.
    const QByteArray organization =
        reply("getinternal", 0, {fieldDefinition("organizationcode", "TEXT", "N", "READ_WRITE", {"ORGANIZATION"})});
    const QByteArray unscoped = reply("getinternal", 0, {fieldDefinition("f", "TEXT", "", "", {})});
    // Scope names, like permissions, are compared with regard to case, so "node" does not count as
    // a device scope.
    const QByteArray lowerCaseScope = reply("getinternal", 0, {fieldDefinition("f", "TEXT", "", "", {"node"})});
    // The second field could be written, but the verdict rests on the first, the one that would go
    // back.
    const QByteArray readOnlyFirst = reply("getinternal", 0, {fieldDefinition("f", "TEXT", "", "READ_ONLY"), text});
    const QByteArray scopeMessage("Unable to update attribute without 'Device' definition scope");
    // Without a numericRange in the definition, the limits named are those of a signed 32-bit
    // integer.
    const QByteArray integerMessage(
        "Wrong value format for field 'rackunits': Value should be Integer between -2147483648 and 2147483647");
    // Unlike the message for a typed value, this one names neither the field nor the form it
    // expects.
    const QByteArray computedMessage(
        "Wrong value format: Computed field can't be set to target field for type cast reasons");
    const QByteArray none;

    // The rows in this loop hold for both commands, since set and clear judge the lookup reply by
    // the same rules and with the same texts.
    for (const QString &command : {QStringLiteral("set"), QStringLiteral("clear")}) {
        // newRow returns a reference to a row that Qt Test owns. A lambda with a deduced return
        // type would turn that into a copy, so it hands back the address and the callers
        // dereference it. The temporary text behind qPrintable lives long enough, as newRow copies
        // the name.
        const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(command + ": " + name)); };
        // A computed value: a refused target never asks for the computed field.
        const QStringList line{command, "assetowner", "__serialnumber__"};
        *row("lookup failed") << line << none << QList<QByteArray>{reply("getinternal", 1, {}, "Unknown custom field")}
                              << QByteArray("Unknown custom field");
        *row("lookup failed with another code and no text")
            << line << none << QList<QByteArray>{reply("getinternal", 2, {text})} << QByteArray();
        *row("lookup without fields") << line << none << QList<QByteArray>{reply("getinternal", 0)}
                                      << QByteArray("Undefined field");
        *row("read-only") << line << none << QList<QByteArray>{readOnly}
                          << QByteArray("Unable to update read-only attribute");
        *row("organization scope only") << line << none << QList<QByteArray>{organization} << scopeMessage;
        *row("no definition scope") << line << none << QList<QByteArray>{unscoped} << scopeMessage;
        *row("device scope spelt in lower case") << line << none << QList<QByteArray>{lowerCaseScope} << scopeMessage;
        *row("only the first field judged")
            << line << none << QList<QByteArray>{readOnlyFirst} << QByteArray("Unable to update read-only attribute");
    }

    // From here on most rows pass the checks on the target and fail later, in the computed field
    // or in the value. With two answers, the test expects the get to have been sent but no set.
    QTest::newRow("set: computed field unknown")
        << QStringList{"set", "assetowner", "__nosuch__"} << none
        << QList<QByteArray>{lookupText, reply("get", 1, {}, "Unknown custom field 'nosuch'")}
        << QByteArray("Unknown custom field 'nosuch'");
    // A reply with res 0 and no fields is an error of its own, with a text that differs from the
    // one for an empty lookup.
    QTest::newRow("set: computed field without fields")
        << QStringList{"set", "assetowner", "__nosuch__"} << none << QList<QByteArray>{lookupText, reply("get", 0)}
        << QByteArray("Undefined compute field");
    // The reverse of the read-only case: a write-only field can be a target but not a source.
    QTest::newRow("set: computed field write-only")
        << QStringList{"set", "assetowner", "__secret__"} << none
        << QList<QByteArray>{lookupText, reply("get", 0, {fieldDefinition("secret", "TEXT", "", "WRITE_ONLY")})}
        << QByteArray("Unable to get write-only compute field");
    QTest::newRow("set: computed value refused by the target type")
        << QStringList{"set", "rackunits", "__owner__"} << none
        << QList<QByteArray>{lookupNumeric, reply("get", 0, {fieldDefinition("owner", "TEXT", "Jane")})}
        << computedMessage;
    // The null becomes the empty text, which is no whole number, so the numeric target refuses it
    // like any other unfit text.
    QTest::newRow("set: computed null value refused by the target type")
        << QStringList{"set", "rackunits", "__owner__"} << none
        << QList<QByteArray>{lookupNumeric, reply("get", 0, {fieldDefinition("owner", "TEXT")})} << computedMessage;
    QTest::newRow("set: value refused by the field type")
        << QStringList{"set", "rackunits", "many"} << none << QList<QByteArray>{lookupNumeric} << integerMessage;
    // No words after the name means the empty value, which text fields accept and numeric ones do
    // not.
    QTest::newRow("set: empty value refused by the field type")
        << QStringList{"set", "rackunits"} << none << QList<QByteArray>{lookupNumeric} << integerMessage;
    // The message shows which path was taken: it is the one for a typed value and names the field,
    // and a single answer is scripted, so no get may follow the lookup.
    QTest::newRow("set: standard input with computed marks before a newline is literal")
        << QStringList{"set", "--stdin", "rackunits"} << QByteArray("__rackunits__\n")
        << QList<QByteArray>{lookupNumeric} << integerMessage;
    // 49 is one above the upper limit. The message takes its limits, 1 and 48, from the definition
    // and not from the integer type.
    QTest::newRow("set: value outside the field's range")
        << QStringList{"set", "rackunits", "49"} << none
        << QList<QByteArray>{reply("getinternal", 0,
                                   {withKey(numeric, "advancedSettings",
                                            QJsonObject{{"numericRange", QJsonObject{{"min", 1}, {"max", 48}}}})})}
        << QByteArray("Wrong value format for field 'rackunits': Value should be Integer between 1 and 48");
    // For a type the tool does not know there is no reason to give, so nothing follows the prefix.
    // The trailing blank is part of the expected output.
    QTest::newRow("set: unknown type ends the message with the colon and a blank")
        << QStringList{"set", "fancy", "x"} << none
        << QList<QByteArray>{reply("getinternal", 0, {fieldDefinition("fancy", "FANCY")})}
        << QByteArray("Wrong value format for field 'fancy': ");
    // The lookup asks for "sitelink", the agent answers with "SiteLink", and the message has it in
    // lower case. The permission allows writing here; it is the field's type that is refused.
    QTest::newRow("set: the agent's name, lower-cased, in the message")
        << QStringList{"set", "sitelink", "x"} << none
        << QList<QByteArray>{reply("getinternal", 0, {fieldDefinition("SiteLink", "NODE_DROPDOWN")})}
        << QByteArray("Wrong value format for field 'sitelink': Field is read-only");
    // The reply gives another name than the command line, which shows that the message uses the
    // agent's. "%2" is a placeholder to QString::arg, so filling in the name and the reason one
    // after the other would garble "a%2b".
    QTest::newRow("set: placeholders in the name stay literal")
        << QStringList{"set", "odd", "x"} << none
        << QList<QByteArray>{reply("getinternal", 0, {fieldDefinition("a%2b", "DATE")})}
        << QByteArray("Wrong value format for field 'a%2b': Value should be unsigned integer (seconds since start "
                      "of UNIX epoch) or in ISO Date (yyyy-MM-dd) format");
}

// Each refusal prints its message on standard error with status 1, and nothing is sent after
// the reply that caused it.
void TestE2eDeviceFieldWriting::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QList<QByteArray>, answers);
    QFETCH(QByteArray, message);

    PeerRun run;
    QVERIFY(runAgainstPeer(arguments, answering(answers), run, input));
    compareOutcome(run.outcome, "", message + "\n", 1);
    // Rows have one or two answers: one means that the lookup settled it, two that the computed
    // get did. Neither list contains a change command, so a change sent in spite of the refusal
    // fails the comparison.
    const QStringList expectedCommands = answers.size() == 1 ? QStringList{"getinternal"}
                                                             : QStringList{"getinternal", "get"};
    QCOMPARE(commandsOf(run.messages), expectedCommands);
}

// Here the peer's steps are written out, since a row has to control when bytes arrive and when the
// connection closes. The last column is the number of requests the peer must have received by the
// end.
void TestE2eDeviceFieldWriting::hostileLookupReplies_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("requests");

    const QString read = ScriptedPeer::read();
    const QString close = ScriptedPeer::close();
    // The text given when no command can be taken from a reply, whether because nothing whole
    // arrived or because the object lacks its cmd key.
    const QByteArray unfilled("Unable to fill operation type");
    const QJsonObject text = fieldDefinition("assetowner", "TEXT");
    // 60000 opening brackets that are never closed, behind a beginning that looks like a real
    // reply. A parser that recursed once per bracket would be at risk of exhausting its stack.
    QByteArray deep(60000, '[');
    deep.prepend("{\"cmd\":\"getinternal\",\"res\":0,\"fields\":[{\"value\":");

    // Where the bytes never form a whole JSON value, a close follows, so the end of the stream
    // settles the row. Where the JSON is whole but of the wrong shape there is no close, and the
    // content alone must settle it. Mistyped parts count as absent: an object for fields means no
    // field, a number for a field means one without scopes, and a list for the permission is not
    // READ_ONLY, so the scope check that comes after it gives the message.
    for (const QString &command : {QStringLiteral("set"), QStringLiteral("clear")}) {
        const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(command + ": " + name)); };
        const QStringList line{command, "assetowner", "x"};
        *row("closed without a reply") << line << QStringList{read, close} << unfilled << 1;
        *row("truncated reply, then closed")
            << line << QStringList{read, ScriptedPeer::send(reply("getinternal", 0, {text}).left(40)), close}
            << unfilled << 1;
        *row("not JSON, then closed") << line << QStringList{read, ScriptedPeer::send("no json here"), close}
                                      << unfilled << 1;
        *row("an array") << line << QStringList{read, ScriptedPeer::send("[{\"cmd\":\"getinternal\",\"res\":0}]")}
                         << unfilled << 1;
        *row("nested too deeply, then closed")
            << line << QStringList{read, ScriptedPeer::send(deep), close} << unfilled << 1;
        *row("no command") << line
                           << QStringList{read,
                                          ScriptedPeer::send(compactJson(withKey(replyObject("getinternal", 0, {text}),
                                                                                 "cmd", QJsonValue::Undefined)))}
                           << unfilled << 1;
        *row("fields given as an object")
            << line << QStringList{read, ScriptedPeer::send("{\"cmd\":\"getinternal\",\"res\":0,\"fields\":{\"a\":1}}")}
            << QByteArray("Undefined field") << 1;
        *row("field given as a number")
            << line << QStringList{read, ScriptedPeer::send("{\"cmd\":\"getinternal\",\"res\":0,\"fields\":[42]}")}
            << QByteArray("Unable to update attribute without 'Device' definition scope") << 1;
        *row("scopes given as a text")
            << line
            << QStringList{read,
                           ScriptedPeer::send(compactJson(
                               replyObject("getinternal", 0, {withKey(text, "attributeDefinitionScope", "NODE")})))}
            << QByteArray("Unable to update attribute without 'Device' definition scope") << 1;
        *row("permission given as a list")
            << line
            << QStringList{read,
                           ScriptedPeer::send(compactJson(
                               replyObject("getinternal", 0,
                                           {withKey(fieldDefinition("f", "TEXT", "", "READ_ONLY", {"ORGANIZATION"}),
                                                    "scriptPermission", QJsonArray{"READ_ONLY"})})))}
            << QByteArray("Unable to update attribute without 'Device' definition scope") << 1;
    }
    // The lookup succeeds here, so the failure falls on the second reply and two requests are
    // expected.
    QTest::newRow("set: computed reply closed")
        << QStringList{"set", "assetowner", "__other__"}
        << QStringList{read, ScriptedPeer::send(reply("getinternal", 0, {text})), read, close} << unfilled << 2;
    // The object holds a usable value and res 0, but without cmd it is refused as a whole and the
    // value is not used.
    QTest::newRow("set: computed reply without a command")
        << QStringList{"set", "assetowner", "__other__"}
        << QStringList{read, ScriptedPeer::send(reply("getinternal", 0, {text})), read,
                       ScriptedPeer::send("{\"res\":0,\"fields\":[{\"value\":\"v\"}]}")}
        << unfilled << 2;
}

// Malformed, truncated or mistyped replies end the flow with a message before any change is
// sent; none makes the tool crash or wait out a reply deadline.
void TestE2eDeviceFieldWriting::hostileLookupReplies()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, message);
    QFETCH(int, requests);

    PeerRun run;
    QVERIFY(runAgainstPeer(arguments, steps, run));
    // The count shows that nothing was sent after the bad reply. For the looped rows it also rules
    // out a second attempt at the lookup.
    QCOMPARE(run.messages.size(), requests);
    // The right message could also appear after a long wait, so the text alone would not reveal a
    // tool that sat out its deadline. The elapsed time does.
    QVERIFY2(run.elapsedMs < 10000, qPrintable(QString::number(run.elapsedMs)));
    compareOutcome(run.outcome, "", message + "\n", 1);
}

// changeSteps holds just what the peer does after it has read the change request; the test puts
// the common lookup exchange in front.
void TestE2eDeviceFieldWriting::changeReplies_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("changeSteps");
    QTest::addColumn<QByteArray>("standardOutput");
    QTest::addColumn<QByteArray>("standardError");
    QTest::addColumn<int>("exitStatus");

    const QString close = ScriptedPeer::close();
    const auto send = [](const QByteArray &text) { return ScriptedPeer::send(text); };
    const QJsonObject stored = fieldDefinition("assetowner", "TEXT", "Jane Doe");
    // The names and types differ from the field looked up, so a row using these shows that
    // blanking does not depend on the reply matching the request.
    const QJsonArray otherFields{fieldDefinition("one", "TEXT", "1"), fieldDefinition("two", "NUMERIC", 2),
                                 fieldDefinition("three", "CHECKBOX", true)};

    // Only a numeric res of exactly 0 succeeds: the text "0", the fraction 0.5 and a missing res
    // all fail, so the number is not rounded or converted. With res 1 the error text is printed as
    // it came, outer blanks included. With res 2 the text stays hidden and a bare newline goes to
    // standard error. The last row answers under the command "templates", and the output follows
    // the reply's command, not the request's: "7=Alpha".
    for (const QString &command : {QStringLiteral("set"), QStringLiteral("clear")}) {
        const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(command + ": " + name)); };
        *row("success with the stored value blanked")
            << command << QStringList{send(reply(command, 0, {stored}))} << QByteArray("\n") << QByteArray() << 0;
        *row("success without fields") << command << QStringList{send(reply(command, 0))} << QByteArray("\n")
                                       << QByteArray() << 0;
        *row("other fields than looked up, all blanked")
            << command << QStringList{send(reply(command, 0, otherFields))} << QByteArray("\n") << QByteArray() << 0;
        *row("many fields blanked") << command << sendInPieces(reply(command, 0, manyFields(20000))) << QByteArray("\n")
                                    << QByteArray() << 0;
        *row("refused with a text") << command << QStringList{send(reply(command, 1, {stored}, " Denied by policy "))}
                                    << QByteArray() << QByteArray(" Denied by policy \n") << 1;
        *row("refused with another code: blanked lines")
            << command << QStringList{send(reply(command, 2, {stored}, "hidden"))} << QByteArray() << QByteArray("\n")
            << 1;
        *row("result given as a text") << command
                                       << QStringList{send(
                                              compactJson(withKey(replyObject(command, 0, {stored}), "res", "0")))}
                                       << QByteArray() << QByteArray("\n") << 1;
        *row("result given as a fraction")
            << command << QStringList{send(compactJson(withKey(replyObject(command, 0), "res", 0.5)))} << QByteArray()
            << QByteArray("\n") << 1;
        *row("no result") << command
                          << QStringList{send(
                                 compactJson(withKey(replyObject(command, 0, {stored}), "res", QJsonValue::Undefined)))}
                          << QByteArray() << QByteArray("\n") << 1;
        *row("no command") << command
                           << QStringList{send(
                                  compactJson(withKey(replyObject(command, 0), "cmd", QJsonValue::Undefined)))}
                           << QByteArray() << QByteArray("Unable to fill operation type\n") << 1;
        *row("closed without a reply") << command << QStringList{close} << QByteArray()
                                       << QByteArray("Unable to fill operation type\n") << 1;
        *row("half a reply, then closed") << command << QStringList{send(reply(command, 0).left(12)), close}
                                          << QByteArray() << QByteArray("Unable to fill operation type\n") << 1;
        *row("rendered by the reply's own command")
            << command
            << QStringList{send(compactJson(withKey(replyObject("templates", 0, {stored}), "templates",
                                                    QJsonArray{QJsonObject{{"id", "7"}, {"name", "Alpha"}}})))}
            << QByteArray("7=Alpha\n") << QByteArray() << 0;
    }
}

// The change reply decides the outcome: res 0 alone is success, and its values never show.
void TestE2eDeviceFieldWriting::changeReplies()
{
    QFETCH(QString, command);
    QFETCH(QStringList, changeSteps);
    QFETCH(QByteArray, standardOutput);
    QFETCH(QByteArray, standardError);
    QFETCH(int, exitStatus);

    // The opening is the same for every row: read the lookup, answer with a writable field, read
    // the change. The row's own steps begin only after that second read, so the peer does not
    // answer or close before the change has arrived.
    const QStringList steps =
        QStringList{ScriptedPeer::read(),
                    ScriptedPeer::send(reply("getinternal", 0, {fieldDefinition("assetowner", "TEXT", "Jane Doe")})),
                    ScriptedPeer::read()}
        + changeSteps;
    PeerRun run;
    // The word "John" is the value for set, while clear ignores it, so one command line serves
    // both.
    QVERIFY(runAgainstPeer({command, "assetowner", "John"}, steps, run));
    compareOutcome(run.outcome, standardOutput, standardError, exitStatus);
    // The change is sent once, whatever the reply to it was; a retry after a lost or broken reply
    // would add a third entry.
    QCOMPARE(commandsOf(run.messages), (QStringList{"getinternal", command}));
    QVERIFY2(run.elapsedMs < 10000, qPrintable(QString::number(run.elapsedMs)));
}

// Each row gives a whole lookup reply and the whole clear message it must lead to, so both kept
// and dropped keys are checked.
void TestE2eDeviceFieldWriting::clearOnTheWire_data()
{
    QTest::addColumn<QJsonObject>("lookup");
    QTest::addColumn<bool>("tokenSet");
    QTest::addColumn<QJsonObject>("expectedClear");

    const QJsonObject owner = fieldDefinition("assetowner", "TEXT", "Jane Doe");
    const QJsonObject cleared = withValue(owner, QJsonValue::Null);
    const QJsonObject plain = replyObject("getinternal", 0, {owner}, QString(), replyToken);
    // Derived from the reply by changing the command and the fields only. Whatever else plain
    // holds, its token included, is thereby expected back unchanged.
    const QJsonObject plainClear = withKey(withKey(plain, "cmd", "clear"), "fields", QJsonArray{cleared});

    QTest::newRow("reply's token goes back, not the environment's") << plain << true << plainClear;
    // The key is sent with an empty text, not left out, and the environment's token does not fill
    // the gap.
    QTest::newRow("reply without a token: empty token, environment ignored")
        << withKey(plain, "secureChainToken", QJsonValue::Undefined) << true
        << withKey(plainClear, "secureChainToken", "");
    // A number is not turned into the text "5"; it counts as no token.
    QTest::newRow("token of another kind: empty")
        << withKey(plain, "secureChainToken", 5) << true << withKey(plainClear, "secureChainToken", "");
    QTest::newRow("two fields: the first alone goes back, cleared")
        << withKey(plain, "fields", QJsonArray{owner, fieldDefinition("other", "NUMERIC", 7)}) << false << plainClear;
    // The field to clear is put in front of 20000 others. A clear that echoed the whole list would
    // be huge and would fail the comparison.
    QJsonArray many = manyFields(20000);
    many.prepend(owner);
    QTest::newRow("many fields: the first alone goes back") << withKey(plain, "fields", many) << false << plainClear;
    // The old value need not be of a readable kind, since it is replaced without being used.
    QTest::newRow("value given as an object: cleared")
        << withKey(plain, "fields", QJsonArray{withValue(owner, QJsonObject{{"html", "x"}})}) << false << plainClear;
    // The key is added with null even where the reply had none, so the agent sees an explicit
    // empty value.
    QTest::newRow("field without a value key: cleared to null")
        << withKey(plain, "fields", QJsonArray{withValue(owner, QJsonValue::Undefined)}) << false << plainClear;

    const QJsonArray parameters{"p1", "p2"};
    const QJsonArray templates{QJsonObject{{"id", "1"}, {"name", "Alpha"}}};
    const QJsonArray instances{QJsonObject{
        {"id", "12"}, {"name", "Doc"}, {"created", true}, {"template", QJsonObject{{"id", "1"}, {"name", "Alpha"}}}}};
    // Given here without any time, as this is also the form expected back. A row below adds a time
    // to the reply only.
    const QJsonArray tags{QJsonObject{{"id", 3}, {"name", "Rack"}}};
    const QJsonArray documentFields{
        QJsonObject{{"attribute", fieldDefinition("room", "TEXT", "B12")}, {"instance", instances.at(0)}}};
    const QJsonArray devices{requestFormDevice({{"id", 42},
                                                {"name", "Printer"},
                                                {"role", "print"},
                                                {"assetStatus", "in use"},
                                                {"warrantyStartDate", "2024-01-31"}})};
    // The reply and the expected message are filled in by one loop, so they differ only in command
    // and fields. Pointers are used because an initialiser list would otherwise hold copies, and
    // the inserts would be lost.
    QJsonObject full = plain;
    QJsonObject fullClear = plainClear;
    for (QJsonObject *message : {&full, &fullClear}) {
        message->insert("cmdParams", parameters);
        message->insert("errorText", "a note");
        message->insert("templates", templates);
        message->insert("instances", instances);
        message->insert("cdFields", documentFields);
        message->insert("cfTags", tags);
        message->insert("cfUnmanagedDevices", devices);
    }
    QTest::newRow("other lists and the text go back") << full << false << fullClear;
    // The extra tag key and the unknown top-level key are in the reply but not in the expected
    // message. So clear does not pass the raw JSON through: it sends what it understood of the
    // reply, and a key it does not know is lost on the way back.
    QTest::newRow("tag times dropped, unknown keys dropped")
        << withKey(withKey(full, "cfTags", QJsonArray{QJsonObject{{"id", 3}, {"name", "Rack"}, {"creatTime", 5}}}),
                   "futureKey", true)
        << false << fullClear;
}

// clear sends the lookup reply back: command clear, its first field alone with a null value,
// and everything else as the reply carried it.
void TestE2eDeviceFieldWriting::clearOnTheWire()
{
    QFETCH(QJsonObject, lookup);
    QFETCH(bool, tokenSet);
    QFETCH(QJsonObject, expectedClear);

    PeerRun run;
    // The field name is trimmed and lower-cased as it is for set, and the further word has no
    // effect on either message.
    QVERIFY(runAgainstPeer({"clear", " AssetOwner ", "ignored"},
                           answering({compactJson(lookup), reply("clear", 0, {fieldDefinition("assetowner", "TEXT")})}),
                           run, QByteArray(), tokenSet ? withToken(environmentToken) : QProcessEnvironment()));
    compareOutcome(run.outcome, "\n", "", 0);
    QCOMPARE(commandsOf(run.messages), (QStringList{"getinternal", "clear"}));
    // In the rows with a token set, the lookup carries the environment's token while the clear
    // just below carries the reply's, or none. The two messages of one run thus take their tokens
    // from different places.
    compareFreshRequest(run.messages.at(0), "getinternal", "assetowner", tokenSet ? environmentToken : QString(""),
                        run);
    QCOMPARE(run.messages.at(1), expectedClear);
}

// These lines lack a usable field name, so they count as unknown commands and get the general help
// hint in place of a message about a missing argument.
void TestE2eDeviceFieldWriting::lineWithoutFieldNameIsNoCommand_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("set") << QStringList{"set"};
    // The modifier does not count as the field name, even when it is the only word after set.
    QTest::newRow("set with the standard-input modifier only") << QStringList{"set", "--stdin"};
    QTest::newRow("clear") << QStringList{"clear"};
    // An empty argument is treated like an absent one.
    QTest::newRow("clear with an empty name") << QStringList{"clear", ""};
}

void TestE2eDeviceFieldWriting::lineWithoutFieldNameIsNoCommand()
{
    QFETCH(QStringList, arguments);

    // No peer or agent is started for this run, so the expected message has to come from reading
    // the command line alone.
    const CliOutcome outcome = runCli(arguments, QByteArray(), cliEnvironment(), peerRunTimeoutMs);
    compareOutcome(outcome, "", "Undefined command. Call 'corvane-cli help' to get help\n", 1);
}

void TestE2eDeviceFieldWriting::connectFailure_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("set") << QStringList{"set", "assetowner", "x"};
    // A computed value changes nothing here, since the lookup comes first and already fails to
    // connect.
    QTest::newRow("computed set") << QStringList{"set", "assetowner", "__serialnumber__"};
    QTest::newRow("clear") << QStringList{"clear", "assetowner"};
}

void TestE2eDeviceFieldWriting::connectFailure()
{
    QFETCH(QStringList, arguments);

    SKIP_UNLESS_FALLBACK_NAME_FREE();
    // All three command lines must end with the same message and status 1, as each fails before
    // its first request.
    const QProcessEnvironment environment = cliEnvironmentFor(missingSocketPath());
    compareOutcome(runCli(arguments, QByteArray(), environment, peerRunTimeoutMs), "", missingSocketMessage(), 1);
}

void TestE2eDeviceFieldWriting::againstSampleAgent_data()
{
    QTest::addColumn<QList<ScenarioStep>>("steps");

    QTest::newRow("set is visible to a later get")
        << QList<ScenarioStep>{succeeds({"get", "assetowner"}, "Jane Doe\n"),
                               succeeds({"set", "AssetOwner", "John", "Smith"}, "\n"),
                               succeeds({"get", "assetowner"}, "John Smith\n")};
    // Each value is written in one notation and read back in another, the text form of its type:
    // "No" gives 0, one second past the epoch gives 1, "01:00:00" gives 3600 seconds, and options
    // separated by a semicolon come back separated by a comma and a blank.
    QTest::newRow("values stored in the form of their type")
        << QList<ScenarioStep>{succeeds({"set", "backupenabled", "No"}, "\n"),
                               succeeds({"get", "backupenabled"}, "0\n"),
                               succeeds({"set", "rackunits", "+12"}, "\n"),
                               succeeds({"get", "rackunits"}, "12\n"),
                               succeeds({"set", "lastaudit", "1970-01-01T00:00:01"}, "\n"),
                               succeeds({"get", "lastaudit"}, "1\n"),
                               succeeds({"set", "maintenancewindow", "01:00:00"}, "\n"),
                               succeeds({"get", "maintenancewindow"}, "3600\n"),
                               succeeds({"set", "installedroles", "6f1c2a90-0002;6f1c2a90-0001"}, "\n"),
                               succeeds({"get", "installedroles"}, "6f1c2a90-0002, 6f1c2a90-0001\n")};
    // The output looks like the input, but the final newline is not stored: set trims it and get
    // adds its own when printing.
    QTest::newRow("set from standard input")
        << QList<ScenarioStep>{succeeds({"set", "--stdin", "maintenancenotes"}, "\n", "Fan replaced.\nAll good.\n"),
                               succeeds({"get", "maintenancenotes"}, "Fan replaced.\nAll good.\n")};
    // The mixed case in the marks is lowered before the get. The date arrives as seconds,
    // 1814313600 being 20999 whole days after the epoch, because the copy takes the value text and
    // not the milliseconds of the wire.
    QTest::newRow("computed set copies another field's value")
        << QList<ScenarioStep>{succeeds({"set", "assetowner", "__SerialNumber__"}, "\n"),
                               succeeds({"get", "assetowner"}, "SN-4F2K9Q7\n"),
                               succeeds({"set", "assetowner", "__warrantyexpiry__"}, "\n"),
                               succeeds({"get", "assetowner"}, "1814313600\n")};
    // A cleared text field reads as an empty line with status 0, not as an error, and can be set
    // again afterwards.
    QTest::newRow("clear empties the field")
        << QList<ScenarioStep>{succeeds({"clear", "assetowner"}, "\n"), succeeds({"get", "assetowner"}, "\n"),
                               succeeds({"set", "assetowner", "back"}, "\n"),
                               succeeds({"get", "assetowner"}, "back\n")};
    // The order matters: the refused changes come first, and the reads at the end show the three
    // fields with their starting values. The limits 1 and 48 come from the agent's own definition
    // of rackunits.
    QTest::newRow("refusals change nothing") << QList<ScenarioStep>{
        fails({"set", "serialnumber", "x"}, "Unable to update read-only attribute\n"),
        fails({"clear", "serialnumber"}, "Unable to update read-only attribute\n"),
        fails({"set", "organizationcode", "x"}, "Unable to update attribute without 'Device' definition scope\n"),
        fails({"set", "assetowner", "__enrolmentsecret__"}, "Unable to get write-only compute field\n"),
        fails({"set", "assetowner", "__nosuch__"}, "Unknown custom field 'nosuch'\n"),
        fails({"set", "rackunits", "49"},
              "Wrong value format for field 'rackunits': Value should be Integer between 1 and 48\n"),
        fails({"set", "rackunits", "__assetowner__"},
              "Wrong value format: Computed field can't be set to target field for type cast "
              "reasons\n"),
        fails({"set", "nosuch", "x"}, "Unknown custom field 'nosuch'\n"),
        succeeds({"get", "serialnumber"}, "SN-4F2K9Q7\n"),
        succeeds({"get", "assetowner"}, "Jane Doe\n"),
        succeeds({"get", "rackunits"}, "4\n")};
}

// Scenarios against the sample agent, each on a fresh data set.
void TestE2eDeviceFieldWriting::againstSampleAgent()
{
    QFETCH(QList<ScenarioStep>, steps);

    runScenario(steps);
}

// The agent sees the lookup, the computed get and the set on one connection, in that order.
void TestE2eDeviceFieldWriting::requestsSeenBySampleAgent()
{
    SampleAgent agent;
    QVERIFY(agent.start());
    const QProcessEnvironment environment = cliEnvironmentFor(agent.socketPath());
    compareOutcome(runCli({"set", "assetowner", "__serialnumber__"}, QByteArray(), environment, peerRunTimeoutMs), "\n",
                   "", 0);
    compareOutcome(runCli({"clear", "assetowner"}, QByteArray(), environment, peerRunTimeoutMs), "\n", "", 0);
    // Two runs of the tool on the same agent give one list: indexes 0 to 2 belong to the computed
    // set, 3 and 4 to the clear.
    const QList<QJsonObject> requests = agent.requests();
    QCOMPARE(commandsOf(requests), (QStringList{"getinternal", "get", "set", "getinternal", "clear"}));
    const QJsonObject sent = requests.at(2).value("fields").toArray().at(0).toObject();
    QCOMPARE(sent.value("value"), QJsonValue("SN-4F2K9Q7"));
    // The id and the type were not on the command line, so they can only come from the definition
    // in the lookup reply.
    QCOMPARE(sent.value("attributeId"), QJsonValue(1001));
    QCOMPARE(sent.value("attributeType"), QJsonValue("TEXT"));
    // Index 4 is the clear; its value must be an explicit null. A missing key would read as
    // undefined and fail the comparison.
    QCOMPARE(requests.at(4).value("fields").toArray().at(0).toObject().value("value"), QJsonValue(QJsonValue::Null));
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

// A secure field answers only with the agent's token; the clear goes back with the token of
// the lookup reply.
void TestE2eDeviceFieldWriting::secureFieldWithToken()
{
    SampleAgent agent;
    QVERIFY(agent.start({"--token", "chain-42"}));
    // The environment has no token yet, so the first set shows the refusal that a secure field
    // gives without one.
    QProcessEnvironment environment = cliEnvironmentFor(agent.socketPath());
    const QByteArray refused("The field 'localadminpassword' needs the secure chain token\n");
    compareOutcome(runCli({"set", "localadminpassword", "N3w-Secret"}, QByteArray(), environment, peerRunTimeoutMs), "",
                   refused, 1);
    // From here on each run carries the matching token, because the same environment object is
    // passed on.
    environment.insert(QStringLiteral("CORVANE_SECURE_CHAIN_TOKEN"), QStringLiteral("chain-42"));
    // "weak" has four symbols where six are required. Getting this message at all shows that the
    // lookup now succeeds, and the old refusal is gone.
    compareOutcome(runCli({"set", "localadminpassword", "weak"}, QByteArray(), environment, peerRunTimeoutMs), "",
                   "Wrong value format for field 'localadminpassword': Value should contains 6 or more symbols\n", 1);
    compareOutcome(runCli({"set", "localadminpassword", "N3w-Secret"}, QByteArray(), environment, peerRunTimeoutMs),
                   "\n", "", 0);
    // Reading back shows that the set before it took effect, so the clear that follows has
    // something to empty.
    compareOutcome(runCli({"get", "localadminpassword"}, QByteArray(), environment, peerRunTimeoutMs), "N3w-Secret\n",
                   "", 0);
    // The clear takes its token from the lookup reply and not from the environment, so success
    // here depends on the agent handing the token out in that reply.
    compareOutcome(runCli({"clear", "localadminpassword"}, QByteArray(), environment, peerRunTimeoutMs), "\n", "", 0);
    compareOutcome(runCli({"get", "localadminpassword"}, QByteArray(), environment, peerRunTimeoutMs), "\n", "", 0);
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

// Gives a main with a QCoreApplication and no GUI, so no display is needed. The moc output is
// included after it because the class with Q_OBJECT is declared in this source file and not in a
// header; without it the program would not link.
QTEST_GUILESS_MAIN(TestE2eDeviceFieldWriting)
#include "tst_e2e_devicefieldwriting.moc"
