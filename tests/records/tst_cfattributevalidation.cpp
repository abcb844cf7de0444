#include "cfattribute.h"
#include "recordfixtures.h"
#include "timezonescope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace CFAdaptor;

// Lets QCOMPARE show a JSON value as JSON text (found by argument-dependent lookup).
static char *toString(const QJsonValue &value)
{
    return qstrdup(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).constData());
}

namespace {

// Each option is named after its uid, so that a name typed instead of a uid can be told apart.
CFAttribute fieldWithOptions(const QString &type, const QStringList &uids)
{
    CFAttribute field = fieldOf(type);
    for (const QString &uid : uids)
        field.valueOptions.insert(uid, QStringLiteral("Name of ") + uid);
    return field;
}

// Stored integers are held in a JSON double, as they travel and as they are read back.
QJsonValue number(qint64 value)
{
    return QJsonValue(double(value));
}

QString units(int count, char unit = 'a')
{
    return QString(count, QLatin1Char(unit));
}

const QJsonValue previousValue(QStringLiteral("previous value"));

// Reads the row's input, stored and message columns. An empty message means the text must be accepted and
// stored as given; otherwise it must be refused with exactly that message and the old value kept.
void verifySetValue(CFAttribute field)
{
    QFETCH(QString, input);
    QFETCH(QJsonValue, stored);
    QFETCH(QString, message);

    field.valueRaw = previousValue;
    QString errorText = QStringLiteral("stale message");
    const bool accepted = field.setValue(input, errorText);
    QCOMPARE(errorText, message);
    QCOMPARE(accepted, message.isEmpty());
    QCOMPARE(field.valueRaw, message.isEmpty() ? stored : previousValue);
}

// Dates and times must come out the same whatever the machine's time zone is.
void verifySetValueInEveryTimeZone(const CFAttribute &field)
{
    for (const QByteArray &zone : testTimeZones()) {
        const TimeZoneScope scope(zone);
        verifySetValue(field);
        if (QTest::currentTestFailed())
            qWarning("failed under TZ=%s", zone.constData());
    }
}

void addValueColumns()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QString>("message");
}

void addRefusal(const char *name, const QString &input, const QString &message)
{
    QTest::newRow(name) << input << QJsonValue() << message;
}

void addAcceptance(const char *name, const QString &input, const QJsonValue &stored)
{
    QTest::newRow(name) << input << stored << QString();
}

const QString dateMessage = QStringLiteral(
    "Value should be unsigned integer (seconds since start of UNIX epoch) or in ISO Date (yyyy-MM-dd) format");
const QString dateTimeMessage = QStringLiteral("Value should be unsigned integer (seconds since start of UNIX epoch) "
                                               "or in ISO DateTime (yyyy-MM-ddTHH:mm:ss) format");
const QString integerMessage = QStringLiteral("Value should be Integer between -2147483648 and 2147483647");
const QString floatMessage = QStringLiteral("Value should be Float between -9999999.999999 and 9999999.999999");

} // namespace

class TestCFAttributeValidation : public QObject
{
    Q_OBJECT

private slots:
    void checkbox_data();
    void checkbox();
    void numeric_data();
    void numeric();
    void numericWithRange_data();
    void numericWithRange();
    void decimal_data();
    void decimal();
    void decimalWithRange_data();
    void decimalWithRange();
    void text_data();
    void text();
    void textMultiline_data();
    void textMultiline();
    void textEncrypted_data();
    void textEncrypted();
    void email_data();
    void email();
    void url_data();
    void url();
    void ipAddress_data();
    void ipAddress();
    void ipAddressWithFamily_data();
    void ipAddressWithFamily();
    void phone_data();
    void phone();
    void multiSelect_data();
    void multiSelect();
    void dropdown_data();
    void dropdown();
    void date_data();
    void date();
    void dateWithFilter_data();
    void dateWithFilter();
    void dateTime_data();
    void dateTime();
    void dateTimeWithFilter_data();
    void dateTimeWithFilter();
    void time_data();
    void time();
    void wysiwyg_data();
    void wysiwyg();
    void identifier_data();
    void identifier();
    void readOnlyTypes_data();
    void readOnlyTypes();
    void unknownType_data();
    void unknownType();
};

