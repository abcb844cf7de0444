#include "cfoperation.h"
#include "recordfixtures.h"

#include <QtTest>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

using CFAdaptor::CDCFAttribute;
using CFAdaptor::CDInstance;
using CFAdaptor::CDTemplate;
using CFAdaptor::CFAttribute;
using CFAdaptor::CFDeviceTag;
using CFAdaptor::CFOperation;
using CFAdaptor::CFUnmanagedDevice;

// QFETCH and addColumn store table cells by metatype, so both types must be declared before a data
// function uses them. The declaration for CFUnmanagedDevice also covers the QList of devices used
// as a column, because Qt registers a QList of a declared type by itself.
Q_DECLARE_METATYPE(CFOperation::OperationType)
Q_DECLARE_METATYPE(CFUnmanagedDevice)

namespace {

// The value key is always present here. Passing QJsonValue::Null therefore gives a field whose
// value is JSON null, which is a different input from a field with no value key at all, as the
// bare record in infoLines has.
CFAttribute textField(const QString &name, const QJsonValue &value)
{
    return CFAttribute::fromJson(QJsonObject{{QStringLiteral("attributeName"), name},
                                             {QStringLiteral("attributeType"), QStringLiteral("TEXT")},
                                             {QStringLiteral("value"), value}});
}

QJsonObject option(const QString &uid, const QString &name)
{
    return QJsonObject{{QStringLiteral("uid"), uid}, {QStringLiteral("name"), name}};
}

// Options given in descending uid order, as an agent may send them.
CFAttribute dropdownField(const QString &name)
{
    return CFAttribute::fromJson(QJsonObject{{QStringLiteral("attributeName"), name},
                                             {QStringLiteral("attributeType"), QStringLiteral("DROPDOWN")},
                                             {QStringLiteral("value"), QStringLiteral("b2")},
                                             {QStringLiteral("valueOptions"),
                                              QJsonArray{option(QStringLiteral("b2"), QStringLiteral("Second")),
                                                         option(QStringLiteral("a1"), QStringLiteral("First"))}}});
}

CDCFAttribute cdField(const CFAttribute &attribute)
{
    CDCFAttribute result;
    result.attribute = attribute;
    // The name of this document appears in no expected text, so a rendering that leaks the owning
    // document next to the attribute fails the comparison.
    result.instance = instance(QStringLiteral("9"), QStringLiteral("Hidden document"), true);
    return result;
}

// Leaves the name as the type sets it by default; the rows for devices without a name depend on
// that.
CFUnmanagedDevice device(int id)
{
    CFUnmanagedDevice result;
    result.id = id;
    return result;
}

CFUnmanagedDevice device(int id, const QString &name)
{
    CFUnmanagedDevice result = device(id);
    result.name = name;
    return result;
}

// A reply holding something in every list, so that only the command decides what shows.
CFOperation fullReply(CFOperation::OperationType cmd)
{
    // The result code and error text keep their defaults, so a test of the error path must set
    // both afterwards. Adding an entry to a list here changes the expected text in
    // listLinesByCommand.
    CFOperation reply;
    reply.cmd = cmd;
    reply.fields.append(textField(QStringLiteral("serial"), QStringLiteral("X1")));
    reply.cmdParams.append(QStringLiteral("user@example.com"));
    reply.templates.append(documentTemplate(QStringLiteral("1"), QStringLiteral("Alpha")));
    reply.instances.append(instance(QStringLiteral("5"), QStringLiteral("Rack"), true));
    reply.cdFields.append(cdField(dropdownField(QStringLiteral("rack unit"))));
    reply.cfTags.append(tag(3, QStringLiteral("Linux")));
    reply.cfUnmanagedDevices.append(device(42, QStringLiteral("Printer")));
    return reply;
}

// Joins without a trailing newline, which matches the trimmed end of the rendered text. Spaces
// inside the given lines are kept, so an expected line may end in a space.
QString lines(std::initializer_list<const char *> texts)
{
    QStringList result;
    for (const char *text : texts)
        result.append(QString::fromUtf8(text));
    return result.join(QLatin1Char('\n'));
}

} // namespace

