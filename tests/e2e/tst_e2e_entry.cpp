#include "clirunner.h"

#include <QtTest>

using namespace CFAdaptor;

namespace {

// The usage text, one literal per line.
const QByteArray helpText =
    "corvane-cli - CLI tool to access and manage Corvane Agent Custom Fields.\n"
    "  --direct-out - optional modifier for Windows to force use 'stdout/stderr' instead of 'WriteConsoleW/WriteFile'. For e.g.: %CORVANECLI% --direct-out get <attribute name>\n"
    "\n"
    "Usage:\n"
    "  help - show this text\n"
    "  codecs - displays an explanation about optional codec support and lists available text codecs for processing data over the 'stdin' channel for 'set' and 'org-set' operations. This is especially helpful when using legacy Windows cmd.exe.\n"
    "  Device global / Role fields:\n"
    "    get <attribute name> - get value of the attribute with specified name\n"
    "        hint: 'secure' fields accessible only from automation scripts\n"
    "    set <attribute name> \"<attribute value / comma-separated values list>\" - set value to the specified attribute (quotes required if you have spaces in value)\n"
    "        --stdin[=<codepage>] - optional modifier to use piped data. For e.g.: dir | %CORVANECLI% set --stdin=UTF-8 <attribute name>\n"
    "    clear <attribute name> - clear value (represents as NULL)\n"
    "    options <attribute name> - get list of the valid values for attribute name (actual for drop-down and multi-select attributes)\n"
    "    user-set <user email> - set the current assigned user of the device\n"
    "  Documentation fields read:\n"
    "    templates - get list of the templates, which has documents and attributes\n"
    "        --ids, --names - optional modifiers\n"
    "    documents \"<template id/name>\" - get list of the documents for template by id or name (quotes required)\n"
    "        --ids, --names - optional modifiers\n"
    "    get \"<template id/name>\" \"<document name>\" <attribute name> - get attribute from document by document name and template id/name (quotes required)\n"
    "    get \"<single template name>\" <attribute name> - get attribute from single document by template name (quotes required)\n"
    "  Documentation fields write:\n"
    "    org-set \"<template id/name>\" \"<document name>\" <attribute name> \"<attribute value / comma-separated values list>\" - set attribute to the specified document/attribute by document name and template id/name (quotes required)\n"
    "        --stdin[=<codepage>] - optional modifier to use piped data. For e.g.: dir | %CORVANECLI% org-set --stdin=UTF-8 \"<template id/name>\" \"<document name>\" <attribute name>\n"
    "    org-set \"<single template name>\" <attribute name> \"<attribute value / comma-separated values list>\" - set attribute to single document/attribute by template name (quotes required)\n"
    "        --stdin[=<codepage>] - optional modifier to use piped data. For e.g.: dir | %CORVANECLI% org-set --stdin=UTF-8 \"<single template name>\" <attribute name>\n"
    "    org-clear \"<template id/name>\" \"<document name>\" <attribute name> - clear value of document by document name and template id/name (quotes required, represents as NULL)\n"
    "    org-clear \"<single template name>\" <attribute name> - clear value of single document by template name (quotes required, represents as NULL)\n"
    "    org-options \"<template id/name>\" \"<document name>\" <attribute name> - get list of the valid values for document attribute name by document name and template id/name (actual for drop-down and multi-select attributes)\n"
    "    org-options \"<single template name>\" <attribute name> - get list of the valid values for single document attribute name by template name (actual for drop-down and multi-select attributes)\n"
    "\n"
    "  Device tags:\n"
    "    tag-get - get list of the assigned device tags\n"
    "    tag-options - get list of the available device tags\n"
    "        hint: device tags accessible only from automation scripts\n"
    "    tag-set \"<tag name>\" - assign/add specified tag to device (quotes required if you have spaces in tag name)\n"
    "        hint: recommended to avoid/strip special symbols in tag names, because terminal emulators can interpret them even in quotes\n"
    "    tag-clear \"<tag name>\" - unassign/remove specified tag from device (quotes required if you have spaces in tag name)\n"
    "\n"
    "  Unmanaged devices:\n"
    "    unmanaged-new - create new unmanaged device\n"
    "    unmanaged-set - update an existing unmanaged device\n"
    "    unmanaged-get - list existing unmanaged devices\n"
    "\n"
    "Output format:\n"
    "  exit codes: 0 - Success, 1 - Error\n"
    "    on success: exit with 0\n"
    "    on error:   exit with 1 and print error description\n"
    "  to read exit code: Win: 'echo %errorlevel%', Unix: 'echo $?'\n"
    "\n"
    "Attribute types:\n"
    "  CheckBox - Boolean type, acceptable values: 0, 1, true, false\n"
    "  Numeric - Integer type, values range from -2147483648 to 2147483647, supports Advanced Input filter settings\n"
    "  Decimal - Float type, values range from -9999999.999999 to 9999999.999999, supports Advanced Input filter settings\n"
    "  TextMultiLine, Text - regular string\n"
    "  TextEmail - regular string, should match basic RFC 5322 Email format (Latin letters in lower/upper cases, digits, @, _ and .)\n"
    "  TextIpAddress - regular string, should match IPv4 or IPv6 format, supports Advanced Input filter settings\n"
    "  TextPhone - regular string, should match E.164 phone number format\n"
    "  TextUrl - regular string, should be valid URL with 'scheme://' part\n"
    "  TextEncrypted - regular encrypted string, supports Advanced Input filter settings (write-only for Documentation)\n"
    "  DateTime - Integer seconds since start of Unix epoch or ISO format 'yyyy-MM-ddTHH:mm:ss' without TimeZone (UTC)\n"
    "  Date - Integer seconds since start of Unix epoch or ISO format 'yyyy-MM-dd'\n"
    "  Time - Integer seconds since start of the day (0-86400) or ISO format 'HH:mm:ss' without TimeZone (UTC)\n"
    "  MultiSelect - list of unique options (see <options> command)\n"
    "  MultiSelectNode, MultiSelectClient, MultiSelectClientLocation, MultiSelectClientDocument - (read-only by CLI) organization-related data\n"
    "  Dropdown - one unique option (see <options> command)\n"
    "  DropdownNode, DropdownClient, DropdownClientLocation, DropdownClientDocument - (read-only by CLI) organization-related data\n"
    "  Attachment - (read-only by CLI) JSON-object with information about file\n"
    "  WYSIWYG - JSON-object with HTML and TEXT content (image blob upload not supported by CLI)\n";

// The advice printed before the list of codec names, one literal per line.
const QByteArray codecAdvice =
    "Please note that the codec specified via --stdin=<codepage> must match the current terminal session's codepage.\n"
    "This setting simply tells the corvane-cli utility which codepage to use when interpreting input data.\n"
    "\n"
    "The default codepage is System, which typically matches the current OS localization.\n"
    "For macOS/Linux default is usually UTF-8. For Windows default is usually OEM/language-specific codepage.\n"
    "\n"
    "For example:\n"
    "- for 'cmd.exe' with codepage 437 (by chcp 437), should be used '--stdin=CP437' to interpret the input data correctly.\n"
    "- for 'cmd.exe' with codepage 65001 (by chcp 65001), should be used '--stdin=UTF-8' to interpret the input data correctly.\n"
    "- for 'powershell.exe' with any codepage, usually should be used provided Corvane PowerShell module functions *-Set-Piped which automatically cover codepages support.\n"
    "\n"
    "The list below includes all available codecs supported by corvane-cli:\n";

// Expected on standard error, with exit status 1, whenever the first remaining word is not a known
// command. The comparison is exact, so the closing newline is part of the text.
const QByteArray undefinedCommand = "Undefined command. Call 'corvane-cli help' to get help\n";
const QByteArray sizeMessage = "stdin data exceeds maximum allowed size of 1MB\n";
// The largest input still accepted, in bytes: rows with 1048576 bytes succeed and rows with
// 1048577 bytes give sizeMessage.
const int inputLimit = 1048576;

// The list line that a fresh process gives after looking up `codecNames`.
QByteArray codecListLine(const QStringList &codecNames)
{
    // The names are looked up in a process of their own, because a lookup here would leave its
    // traces in the test process and could change the list for later rows. The probe runs in the
    // same environment as the tool, so that locale settings affect both alike.
    QProcess probe;
    probe.setProcessEnvironment(cliEnvironment());
    probe.start(QStringLiteral(CODEC_LIST_PROBE_PATH), codecNames);
    // The exit code means something only after a normal exit, so the crash check stands before it.
    // A probe that cannot start or runs past the default wait of waitForFinished also ends up
    // here. The returned text fails the first check in codecs(), which then prints it as the
    // reason.
    if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return "<codec list probe failed: " + probe.readAllStandardError() + ">";
    // The line keeps its own newline; codecs() counts on that when it builds the expected output.
    return probe.readAllStandardOutput();
}

} // namespace