void TestCFAttributeValidation::checkbox_data()
{
    addValueColumns();
    addAcceptance("0", "0", false);
    addAcceptance("false", "false", false);
    addAcceptance("FALSE", "FALSE", false);
    addAcceptance("No", "No", false);
    addAcceptance("1", "1", true);
    addAcceptance("True", "True", true);
    addAcceptance("YES", "YES", true);
    addAcceptance("yes", "yes", true);
    const QString message = QStringLiteral("Acceptable values: 0, false, 1, true");
    addRefusal("2", "2", message);
    addRefusal("on", "on", message);
    addRefusal("blank before 0", " 0", message);
    addRefusal("blank after 1", "1 ", message);
    addRefusal("00", "00", message);
    addRefusal("y", "y", message);
    addRefusal("empty", "", message);
}

void TestCFAttributeValidation::checkbox()
{
    verifySetValue(fieldOf("CHECKBOX"));
}

void TestCFAttributeValidation::numeric_data()
{
    addValueColumns();
    addAcceptance("plus sign", "+5", number(5));
    addAcceptance("minus sign", "-5", number(-5));
    addAcceptance("zero", "0", number(0));
    addAcceptance("leading zeros", "007", number(7));
    addAcceptance("lowest", "-2147483648", number(-2147483648LL));
    addAcceptance("highest", "2147483647", number(2147483647));
    addRefusal("above highest", "2147483648", integerMessage);
    addRefusal("below lowest", "-2147483649", integerMessage);
    addRefusal("beyond 64 bits", "99999999999999999999", integerMessage);
    addRefusal("1.0", "1.0", integerMessage);
    addRefusal("exponent", "1e3", integerMessage);
    addRefusal("empty", "", integerMessage);
    addRefusal("sign alone", "+", integerMessage);
    addRefusal("two signs", "--5", integerMessage);
    addRefusal("trailing blank", "5 ", integerMessage);
    addRefusal("hexadecimal", "0x10", integerMessage);
    addRefusal("Arabic-Indic digit", QString::fromUtf8("\u0663"), integerMessage);
}

void TestCFAttributeValidation::numeric()
{
    verifySetValue(fieldOf("NUMERIC"));
}

void TestCFAttributeValidation::numericWithRange_data()
{
    QTest::addColumn<QJsonObject>("settings");
    addValueColumns();
    const QJsonObject minTen = jsonObject(R"({"numericRange": {"min": 10}})");
    QTest::newRow("at the configured min") << minTen << "10" << number(10) << QString();
    QTest::newRow("below the configured min")
        << minTen << "9" << QJsonValue() << "Value should be Integer between 10 and 2147483647";
    QTest::newRow("type limit before a wider range")
        << jsonObject(R"({"numericRange": {"max": 1e10}})") << "2147483648" << QJsonValue() << integerMessage;
    QTest::newRow("crossed bounds") << jsonObject(R"({"numericRange": {"min": 5, "max": 1}})") << "3" << QJsonValue()
                                    << "Value should be Integer between 5 and 1";
}

void TestCFAttributeValidation::numericWithRange()
{
    QFETCH(QJsonObject, settings);
    verifySetValue(fieldOf("NUMERIC", settings));
}

void TestCFAttributeValidation::decimal_data()
{
    addValueColumns();
    addAcceptance("whole number", "5", 5.0);
    addAcceptance("no integer digits", ".5", 0.5);
    addAcceptance("trailing point", "5.", 5.0);
    addAcceptance("seven and six digits", "9999999.999999", 9999999.999999);
    addAcceptance("negative seven and six digits", "-9999999.999999", -9999999.999999);
    addAcceptance("minus sign", "-1234567.5", -1234567.5);
    addAcceptance("plus sign", "+1234567.5", 1234567.5);
    addAcceptance("seven digits", "1234567", 1234567.0);
    addAcceptance("smallest step", "0.000001", 0.000001);
    addRefusal("empty", "", floatMessage);
    addRefusal("point alone", ".", floatMessage);
    addRefusal("sign and point", "+.", floatMessage);
    addRefusal("sign alone", "-", floatMessage);
    addRefusal("eight integer digits", "12345678", floatMessage);
    addRefusal("eight integer digits with a point", "12345678.5", floatMessage);
    addRefusal("leading zeros count", "00000001.5", floatMessage);
    addRefusal("seven decimals", "1.1234567", floatMessage);
    addRefusal("exponent", "1e5", floatMessage);
    addRefusal("comma", "1,5", floatMessage);
    addRefusal("two points", "1.2.3", floatMessage);
    addRefusal("leading blank", " 1.5", floatMessage);
    addRefusal("Arabic-Indic digit", QString::fromUtf8("\u0663.5"), floatMessage);
}

void TestCFAttributeValidation::decimal()
{
    verifySetValue(fieldOf("DECIMAL"));
}