// Qt Test runs a slot named with the _data suffix first and then calls the slot of the same name
// once for each row. The column names given there must match the QFETCH variable names and types
// exactly, or the test aborts at run time.
class TestCFOperationText : public QObject
{
    Q_OBJECT

private slots:
    void resOneShowsErrorTextAlone_data();
    void resOneShowsErrorTextAlone();
    void otherFailureCodesRenderAsSuccess_data();
    void otherFailureCodesRenderAsSuccess();
    void templatesWithFilters_data();
    void templatesWithFilters();
    void filterSplitsAtEquals_data();
    void filterSplitsAtEquals();
    void lineWithoutEqualsSurvivesFilter_data();
    void lineWithoutEqualsSurvivesFilter();
    void instancesShowOnlyCreated();

    void fieldLines_data();
    void fieldLines();
    void optionLinesPerRecordInUidOrder_data();
    void optionLinesPerRecordInUidOrder();
    void placeholdersInValuesStay();
    void listLinesByCommand_data();
    void listLinesByCommand();
    void unmanagedDevices_data();
    void unmanagedDevices();
    void userSet_data();
    void userSet();
    void internalTagReplyShowsNoTags();
    void tagSetWithNullFieldsShowsTagAlone();
    void trimAppliesToWholeText();

    void infoLines();
    void infoValueId_data();
    void infoValueId();
};

void TestCFOperationText::resOneShowsErrorTextAlone_data()
{
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<QString>("filter");

    // The error texts carry padding, a newline or an equals sign on purpose. Trimming would
    // shorten the first row, and the keys filter would turn a=b into a, so equality shows that
    // neither step touches an error text.
    QTest::newRow("padded, no filter") << QStringLiteral("  Field not found \n") << QString();
    QTest::newRow("padded, keys") << QStringLiteral("  a=b  ") << QStringLiteral("keys");
    QTest::newRow("padded, values") << QStringLiteral(" a=b ") << QStringLiteral("values");
    QTest::newRow("other filter") << QStringLiteral(" kept ") << QStringLiteral("stdin");
    QTest::newRow("empty") << QString() << QString();
}

void TestCFOperationText::resOneShowsErrorTextAlone()
{
    QFETCH(QString, errorText);
    QFETCH(QString, filter);
    // The reply is full, so without the error branch the text would start with X1 and 1=Alpha. The
    // row with an empty error text expects an empty result, so the lists do not step in when there
    // is no message.
    CFOperation reply = fullReply(CFOperation::Templates);
    reply.res = 1;
    reply.errorText = errorText;

    QCOMPARE(reply.toString(filter), errorText);
}

void TestCFOperationText::otherFailureCodesRenderAsSuccess_data()
{
    QTest::addColumn<int>("res");
    QTest::addColumn<bool>("withTemplates");
    QTest::addColumn<QString>("text");

    // Only the code 1 selects the error text. With 2 or -1 the lists are rendered just as with 0,
    // and with no lists the result is empty. QCOMPARE treats a null and an empty QString as equal,
    // so these rows do not tell the two apart.
    QTest::newRow("res 2, no lists") << 2 << false << QString();
    QTest::newRow("res -1, no lists") << -1 << false << QString();
    QTest::newRow("res 2, templates") << 2 << true << QStringLiteral("1=Alpha\n2=Beta");
    QTest::newRow("res -1, templates") << -1 << true << QStringLiteral("1=Alpha\n2=Beta");
    QTest::newRow("res 0, templates") << 0 << true << QStringLiteral("1=Alpha\n2=Beta");
}

