/*
 * Checks the JSON form of a message in both directions, toJson for writing and fromJson for
 * reading. Helpers build filled records, and the tests compare written objects with expected ones
 * or read altered objects and look at the members. A command that is not known turns the result
 * into a failure with a fixed text in either direction, while values of the wrong type elsewhere
 * fall back to defaults. Before each row init puts a token into the environment, so a token that
 * comes from the message or the reply can be told from the one taken at construction.
 */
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

// Allows a whole message as a table column. Qt then default-constructs and copies messages when it
// stores and fetches rows.
Q_DECLARE_METATYPE(CFOperation)

namespace {

// The exact error text expected for a command that is not known, both in a written object and in a
// message that was read. It replaces a text that was already there.
const QString unknownCommand = QStringLiteral("Unable to fill operation type");
// Keys of the lists that are written only when filled. The key cmdParams is left out on purpose,
// as it is written even when empty.
const QStringList listKeys{QStringLiteral("fields"),    QStringLiteral("templates"),
                           QStringLiteral("instances"), QStringLiteral("cdFields"),
                           QStringLiteral("cfTags"),    QStringLiteral("cfUnmanagedDevices")};

// The value is passed as a QJsonValue so that a field can also carry JSON null, as the round trip
// test needs.
QJsonObject fieldObject(const QString &name, const QJsonValue &value)
{
    return QJsonObject{{QStringLiteral("attributeName"), name},
                       {QStringLiteral("attributeType"), QStringLiteral("TEXT")},
                       {QStringLiteral("attributeId"), 17},
                       {QStringLiteral("updateTime"), 1700000000},
                       {QStringLiteral("value"), value}};
}

// Goes through CFAttribute::fromJson, so the members are filled just as they are for a field in a
// reply.
CFAttribute field(const QString &name, const QJsonValue &value)
{
    return CFAttribute::fromJson(fieldObject(name, value));
}

// A tag as a reply brings it, with the times and user ids that are never sent back.
CFDeviceTag tagWithHistory(int id, const QString &name)
{
    CFDeviceTag result = tag(id, name);
    // None of the four values is a default. If their keys are missing from a written object, the
    // writer left them out and did not merely skip zeros.
    result.createTime = 1600000000123;
    result.updateTime = 1600000000456;
    result.createdByUserId = 11;
    result.updatedByUserId = 12;
    return result;
}

// Fills members of different kinds: number, text, fraction, flag and a nested custom field. The
// amount 250.5 has an exact binary form, so it can be compared after a round trip without a
// tolerance.
CFUnmanagedDevice device(int id, const QString &name)
{
    CFUnmanagedDevice result;
    result.id = id;
    result.name = name;
    result.role = QStringLiteral("printer");
    result.purchaseAmount = 250.5;
    result.assignToDeviceUser = true;
    result.customFieldValues.append(field(QStringLiteral("cost center"), QStringLiteral("42")));
    return result;
}

// Returns the keys in the order of listKeys, not in that of the object, so the result can be
// compared with a plain list. A key counts as present even if its array is empty, which exposes
// lists that should have been left out.
QStringList presentListKeys(const QJsonObject &object)
{
    QStringList present;
    for (const QString &key : listKeys) {
        if (object.contains(key))
            present.append(key);
    }
    return present;
}

} // namespace

class TestCFOperationJson : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void getRequestHasFourKeys();
    void requestWithFieldAndParameter();
    void listIsWrittenOnlyWhenFilled_data();
    void listIsWrittenOnlyWhenFilled();
    void listsKeepTheirOrder();
    void tagIsWrittenWithIdAndNameOnly();
    void devicesFollowDisplayFlag_data();
    void devicesFollowDisplayFlag();
    void errorTextIsWrittenOnlyWhenFilled_data();
    void errorTextIsWrittenOnlyWhenFilled();
    void unknownCommandIsWrittenAsFailure_data();
    void unknownCommandIsWrittenAsFailure();

    void replyWithCommandOnly();
    void unknownCommandIsReadAsFailure_data();
    void unknownCommandIsReadAsFailure();
    void resultCode_data();
    void resultCode();
    void texts_data();
    void texts();
    void parameters_data();
    void parameters();
    void listValueThatIsNoArray_data();
    void listValueThatIsNoArray();
    void listElementThatIsNoObject_data();
    void listElementThatIsNoObject();
    void emptyObjectIsFailedReply();

    void roundTripOfFullMessage();
    void replyTokenReplacesEnvironment();
    void takenReplyReadsAsSharedReply();
};

// Runs before each row, but after the _data slot of the test. Messages built inside a test
// therefore start with this token unless the test changes the variable first, and those built in a
// _data slot do not.
void TestCFOperationJson::init()
{
    QVERIFY(qputenv(secureChainTokenVariable, "environment token"));
}

void TestCFOperationJson::cleanup()
{
    qunsetenv(secureChainTokenVariable);
}