void TestCFAttributeValidation::decimalWithRange_data()
{
    QTest::addColumn<QJsonObject>("settings");
    addValueColumns();
    const QJsonObject upToOneAndAHalf = jsonObject(R"({"numericRange": {"min": 0, "max": 1.5}})");
    const QString message = QStringLiteral("Value should be Float between 0.000000 and 1.500000");
    QTest::newRow("at max") << upToOneAndAHalf << "1.5" << QJsonValue(1.5) << QString();
    QTest::newRow("above max") << upToOneAndAHalf << "1.6" << QJsonValue() << message;
    QTest::newRow("whole number above max") << upToOneAndAHalf << "2" << QJsonValue() << message;
    QTest::newRow("type limit before the range") << upToOneAndAHalf << "1.1234567" << QJsonValue() << floatMessage;
}

void TestCFAttributeValidation::decimalWithRange()
{
    QFETCH(QJsonObject, settings);
    verifySetValue(fieldOf("DECIMAL", settings));
}

void TestCFAttributeValidation::text_data()
{
    addValueColumns();
    const QString twoHundred = units(200);
    const QString surrogatePairs = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(100);
    addAcceptance("200 code units", twoHundred, twoHundred);
    addAcceptance("100 surrogate pairs", surrogatePairs, surrogatePairs);
    addAcceptance("blanks and line breaks kept", "  two\nlines  ", "  two\nlines  ");
    addAcceptance("empty", "", QString());
    const QString message = QStringLiteral("Value length should be less than 200 characters");
    addRefusal("201 code units", units(201), message);
    addRefusal("100 surrogate pairs and one more", surrogatePairs + QLatin1Char('a'), message);
}

void TestCFAttributeValidation::text()
{
    verifySetValue(fieldOf("TEXT"));
}

void TestCFAttributeValidation::textMultiline_data()
{
    addValueColumns();
    const QString tenThousand = units(10000);
    addAcceptance("10000 code units", tenThousand, tenThousand);
    addAcceptance("line breaks", "a\nb\r\nc", "a\nb\r\nc");
    addRefusal("10001 code units", units(10001), QStringLiteral("Value length should be less than 10000 characters"));
}

void TestCFAttributeValidation::textMultiline()
{
    verifySetValue(fieldOf("TEXT_MULTILINE"));
}

void TestCFAttributeValidation::textEncrypted_data()
{
    QTest::addColumn<QJsonObject>("settings");
    addValueColumns();
    const QString long300 = units(300);
    QTest::newRow("no settings: any length") << QJsonObject() << long300 << QJsonValue(long300) << QString();
    QTest::newRow("no rules: maxCharacters is not read")
        << jsonObject(R"({"maxCharacters": 5})") << long300 << QJsonValue(long300) << QString();
    QTest::newRow("empty rules: 200 pass")
        << jsonObject(R"({"complexityRules": {}})") << units(200) << QJsonValue(units(200)) << QString();
    QTest::newRow("empty rules: 201 refused") << jsonObject(R"({"complexityRules": {}})") << units(201) << QJsonValue()
                                              << "Value length should be less than 200 characters";
    const QJsonObject digitRule = jsonObject(R"({"complexityRules": {"mustContainOneInteger": true}})");
    QTest::newRow("digit rule met") << digitRule << "abc1" << QJsonValue("abc1") << QString();
    QTest::newRow("digit rule unmet") << digitRule << "abc" << QJsonValue()
                                      << "Value should contains one or more digits";
}

void TestCFAttributeValidation::textEncrypted()
{
    QFETCH(QJsonObject, settings);
    verifySetValue(fieldOf("TEXT_ENCRYPTED", settings));
}

void TestCFAttributeValidation::email_data()
{
    addValueColumns();
    addAcceptance("plain", "user@example.com", "user@example.com");
    addAcceptance("capitals, plus and subdomain", "John.Doe+tag@Sub.Example.ORG", "John.Doe+tag@Sub.Example.ORG");
    addAcceptance("percent, underscore and hyphen", "a_b%c@d-e.fg", "a_b%c@d-e.fg");
    addAcceptance("leading underscore", "_x@y.zz", "_x@y.zz");
    const QString message = QStringLiteral(
        "Value should be in basic RFC 5322 format (Latin letters in lower/upper cases, digits, @, _ and .)");
    addRefusal("leading dot", ".user@example.com", message);
    addRefusal("leading percent", "%user@example.com", message);
    addRefusal("no dot before the last part", "user@examplecom", message);
    addRefusal("one-letter last part", "user@example.c", message);
    addRefusal("digit in the last part", "user@example.c0m", message);
    addRefusal("trailing blank", "user@example.com ", message);
    addRefusal("leading blank", " user@example.com", message);
    addRefusal("two at signs", "user@@example.com", message);
    addRefusal("non-Latin letter", QString::fromUtf8("us\u00E9r@example.com"), message);
    addRefusal("empty", "", message);
}