void TestCFOperationText::otherFailureCodesRenderAsSuccess()
{
    QFETCH(int, res);
    QFETCH(bool, withTemplates);
    QFETCH(QString, text);
    CFOperation reply;
    reply.cmd = CFOperation::Templates;
    reply.res = res;
    // Set in each row, including the one with res 0, so that an error text shown for the wrong
    // code breaks the comparison.
    reply.errorText = QStringLiteral("Agent failure");
    if (withTemplates) {
        reply.templates.append(documentTemplate(QStringLiteral("1"), QStringLiteral("Alpha")));
        reply.templates.append(documentTemplate(QStringLiteral("2"), QStringLiteral("Beta")));
    }

    QCOMPARE(reply.toString(QString()), text);
}

void TestCFOperationText::templatesWithFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("text");

    // A null and a zero-length filter both mean no filtering. Other values must match keys or
    // values exactly: a capital letter or a trailing space makes the filter unknown, and an
    // unknown filter gives empty text rather than the unfiltered lines. A single space is not
    // empty, so it counts as unknown too.
    QTest::newRow("null") << QString() << QStringLiteral("1=Alpha\n2=Beta");
    QTest::newRow("zero length") << QString(QLatin1String("")) << QStringLiteral("1=Alpha\n2=Beta");
    QTest::newRow("keys") << QStringLiteral("keys") << QStringLiteral("1\n2");
    QTest::newRow("values") << QStringLiteral("values") << QStringLiteral("Alpha\nBeta");
    QTest::newRow("stdin") << QStringLiteral("stdin") << QString();
    QTest::newRow("capitalised keys") << QStringLiteral("Keys") << QString();
    QTest::newRow("padded values") << QStringLiteral("values ") << QString();
    QTest::newRow("blank") << QStringLiteral(" ") << QString();
}

void TestCFOperationText::templatesWithFilters()
{
    QFETCH(QString, filter);
    QFETCH(QString, text);
    CFOperation reply;
    reply.cmd = CFOperation::Templates;
    reply.templates.append(documentTemplate(QStringLiteral("1"), QStringLiteral("Alpha")));
    reply.templates.append(documentTemplate(QStringLiteral("2"), QStringLiteral("Beta")));

    QCOMPARE(reply.toString(filter), text);
}

void TestCFOperationText::filterSplitsAtEquals_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("values");

    // Keys are the part before the first equals sign and values the part after the last one, so
    // the middle is lost when there are several. For 7=a=b the results are 7 and b; for x=y=Gamma
    // they are x and Gamma; for 7=a= the value is empty.
    QTest::newRow("name with one =") << QStringLiteral("7") << QStringLiteral("a=b") << QStringLiteral("7=a=b")
                                     << QStringLiteral("7") << QStringLiteral("b");
    QTest::newRow("name ending in =") << QStringLiteral("7") << QStringLiteral("a=") << QStringLiteral("7=a=")
                                      << QStringLiteral("7") << QString();
    QTest::newRow("empty id") << QString() << QStringLiteral("Beta") << QStringLiteral("=Beta") << QString()
                              << QStringLiteral("Beta");
    QTest::newRow("id with =") << QStringLiteral("x=y") << QStringLiteral("Gamma") << QStringLiteral("x=y=Gamma")
                               << QStringLiteral("x") << QStringLiteral("Gamma");
}

void TestCFOperationText::filterSplitsAtEquals()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, whole);
    QFETCH(QString, keys);
    QFETCH(QString, values);
    CFOperation reply;
    reply.cmd = CFOperation::Templates;
    // The ordinary entries before and after keep the tested line away from the ends of the text.
    // An empty key or value then stays visible as a blank line, as in 1, blank, 8, instead of
    // being trimmed away.
    reply.templates.append(documentTemplate(QStringLiteral("1"), QStringLiteral("First")));
    reply.templates.append(documentTemplate(id, name));
    reply.templates.append(documentTemplate(QStringLiteral("8"), QStringLiteral("Last")));

    QCOMPARE(reply.toString(QString()), QStringLiteral("1=First\n%1\n8=Last").arg(whole));
    QCOMPARE(reply.toString(QStringLiteral("keys")), QStringLiteral("1\n%1\n8").arg(keys));
    QCOMPARE(reply.toString(QStringLiteral("values")), QStringLiteral("First\n%1\nLast").arg(values));
}

