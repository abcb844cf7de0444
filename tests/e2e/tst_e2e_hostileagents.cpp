// get, set and options against agents that answer with hostile replies: malformed, oversized,
// ambiguous or never complete. Each run ends with its result or a clean message within the reply
// deadline, and its peak memory stays within what the benchmark's figures allow.

#include "agentfixtures.h"
#include "outcomecheck.h"
#include "peakmemory.h"
#include "peerrun.h"
#include "scriptedpeer.h"
#include "wiremessages.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QtTest>

#include <algorithm>
#include <memory>

using CFAdaptor::benchmarkPeakRssBound;
using CFAdaptor::bareParsePeakRssBytes;
using CFAdaptor::CliOutcome;
using CFAdaptor::cliEnvironmentFor;
using CFAdaptor::compareOutcome;
using CFAdaptor::ExpectedOutcome;
using CFAdaptor::failure;
using CFAdaptor::MeasuredCliProcess;
using CFAdaptor::measuresMemory;
using CFAdaptor::peerRunTimeoutMs;
using CFAdaptor::success;

namespace {

// How the peer leaves the connection after its last answer.
enum class Ending {
    KeepOpen, // reads until the tool closes
    Close,    // closes at once
    Stall     // reads nothing more until the tool closes
};

// One hostile agent: it reads each request in turn and answers it, in one write, with the next
// of `answers`, then ends as `ending` says. A stalling agent with no answers reads nothing at all.
struct HostileAgent
{
    QList<QByteArray> answers;
    Ending ending = Ending::KeepOpen;
};

// A run of the tool against one hostile agent, and what it must end with.
struct HostileCase
{
    QString name;
    QStringList arguments;
    QByteArray input;
    HostileAgent agent;
    ExpectedOutcome expected;
    int requests = 0;
    // Peak memory allowed beyond what the reply's size allows, where the command needs it.
    qint64 extraPeakRss = 0;
    // Qt 5.15's parser never frees the earlier value of a duplicated key that holds an array:
    // LeakSanitizer would report Qt's leak when the tool exits.
    bool leaksInQtParser = false;
};

const QStringList getLine{"get", "assetowner"};
const QStringList optionsLine{"options", "environment"};
const QStringList setLine{"set", "assetowner", "John"};

const QByteArray unfilled("Unable to fill operation type\n");
const QByteArray timedOut("Request timed out, please retry request.\n");

// Where a row's reply holds its 100 MiB text, which the test function puts in when it runs.
const QByteArray bulkMarker("@100 MiB@");
const int bulkSize = 100 * 1024 * 1024;

// The size of a text of `characters` characters once decoded.
qint64 utf16Size(int characters)
{
    return qint64(characters) * qint64(sizeof(QChar));
}

// Qt's parser refuses documents nested deeper than this.
const int parserNestingLimit = 1024;

// Beyond the benchmark's figures, where Qt's own document of a reply already needs more: the
// tool may take half again as much as a bare Qt program that parses the reply.
const double bareParseAllowance = 1.5;

QByteArray withBulk(QByteArray text)
{
    return text.contains(bulkMarker) ? text.replace(bulkMarker, QByteArray(bulkSize, 'b')) : text;
}

// `reply` with the JSON text `raw` in place of the string "@".
QByteArray spliced(const QByteArray &reply, const QByteArray &raw)
{
    QByteArray spliced = reply;
    return spliced.replace("\"@\"", raw);
}

// Nested arrays for a field's value that bring the reply, whose object, field list and field
// take three levels, to `depth` levels.
QByteArray nestedValue(int depth)
{
    const int levels = depth - 3;
    return QByteArray(levels, '[') + QByteArray(levels, ']');
}

QByteArray getReply(const QByteArray &value, const QString &type = QStringLiteral("TEXT"))
{
    return spliced(replyBytes("get", 0, {fieldDefinition("assetowner", type, "@")}), value);
}

QJsonObject option(const QString &uid, const QString &name)
{
    return QJsonObject{{"uid", uid}, {"name", name}};
}

QJsonObject environmentField(const QJsonArray &options)
{
    return withKey(fieldDefinition("environment", "DROPDOWN"), "valueOptions", options);
}

QByteArray optionsReply(const QJsonArray &options)
{
    return replyBytes("options", 0, {environmentField(options)});
}

// An options reply whose first option's name is the JSON text `name`.
QByteArray optionsReplyNaming(const QByteArray &name)
{
    return spliced(optionsReply({option("u-1", "@")}), name);
}

const QJsonObject owner = fieldDefinition("assetowner", "TEXT", "Jane Doe");

QByteArray lookupReply(const QJsonArray &fields = {owner})
{
    return replyBytes("getinternal", 0, fields);
}

// A lookup reply whose field carries the JSON text `raw` in place of its `key`.
QByteArray lookupReplyWith(const QString &key, const QByteArray &raw)
{
    return spliced(lookupReply({withKey(owner, key, "@")}), raw);
}

QByteArray setReply(const QJsonArray &fields = {owner})
{
    return replyBytes("set", 0, fields);
}

// The reply's text with its first `from` replaced by the JSON text `to`; empty, which no row
// can pass, when it holds no `from`.
QByteArray rewritten(const QByteArray &reply, const QByteArray &from, const QByteArray &to)
{
    const int at = reply.indexOf(from);
    return at < 0 ? QByteArray() : QByteArray(reply).replace(at, from.size(), to);
}

QJsonArray manyFields(int count)
{
    QJsonArray fields;
    for (int i = 0; i < count; ++i)
        fields.append(fieldDefinition(QStringLiteral("field%1").arg(i), "TEXT", QStringLiteral("value %1").arg(i)));
    return fields;
}

QByteArray manyValueLines(int count)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += "value " + QByteArray::number(i) + '\n';
    return lines;
}