void TestCFAttributeValidation::email()
{
    verifySetValue(fieldOf("EMAIL"));
}

void TestCFAttributeValidation::url_data()
{
    addValueColumns();
    addAcceptance("host", "https://example.com", "https://example.com");
    addAcceptance("path, query and fragment", "https://www.example.com/path?q=1&x=[2]#top",
                  "https://www.example.com/path?q=1&x=[2]#top");
    addAcceptance("numeric port", "https://example.com:8443/a", "https://example.com:8443/a");
    addAcceptance("empty port", "https://example.com:/a", "https://example.com:/a");
    addAcceptance("stored as given, not normalised", "https://Example.COM/a%7Eb", "https://Example.COM/a%7Eb");
    const QString invalid = QStringLiteral("Invalid URL or IP address");
    const QString scheme = QStringLiteral("URL or IP address should start with 'scheme://'");
    addRefusal("scheme in capitals", "HTTPS://example.com", scheme);
    addRefusal("scheme with one capital", "Https://example.com", scheme);
    addRefusal("http", "http://example.com", invalid);
    addRefusal("ftp", "ftp://example.com", invalid);
    addRefusal("non-numeric port", "https://example.com:abc/x", invalid);
    addRefusal("host without a dot", "https://example", invalid);
    addRefusal("no scheme", "example.com", invalid);
    addRefusal("blank in the host", "https://exa mple.com", invalid);
    addRefusal("empty", "", invalid);
}

void TestCFAttributeValidation::url()
{
    verifySetValue(fieldOf("URL"));
}

void TestCFAttributeValidation::ipAddress_data()
{
    addValueColumns();
    addAcceptance("IPv4 zeros", "0.0.0.0", "0.0.0.0");
    addAcceptance("IPv4 highest", "255.255.255.255", "255.255.255.255");
    addAcceptance("IPv4 leading zeros", "010.001.000.255", "010.001.000.255");
    addAcceptance("IPv6 one group each side", "1::1", "1::1");
    addAcceptance("IPv6 eight groups", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
                  "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff");
    addAcceptance("IPv6 capitals", "FE80::1:AB", "FE80::1:AB");
    addAcceptance("IPv6 groups around :: in any number", "1:2::3:4:5:6:7:8:9", "1:2::3:4:5:6:7:8:9");
    const QString message = QStringLiteral("Value should be in IPv4 or IPv6 format");
    addRefusal("IPv4 octet above 255", "256.0.0.1", message);
    addRefusal("IPv4 three parts", "1.2.3", message);
    addRefusal("IPv4 five parts", "1.2.3.4.5", message);
    addRefusal("IPv4 four digits", "0001.2.3.4", message);
    addRefusal("IPv4 leading blank", " 1.2.3.4", message);
    addRefusal("IPv6 nothing before ::", "::1", message);
    addRefusal("IPv6 ending in ::", "1::", message);
    addRefusal("IPv6 :: alone", "::", message);
    addRefusal("IPv6 seven groups", "1:2:3:4:5:6:7", message);
    addRefusal("IPv6 five hex digits", "1::12345", message);
    addRefusal("IPv6 embedded IPv4", "::ffff:1.2.3.4", message);
    addRefusal("IPv6 zone suffix", "fe80::1%eth0", message);
    addRefusal("empty", "", message);
}

void TestCFAttributeValidation::ipAddress()
{
    verifySetValue(fieldOf("IP_ADDRESS"));
}

void TestCFAttributeValidation::ipAddressWithFamily_data()
{
    QTest::addColumn<QJsonObject>("settings");
    addValueColumns();
    const QJsonObject ipv4 = jsonObject(R"({"ipAddressType": "IPV4"})");
    const QJsonObject ipv6 = jsonObject(R"({"ipAddressType": "IPV6"})");
    QTest::newRow("IPV4 takes IPv4") << ipv4 << "10.0.0.1" << QJsonValue("10.0.0.1") << QString();
    QTest::newRow("IPV4 refuses IPv6") << ipv4 << "1::1" << QJsonValue() << "Value should be in IPv4 format";
    QTest::newRow("IPV6 takes IPv6") << ipv6 << "1::1" << QJsonValue("1::1") << QString();
    QTest::newRow("IPV6 refuses IPv4") << ipv6 << "10.0.0.1" << QJsonValue() << "Value should be in IPv6 format";
    QTest::newRow("lower-case ipv4 is no setting")
        << jsonObject(R"({"ipAddressType": "ipv4"})") << "1::1" << QJsonValue("1::1") << QString();
    QTest::newRow("format before family") << ipv4 << "::1" << QJsonValue() << "Value should be in IPv4 or IPv6 format";
}