// Each slot with a _data partner runs once per row, and a failing row does not stop the rows after
// it. The slots share no state apart from the constants above, so they can be run singly or in
// another order.
class TestEntryEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    // Guards the constants themselves, not the tool.
    void expectedTextsHaveTheirLines();
    void versionFlags_data();
    void versionFlags();
    void versionValuesAgree();
    void commandLines_data();
    void commandLines();
    void codecs_data();
    void codecs();
};

// Adjacent literals are joined by the compiler without a separator, so a forgotten \n would
// silently merge two lines. The help text would then count 68 instead of 69. Adding or removing a
// line of either text means changing its number here too.
void TestEntryEndToEnd::expectedTextsHaveTheirLines()
{
    QCOMPARE(helpText.count('\n'), 69);
    QCOMPARE(codecAdvice.count('\n'), 12);
}

void TestEntryEndToEnd::versionFlags_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("pattern");

    QTest::newRow("app version") << QStringList{"-app-version"}
                                 << QRegularExpression::escape(CORVANE_PROJECT_VERSION "\n");
    QTest::newRow("qt version built against")
        << QStringList{"-qt-version"} << QRegularExpression::escape(QT_VERSION_STR "\n");
    QTest::newRow("bits") << QStringList{"-bits"} << "8\n";
    QTest::newRow("git hash") << QStringList{"-git-hash"} << "[0-9a-f]{9}\n";
    QTest::newRow("git describe") << QStringList{"-git-version"} << "[^\n]+-[0-9]+-g[0-9a-f]{9}\n";
    QTest::newRow("git branch") << QStringList{"-git-branch"} << "[^\n]+\n";
    QTest::newRow("build time") << QStringList{"-app-buildts"}
                                << "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z\n";
    QTest::newRow("only the first argument counts") << QStringList{"-bits", "help"} << "8\n";
    QTest::newRow("later words are not looked at") << QStringList{"-bits", "--stdin=bogus"} << "8\n";
    QTest::newRow("one flag after another") << QStringList{"-bits", "-app-version"} << "8\n";
    QTest::newRow("direct-out after a flag") << QStringList{"-git-hash", "--direct-out"} << "[0-9a-f]{9}\n";
}