void TestCFOperationText::lineWithoutEqualsSurvivesFilter_data()
{
    QTest::addColumn<QString>("filter");

    QTest::newRow("keys") << QStringLiteral("keys");
    QTest::newRow("values") << QStringLiteral("values");
}

void TestCFOperationText::lineWithoutEqualsSurvivesFilter()
{
    QFETCH(QString, filter);
    CFOperation reply;
    reply.cmd = CFOperation::TagGetListAssigned;
    reply.cfTags.append(tag(1, QStringLiteral("Linux servers")));
    reply.cfTags.append(tag(2, QStringLiteral("a=b")));

    QCOMPARE(reply.toString(filter),
             QStringLiteral("Linux servers\n")
                 + (filter == QLatin1String("keys") ? QStringLiteral("a") : QStringLiteral("b")));
}

void TestCFOperationText::instancesShowOnlyCreated()
{
    CFOperation reply;
    reply.cmd = CFOperation::Instances;
    reply.instances.append(instance(QStringLiteral("11"), QStringLiteral("First"), true));
    // The instance flagged false is skipped entirely: neither =Planned nor a blank line stands
    // between the other two. The values filter then works on the two lines that remain.
    reply.instances.append(instance(QString(), QStringLiteral("Planned"), false));
    reply.instances.append(instance(QStringLiteral("13"), QStringLiteral("Third"), true));

    QCOMPARE(reply.toString(QString()), QStringLiteral("11=First\n13=Third"));
    QCOMPARE(reply.toString(QStringLiteral("values")), QStringLiteral("First\nThird"));
}

void TestCFOperationText::fieldLines_data()
{
    QTest::addColumn<CFOperation::OperationType>("cmd");
    QTest::addColumn<QString>("text");

    // The fields are serial, owner with a null value, and a dropdown. The null keeps its place as
    // an empty line between X1 and b2. GetAll puts the name and an equals sign in front, so the
    // null becomes owner= instead. For Options the text fields have nothing to list, and only the
    // dropdown shows.
    QTest::newRow("get") << CFOperation::Get << QStringLiteral("X1\n\nb2");
    QTest::newRow("set") << CFOperation::Set << QStringLiteral("X1\n\nb2");
    QTest::newRow("getinternal") << CFOperation::GetInternal << QStringLiteral("X1\n\nb2");
    QTest::newRow("templates") << CFOperation::Templates << QStringLiteral("X1\n\nb2");
    QTest::newRow("getall") << CFOperation::GetAll << QStringLiteral("serial=X1\nowner=\nrack unit=b2");
    QTest::newRow("options, ascending uid") << CFOperation::Options << QStringLiteral("a1=First\nb2=Second");
}

// Each field gives its lines whatever the command; a null value gives an empty line.
void TestCFOperationText::fieldLines()
{
    QFETCH(CFOperation::OperationType, cmd);
    QFETCH(QString, text);
    CFOperation reply;
    reply.cmd = cmd;
    reply.fields.append(textField(QStringLiteral("serial"), QStringLiteral("X1")));
    reply.fields.append(textField(QStringLiteral("owner"), QJsonValue::Null));
    reply.fields.append(dropdownField(QStringLiteral("rack unit")));

    QCOMPARE(reply.toString(QString()), text);
}

void TestCFOperationText::optionLinesPerRecordInUidOrder_data()
{
    QTest::addColumn<CFOperation::OperationType>("cmd");

    QTest::newRow("options") << CFOperation::Options;
    QTest::newRow("docs-optionsbyname") << CFOperation::DocsOptionsByName;
    QTest::newRow("docs-optionsbytemplatename") << CFOperation::DocsOptionsByTemplateName;
}