void TestCFAttributeValidation::ipAddressWithFamily()
{
    QFETCH(QJsonObject, settings);
    verifySetValue(fieldOf("IP_ADDRESS", settings));
}

void TestCFAttributeValidation::phone_data()
{
    addValueColumns();
    addAcceptance("15 characters", "+12345678901234", "+12345678901234");
    addAcceptance("blank after the country digits", "+49 1234567", "+49 1234567");
    addAcceptance("shortest", "+1 2", "+1 2");
    addAcceptance("non-ASCII digits in the last run", QString::fromUtf8("+491\u0663\u0664"),
                  QString::fromUtf8("+491\u0663\u0664"));
    const QString message = QStringLiteral("Value should be in E.164 phone number format");
    addRefusal("16 characters", "+123456789012345", message);
    addRefusal("no plus sign", "4912345678", message);
    addRefusal("two blanks", "+49  123", message);
    addRefusal("hyphen", "+49-123", message);
    addRefusal("trailing blank", "+49 123 ", message);
    addRefusal("plus and one digit", "+1", message);
    addRefusal("non-ASCII country digits", QString::fromUtf8("+\u0663\u0663 123"), message);
    addRefusal("empty", "", message);
}

void TestCFAttributeValidation::phone()
{
    verifySetValue(fieldOf("PHONE"));
}

void TestCFAttributeValidation::multiSelect_data()
{
    QTest::addColumn<QStringList>("uids");
    addValueColumns();
    const QStringList options{"x2", "x1"};
    const QString acceptable = QStringLiteral("Acceptable values: x1, x2");
    QTest::newRow("semicolon") << options << "x1;x2" << QJsonValue("x1, x2") << QString();
    QTest::newRow("one blank") << options << "x1 x2" << QJsonValue("x1, x2") << QString();
    QTest::newRow("double comma") << options << "x1,,x2" << QJsonValue("x1, x2") << QString();
    QTest::newRow("stored form given again") << options << "x1, x2" << QJsonValue("x1, x2") << QString();
    QTest::newRow("order kept") << options << "x2,x1" << QJsonValue("x2, x1") << QString();
    QTest::newRow("repeats kept") << options << "x1 x1" << QJsonValue("x1, x1") << QString();
    QTest::newRow("separators around") << options << " ;x1; " << QJsonValue("x1") << QString();
    QTest::newRow("empty") << options << "" << QJsonValue() << acceptable;
    QTest::newRow("separators only") << options << " ,; " << QJsonValue() << acceptable;
    QTest::newRow("uid in capitals") << options << "X1" << QJsonValue() << acceptable;
    QTest::newRow("option name") << options << "Name of x1" << QJsonValue() << acceptable;
    QTest::newRow("one unknown uid") << options << "x1,x3" << QJsonValue() << acceptable;
    QTest::newRow("tab is no separator") << options << "x1\tx2" << QJsonValue() << acceptable;
    QTest::newRow("field without options") << QStringList() << "x1" << QJsonValue() << "Acceptable values: ";
}

void TestCFAttributeValidation::multiSelect()
{
    QFETCH(QStringList, uids);
    verifySetValue(fieldWithOptions("MULTI_SELECT", uids));
}

void TestCFAttributeValidation::dropdown_data()
{
    QTest::addColumn<QStringList>("uids");
    addValueColumns();
    const QStringList options{"x2", "x1"};
    const QString acceptable = QStringLiteral("Acceptable values: x1, x2");
    QTest::newRow("uid") << options << "x1" << QJsonValue("x1") << QString();
    QTest::newRow("option name") << options << "Name of x1" << QJsonValue() << acceptable;
    QTest::newRow("uid in capitals") << options << "X1" << QJsonValue() << acceptable;
    QTest::newRow("trailing blank") << options << "x1 " << QJsonValue() << acceptable;
    QTest::newRow("two uids") << options << "x1,x2" << QJsonValue() << acceptable;
    QTest::newRow("empty") << options << "" << QJsonValue() << acceptable;
    QTest::newRow("field without options") << QStringList() << "x1" << QJsonValue() << "Acceptable values: ";
}

