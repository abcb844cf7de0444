/*
 * Checks the message type that carries a command: the mapping between codes and command strings,
 * the state of a new message, and what copying and move assignment do to its members. A message
 * takes its token from an environment variable while it is constructed, so a test has to set or
 * unset the variable before it builds one. That variable is state shared by the whole process, and
 * cleanup removes it after each row. The locale is set once before all tests, since the bytes of
 * the token are decoded with it.
 */
#include "cfoperation.h"
#include "recordfixtures.h"

#include <QtTest>

#include <clocale>
#include <limits>

using CFAdaptor::CFOperation;

// Needed to use the enum as the type of a table column.
Q_DECLARE_METATYPE(CFOperation::OperationType)

namespace {

// Turns a bare number into the enum type, so that codes without an enumerator, such as 101, can be
// passed to cmdToStr.
CFOperation::OperationType code(qint32 value)
{
    return static_cast<CFOperation::OperationType>(value);
}

} // namespace

class TestCFOperation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void commandTable_data();
    void commandTable();
    void codeOutsideTableIsUndefined_data();
    void codeOutsideTableIsUndefined();
    void unknownStringIsUndefined_data();
    void unknownStringIsUndefined();

    void newMessageHasDefaultState();
    void tokenFromEnvironment_data();
    void tokenFromEnvironment();
    void nonAsciiTokenIsDecodedWithLocale();
    void tokenIsReadAtEveryConstruction();

    void moveAssignmentTakesEveryMember();
    void copyIsMemberwise();
};

// Before the first decoding, so that Qt takes its locale codec from a UTF-8 locale.
void TestCFOperation::initTestCase()
{
    // setlocale returns null if the system lacks this locale. The check then fails and Qt Test
    // runs none of the test functions, rather than letting the non-ASCII test fail for an unclear
    // reason.
    QVERIFY(std::setlocale(LC_ALL, "C.UTF-8"));
}

// Qt Test calls this after each row, also after a failed one, so a token set by one test does not
// reach messages built in the next.
void TestCFOperation::cleanup()
{
    qunsetenv(secureChainTokenVariable);
}

// Numbers and strings are written out by hand instead of being derived from the enum, so a changed
// code or a renamed command fails here. A new command is covered once it gets its own row.
void TestCFOperation::commandTable_data()
{
    QTest::addColumn<CFOperation::OperationType>("cmd");
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QString>("text");

    const struct
    {
        CFOperation::OperationType cmd;
        qint32 value;
        const char *text;
    } rows[] = {
        {CFOperation::Get, 100, "get"},
        {CFOperation::GetInternal, 150, "getinternal"},
        {CFOperation::Set, 200, "set"},
        {CFOperation::Clear, 250, "clear"},
        {CFOperation::Options, 300, "options"},
        {CFOperation::GetAll, 400, "getall"},
        {CFOperation::Info, 450, "info"},
        {CFOperation::Templates, 500, "templates"},
        {CFOperation::Instances, 600, "instances"},
        {CFOperation::DocsGetByName, 700, "docs-getbyname"},
        {CFOperation::DocsGetByNameInternal, 750, "docs-getbyname-internal"},
        {CFOperation::DocsGetById, 800, "docs-getbyid"},
        {CFOperation::DocsGetAllById, 810, "docs-getallbyid"},
        {CFOperation::DocsGetAllByName, 820, "docs-getallbyname"},
        {CFOperation::DocsGetByTemplateName, 900, "docs-getbytemplatename"},
        {CFOperation::DocsGetByTemplateNameInternal, 950, "docs-getbytemplatename-internal"},
        {CFOperation::DocsSetByName, 1000, "docs-setbyname"},
        {CFOperation::DocsClearByName, 1050, "docs-clearbyname"},
        {CFOperation::DocsOptionsByName, 1075, "docs-optionsbyname"},
        {CFOperation::DocsSetByTemplateName, 1100, "docs-setbytemplatename"},
        {CFOperation::DocsClearByTemplateName, 1150, "docs-clearbytemplatename"},
        {CFOperation::DocsOptionsByTemplateName, 1175, "docs-optionsbytemplatename"},
        {CFOperation::TagGetListAssigned, 2000, "tag-getlist-assigned"},
        {CFOperation::TagGetListAssignedInternal, 2025, "tag-getlist-assigned-internal"},
        {CFOperation::TagGetListAvailable, 2050, "tag-getlist-available"},
        {CFOperation::TagGetListAvailableInternal, 2075, "tag-getlist-available-internal"},
        {CFOperation::TagSet, 2100, "tag-set"},
        {CFOperation::TagClear, 2200, "tag-clear"},
        {CFOperation::UnmanagedNew, 3000, "unmanaged-new"},
        {CFOperation::UnmanagedSet, 3025, "unmanaged-set"},
        {CFOperation::UnmanagedGet, 3050, "unmanaged-get"},
        {CFOperation::UserSet, 3500, "user-set"},
    };
    // The command string doubles as the row name, so a failure names the command concerned.
    for (const auto &row : rows)
        QTest::newRow(row.text) << row.cmd << row.value << QString::fromLatin1(row.text);
}