QJsonArray manyOptions(int count)
{
    QJsonArray options;
    for (int i = count - 1; i >= 0; --i)
        options.append(option(QStringLiteral("u%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("name %1").arg(i)));
    return options;
}

QByteArray manyOptionLines(int count)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += QStringLiteral("u%1=name %2\n").arg(i, 6, 10, QLatin1Char('0')).arg(i).toUtf8();
    return lines;
}

HostileAgent hostileAgent(const QList<QByteArray> &answers, Ending ending = Ending::KeepOpen)
{
    return HostileAgent{answers, ending};
}

// What the agent does, as steps of the scripted peer.
QStringList stepsOf(const HostileAgent &agent, ScriptedPeer &peer)
{
    QStringList steps;
    for (const QByteArray &answer : agent.answers)
        steps << ScriptedPeer::read() << peer.sendLarge(withBulk(answer));
    if (agent.ending == Ending::Close)
        steps << ScriptedPeer::close();
    else if (agent.ending == Ending::Stall)
        steps << ScriptedPeer::stall();
    return steps;
}

ExpectedOutcome withBulk(const ExpectedOutcome &expected)
{
    return ExpectedOutcome{withBulk(expected.standardOutput), withBulk(expected.standardError), expected.exitStatus};
}

// The peak memory that a run against `agent` may take: what the benchmark's figures allow for its
// largest answer, or, where Qt's own document of that answer needs more, half again a bare parse.
qint64 peakRssAllowance(const HostileAgent &agent)
{
    qint64 allowance = benchmarkPeakRssBound(0);
    for (const QByteArray &answer : agent.answers) {
        const QByteArray bytes = withBulk(answer);
        const qint64 bareParse = bareParsePeakRssBytes(bytes);
        allowance = std::max({allowance, benchmarkPeakRssBound(bytes.size()), qint64(bareParseAllowance * bareParse)});
    }
    return allowance;
}

// A started run: the peer and the tool, both running.
struct StartedCase
{
    HostileCase hostile;
    std::unique_ptr<ScriptedPeer> peer;
    std::unique_ptr<MeasuredCliProcess> tool;
};

bool start(const HostileCase &hostile, StartedCase &started)
{
    started.hostile = hostile;
    started.peer = std::make_unique<ScriptedPeer>();
    if (!started.peer->start(stepsOf(hostile.agent, *started.peer)))
        return false;
    QProcessEnvironment environment = cliEnvironmentFor(started.peer->socketPath());
    if (hostile.leaksInQtParser)
        environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
    started.tool = std::make_unique<MeasuredCliProcess>(hostile.arguments, hostile.input, environment);
    return true;
}

// Checks a finished run: its outcome, the requests the agent received and the tool's peak memory.
void check(const StartedCase &started, const CliOutcome &outcome)
{
    const HostileCase &hostile = started.hostile;
    QVERIFY2(started.peer->finish(), qPrintable(hostile.name));
    compareOutcome(outcome, withBulk(hostile.expected));
    const WireMessages wire = splitWireMessages(started.peer->received());
    QCOMPARE(wire.objects.size(), hostile.requests);
    if (!measuresMemory())
        return;
    const qint64 peak = started.tool->peakRssBytes();
    const qint64 allowance = peakRssAllowance(hostile.agent) + hostile.extraPeakRss;
    QVERIFY2(peak > 0 && peak <= allowance,
             qPrintable(
                 QStringLiteral("%1: peak RSS %2 bytes, allowed %3").arg(hostile.name).arg(peak).arg(allowance)));
}

// Replies that end a run at once, with their results.
QList<HostileCase> promptCases()
{
    const Ending close = Ending::Close;
    const QByteArray deep = nestedValue(parserNestingLimit + 1);
    const QByteArray invalidUtf8("\"caf\xC3 \xFF \xED\xA0\x80 \xF4\x90\x80\x80 \xC0\x80 end\"");
    const QByteArray decodedUtf8("caf\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD "
                                 "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD end");
    const QByteArray production = optionsReply({option("u-1", "Production")});
    const QByteArray garbage(" garbage");
    const QByteArray bulk = "\"" + bulkMarker + "\"";

    // clang-format off
    return {
        // Nesting.
        {"get: nested to the parser's limit", getLine, {}, hostileAgent({getReply(nestedValue(parserNestingLimit))}),
         success("\n"), 1},
        {"get: nested beyond the parser's limit, then closed", getLine, {}, hostileAgent({getReply(deep)}, close),
         failure(unfilled), 1},
        {"options: nested beyond the parser's limit, then closed", optionsLine, {},
         hostileAgent({optionsReplyNaming(deep)}, close), failure(unfilled), 1},
        {"set: lookup nested beyond the parser's limit, then closed", setLine, {},
         hostileAgent({lookupReplyWith("value", deep)}, close), failure(unfilled), 1},
        {"set: change reply nested beyond the parser's limit, then closed", setLine, {},
         hostileAgent({lookupReply(), spliced(setReply({withValue(owner, "@")}), deep)}, close), failure(unfilled), 2},

        // Invalid UTF-8: each malformed sequence decodes as U+FFFD, as the reply's text.
        {"get: invalid UTF-8 in the value", getLine, {}, hostileAgent({getReply(invalidUtf8)}), success(decodedUtf8 + "\n"),
         1},
        {"get: invalid UTF-8 in the command", getLine, {}, hostileAgent({rewritten(getReply("1"), "\"get\"", "\"g\xFF" "et\"")}),
         failure(unfilled), 1},
        {"get: invalid UTF-8 between the tokens, then closed", getLine, {},
         hostileAgent({rewritten(getReply("1"), ",", ",\xFF")}, close), failure(unfilled), 1},
        {"options: invalid UTF-8 in an option name", optionsLine, {}, hostileAgent({optionsReplyNaming(invalidUtf8)}),
         success("u-1=" + decodedUtf8 + "\n"), 1},
        {"set: invalid UTF-8 in the lookup", setLine, {},
         hostileAgent({lookupReplyWith("entityType", invalidUtf8), setReply()}), success("\n"), 2},

        // Escaped NUL.
        {"get: escaped NUL in the value", getLine, {}, hostileAgent({getReply("\"a\\u0000b\"")}),
         success(QByteArray("a\0b\n", 4)), 1},
        {"get: escaped NUL in the command", getLine, {}, hostileAgent({rewritten(getReply("1"), "\"get\"", "\"get\\u0000\"")}),
         failure(unfilled), 1},
        {"options: escaped NUL in an option name", optionsLine, {}, hostileAgent({optionsReplyNaming("\"Pro\\u0000d\"")}),
         success(QByteArray("u-1=Pro\0d\n", 10)), 1},
        {"set: escaped NUL in the lookup", setLine, {},
         hostileAgent({lookupReplyWith("entityType", "\"NO\\u0000DE\""), setReply()}), success("\n"), 2},

        // Lone surrogate escapes: written out as "?".
        {"get: lone high surrogate escape", getLine, {}, hostileAgent({getReply("\"a\\ud800b\"")}), success("a?b\n"), 1},
        {"get: lone low surrogate escape at the end", getLine, {}, hostileAgent({getReply("\"a\\udc00\"")}),
         success("a?\n"), 1},
        {"options: lone surrogate escape in an option uid", optionsLine, {},
         hostileAgent({rewritten(production, "\"u-1\"", "\"\\ud800\"")}), success("?=Production\n"), 1},
        {"set: lone surrogate escape in the lookup", setLine, {},
         hostileAgent({lookupReplyWith("entityType", "\"\\udbff\""), setReply()}), success("\n"), 2},

        // Duplicated keys: the last one counts.
        {"get: duplicated res, the last one 0", getLine, {},
         hostileAgent({rewritten(replyBytes("get", 0, {owner}), "\"res\":0", "\"res\":1,\"errorText\":\"no\",\"res\":0")}),
         success("Jane Doe\n"), 1},
        {"get: duplicated res, the last one 1", getLine, {},
         hostileAgent({rewritten(replyBytes("get", 0, {owner}), "\"res\":0", "\"res\":0,\"errorText\":\"no\",\"res\":1")}),
         failure("no\n"), 1},
        {"get: duplicated value", getLine, {}, hostileAgent({getReply("\"first\",\"value\":\"second\"")}),
         success("second\n"), 1},
        {"options: duplicated fields, the last one empty", optionsLine, {},
         hostileAgent({rewritten(production, "\"res\":0", "\"res\":0,\"fields\":[]")}), success("\n"), 1, 0, true},
        {"options: duplicated uid, the later option counts", optionsLine, {},
         hostileAgent({optionsReply({option("u-1", "first"), option("u-1", "second")})}), success("u-1=second\n"), 1},
        {"set: duplicated permission in the lookup, the last one read-only", setLine, {},
         hostileAgent({lookupReplyWith("scriptPermission", "\"READ_WRITE\",\"scriptPermission\":\"READ_ONLY\"")}),
         failure("Unable to update read-only attribute\n"), 1},
        {"set: duplicated res in the change reply, the last one 0", setLine, {},
         hostileAgent({lookupReply(), rewritten(setReply(), "\"res\":0", "\"res\":1,\"res\":0")}), success("\n"), 2},
        {"set: duplicated res in the change reply, the last one 1", setLine, {},
         hostileAgent({lookupReply(), rewritten(setReply(), "\"res\":0", "\"res\":0,\"errorText\":\"no\",\"res\":1")}),
         failure("no\n"), 2},

        // Numbers.
        {"get: value 1e400, then closed", getLine, {}, hostileAgent({getReply("1e400", "NUMERIC")}, close),
         failure(unfilled), 1},
        {"get: value -0", getLine, {}, hostileAgent({getReply("-0", "NUMERIC")}), success("0\n"), 1},
        {"get: value 9007199254740993 read through a double", getLine, {},
         hostileAgent({getReply("9007199254740993", "NUMERIC")}), success("9007199254740992\n"), 1},
        {"get: res -0", getLine, {}, hostileAgent({rewritten(getReply("\"ok\""), "\"res\":0", "\"res\":-0")}),
         success("ok\n"), 1},
        {"get: res 9007199254740993 reads as 0", getLine, {},
         hostileAgent({rewritten(getReply("\"ok\""), "\"res\":0", "\"res\":9007199254740993")}), success("ok\n"), 1},
        {"options: res 9007199254740993 reads as 0", optionsLine, {},
         hostileAgent({rewritten(production, "\"res\":0", "\"res\":9007199254740993")}), success("u-1=Production\n"), 1},
        {"options: res 1e400, then closed", optionsLine, {},
         hostileAgent({rewritten(production, "\"res\":0", "\"res\":1e400")}, close), failure(unfilled), 1},
        {"set: lookup res 9007199254740993 reads as 0: the change is sent", setLine, {},
         hostileAgent({rewritten(lookupReply(), "\"res\":0", "\"res\":9007199254740993"), setReply()}), success("\n"),
         2},
        {"set: change res 9007199254740993 is no success", setLine, {},
         hostileAgent({lookupReply(), rewritten(setReply(), "\"res\":0", "\"res\":9007199254740993")}), failure("\n"), 2},
        {"set: change res -0 is success", setLine, {},
         hostileAgent({lookupReply(), rewritten(setReply(), "\"res\":0", "\"res\":-0")}), success("\n"), 2},
        {"set: change res 1e400, then closed", setLine, {},
         hostileAgent({lookupReply(), rewritten(setReply(), "\"res\":0", "\"res\":1e400")}, close), failure(unfilled), 2},

        // 100,000 elements.
        {"get: 100,000 fields", getLine, {}, hostileAgent({replyBytes("get", 0, manyFields(100000))}),
         success(manyValueLines(100000)), 1},
        {"options: 100,000 options", optionsLine, {}, hostileAgent({optionsReply(manyOptions(100000))}),
         success(manyOptionLines(100000)), 1},
        {"set: lookup of 100,000 fields", setLine, {}, hostileAgent({lookupReply(manyFields(100000)), setReply()}),
         success("\n"), 2},
        {"set: change reply of 100,000 fields", setLine, {}, hostileAgent({lookupReply(), setReply(manyFields(100000))}),
         success("\n"), 2},

        // 100 MiB.
        {"get: a 100 MiB value", getLine, {}, hostileAgent({getReply(bulk)}), success(bulkMarker + "\n"), 1},
        {"get: a 100 MiB value ending in blanks", getLine, {}, hostileAgent({getReply("\"" + bulkMarker + " \\n \"")}),
         success(bulkMarker + "\n"), 1},
        {"get: a 100 MiB value with invalid UTF-8", getLine, {}, hostileAgent({getReply("\"\xFF" + bulkMarker + "\"")}),
         success("\xEF\xBF\xBD" + bulkMarker + "\n"), 1},
        // Its line is a text of its own beside the option's name: one more copy of the name.
        {"options: a 100 MiB option name", optionsLine, {}, hostileAgent({optionsReplyNaming(bulk)}),
         success("u-1=" + bulkMarker + "\n"), 1, utf16Size(bulkSize)},
        {"set: lookup of a 100 MiB value", setLine, {}, hostileAgent({lookupReplyWith("value", bulk), setReply()}),
         success("\n"), 2},
        {"set: change reply of a 100 MiB value", setLine, {},
         hostileAgent({lookupReply(), spliced(setReply({withValue(owner, "@")}), bulk)}), success("\n"), 2},

        // A reply followed by garbage.
        {"get: reply followed by garbage, then closed", getLine, {}, hostileAgent({getReply("\"ok\"") + garbage}, close),
         failure(unfilled), 1},
        {"get: reply followed by a second reply, then closed", getLine, {},
         hostileAgent({getReply("\"ok\"") + getReply("\"ok\"")}, close), failure(unfilled), 1},
        {"options: reply followed by garbage, then closed", optionsLine, {}, hostileAgent({production + garbage}, close),
         failure(unfilled), 1},
        {"set: lookup followed by garbage, then closed", setLine, {}, hostileAgent({lookupReply() + garbage}, close),
         failure(unfilled), 1},
        {"set: change reply followed by garbage, then closed", setLine, {},
         hostileAgent({lookupReply(), setReply() + garbage}, close), failure(unfilled), 2},

        // A reply cut off, and the connection closed.
        {"get: reply cut off", getLine, {}, hostileAgent({getReply("\"ok\"").chopped(2)}, close), failure(unfilled), 1},
        {"options: reply cut off", optionsLine, {}, hostileAgent({production.chopped(2)}, close), failure(unfilled), 1},
        {"set: lookup cut off", setLine, {}, hostileAgent({lookupReply().chopped(2)}, close), failure(unfilled), 1},
        {"set: change reply cut off", setLine, {}, hostileAgent({lookupReply(), setReply().chopped(2)}, close),
         failure(unfilled), 2},
    };
    // clang-format on
}

// Replies that never complete while the agent keeps the connection open: the reply deadline ends
// each run.
QList<HostileCase> deadlineCases()
{
    const QByteArray deep = nestedValue(parserNestingLimit + 1);
    const QByteArray garbage(" garbage");
    const QByteArray production = optionsReply({option("u-1", "Production")});
    // The longest word a command line can carry; only standard input carries a larger request.
    const QString longestName(131000, QLatin1Char('n'));
    const QByteArray mebibyteValue(1024 * 1024, 'v');

    // clang-format off
    return {
        {"get: nested beyond the parser's limit", getLine, {}, hostileAgent({getReply(deep)}), failure(timedOut), 1},
        {"options: nested beyond the parser's limit", optionsLine, {},
         hostileAgent({optionsReplyNaming(deep)}), failure(unfilled), 1},
        {"set: lookup nested beyond the parser's limit", setLine, {}, hostileAgent({lookupReplyWith("value", deep)}),
         failure(unfilled), 1},
        {"get: value 1e400", getLine, {}, hostileAgent({getReply("1e400", "NUMERIC")}), failure(timedOut), 1},
        {"options: res 1e400", optionsLine, {}, hostileAgent({rewritten(production, "\"res\":0", "\"res\":1e400")}),
         failure(unfilled), 1},
        {"set: lookup res 1e400", setLine, {}, hostileAgent({rewritten(lookupReply(), "\"res\":0", "\"res\":1e400")}),
         failure(unfilled), 1},
        {"get: reply followed by garbage", getLine, {}, hostileAgent({getReply("\"ok\"") + garbage}), failure(timedOut),
         1},
        {"options: reply followed by garbage", optionsLine, {}, hostileAgent({production + garbage}), failure(unfilled),
         1},
        {"set: lookup followed by garbage", setLine, {}, hostileAgent({lookupReply() + garbage}), failure(unfilled), 1},
        {"get: the agent reads nothing of the longest request", {"get", longestName}, {},
         hostileAgent({}, Ending::Stall), failure(timedOut), 1},
        {"options: the agent reads nothing of the longest request", {"options", longestName}, {},
         hostileAgent({}, Ending::Stall), failure(unfilled), 1},
        {"set: the agent reads nothing of a 1 MiB request", {"set", "--stdin", "assetkey"}, mebibyteValue,
         hostileAgent({lookupReply({fieldDefinition("assetkey", "TEXT_ENCRYPTED")})}, Ending::Stall),
         failure(unfilled), 2},
    };
    // clang-format on
}

} // namespace

Q_DECLARE_METATYPE(HostileCase)

class TestE2eHostileAgents : public QObject
{
    Q_OBJECT

private slots:
    void promptReplies_data();
    void promptReplies();
    void repliesThatNeverComplete();
    void setRequestAfterHostileLookup_data();
    void setRequestAfterHostileLookup();
};

void TestE2eHostileAgents::promptReplies_data()
{
    QTest::addColumn<HostileCase>("hostile");
    for (const HostileCase &hostile : promptCases())
        QTest::newRow(qPrintable(hostile.name)) << hostile;
}

// Each reply ends the run well before the reply deadline.
void TestE2eHostileAgents::promptReplies()
{
    QFETCH(HostileCase, hostile);

    StartedCase started;
    QVERIFY(start(hostile, started));
    QElapsedTimer elapsed;
    elapsed.start();
    const CliOutcome outcome = started.tool->finish(peerRunTimeoutMs);
    QVERIFY2(elapsed.elapsed() < peerRunTimeoutMs, qPrintable(QString::number(elapsed.elapsed())));
    check(started, outcome);
}

// Every run that waits out the reply deadline runs at once beside the others, so the suite waits
// once; each ends with its message soon after the deadline.
void TestE2eHostileAgents::repliesThatNeverComplete()
{
    const QList<HostileCase> cases = deadlineCases();
    std::vector<StartedCase> runs(size_t(cases.size()));
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < cases.size(); ++i)
        QVERIFY2(start(cases.at(i), runs[size_t(i)]), qPrintable(cases.at(i).name));
    QList<CliOutcome> outcomes;
    for (StartedCase &run : runs)
        outcomes.append(run.tool->finish(90000));
    const qint64 waited = elapsed.elapsed();
    QVERIFY2(waited >= 29500 && waited < 50000, qPrintable(QString::number(waited)));
    for (size_t i = 0; i < runs.size(); ++i)
        check(runs[i], outcomes.at(int(i)));
}