void TestCFAttributeValidation::dropdown()
{
    QFETCH(QStringList, uids);
    verifySetValue(fieldWithOptions("DROPDOWN", uids));
}

void TestCFAttributeValidation::date_data()
{
    addValueColumns();
    addAcceptance("epoch start", "0", number(0));
    addAcceptance("one day in seconds", "86400", number(86400000));
    addAcceptance("seconds keep their time of day", "90061", number(90061000));
    addAcceptance("1970-01-02", "1970-01-02", number(86400000));
    addAcceptance("day of a daylight-saving change", "2021-03-28", number(1616889600000));
    addAcceptance("before 1970", "1969-12-31", number(-86400000));
    addAcceptance("largest seconds count in 64-bit milliseconds", "9223372036854775", number(9223372036854775000LL));
    addRefusal("seconds count beyond 64-bit milliseconds", "9223372036854776", dateMessage);
    addRefusal("seconds count beyond 64 bits", "99999999999999999999", dateMessage);
    addRefusal("signed seconds", "+86400", dateMessage);
    addRefusal("negative seconds", "-86400", dateMessage);
    addRefusal("impossible date", "2024-02-30", dateMessage);
    addRefusal("slashes", "2024/01/01", dateMessage);
    addRefusal("one-digit month", "2024-1-01", dateMessage);
    addRefusal("year 0000", "0000-01-01", dateMessage);
    addRefusal("date and time", "1970-01-02T00:00:00", dateMessage);
    addRefusal("leading blank", " 1970-01-02", dateMessage);
    addRefusal("empty", "", dateMessage);
}

void TestCFAttributeValidation::date()
{
    verifySetValueInEveryTimeZone(fieldOf("DATE"));
}

void TestCFAttributeValidation::dateWithFilter_data()
{
    QTest::addColumn<QJsonObject>("settings");
    addValueColumns();
    const QJsonObject excludeSecondDay = jsonObject(
        R"({"dateFilters": {"type": "EXCLUDE", "selected": ["1970-01-02"]}})");
    const QString excluded = QStringLiteral("Value should be unsigned integer (seconds since start of UNIX epoch) or "
                                            "ISO equivalent outside the exclude list: 1970-01-02");
    QTest::newRow("excluded date") << excludeSecondDay << "1970-01-02" << QJsonValue() << excluded;
    QTest::newRow("seconds within the excluded day") << excludeSecondDay << "90061" << QJsonValue() << excluded;
    QTest::newRow("last second before the excluded day")
        << excludeSecondDay << "86399" << number(86399000) << QString();
    QTest::newRow("format before filter") << excludeSecondDay << "1970-1-2" << QJsonValue() << dateMessage;
    QTest::newRow("largest seconds count outside a range")
        << jsonObject(R"({"dateFilters": {"type": "RANGE", "selected": ["2024-01-01", "2024-12-31"]}})")
        << "9223372036854775" << QJsonValue()
        << "Value should be unsigned integer (seconds since start of UNIX epoch) or ISO equivalent between "
           "2024-01-01 and 2024-12-31";
}

void TestCFAttributeValidation::dateWithFilter()
{
    QFETCH(QJsonObject, settings);
    verifySetValueInEveryTimeZone(fieldOf("DATE", settings));
}

void TestCFAttributeValidation::dateTime_data()
{
    addValueColumns();
    addAcceptance("one second after the epoch", "1970-01-01T00:00:01", number(1000));
    addAcceptance("epoch start in seconds", "0", number(0));
    addAcceptance("seconds", "1", number(1000));
    addAcceptance("inside the central European gap", "2021-03-28T02:30:00", number(1616898600000));
    addAcceptance("inside the central European repeated hour", "2021-10-31T02:30:00", number(1635647400000));
    addAcceptance("inside the eastern US gap", "2021-03-14T02:30:00", number(1615689000000));
    addAcceptance("before 1970", "1969-12-31T23:59:59", number(-1000));
    addAcceptance("largest seconds count in 64-bit milliseconds", "9223372036854775", number(9223372036854775000LL));
    addRefusal("seconds count beyond 64-bit milliseconds", "9223372036854776", dateTimeMessage);
    addRefusal("blank instead of T", "1970-01-01 00:00:01", dateTimeMessage);
    addRefusal("lower-case t", "1970-01-01t00:00:01", dateTimeMessage);
    addRefusal("hour 24", "1970-01-01T24:00:00", dateTimeMessage);
    addRefusal("no seconds", "1970-01-01T00:00", dateTimeMessage);
    addRefusal("zone suffix", "1970-01-01T00:00:01Z", dateTimeMessage);
    addRefusal("milliseconds", "1970-01-01T00:00:01.000", dateTimeMessage);
    addRefusal("second T", "1970-01-01T00:00:01T", dateTimeMessage);
    addRefusal("impossible date", "2021-02-29T00:00:00", dateTimeMessage);
    addRefusal("date alone", "1970-01-01", dateTimeMessage);
    addRefusal("signed seconds", "+1", dateTimeMessage);
    addRefusal("empty", "", dateTimeMessage);
}