// Checks both directions and both round trips. The mapping has to be one to one: if two codes
// shared a string, strToCmd could return just one of them and the row of the other would fail.
void TestCFOperation::commandTable()
{
    QFETCH(CFOperation::OperationType, cmd);
    QFETCH(qint32, value);
    QFETCH(QString, text);

    QCOMPARE(qint32(cmd), value);
    QCOMPARE(CFOperation::cmdToStr(cmd), text);
    QCOMPARE(CFOperation::strToCmd(text), cmd);
    QCOMPARE(CFOperation::cmdToStr(CFOperation::strToCmd(text)), text);
    QCOMPARE(CFOperation::strToCmd(CFOperation::cmdToStr(cmd)), cmd);
}

// Covers neighbours of real codes, gaps between them and the ends of the 32-bit range. The lookup
// must match exactly: 101 must not be taken for 100, which is get.
void TestCFOperation::codeOutsideTableIsUndefined_data()
{
    QTest::addColumn<qint32>("value");

    QTest::newRow("Undefined") << qint32(CFOperation::Undefined);
    QTest::newRow("just below the first code") << 99;
    QTest::newRow("between get and getinternal") << 101;
    QTest::newRow("between tag-set and tag-clear") << 2150;
    QTest::newRow("between tag-clear and unmanaged-new") << 2500;
    QTest::newRow("just above user-set") << 3501;
    QTest::newRow("beyond every code") << 4000;
    QTest::newRow("negative") << -100;
    QTest::newRow("largest") << std::numeric_limits<qint32>::max();
    QTest::newRow("smallest") << std::numeric_limits<qint32>::min();
}

void TestCFOperation::codeOutsideTableIsUndefined()
{
    QFETCH(qint32, value);

    QCOMPARE(CFOperation::cmdToStr(code(value)), QStringLiteral("undefined"));
}