// Each record's options in uid order (code unit by code unit, case-sensitive), record after
// record: the options of several records are never merged into one order.
void TestCFOperationText::optionLinesPerRecordInUidOrder()
{
    QFETCH(CFOperation::OperationType, cmd);
    const CFAttribute first = CFAttribute::fromJson(
        QJsonObject{{QStringLiteral("attributeName"), QStringLiteral("first")},
                    {QStringLiteral("attributeType"), QStringLiteral("DROPDOWN")},
                    {QStringLiteral("valueOptions"),
                     QJsonArray{option(QStringLiteral("b"), QStringLiteral("Lower")),
                                option(QStringLiteral("a9"), QStringLiteral("Nine")),
                                option(QStringLiteral("B"), QStringLiteral("Upper")),
                                option(QStringLiteral("a10"), QStringLiteral("Ten"))}}});
    const CFAttribute second = CFAttribute::fromJson(
        QJsonObject{{QStringLiteral("attributeName"), QStringLiteral("second")},
                    {QStringLiteral("attributeType"), QStringLiteral("DROPDOWN")},
                    {QStringLiteral("valueOptions"),
                     QJsonArray{option(QStringLiteral("2"), QStringLiteral("Two")),
                                option(QStringLiteral("10"), QStringLiteral("Ten"))}}});
    CFOperation reply;
    reply.cmd = cmd;
    if (cmd == CFOperation::Options) {
        reply.fields = QList<CFAttribute>{first, second};
    } else {
        reply.cdFields.append(cdField(first));
        reply.cdFields.append(cdField(second));
    }

    QCOMPARE(reply.toString(QString()), lines({"B=Upper", "a10=Ten", "a9=Nine", "b=Lower", "10=Ten", "2=Two"}));
}

// Guards against building lines with chained QString::arg calls, where a %1 or %2 inside an
// earlier value would be replaced by a later argument. Names and values holding such markers must
// come out unchanged.
void TestCFOperationText::placeholdersInValuesStay()
{
    CFOperation reply;
    reply.cmd = CFOperation::GetAll;
    reply.fields.append(textField(QStringLiteral("disk %1"), QStringLiteral("90%2 full")));
    reply.fields.append(textField(QStringLiteral("load"), QStringLiteral("%1")));

    QCOMPARE(reply.toString(QString()), QStringLiteral("disk %1=90%2 full\nload=%1"));

    reply.cmd = CFOperation::UnmanagedGet;
    // The same reply is used again, and fields are rendered ahead of the device list, so leftover
    // fields would add lines before the scanner.
    reply.fields.clear();
    reply.cfUnmanagedDevices.append(device(42, QStringLiteral("Scanner %1")));
    QCOMPARE(reply.toString(QString()), QStringLiteral("Scanner %1 (id=42)"));
}