void TestCFOperationJson::getRequestHasFourKeys()
{
    // Undoes what init has set, because this test needs a message with an empty token.
    QVERIFY(qunsetenv(secureChainTokenVariable));
    CFOperation request;
    request.cmd = CFOperation::Get;

    // An empty parameter list is still written as an empty array and an empty token as an empty
    // string, while the six lists and the error text are left out. The order of the keys does not
    // matter to the comparison.
    const QJsonObject expected{{QStringLiteral("cmd"), QStringLiteral("get")},
                               {QStringLiteral("cmdParams"), QJsonArray()},
                               {QStringLiteral("res"), 0},
                               {QStringLiteral("secureChainToken"), QString()}};
    const QJsonObject written = request.toJson(false);
    QCOMPARE(written, expected);
    // Asks for the type because toString() would also give an empty text for a null or a missing
    // value.
    QCOMPARE(written.value(QStringLiteral("secureChainToken")).type(), QJsonValue::String);
}

void TestCFOperationJson::requestWithFieldAndParameter()
{
    CFOperation request;
    request.cmd = CFOperation::Get;
    request.fields.append(field(QStringLiteral("serial"), QStringLiteral("X1")));
    request.cmdParams.append(QStringLiteral("param"));

    // The token was not set in this test; the constructor took it from the environment. The field
    // is expected in the form of its own toJson, so what is checked here is its place in the
    // message, not its keys.
    const QJsonObject expected{{QStringLiteral("cmd"), QStringLiteral("get")},
                               {QStringLiteral("cmdParams"), QJsonArray{QStringLiteral("param")}},
                               {QStringLiteral("res"), 0},
                               {QStringLiteral("secureChainToken"), QStringLiteral("environment token")},
                               {QStringLiteral("fields"), QJsonArray{request.fields.first().toJson()}}};
    QCOMPARE(request.toJson(false), expected);
}

// Each row fills one list of an otherwise empty message and names the key under which its elements
// must appear. The messages are built before init has run, so their tokens say nothing; the test
// looks at the lists alone.
void TestCFOperationJson::listIsWrittenOnlyWhenFilled_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<CFOperation>("message");
    QTest::addColumn<QJsonArray>("elements");

    const CDTemplate owner = documentTemplate(QStringLiteral("3"), QStringLiteral("Servers"));
    const QJsonObject ownerElement{{QStringLiteral("id"), QStringLiteral("3")},
                                   {QStringLiteral("name"), QStringLiteral("Servers")}};
    // An instance carries its template as a nested object with id and name, not as a bare id.
    const QJsonObject instanceElement{{QStringLiteral("id"), QStringLiteral("9")},
                                      {QStringLiteral("name"), QStringLiteral("Rack A")},
                                      {QStringLiteral("created"), true},
                                      {QStringLiteral("template"), ownerElement}};

    CFOperation withField;
    withField.fields.append(field(QStringLiteral("serial"), QStringLiteral("X1")));
    QTest::newRow("fields") << QStringLiteral("fields") << withField << QJsonArray{withField.fields.first().toJson()};

    CFOperation withTemplate;
    withTemplate.templates.append(owner);
    QTest::newRow("templates") << QStringLiteral("templates") << withTemplate << QJsonArray{ownerElement};

    CFOperation withInstance;
    withInstance.instances.append(instance(QStringLiteral("9"), QStringLiteral("Rack A"), true, owner));
    QTest::newRow("instances") << QStringLiteral("instances") << withInstance << QJsonArray{instanceElement};

    // An element of cdFields pairs a field with the instance it belongs to, and both are written
    // as nested objects.
    CFOperation withCdField;
    CDCFAttribute cdField;
    cdField.attribute = field(QStringLiteral("rack unit"), QStringLiteral("12"));
    cdField.instance = instance(QStringLiteral("9"), QStringLiteral("Rack A"), true, owner);
    withCdField.cdFields.append(cdField);
    QTest::newRow("cdFields") << QStringLiteral("cdFields") << withCdField
                              << QJsonArray{QJsonObject{{QStringLiteral("attribute"), cdField.attribute.toJson()},
                                                        {QStringLiteral("instance"), instanceElement}}};

    CFOperation withTag;
    // The tag has times and user ids as well, yet the expected element has just id and name.
    withTag.cfTags.append(tagWithHistory(5, QStringLiteral("Linux")));
    QTest::newRow("cfTags") << QStringLiteral("cfTags") << withTag
                            << QJsonArray{QJsonObject{{QStringLiteral("id"), 5},
                                                      {QStringLiteral("name"), QStringLiteral("Linux")}}};

    CFOperation withDevice;
    withDevice.cfUnmanagedDevices.append(device(42, QStringLiteral("Printer")));
    // The expected device uses the same flag, false, that the test passes to toJson. The two have
    // to be kept in step, since the forms for true and false differ.
    QTest::newRow("cfUnmanagedDevices") << QStringLiteral("cfUnmanagedDevices") << withDevice
                                        << QJsonArray{withDevice.cfUnmanagedDevices.first().toJson(false)};
}