// Command strings are matched exactly, so case, blanks and hyphens all count.
void TestCFOperation::unknownStringIsUndefined_data()
{
    QTest::addColumn<QString>("text");

    // This text gives the same result as an unknown one, so a caller cannot tell the two apart by
    // the returned code.
    QTest::newRow("undefined itself") << QStringLiteral("undefined");
    QTest::newRow("upper case") << QStringLiteral("GET");
    QTest::newRow("capitalised") << QStringLiteral("Get");
    QTest::newRow("capitalised with hyphens") << QStringLiteral("Tag-Set");
    QTest::newRow("leading blank") << QStringLiteral(" get");
    QTest::newRow("trailing blank") << QStringLiteral("get ");
    QTest::newRow("trailing line feed") << QStringLiteral("tag-set\n");
    QTest::newRow("hyphen left out") << QStringLiteral("tagset");
    QTest::newRow("underscore for hyphen") << QStringLiteral("tag_set");
    // This text extends docs-getbyname and is itself the start of docs-getbyname-internal; neither
    // kind of partial match may count.
    QTest::newRow("prefix of a command") << QStringLiteral("docs-getbyname-int");
    QTest::newRow("command word of the command line") << QStringLiteral("org-set");
    QTest::newRow("enumerator name") << QStringLiteral("GetInternal");
    QTest::newRow("number") << QStringLiteral("100");
    // This string is empty but not null, while the next row passes a null one. Both have to give
    // Undefined.
    QTest::newRow("empty") << QString(QLatin1String(""));
    QTest::newRow("null") << QString();
}

void TestCFOperation::unknownStringIsUndefined()
{
    QFETCH(QString, text);

    QCOMPARE(CFOperation::strToCmd(text), CFOperation::Undefined);
}

// The empty token relies on the variable being unset, which cleanup has seen to after the earlier
// tests of a full run.
void TestCFOperation::newMessageHasDefaultState()
{
    const CFOperation message;

    QCOMPARE(message.cmd, CFOperation::Undefined);
    QCOMPARE(message.res, 0);
    QVERIFY(message.errorText.isEmpty());
    QVERIFY(message.secureChainToken.isEmpty());
    QVERIFY(message.fields.isEmpty());
    QVERIFY(message.cmdParams.isEmpty());
    QVERIFY(message.templates.isEmpty());
    QVERIFY(message.instances.isEmpty());
    QVERIFY(message.cdFields.isEmpty());
    QVERIFY(message.cfTags.isEmpty());
    QVERIFY(message.cfUnmanagedDevices.isEmpty());
}

// QCOMPARE treats a null and an empty QString as equal, so the first two rows expect an empty
// token without telling the two kinds apart.
void TestCFOperation::tokenFromEnvironment_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("token");

    QTest::newRow("unset") << false << QByteArray() << QString();
    QTest::newRow("empty") << true << QByteArray("") << QString();
    QTest::newRow("plain") << true << QByteArray("s3cr3t-T0ken") << QStringLiteral("s3cr3t-T0ken");
    QTest::newRow("blanks kept") << true << QByteArray(" a b ") << QStringLiteral(" a b ");
}

void TestCFOperation::tokenFromEnvironment()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, variable);
    QFETCH(QString, token);

    // The variable must be settled before the message below is constructed; a later change would
    // not reach its token.
    if (set)
        QVERIFY(qputenv(secureChainTokenVariable, variable));
    else
        QVERIFY(qunsetenv(secureChainTokenVariable));

    const CFOperation message;

    QCOMPARE(message.secureChainToken, token);
}

void TestCFOperation::nonAsciiTokenIsDecodedWithLocale()
{
    // The text has 12 characters but takes 19 bytes in UTF-8. Decoding it byte by byte as Latin-1
    // would give 19 characters, which the size check and the last comparison rule out.
    const QString text = QStringLiteral("j\u00e9ton-\u043a\u043b\u044e\u0447-\u20ac");
    const QByteArray bytes = text.toUtf8();
    QVERIFY(qputenv(secureChainTokenVariable, bytes));

    const CFOperation message;

    QCOMPARE(message.secureChainToken, text);
    QCOMPARE(message.secureChainToken.size(), 12);
    QVERIFY(message.secureChainToken != QString::fromLatin1(bytes));
}