void TestCFOperationText::listLinesByCommand_data()
{
    QTest::addColumn<CFOperation::OperationType>("cmd");
    QTest::addColumn<QString>("text");

    const QString field = QStringLiteral("X1");
    const auto withField = [&field](const char *text) { return field + QLatin1Char('\n') + QLatin1String(text); };

    QTest::newRow("templates") << CFOperation::Templates << withField("1=Alpha");
    QTest::newRow("instances") << CFOperation::Instances << withField("5=Rack");
    QTest::newRow("docs-optionsbyname") << CFOperation::DocsOptionsByName << withField("a1=First\nb2=Second");
    QTest::newRow("docs-optionsbytemplatename")
        << CFOperation::DocsOptionsByTemplateName << withField("a1=First\nb2=Second");
    const CFOperation::OperationType valueCodes[] = {
        CFOperation::DocsGetByName,          CFOperation::DocsGetById,     CFOperation::DocsGetByTemplateName,
        CFOperation::DocsSetByName,          CFOperation::DocsClearByName, CFOperation::DocsSetByTemplateName,
        CFOperation::DocsClearByTemplateName};
    for (CFOperation::OperationType code : valueCodes)
        QTest::newRow(qPrintable(CFOperation::cmdToStr(code))) << code << withField("b2");
    QTest::newRow("docs-getallbyid") << CFOperation::DocsGetAllById << withField("rack unit=b2");
    QTest::newRow("docs-getallbyname") << CFOperation::DocsGetAllByName << withField("rack unit=b2");
    const CFOperation::OperationType tagCodes[] = {CFOperation::TagGetListAssigned, CFOperation::TagGetListAvailable,
                                                   CFOperation::TagSet, CFOperation::TagClear};
    for (CFOperation::OperationType code : tagCodes)
        QTest::newRow(qPrintable(CFOperation::cmdToStr(code))) << code << withField("Linux");
    const CFOperation::OperationType deviceCodes[] = {CFOperation::UnmanagedNew, CFOperation::UnmanagedSet,
                                                      CFOperation::UnmanagedGet};
    for (CFOperation::OperationType code : deviceCodes)
        QTest::newRow(qPrintable(CFOperation::cmdToStr(code))) << code << withField("Printer (id=42)");
    QTest::newRow("user-set") << CFOperation::UserSet << withField("User Email: user@example.com");

    const CFOperation::OperationType fieldOnlyCodes[] = {
        CFOperation::Get,
        CFOperation::GetInternal,
        CFOperation::Set,
        CFOperation::Clear,
        CFOperation::DocsGetByNameInternal,
        CFOperation::DocsGetByTemplateNameInternal,
        CFOperation::TagGetListAssignedInternal,
        CFOperation::TagGetListAvailableInternal,
        static_cast<CFOperation::OperationType>(101),
    };
    for (CFOperation::OperationType code : fieldOnlyCodes)
        QTest::addRow("%d shows the field alone", int(code)) << code << field;
    QTest::newRow("getall") << CFOperation::GetAll << QStringLiteral("serial=X1");
    QTest::newRow("options") << CFOperation::Options << QString();
}

void TestCFOperationText::listLinesByCommand()
{
    QFETCH(CFOperation::OperationType, cmd);
    QFETCH(QString, text);
    CFOperation reply = fullReply(cmd);

    QCOMPARE(reply.toString(QString()), text);
}

void TestCFOperationText::unmanagedDevices_data()
{
    QTest::addColumn<QList<CFUnmanagedDevice>>("devices");
    QTest::addColumn<QString>("text");

    // A device line is the name, a space and the id in brackets. Without a name the space remains,
    // but trimming removes it at the very start of the text: devices 42 and 43 give (id=42) and
    // then a second line that still begins with a space. Zero and negative ids are printed like
    // others.
    QTest::newRow("one without name") << QList<CFUnmanagedDevice>{device(42)} << QStringLiteral("(id=42)");
    QTest::newRow("two without name") << QList<CFUnmanagedDevice>{device(42), device(43)}
                                      << QStringLiteral("(id=42)\n (id=43)");
    QTest::newRow("empty name") << QList<CFUnmanagedDevice>{device(7, QString()), device(-3, QStringLiteral("Box"))}
                                << QStringLiteral("(id=7)\nBox (id=-3)");
    QTest::newRow("named") << QList<CFUnmanagedDevice>{device(42, QStringLiteral("Printer")), device(0)}
                           << QStringLiteral("Printer (id=42)\n (id=0)");
    QTest::newRow("none") << QList<CFUnmanagedDevice>() << QString();
}

void TestCFOperationText::unmanagedDevices()
{
    QFETCH(QList<CFUnmanagedDevice>, devices);
    QFETCH(QString, text);
    CFOperation reply;
    reply.cmd = CFOperation::UnmanagedGet;
    reply.cfUnmanagedDevices = devices;

    QCOMPARE(reply.toString(QString()), text);
}