// A match against the anchored pattern must cover the output from its first to its last byte, so
// an extra line or a missing newline fails the row. The output is passed as the message because a
// failed match alone would not show it.
void TestEntryEndToEnd::versionFlags()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, pattern);

    // Standard input is never read for a flag: a huge input changes nothing.
    const CliOutcome outcome = runCli(arguments, QByteArray(inputLimit + 1, 'x'));
    const QRegularExpression expected(QRegularExpression::anchoredPattern(pattern));
    QVERIFY2(expected.match(QString::fromUtf8(outcome.standardOutput)).hasMatch(), outcome.standardOutput.constData());
    QCOMPARE(outcome.standardError, QByteArray());
    QCOMPARE(outcome.exitStatus, 0);
}

// Compares values that versionFlags() can only check for their shape. If the hash is 0a1b2c3d4,
// the describe text has to end with -g0a1b2c3d4, which shows that both were taken from the same
// commit.
void TestEntryEndToEnd::versionValuesAgree()
{
    const QByteArray hash = runCli({"-git-hash"}).standardOutput.trimmed();
    const QByteArray describe = runCli({"-git-version"}).standardOutput.trimmed();
    QVERIFY2(describe.endsWith("-g" + hash), describe.constData());

    // The trailing Z makes Qt read the text as UTC. Without it the time would be taken as local,
    // and the comparison with the current UTC time would be off by the zone's offset. The 60
    // seconds allow for a build clock slightly ahead of this one.
    const QByteArray built = runCli({"-app-buildts"}).standardOutput.trimmed();
    const QDateTime buildTime = QDateTime::fromString(QString::fromLatin1(built), Qt::ISODate);
    QVERIFY2(buildTime.isValid(), built.constData());
    QCOMPARE(buildTime.timeSpec(), Qt::UTC);
    QVERIFY2(buildTime <= QDateTime::currentDateTimeUtc().addSecs(60), built.constData());
}