void TestCFAttributeValidation::dateTime()
{
    verifySetValueInEveryTimeZone(fieldOf("DATE_TIME"));
}

void TestCFAttributeValidation::dateTimeWithFilter_data()
{
    QTest::addColumn<QJsonObject>("settings");
    addValueColumns();
    const QJsonObject excludeChangeDay = jsonObject(
        R"({"dateFilters": {"type": "EXCLUDE", "selected": ["2021-03-28"]}})");
    QTest::newRow("excluded UTC day") << excludeChangeDay << "2021-03-28T02:30:00" << QJsonValue()
                                      << "Value should be unsigned integer (seconds since start of UNIX epoch) or "
                                         "ISO equivalent outside the exclude list: 2021-03-28";
    QTest::newRow("late on the UTC day before")
        << excludeChangeDay << "2021-03-27T23:30:00" << number(1616887800000) << QString();
    QTest::newRow("include list does not apply")
        << jsonObject(R"({"dateFilters": {"type": "INCLUDE", "selected": []}})") << "2021-03-28T02:30:00"
        << number(1616898600000) << QString();
}

void TestCFAttributeValidation::dateTimeWithFilter()
{
    QFETCH(QJsonObject, settings);
    verifySetValueInEveryTimeZone(fieldOf("DATE_TIME", settings));
}

void TestCFAttributeValidation::time_data()
{
    addValueColumns();
    addAcceptance("midnight in seconds", "0", number(0));
    addAcceptance("last second in seconds", "86399", number(86399000));
    addAcceptance("a whole day", "86400", number(86400000));
    addAcceptance("midnight", "00:00:00", number(0));
    addAcceptance("time of day", "01:02:03", number(3723000));
    addAcceptance("last second", "23:59:59", number(86399000));
    addRefusal("more than a day", "86401", QStringLiteral("Value should be between 0 and 86400"));
    const QString message = QStringLiteral(
        "Value should be unsigned integer (seconds since start of the day) or in ISO Time (HH:mm:ss) format");
    addRefusal("seconds count beyond 64 bits", "99999999999999999999", message);
    addRefusal("24:00:00", "24:00:00", message);
    addRefusal("one-digit hour", "1:02:03", message);
    addRefusal("no seconds", "12:00", message);
    addRefusal("fraction of a second", "12:00:00.5", message);
    addRefusal("signed seconds", "+5", message);
    addRefusal("negative seconds", "-1", message);
    addRefusal("empty", "", message);
}

void TestCFAttributeValidation::time()
{
    verifySetValueInEveryTimeZone(fieldOf("TIME"));
}

void TestCFAttributeValidation::wysiwyg_data()
{
    addValueColumns();
    const auto richText = [](const QString &html, const QString &text) {
        return QJsonValue(QJsonObject{{"html", html}, {"text", text}});
    };
    addAcceptance("paragraph", "<p>Hello</p>", richText("<p>Hello</p>", "Hello"));
    addAcceptance("adjacent tags between words", "Hello<br><br>World", richText("Hello<br><br>World", "Hello World"));
    addAcceptance("closing and opening tag", "one</b><i>two", richText("one</b><i>two", "one two"));
    addAcceptance("three adjacent tags", "a<i><b><u>b", richText("a<i><b><u>b", "a b"));
    addAcceptance("tags inside a sentence", "a <b>bold</b> word", richText("a <b>bold</b> word", "a bold word"));
    addAcceptance("white space runs", "  line1\n\n\tline2  ", richText("  line1\n\n\tline2  ", "line1 line2"));
    addAcceptance("empty tag", "x<>y", richText("x<>y", "x y"));
    addAcceptance("unclosed tag stays", "a <p", richText("a <p", "a <p"));
    addAcceptance("no-break spaces are no ASCII white space", QString::fromUtf8("a\u00A0\u00A0b"),
                  richText(QString::fromUtf8("a\u00A0\u00A0b"), QString::fromUtf8("a\u00A0\u00A0b")));
    addAcceptance("empty", "", richText("", ""));
    const QString longest = units(200000);
    addAcceptance("200000 code units", longest, richText(longest, longest));
    addRefusal("200001 code units", units(200001),
               QStringLiteral("Value length (200001) should be less than 200000 characters"));
}