void TestCFOperationText::userSet_data()
{
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QString>("text");

    // Only the first parameter is shown, and with no parameters there is no line at all, not even
    // the label. An empty address keeps the label but loses the space after the colon, because
    // that space is at the end of the text.
    QTest::newRow("no parameters") << QStringList() << QString();
    QTest::newRow("one address") << QStringList{QStringLiteral("jane.doe@example.com")}
                                 << QStringLiteral("User Email: jane.doe@example.com");
    QTest::newRow("first of two") << QStringList{QStringLiteral("a@example.com"), QStringLiteral("b@example.com")}
                                  << QStringLiteral("User Email: a@example.com");
    QTest::newRow("empty address") << QStringList{QString()} << QStringLiteral("User Email:");
}

void TestCFOperationText::userSet()
{
    QFETCH(QStringList, parameters);
    QFETCH(QString, text);
    CFOperation reply;
    reply.cmd = CFOperation::UserSet;
    reply.cmdParams = parameters;

    QCOMPARE(reply.toString(QString()), text);
}

void TestCFOperationText::internalTagReplyShowsNoTags()
{
    CFOperation reply;
    reply.cmd = CFOperation::TagGetListAvailableInternal;
    reply.fields.append(textField(QStringLiteral("serial"), QStringLiteral("X1")));
    reply.cfTags.append(tag(1, QStringLiteral("Linux")));
    reply.cfTags.append(tag(2, QStringLiteral("Office")));

    QCOMPARE(reply.toString(QString()), QStringLiteral("X1"));
    // The tags are still in the reply after the fields are cleared, so an empty result shows that
    // this command leaves them out even when there is nothing else to print.
    reply.fields.clear();
    QCOMPARE(reply.toString(QString()), QString());
}

void TestCFOperationText::tagSetWithNullFieldsShowsTagAlone()
{
    CFOperation reply;
    reply.cmd = CFOperation::TagSet;
    // The two null fields give two empty lines ahead of the tag, and the trim of the joined text
    // removes them. The tag has id 0 and is shown all the same, so 0 does not mark it as absent.
    reply.fields.append(textField(QStringLiteral("first"), QJsonValue::Null));
    reply.fields.append(textField(QStringLiteral("second"), QJsonValue::Null));
    reply.cfTags.append(tag(0, QStringLiteral("Linux")));

    QCOMPARE(reply.toString(QString()), QStringLiteral("Linux"));
}

void TestCFOperationText::trimAppliesToWholeText()
{
    CFOperation reply;
    reply.cmd = CFOperation::Get;
    // Before trimming, the text is two spaces and first with a space, a blank line, a space and
    // second with a tab, then another blank line. Only the outer whitespace goes: the space after
    // first, the inner blank line and the space before second remain.
    reply.fields.append(textField(QStringLiteral("a"), QStringLiteral("  first ")));
    reply.fields.append(textField(QStringLiteral("b"), QJsonValue::Null));
    reply.fields.append(textField(QStringLiteral("c"), QStringLiteral(" second\t")));
    reply.fields.append(textField(QStringLiteral("d"), QJsonValue::Null));

    QCOMPARE(reply.toString(QString()), QStringLiteral("first \n\n second"));
}