void TestCFOperationJson::listIsWrittenOnlyWhenFilled()
{
    QFETCH(QString, key);
    QFETCH(CFOperation, message);
    QFETCH(QJsonArray, elements);
    // QFETCH made a local copy, so this does not touch the row. A known command is set because the
    // default one would be written as a failure.
    message.cmd = CFOperation::Set;

    const QJsonObject written = message.toJson(false);

    // Exactly one list key may be present, so the five empty lists must be absent rather than
    // written as empty arrays.
    QCOMPARE(presentListKeys(written), QStringList{key});
    QCOMPARE(written.value(key).toArray(), elements);
}

// Neither ids nor names are in sorted order. Sorting by id or by name would put Alpha first, while
// the order of insertion starts with Zeta.
void TestCFOperationJson::listsKeepTheirOrder()
{
    CFOperation message;
    message.cmd = CFOperation::Templates;
    message.templates.append(documentTemplate(QStringLiteral("9"), QStringLiteral("Zeta")));
    message.templates.append(documentTemplate(QStringLiteral("1"), QStringLiteral("Alpha")));
    message.templates.append(documentTemplate(QStringLiteral("5"), QStringLiteral("Mid")));
    message.cmdParams = QStringList{QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("m")};

    const QJsonObject written = message.toJson(false);

    const QJsonArray templates = written.value(QStringLiteral("templates")).toArray();
    QCOMPARE(templates.size(), 3);
    QCOMPARE(templates.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Zeta"));
    QCOMPARE(templates.at(1).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Alpha"));
    QCOMPARE(templates.at(2).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Mid"));
    QCOMPARE(written.value(QStringLiteral("cmdParams")).toArray(),
             (QJsonArray{QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("m")}));
}

// Follows tags from a reply into a request: they are read with their history, the command is
// changed and the same message is written again.
void TestCFOperationJson::tagIsWrittenWithIdAndNameOnly()
{
    const QJsonObject reply{{QStringLiteral("cmd"), QStringLiteral("tag-getlist-available-internal")},
                            {QStringLiteral("cfTags"),
                             QJsonArray{QJsonObject{{QStringLiteral("id"), 7},
                                                    {QStringLiteral("name"), QStringLiteral("Alpha")},
                                                    {QStringLiteral("creatTime"), 1600000000123.0},
                                                    {QStringLiteral("updateTime"), 1600000000456.0},
                                                    {QStringLiteral("createdByUserId"), 3},
                                                    {QStringLiteral("updatedByUserId"), 4}}}}};

    CFOperation message = CFOperation::fromJson(reply);
    QCOMPARE(message.cfTags.size(), 1);
    // Makes sure that the history was read. Otherwise its absence from the written tag would prove
    // nothing about the writer.
    QCOMPARE(message.cfTags.first().createTime, Q_INT64_C(1600000000123));
    QCOMPARE(message.cfTags.first().createdByUserId, 3);
    message.cmd = CFOperation::TagSet;

    QCOMPARE(message.toJson(false).value(QStringLiteral("cfTags")).toArray(),
             (QJsonArray{QJsonObject{{QStringLiteral("id"), 7}, {QStringLiteral("name"), QStringLiteral("Alpha")}}}));
}

void TestCFOperationJson::devicesFollowDisplayFlag_data()
{
    QTest::addColumn<bool>("forDisplay");

    QTest::newRow("request form") << false;
    QTest::newRow("display form") << true;
}

// The flag given to the message must reach the devices in the list, so the expected array is built
// by calling toJson on each device with the same flag.
void TestCFOperationJson::devicesFollowDisplayFlag()
{
    QFETCH(bool, forDisplay);
    CFOperation message;
    message.cmd = CFOperation::UnmanagedNew;
    message.cfUnmanagedDevices.append(device(1, QStringLiteral("First")));
    message.cfUnmanagedDevices.append(device(2, QStringLiteral("Second")));

    const QJsonArray devices = message.toJson(forDisplay).value(QStringLiteral("cfUnmanagedDevices")).toArray();

    QCOMPARE(devices,
             (QJsonArray{message.cfUnmanagedDevices.at(0).toJson(forDisplay),
                         message.cfUnmanagedDevices.at(1).toJson(forDisplay)}));
    // Guards the check above: if both forms of a device were equal, that check would pass even for
    // a message that ignored the flag.
    QVERIFY(message.cfUnmanagedDevices.at(0).toJson(true) != message.cfUnmanagedDevices.at(0).toJson(false));
}

// Whether the key is written depends on the text alone, not on res: code 3 without a text writes
// no key, and a text with code 0 is written. Blanks around the text are kept.
void TestCFOperationJson::errorTextIsWrittenOnlyWhenFilled_data()
{
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<int>("res");

    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("empty, failed") << QString() << 3;
    QTest::newRow("filled") << QStringLiteral("  not found ") << 2;
    QTest::newRow("filled, res 0") << QStringLiteral("note") << 0;
}

void TestCFOperationJson::errorTextIsWrittenOnlyWhenFilled()
{
    QFETCH(QString, errorText);
    QFETCH(int, res);
    CFOperation message;
    message.cmd = CFOperation::Clear;
    message.res = res;
    message.errorText = errorText;

    const QJsonObject written = message.toJson(false);

    // For an empty text the key itself must be missing. The next check cannot show that, as a
    // missing key also reads as an empty string.
    QCOMPARE(written.contains(QStringLiteral("errorText")), !errorText.isEmpty());
    QCOMPARE(written.value(QStringLiteral("errorText")).toString(), errorText);
    // Compared as a QJsonValue, so a code written as a string would not pass.
    QCOMPARE(written.value(QStringLiteral("res")), QJsonValue(res));
}

// The command is a plain number because values such as 101 have no enumerator. The codes and texts
// vary to show that the failure replaces them, for example 7 by 1.
void TestCFOperationJson::unknownCommandIsWrittenAsFailure_data()
{
    QTest::addColumn<qint32>("cmd");
    QTest::addColumn<int>("res");
    QTest::addColumn<QString>("errorText");

    QTest::newRow("Undefined") << qint32(CFOperation::Undefined) << 0 << QStringLiteral("own text");
    QTest::newRow("between codes") << 101 << 0 << QStringLiteral("own text");
    QTest::newRow("beyond codes, failed") << 4000 << 7 << QString();
    QTest::newRow("negative") << -1 << 1 << QStringLiteral("x");
}

void TestCFOperationJson::unknownCommandIsWrittenAsFailure()
{
    QFETCH(qint32, cmd);
    QFETCH(int, res);
    QFETCH(QString, errorText);
    CFOperation message;
    message.cmd = static_cast<CFOperation::OperationType>(cmd);
    message.res = res;
    message.errorText = errorText;
    // The parameter and the template must survive in the written object; an unknown command
    // changes the code and the error text but does not empty the message.
    message.cmdParams.append(QStringLiteral("kept"));
    message.templates.append(documentTemplate(QStringLiteral("1"), QStringLiteral("A")));

    const QJsonObject written = message.toJson(false);

    const QJsonObject expected{{QStringLiteral("cmd"), QStringLiteral("undefined")},
                               {QStringLiteral("cmdParams"), QJsonArray{QStringLiteral("kept")}},
                               {QStringLiteral("res"), 1},
                               {QStringLiteral("errorText"), unknownCommand},
                               {QStringLiteral("secureChainToken"), QStringLiteral("environment token")},
                               {QStringLiteral("templates"),
                                QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("1")},
                                                       {QStringLiteral("name"), QStringLiteral("A")}}}}};
    QCOMPARE(written, expected);
    // toJson reports the failure in its result only. The message keeps its own command, code and
    // text, so a caller that needs to know about the failure has to look at the written object.
    QCOMPARE(qint32(message.cmd), cmd);
    QCOMPARE(message.res, res);
    QCOMPARE(message.errorText, errorText);
}