void TestEntryEndToEnd::commandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<int>("status");

    const QByteArray help = helpText + "\n";
    const auto printsHelp = [&](const char *name, const QStringList &arguments,
                                const QByteArray &input = QByteArray()) {
        QTest::newRow(name) << arguments << input << help << QByteArray() << 0;
    };
    const auto fails = [](const char *name, const QStringList &arguments, const QByteArray &error,
                          const QByteArray &input = QByteArray()) {
        QTest::newRow(name) << arguments << input << QByteArray() << error << 1;
    };

    fails("no arguments", {}, undefinedCommand);
    fails("flag in capitals is a command word", {"-BITS"}, undefinedCommand);
    fails("unknown flag", {"-version"}, undefinedCommand);
    fails("unknown command word", {"frobnicate", "a", "b"}, undefinedCommand);
    fails("empty command word", {"", "help"}, undefinedCommand);
    fails("help in capitals", {"HELP"}, undefinedCommand);
    fails("help capitalised", {"Help"}, undefinedCommand);
    fails("codecs capitalised", {"Codecs"}, undefinedCommand);
    fails("codecs in capitals", {"CODECS"}, undefinedCommand);

    printsHelp("help", {"help"});
    printsHelp("help ignores further words", {"help", "Get", "x", "--stdin", "y"});
    printsHelp("help with a modifier", {"help", "--names", "x"});
    printsHelp("flag after help is a word", {"help", "-bits"});

    fails("direct-out alone leaves no words", {"--direct-out"}, undefinedCommand);
    printsHelp("direct-out before help", {"--direct-out", "help"});
    printsHelp("direct-out after help", {"help", "--direct-out"});
    printsHelp("direct-out twice", {"--direct-out", "help", "--direct-out"});
    fails("direct-out then a flag", {"--direct-out", "-bits"}, undefinedCommand);
    fails("direct-out is compared with its case", {"--DIRECT-OUT", "help"}, undefinedCommand);
    fails("direct-out removed in front of the modifier", {"help", "--direct-out", "--stdin=bogus"},
          "Unknown stdin codec: bogus\n");
    fails("direct-out removed twice in front of the modifier",
          {"help", "--direct-out", "--direct-out", "--stdin=bogus"}, "Unknown stdin codec: bogus\n");
    printsHelp("a longer word is no direct-out", {"help", "--direct-outs", "--stdin=bogus"});
    printsHelp("words that Qt takes for itself are kept", {"help", "--qmljsdebugger=port:1", "--stdin=bogus"});
    fails("a word that Qt takes with the next one is kept", {"-qmljsdebugger", "port:1", "help"}, undefinedCommand);

    printsHelp("empty standard input", {"help", "--stdin"});
    printsHelp("standard input at the limit", {"help", "--stdin"}, QByteArray(inputLimit, 'x'));
    fails("standard input over the limit", {"help", "--stdin"}, sizeMessage, QByteArray(inputLimit + 1, 'x'));
    fails("standard input far over the limit", {"help", "--stdin"}, sizeMessage, QByteArray(3 * inputLimit, 'x'));
    printsHelp("NUL bytes at the limit", {"help", "--stdin=utf-8"}, QByteArray(inputLimit, '\0'));
    printsHelp("invalid utf-8 at the limit", {"help", "--stdin=UTF-8"}, QByteArray(inputLimit, '\xff'));
    fails("NUL bytes over the limit", {"help", "--stdin=utf-8"}, sizeMessage, QByteArray(inputLimit + 1, '\0'));
    fails("upper-case stdin modifier", {"help", "--STDIN"}, sizeMessage, QByteArray(inputLimit + 1, 'x'));
    fails("pipe modifier", {"help", "--pipe"}, sizeMessage, QByteArray(inputLimit + 1, 'x'));
    fails("upper-case codec name found", {"help", "--stdin=UTF-8"}, sizeMessage, QByteArray(inputLimit + 1, 'x'));
    printsHelp("codec name with blanks", {"help", "--stdin= Latin1 "}, "caf\xe9");
    printsHelp("only the first codec name counts", {"help", "--stdin=utf-8=bogus"}, "x");
    fails("codecs reads standard input first", {"codecs", "--stdin"}, sizeMessage, QByteArray(inputLimit + 1, 'x'));
    fails("unknown command word reads standard input", {"frobnicate", "--stdin"}, sizeMessage,
          QByteArray(inputLimit + 1, 'x'));
    fails("unknown command word with standard input", {"frobnicate", "--stdin", "x"}, undefinedCommand, "data");

    fails("empty codec name", {"help", "--stdin="}, "Unknown stdin codec: \n");
    fails("unknown codec name lower-cased", {"help", "--stdin=NoSuchCodec"}, "Unknown stdin codec: nosuchcodec\n");
    fails("unknown codec name for a pipe", {"help", "--PIPE=Bogus"}, "Unknown stdin codec: bogus\n");
    fails("unknown codec name for an unknown command word", {"frobnicate", "--stdin=BOGUS"},
          "Unknown stdin codec: bogus\n");
    fails("unknown codec name without a command row", {"get", "--stdin=BOGUS", "name"}, "Unknown stdin codec: bogus\n");
    fails("unknown first codec name", {"help", "--stdin=bogus=utf-8"}, "Unknown stdin codec: bogus\n");
    fails("codec checked before the size", {"help", "--stdin=bogus"}, "Unknown stdin codec: bogus\n",
          QByteArray(inputLimit + 1, 'x'));
    fails("longer stdin word", {"help", "--stdinput=bogus"}, "Unknown stdin codec: bogus\n");
    fails("dashes removed from the modifier", {"help", "----stdin=bogus"}, "Unknown stdin codec: bogus\n");
    printsHelp("double dash is an empty modifier", {"help", "--", "--stdin=bogus"});
    printsHelp("stdin after the second word is a word", {"help", "x", "--stdin=bogus"});
    printsHelp("other modifier", {"help", "--xstdin=bogus"});
}