void TestCFAttributeValidation::wysiwyg()
{
    verifySetValue(fieldOf("WYSIWYG"));
}

void TestCFAttributeValidation::identifier_data()
{
    QTest::addColumn<QJsonObject>("settings");
    addValueColumns();
    const QJsonObject prefix = jsonObject(R"({"identifier": {"prefix": "ID-"}})");
    const QString hundred = units(100);
    QTest::newRow("prefix") << prefix << "42" << QJsonValue("ID-42") << QString();
    QTest::newRow("prefix added even when present") << prefix << "ID-42" << QJsonValue("ID-ID-42") << QString();
    QTest::newRow("100 code units before the prefix") << prefix << hundred << QJsonValue("ID-" + hundred) << QString();
    QTest::newRow("101 code units") << prefix << units(101) << QJsonValue()
                                    << "Value length (101) should be less than 100 characters";
    QTest::newRow("length before blanks")
        << prefix << units(100) + " " << QJsonValue() << "Value length (101) should be less than 100 characters";
    QTest::newRow("blank") << prefix << "a b" << QJsonValue() << "Value cannot contain spaces";
    QTest::newRow("tab is allowed") << prefix << "a\tb" << QJsonValue("ID-a\tb") << QString();
    QTest::newRow("prefix and suffix") << jsonObject(R"({"identifier": {"prefix": "ID-", "suffix": "-X"}})") << "7"
                                       << QJsonValue("ID-7-X") << QString();
    QTest::newRow("suffix") << jsonObject(R"({"identifier": {"suffix": "-X"}})") << "7" << QJsonValue("7-X")
                            << QString();
    QTest::newRow("prefix that is no text")
        << jsonObject(R"({"identifier": {"prefix": 5}})") << "7" << QJsonValue("7") << QString();
    QTest::newRow("identifier that is no object")
        << jsonObject(R"({"identifier": "ID-"})") << "7" << QJsonValue("7") << QString();
    QTest::newRow("prefix outside identifier")
        << jsonObject(R"({"prefix": "ID-"})") << "7" << QJsonValue("7") << QString();
    QTest::newRow("no settings, empty text") << QJsonObject() << "" << QJsonValue("") << QString();
}

void TestCFAttributeValidation::identifier()
{
    QFETCH(QJsonObject, settings);
    verifySetValue(fieldOf("IDENTIFIER", settings));
}

void TestCFAttributeValidation::readOnlyTypes_data()
{
    QTest::addColumn<QString>("type");
    addValueColumns();
    const char *const readOnly[] = {
        "NODE_MULTI_SELECT", "CLIENT_MULTI_SELECT", "CLIENT_LOCATION_MULTI_SELECT", "CLIENT_DOCUMENT_MULTI_SELECT",
        "NODE_DROPDOWN",     "CLIENT_DROPDOWN",     "CLIENT_LOCATION_DROPDOWN",     "CLIENT_DOCUMENT_DROPDOWN",
        "ATTACHMENT",
    };
    const QString message = QStringLiteral("Field is read-only");
    for (const char *type : readOnly) {
        QTest::addRow("%s, text", type) << type << "abc" << QJsonValue() << message;
        QTest::addRow("%s, empty", type) << type << "" << QJsonValue() << message;
    }
}

void TestCFAttributeValidation::readOnlyTypes()
{
    QFETCH(QString, type);
    verifySetValue(fieldOf(type));
}

void TestCFAttributeValidation::unknownType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("input");
    // clang-format off
    QTest::newRow("unknown word") << "NUMBER" << "5";
    QTest::newRow("known word in lower case") << "text" << "abc";
    QTest::newRow("known word with a blank") << "TEXT " << "abc";
    QTest::newRow("empty type") << "" << "abc";
    QTest::newRow("enumerator without wire string") << "UNKNOWN" << "abc";
    // clang-format on
}

// The one refusal without a message.
void TestCFAttributeValidation::unknownType()
{
    QFETCH(QString, type);
    QFETCH(QString, input);

    CFAttribute field = fieldOf(type);
    field.valueRaw = previousValue;
    QString errorText = QStringLiteral("stale message");
    QVERIFY(!field.setValue(input, errorText));
    QCOMPARE(errorText, QString());
    QCOMPARE(field.valueRaw, previousValue);
}

QTEST_APPLESS_MAIN(TestCFAttributeValidation)
#include "tst_cfattributevalidation.moc"