void TestCFOperationJson::replyWithCommandOnly()
{
    const CFOperation reply = CFOperation::fromJson(
        QJsonObject{{QStringLiteral("cmd"), QStringLiteral("templates")}, {QStringLiteral("res"), 0}});

    QCOMPARE(reply.cmd, CFOperation::Templates);
    QCOMPARE(reply.res, 0);
    QVERIFY(reply.errorText.isEmpty());
    // The environment does hold a token here. A reply without one must still end up with an empty
    // token, so the value taken at construction may not remain.
    QVERIFY(reply.secureChainToken.isEmpty());
    QVERIFY(reply.cmdParams.isEmpty());
    QVERIFY(reply.fields.isEmpty());
    QVERIFY(reply.templates.isEmpty());
    QVERIFY(reply.instances.isEmpty());
    QVERIFY(reply.cdFields.isEmpty());
    QVERIFY(reply.cfTags.isEmpty());
    QVERIFY(reply.cfUnmanagedDevices.isEmpty());
}

// Undefined in the first row stands for a reply without the key; the test leaves cmd out in that
// case.
void TestCFOperationJson::unknownCommandIsReadAsFailure_data()
{
    QTest::addColumn<QJsonValue>("cmd");

    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("null") << QJsonValue(QJsonValue::Null);
    // 500 is the number of the templates command, but in JSON a command counts only as its string.
    QTest::newRow("number of a code") << QJsonValue(500);
    QTest::newRow("capitalised") << QJsonValue(QStringLiteral("Templates"));
    QTest::newRow("undefined") << QJsonValue(QStringLiteral("undefined"));
    QTest::newRow("empty") << QJsonValue(QString());
    QTest::newRow("padded") << QJsonValue(QStringLiteral("templates "));
    // The array holds a valid command string, which must not be unwrapped.
    QTest::newRow("array") << QJsonValue(QJsonArray{QStringLiteral("templates")});
}