void TestE2eHostileAgents::setRequestAfterHostileLookup_data()
{
    QTest::addColumn<QByteArray>("lookup");
    QTest::addColumn<QByteArray>("sentMember");

    QTest::newRow("invalid UTF-8 decoded")
        << lookupReplyWith("entityType", "\"N\xFFODE\"") << QByteArray("\"entityType\":\"N\xEF\xBF\xBDODE\"");
    QTest::newRow("escaped NUL kept") << lookupReplyWith("entityType", "\"N\\u0000ODE\"")
                                      << QByteArray("\"entityType\":\"N\\u0000ODE\"");
    QTest::newRow("lone surrogate kept") << lookupReplyWith("entityType", "\"N\\udbffODE\"")
                                         << QByteArray("\"entityType\":\"N\\udbffODE\"");
    QTest::newRow("id beyond 2^53 written through a double")
        << lookupReplyWith("attributeId", "9007199254740993") << QByteArray("\"attributeId\":9007199254740992,");
    QTest::newRow("value id -0 written as 0") << lookupReplyWith("valueId", "-0") << QByteArray("\"valueId\":0,");
    QTest::newRow("duplicated type, the last one counts")
        << lookupReplyWith("attributeType", "\"NUMERIC\",\"attributeType\":\"TEXT\"")
        << QByteArray("\"attributeType\":\"TEXT\",");
}

// The set request carries the lookup's field as the tool read it, with the new value.
void TestE2eHostileAgents::setRequestAfterHostileLookup()
{
    QFETCH(QByteArray, lookup);
    QFETCH(QByteArray, sentMember);

    ScriptedPeer peer;
    QVERIFY(peer.start(answering({lookup, setReply()})));
    compareOutcome(CFAdaptor::runCli(setLine, QByteArray(), cliEnvironmentFor(peer.socketPath())), success("\n"));
    QVERIFY(peer.finish());
    const WireMessages wire = splitWireMessages(peer.received());
    QVERIFY(wire.wellFormed);
    QCOMPARE(commandsOf(wire.objects), (QStringList{"getinternal", "set"}));
    const QByteArray setRequest = peer.received().mid(peer.received().indexOf("{\"cmd\":\"set\""));
    QVERIFY2(setRequest.contains(sentMember), setRequest.constData());
    QVERIFY2(setRequest.contains("\"value\":\"John\""), setRequest.constData());
}

QTEST_GUILESS_MAIN(TestE2eHostileAgents)
#include "tst_e2e_hostileagents.moc"