void TestCFOperationText::infoLines()
{
    CFOperation reply;
    reply.cmd = CFOperation::Info;
    reply.fields.append(CFAttribute::fromJson(QJsonObject{
        {QStringLiteral("attributeId"), 41.5},
        {QStringLiteral("attributeName"), QStringLiteral("Rack Unit")},
        {QStringLiteral("attributeScope"), QStringLiteral("NODE_GLOBAL")},
        {QStringLiteral("attributeType"), QStringLiteral("dropdown")},
        {QStringLiteral("entityType"), QStringLiteral("NODE")},
        {QStringLiteral("scriptPermission"), QStringLiteral("READ_WRITE")},
        {QStringLiteral("value"), QStringLiteral("b2")},
        {QStringLiteral("valueId"), 12},
        {QStringLiteral("advancedSettings"),
         QJsonObject{{QStringLiteral("maxCharacters"), 5}, {QStringLiteral("complexityRules"), QStringLiteral("x")}}},
        {QStringLiteral("valueOptions"),
         QJsonArray{option(QStringLiteral("b2"), QStringLiteral("Second")),
                    option(QStringLiteral("a1"), QStringLiteral("First"))}},
        {QStringLiteral("updateTime"), 1700000000}}));
    reply.fields.append(CFAttribute::fromJson(QJsonObject{{QStringLiteral("attributeName"), QStringLiteral("bare")}}));
    reply.cfTags.append(tag(1, QStringLiteral("Linux")));

    QCOMPARE(reply.toString(QString()),
             lines({"Attribute Id: 42",
                    "Attribute Name: rack unit",
                    "Attribute Scope: NODE_GLOBAL",
                    "Attribute Type: dropdown",
                    "Entity Type: NODE",
                    "Script Permission: READ_WRITE",
                    "ValueByType: b2",
                    "ValueRaw: b2",
                    "Value Id: 12",
                    "Advanced Settings: {\"complexityRules\":\"x\",\"maxCharacters\":5}",
                    "Value Options: a1=First; b2=Second",
                    "Value Update Time: 1700000000",
                    "Attribute Id: 0",
                    "Attribute Name: bare",
                    "Attribute Scope: ",
                    "Attribute Type: ",
                    "Entity Type: ",
                    "Script Permission: ",
                    "ValueByType: ",
                    "ValueRaw: QJsonValue::Undefined",
                    "Value Id: 0",
                    "Advanced Settings: {}",
                    "Value Options: ",
                    "Value Update Time: 0"}));
}

void TestCFOperationText::infoValueId_data()
{
    QTest::addColumn<QJsonValue>("valueId");
    QTest::addColumn<QString>("line");

    // The number is printed with at most six significant digits, so 1234567 becomes 1.23457e+06,
    // while 2.5 and -7 are exact. The string 12 is not converted; like null and a missing key it
    // gives 0.
    QTest::newRow("12") << QJsonValue(12) << QStringLiteral("Value Id: 12");
    QTest::newRow("six significant digits") << QJsonValue(1234567) << QStringLiteral("Value Id: 1.23457e+06");
    QTest::newRow("fraction") << QJsonValue(2.5) << QStringLiteral("Value Id: 2.5");
    QTest::newRow("negative") << QJsonValue(-7) << QStringLiteral("Value Id: -7");
    QTest::newRow("string") << QJsonValue(QStringLiteral("12")) << QStringLiteral("Value Id: 0");
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QStringLiteral("Value Id: 0");
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QStringLiteral("Value Id: 0");
}

void TestCFOperationText::infoValueId()
{
    QFETCH(QJsonValue, valueId);
    QFETCH(QString, line);
    QJsonObject object{{QStringLiteral("attributeName"), QStringLiteral("id")}};
    // The row with an undefined value leaves the key out of the object, whereas the null row
    // inserts the key with JSON null. Both inputs are therefore really tested.
    if (!valueId.isUndefined())
        object.insert(QStringLiteral("valueId"), valueId);
    CFOperation reply;
    reply.cmd = CFOperation::Info;
    reply.fields.append(CFAttribute::fromJson(object));

    const QStringList shown = reply.toString(QString()).split(QLatin1Char('\n'));

    // One field gives twelve lines, and the value id is the ninth, hence index 8. QCOMPARE leaves
    // the function on failure, so the size check must come first: it keeps at() from being called
    // with an index out of range.
    QCOMPARE(shown.size(), 12);
    QCOMPARE(shown.at(8), line);
}

// Rendering text needs no event loop, so the main function is made without an application object.
// The moc output has to be included after the class because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_APPLESS_MAIN(TestCFOperationText)
#include "tst_cfoperationtext.moc"