void TestCFOperationJson::unknownCommandIsReadAsFailure()
{
    QFETCH(QJsonValue, cmd);
    // The reply claims code 0 and brings its own text, both of which must be overruled. Every list
    // is filled to show that the rest of the reply is still read.
    QJsonObject object{
        {QStringLiteral("res"), 0},
        {QStringLiteral("errorText"), QStringLiteral("agent text")},
        {QStringLiteral("secureChainToken"), QStringLiteral("reply token")},
        {QStringLiteral("cmdParams"), QJsonArray{QStringLiteral("p")}},
        {QStringLiteral("fields"), QJsonArray{fieldObject(QStringLiteral("serial"), QStringLiteral("X1"))}},
        {QStringLiteral("templates"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("1")}}}},
        {QStringLiteral("instances"), QJsonArray{QJsonObject(), QJsonObject()}},
        {QStringLiteral("cdFields"), QJsonArray{QJsonObject()}},
        {QStringLiteral("cfTags"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Linux")}}}},
        {QStringLiteral("cfUnmanagedDevices"), QJsonArray{QJsonObject{{QStringLiteral("id"), 4}}}}};
    if (!cmd.isUndefined())
        object.insert(QStringLiteral("cmd"), cmd);

    const CFOperation reply = CFOperation::fromJson(object);

    // Command, code and text take the failure values, while token, parameters and lists come from
    // the reply. A caller must therefore check res before using the lists, as filled lists are no
    // sign of success.
    QCOMPARE(reply.cmd, CFOperation::Undefined);
    QCOMPARE(reply.res, 1);
    QCOMPARE(reply.errorText, unknownCommand);
    QCOMPARE(reply.secureChainToken, QStringLiteral("reply token"));
    QCOMPARE(reply.cmdParams, QStringList{QStringLiteral("p")});
    QCOMPARE(reply.fields.size(), 1);
    QCOMPARE(reply.fields.first().attributeName, QStringLiteral("serial"));
    QCOMPARE(reply.templates.size(), 1);
    QCOMPARE(reply.templates.first().id, QStringLiteral("1"));
    QCOMPARE(reply.instances.size(), 2);
    QCOMPARE(reply.cdFields.size(), 1);
    QCOMPARE(reply.cfTags.size(), 1);
    QCOMPARE(reply.cfTags.first().name, QStringLiteral("Linux"));
    QCOMPARE(reply.cfUnmanagedDevices.size(), 1);
    QCOMPARE(reply.cfUnmanagedDevices.first().id, 4);
}

// A code is accepted if it is a whole number within the range of int, however it is stored.
// Anything else gives 0, the same as a missing key, without marking the reply as failed.
void TestCFOperationJson::resultCode_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("res");

    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0;
    QTest::newRow("zero") << QJsonValue(0) << 0;
    QTest::newRow("two") << QJsonValue(2) << 2;
    QTest::newRow("minus one") << QJsonValue(-1) << -1;
    QTest::newRow("whole double") << QJsonValue(3.0) << 3;
    // Gives 0, not 1 or 2: codes are neither cut off nor rounded.
    QTest::newRow("fraction") << QJsonValue(1.5) << 0;
    QTest::newRow("string of a digit") << QJsonValue(QStringLiteral("1")) << 0;
    QTest::newRow("true") << QJsonValue(true) << 0;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0;
    QTest::newRow("largest") << QJsonValue(2147483647.0) << 2147483647;
    // Written as a difference because 2147483648 is no int literal, so the value cannot be spelled
    // directly as an int.
    QTest::newRow("smallest") << QJsonValue(-2147483648.0) << int(-2147483647 - 1);
    QTest::newRow("above 32 bits") << QJsonValue(2147483648.0) << 0;
    QTest::newRow("below 32 bits") << QJsonValue(-2147483649.0) << 0;
    QTest::newRow("far beyond") << QJsonValue(3e9) << 0;
    // 4294967297 is 2^32 + 1. Cutting it to 32 bits would leave 1, a plausible code, so the range
    // has to be checked before the value is narrowed.
    QTest::newRow("64-bit integer whose low half is 1") << QJsonValue(qint64(4294967297)) << 0;
    // Stored as a 64-bit integer, but the value still fits an int and is therefore read.
    QTest::newRow("smallest as 64-bit integer") << QJsonValue(qint64(-2147483647 - 1)) << int(-2147483647 - 1);
}

// The command is a known one, since an unknown one would force the code to 1 and hide the value
// under test.
void TestCFOperationJson::resultCode()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, res);
    QJsonObject object{{QStringLiteral("cmd"), QStringLiteral("set")}};
    if (!value.isUndefined())
        object.insert(QStringLiteral("res"), value);

    const CFOperation reply = CFOperation::fromJson(object);

    QCOMPARE(reply.cmd, CFOperation::Set);
    QCOMPARE(reply.res, res);
}