// Three messages are built under three states of the variable. A token cached at first use would
// give all of them "first", and one looked up on access would leave the earlier messages without
// theirs.
void TestCFOperation::tokenIsReadAtEveryConstruction()
{
    QVERIFY(qputenv(secureChainTokenVariable, "first"));
    const CFOperation first;
    QVERIFY(qputenv(secureChainTokenVariable, "second"));
    const CFOperation second;
    QVERIFY(qunsetenv(secureChainTokenVariable));
    const CFOperation third;

    QCOMPARE(first.secureChainToken, QStringLiteral("first"));
    QCOMPARE(second.secureChainToken, QStringLiteral("second"));
    QVERIFY(third.secureChainToken.isEmpty());
}

// The source gets a value other than the default in each member, so one forgotten by the
// assignment shows up in the checks below.
void TestCFOperation::moveAssignmentTakesEveryMember()
{
    CFOperation source;
    source.cmd = CFOperation::TagSet;
    source.res = 2;
    source.errorText = QStringLiteral("failed");
    source.secureChainToken = QStringLiteral("reply token");
    source.fields.append(CFAdaptor::CFAttribute());
    source.cmdParams = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    source.templates.append(CFAdaptor::CDTemplate());
    source.instances.append(CFAdaptor::CDInstance());
    source.cdFields.append(CFAdaptor::CDCFAttribute());
    source.cfTags.append(CFAdaptor::CFDeviceTag());
    source.cfTags.append(CFAdaptor::CFDeviceTag());
    source.cfUnmanagedDevices.append(CFAdaptor::CFUnmanagedDevice());

    // The target takes "environment" as its token when constructed, and the assignment has to
    // replace it with "reply token".
    QVERIFY(qputenv(secureChainTokenVariable, "environment"));
    CFOperation target;
    target.cmd = CFOperation::Get;
    // With two fields already in the target, an assignment that appended instead of replacing
    // would end with three, not one.
    target.fields.append(CFAdaptor::CFAttribute());
    target.fields.append(CFAdaptor::CFAttribute());

    // The result is kept as a reference so that its address can show that the assignment returns
    // the target itself.
    CFOperation &result = (target = std::move(source));

    QCOMPARE(&result, &target);
    QCOMPARE(target.cmd, CFOperation::TagSet);
    QCOMPARE(target.res, 2);
    QCOMPARE(target.errorText, QStringLiteral("failed"));
    QCOMPARE(target.secureChainToken, QStringLiteral("reply token"));
    QCOMPARE(target.fields.size(), 1);
    QCOMPARE(target.cmdParams, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(target.templates.size(), 1);
    QCOMPARE(target.instances.size(), 1);
    QCOMPARE(target.cdFields.size(), 1);
    QCOMPARE(target.cfTags.size(), 2);
    QCOMPARE(target.cfUnmanagedDevices.size(), 1);
}

void TestCFOperation::copyIsMemberwise()
{
    CFOperation original;
    original.cmd = CFOperation::UserSet;
    original.res = -1;
    original.errorText = QStringLiteral("text");
    original.secureChainToken = QStringLiteral("token");
    original.cmdParams.append(QStringLiteral("user@example.com"));
    original.cfTags.append(CFAdaptor::CFDeviceTag());

    // The variable is unset here, so a copy that read the environment again would have an empty
    // token instead of "token".
    CFOperation copy(original);
    // Qt containers share their data until one side writes. This append must detach the copy and
    // leave the original with one parameter.
    copy.cmdParams.append(QStringLiteral("second"));

    QCOMPARE(copy.cmd, CFOperation::UserSet);
    QCOMPARE(copy.res, -1);
    QCOMPARE(copy.errorText, QStringLiteral("text"));
    QCOMPARE(copy.secureChainToken, QStringLiteral("token"));
    QCOMPARE(copy.cfTags.size(), 1);
    QCOMPARE(copy.cmdParams.size(), 2);
    QCOMPARE(original.cmdParams, QStringList{QStringLiteral("user@example.com")});
}

// No QCoreApplication is created, whose constructor would set the locale on Unix, so initTestCase
// has to do it.
QTEST_APPLESS_MAIN(TestCFOperation)
#include "tst_cfoperation.moc"