// The output is compared first, then the error text, then the status. QCOMPARE leaves the slot at
// the first difference, so a wrong status may go unreported while a text differs.
void TestEntryEndToEnd::commandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, error);
    QFETCH(int, status);

    const CliOutcome outcome = runCli(arguments, input);
    QCOMPARE(outcome.standardOutput, output);
    QCOMPARE(outcome.standardError, error);
    QCOMPARE(outcome.exitStatus, status);
}

void TestEntryEndToEnd::codecs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("usedCodecs");

    QTest::newRow("codecs") << QStringList{"codecs"} << QByteArray() << QStringList();
    QTest::newRow("codecs ignores further words")
        << QStringList{"codecs", "x", "--stdin=bogus"} << QByteArray() << QStringList();
    QTest::newRow("codecs after reading standard input")
        << QStringList{"codecs", "--stdin"} << QByteArray("input") << QStringList();
    QTest::newRow("codecs after using a named codec")
        << QStringList{"codecs", "--stdin=CP437"} << QByteArray("input") << QStringList{"cp437"};
}

void TestEntryEndToEnd::codecs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, usedCodecs);

    const QByteArray listLine = codecListLine(usedCodecs);
    QVERIFY2(listLine.startsWith("UTF-8, ") || listLine.contains(", UTF-8, "), listLine.constData());
    QCOMPARE(listLine.count('\n'), 1);
    QVERIFY(listLine.endsWith("\n"));
    QVERIFY(!listLine.endsWith(", \n"));

    const CliOutcome outcome = runCli(arguments, input);
    // The list line, the empty line after it, and the one that ends every result.
    QCOMPARE(outcome.standardOutput, codecAdvice + listLine + "\n\n");
    QCOMPARE(outcome.standardError, QByteArray());
    QCOMPARE(outcome.exitStatus, 0);
}

// Provides a main() with a QCoreApplication, so the tests need no display. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestEntryEndToEnd)
#include "tst_e2e_entry.moc"