// One value serves for both the error text and the token, which follow the same rule: strings are
// taken unchanged, blanks included, and other types give an empty text. The number 5 does not
// become "5".
void TestCFOperationJson::texts_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QString();
    QTest::newRow("string") << QJsonValue(QStringLiteral(" padded text ")) << QStringLiteral(" padded text ");
    QTest::newRow("non-ASCII") << QJsonValue(QStringLiteral("cl\u00e9 \u20ac")) << QStringLiteral("cl\u00e9 \u20ac");
    QTest::newRow("number") << QJsonValue(5) << QString();
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QString();
    QTest::newRow("object") << QJsonValue(QJsonObject{{QStringLiteral("a"), 1}}) << QString();
}

void TestCFOperationJson::texts()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);
    QJsonObject object{{QStringLiteral("cmd"), QStringLiteral("get")}, {QStringLiteral("res"), 2}};
    // With both keys missing, the token must be empty too, although init has put one into the
    // environment.
    if (!value.isUndefined()) {
        object.insert(QStringLiteral("errorText"), value);
        object.insert(QStringLiteral("secureChainToken"), value);
    }

    const CFOperation reply = CFOperation::fromJson(object);

    QCOMPARE(reply.errorText, text);
    QCOMPARE(reply.secureChainToken, text);
    // The error text has no influence on the code: 2 stays 2 whether or not a text could be read.
    QCOMPARE(reply.res, 2);
}

// A value that is no array gives an empty list; a single string is not taken as a list of one.
void TestCFOperationJson::parameters_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QStringList>("parameters");

    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QStringList();
    QTest::newRow("string") << QJsonValue(QStringLiteral("user@example.com")) << QStringList();
    QTest::newRow("object") << QJsonValue(QJsonObject{{QStringLiteral("0"), QStringLiteral("a")}}) << QStringList();
    QTest::newRow("empty array") << QJsonValue(QJsonArray()) << QStringList();
    // An element that is no string becomes an empty text instead of being dropped, so the later
    // ones keep their positions: a, 5, b gives a, an empty text, b with b still at index 2.
    QTest::newRow("mixed array") << QJsonValue(QJsonArray{QStringLiteral("a"), 5, QStringLiteral("b")})
                                 << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    QTest::newRow("null and array elements")
        << QJsonValue(QJsonArray{QJsonValue::Null, QJsonArray{QStringLiteral("x")}, QStringLiteral("")})
        << QStringList{QString(), QString(), QString()};
    QTest::newRow("order kept") << QJsonValue(QJsonArray{QStringLiteral("z"), QStringLiteral("a")})
                                << QStringList{QStringLiteral("z"), QStringLiteral("a")};
}

void TestCFOperationJson::parameters()
{
    QFETCH(QJsonValue, value);
    QFETCH(QStringList, parameters);
    QJsonObject object{{QStringLiteral("cmd"), QStringLiteral("user-set")}};
    if (!value.isUndefined())
        object.insert(QStringLiteral("cmdParams"), value);

    const CFOperation reply = CFOperation::fromJson(object);

    QCOMPARE(reply.cmdParams, parameters);
}

// Builds three rows for each list key. The rows are named with addRow because their names are put
// together at run time.
void TestCFOperationJson::listValueThatIsNoArray_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");

    for (const QString &key : listKeys) {
        QTest::addRow("%s as object", qPrintable(key)) << key << QJsonValue(QJsonObject{{QStringLiteral("id"), 1}});
        // The string looks like a JSON array but must not be parsed as one.
        QTest::addRow("%s as string", qPrintable(key)) << key << QJsonValue(QStringLiteral("[{}]"));
        QTest::addRow("%s as null", qPrintable(key)) << key << QJsonValue(QJsonValue::Null);
    }
}

void TestCFOperationJson::listValueThatIsNoArray()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);

    const CFOperation reply = CFOperation::fromJson(
        QJsonObject{{QStringLiteral("cmd"), QStringLiteral("getall")}, {key, value}});

    // Sizes cannot be negative, so a sum of 0 shows that all six lists are empty, not just the one
    // under test.
    QCOMPARE(reply.fields.size() + reply.templates.size() + reply.instances.size() + reply.cdFields.size()
                 + reply.cfTags.size() + reply.cfUnmanagedDevices.size(),
             0);
    // The rejected value must not come back when the message is written either, not even as an
    // empty array.
    QVERIFY(!reply.toJson(false).contains(key));
}

void TestCFOperationJson::listElementThatIsNoObject_data()
{
    QTest::addColumn<QString>("key");

    for (const QString &key : listKeys)
        QTest::newRow(qPrintable(key)) << key;
}

// Every element counts, a non-object one as an empty object.
void TestCFOperationJson::listElementThatIsNoObject()
{
    QFETCH(QString, key);
    // Four elements that are no objects and one empty object, so five records are expected.
    const QJsonArray elements{QStringLiteral("text"), 7, QJsonValue::Null, QJsonArray{1}, QJsonObject()};

    const CFOperation reply = CFOperation::fromJson(
        QJsonObject{{QStringLiteral("cmd"), QStringLiteral("getall")}, {key, elements}});
    // Serves as the reference: it shows how a record read from an empty object is written, without
    // this test having to know the defaults of each record type.
    const CFOperation fromEmpty = CFOperation::fromJson(
        QJsonObject{{QStringLiteral("cmd"), QStringLiteral("getall")}, {key, QJsonArray{QJsonObject()}}});

    const QJsonArray written = reply.toJson(false).value(key).toArray();
    const QJsonValue emptyElement = fromEmpty.toJson(false).value(key).toArray().first();
    // Must come before the loop, which would pass without a single comparison if the array were
    // empty.
    QCOMPARE(written.size(), elements.size());
    for (const QJsonValue &element : written)
        QCOMPARE(element, emptyElement);
}

// An empty object has no command, so it is read as a failure with code 1 and not as a message with
// default values, whose code would be 0.
void TestCFOperationJson::emptyObjectIsFailedReply()
{
    const CFOperation reply = CFOperation::fromJson(QJsonObject());

    QCOMPARE(reply.cmd, CFOperation::Undefined);
    QCOMPARE(reply.res, 1);
    QCOMPARE(reply.errorText, unknownCommand);
    QVERIFY(reply.secureChainToken.isEmpty());
    QVERIFY(reply.cmdParams.isEmpty());
    QCOMPARE(presentListKeys(reply.toJson(false)), QStringList());
}

// Writes a message with all lists filled and reads it back. Apart from the history of the tags,
// which is not written, everything must return unchanged.
void TestCFOperationJson::roundTripOfFullMessage()
{
    const CDTemplate owner = documentTemplate(QStringLiteral("3"), QStringLiteral("Servers"));
    CFOperation message;
    message.cmd = CFOperation::DocsSetByTemplateName;
    message.res = 4;
    message.errorText = QStringLiteral("partly failed");
    message.secureChainToken = QStringLiteral("own token");
    // The null string in the middle is written as an empty text and must keep its place between
    // the other two. It comes back equal, because QString treats null and empty as equal in
    // comparisons.
    message.cmdParams = QStringList{QStringLiteral("Servers"), QString(), QStringLiteral("Rack A")};
    message.fields.append(field(QStringLiteral("serial"), QStringLiteral("X1")));
    // A field whose value is JSON null must keep its place in the list and its form.
    message.fields.append(field(QStringLiteral("owner"), QJsonValue::Null));
    message.templates.append(owner);
    message.templates.append(documentTemplate(QStringLiteral("4"), QStringLiteral("Desks")));
    message.instances.append(instance(QStringLiteral("9"), QStringLiteral("Rack A"), true, owner));
    // Differs from the first instance in having no id and not being created, so the flag is
    // checked with both values.
    message.instances.append(instance(QString(), QStringLiteral("Rack B"), false, owner));
    CDCFAttribute cdField;
    cdField.attribute = field(QStringLiteral("rack unit"), QStringLiteral("12"));
    cdField.instance = message.instances.first();
    message.cdFields.append(cdField);
    message.cfTags.append(tagWithHistory(5, QStringLiteral("Linux")));
    message.cfTags.append(tagWithHistory(6, QStringLiteral("Office")));
    message.cfUnmanagedDevices.append(device(42, QStringLiteral("Printer")));

    // Changed after the message was built. The message read below is constructed under this token
    // and must replace it with "own token".
    QVERIFY(qputenv(secureChainTokenVariable, "other environment token"));
    const QJsonObject written = message.toJson(false);
    const CFOperation read = CFOperation::fromJson(written);

    QCOMPARE(read.cmd, message.cmd);
    QCOMPARE(read.res, message.res);
    QCOMPARE(read.errorText, message.errorText);
    QCOMPARE(read.secureChainToken, message.secureChainToken);
    QCOMPARE(read.cmdParams, message.cmdParams);
    QCOMPARE(read.fields.size(), 2);
    QCOMPARE(read.fields.at(0).toJson(), message.fields.at(0).toJson());
    QCOMPARE(read.fields.at(1).toJson(), message.fields.at(1).toJson());
    QCOMPARE(read.templates.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(read.templates.at(i).id, message.templates.at(i).id);
        QCOMPARE(read.templates.at(i).name, message.templates.at(i).name);
        QCOMPARE(read.instances.at(i).id, message.instances.at(i).id);
        QCOMPARE(read.instances.at(i).name, message.instances.at(i).name);
        QCOMPARE(read.instances.at(i).created, message.instances.at(i).created);
        QCOMPARE(read.instances.at(i).documentTemplate.id, owner.id);
        QCOMPARE(read.instances.at(i).documentTemplate.name, owner.name);
    }
    QCOMPARE(read.instances.size(), 2);
    QCOMPARE(read.cdFields.size(), 1);
    QCOMPARE(read.cdFields.first().attribute.toJson(), cdField.attribute.toJson());
    QCOMPARE(read.cdFields.first().instance.id, QStringLiteral("9"));
    QCOMPARE(read.cfTags.size(), 2);
    QCOMPARE(read.cfTags.at(1).id, 6);
    QCOMPARE(read.cfTags.at(1).name, QStringLiteral("Office"));
    // The history was set on the original but is not part of the written form, so the defaults are
    // expected here instead of the values of the message.
    QCOMPARE(read.cfTags.at(1).createTime, Q_INT64_C(0));
    QCOMPARE(read.cfTags.at(1).updateTime, Q_INT64_C(0));
    QCOMPARE(read.cfTags.at(1).createdByUserId, 0);
    QCOMPARE(read.cfTags.at(1).updatedByUserId, 0);
    QCOMPARE(read.cfUnmanagedDevices.size(), 1);
    QCOMPARE(read.cfUnmanagedDevices.first().toJson(false), message.cfUnmanagedDevices.first().toJson(false));
    // Holds despite the lost history, since that is not written in the first place.
    QCOMPARE(read.toJson(false), written);
}

// The token of a reply has to travel on into the next request, although each new message first
// takes the one from the environment.
void TestCFOperationJson::replyTokenReplacesEnvironment()
{
    const CFOperation reply = CFOperation::fromJson(
        QJsonObject{{QStringLiteral("cmd"), QStringLiteral("docs-getbyname-internal")},
                    {QStringLiteral("secureChainToken"), QStringLiteral("reply token")}});
    QCOMPARE(reply.secureChainToken, QStringLiteral("reply token"));

    CFOperation request;
    // The request was built with the token from the environment. The assignment must overwrite it,
    // as it does the other members.
    request = CFOperation::fromJson(reply.toJson(false));
    request.cmd = CFOperation::DocsSetByName;

    QCOMPARE(request.toJson(false).value(QStringLiteral("secureChainToken")),
             QJsonValue(QStringLiteral("reply token")));
    // The token from the reply belongs to that message alone; a new message still starts with the
    // one from the environment.
    QCOMPARE(CFOperation().toJson(false).value(QStringLiteral("secureChainToken")),
             QJsonValue(QStringLiteral("environment token")));
}

// Reading a reply from an object that the caller keeps and from one that is handed over must give
// the same message. The first must also leave the caller's object as it was.
void TestCFOperationJson::takenReplyReadsAsSharedReply()
{
    const CDTemplate owner = documentTemplate(QStringLiteral("3"), QStringLiteral("Servers"));
    CFOperation message;
    message.cmd = CFOperation::UnmanagedGet;
    // Three elements per list give each one a first, a middle and a last. Their numbers differ and
    // just the second instance is created, so elements that were swapped, lost or repeated change
    // the written object.
    for (int i = 1; i <= 3; ++i) {
        const QString number = QString::number(i);
        message.fields.append(field(QStringLiteral("field ") + number, number));
        message.templates.append(documentTemplate(number, QStringLiteral("template ") + number));
        message.instances.append(instance(number, QStringLiteral("document ") + number, i == 2, owner));
        CDCFAttribute cdField;
        cdField.attribute = field(QStringLiteral("rack unit ") + number, number);
        cdField.instance = message.instances.last();
        message.cdFields.append(cdField);
        message.cfTags.append(tag(i, QStringLiteral("tag ") + number));
        message.cfUnmanagedDevices.append(device(i, QStringLiteral("device ") + number));
    }
    const QJsonObject reply = message.toJson(false);

    const CFOperation fromShared = CFOperation::fromJson(reply);
    QCOMPARE(fromShared.toJson(false), reply);
    // Compares with a newly written object, because reply itself would be the one altered if
    // reading took parts out of it.
    QCOMPARE(reply, message.toJson(false));

    // This copy shares its data with reply. Whatever fromJson does to the object handed over,
    // reply must stay intact, as the next check uses it as the expected value.
    QJsonObject taken = reply;
    const CFOperation fromTaken = CFOperation::fromJson(std::move(taken));
    QCOMPARE(fromTaken.toJson(false), reply);
    // The name of a device is optional, and QCOMPARE wants the same type on both sides, so the
    // expected text is wrapped. The last device is checked, as the one reached after all others.
    QCOMPARE(fromTaken.cfUnmanagedDevices.last().name, std::optional<QString>(QStringLiteral("device 3")));
}

QTEST_APPLESS_MAIN(TestCFOperationJson)
#include "tst_cfoperationjson.moc"
