#include "cfattribute.h"
#include "recordfixtures.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTime>
#include <QtTest>

using namespace CFAdaptor;

// The text and variant tables have a column of this enum, which Qt Test can store and fetch only
// once the type is known as a metatype.
Q_DECLARE_METATYPE(CFAdaptor::CFAttribute::Type)

namespace {

// Builds a record whose type() gives back the requested type. UNKNOWN is not used as an index into
// wireStrings; it gets the text "COLOUR", which matches no type. The others rely on wireStrings
// following the order of the enum.
CFAttribute fieldOfType(CFAttribute::Type type, const QJsonValue &value)
{
    CFAttribute attribute;
    attribute.attributeType = type == CFAttribute::UNKNOWN ? QString("COLOUR") : QString(wireStrings[type]);
    attribute.valueRaw = value;
    return attribute;
}

} // namespace

class TestCFAttributeRendering : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void textFollowsTypeString();
    void rawText_data();
    void rawText();
    void variant_data();
    void variant();
    void nullVariant_data();
    void nullVariant();
};

void TestCFAttributeRendering::text_data()
{
    const QJsonValue undefined(QJsonValue::Undefined);
    const QJsonValue null(QJsonValue::Null);
    QTest::addColumn<CFAttribute::Type>("type");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");

    const QJsonArray objects{QJsonObject{{"id", 1}, {"name", "A b"}}, QJsonObject{{"id", 2}}};
    const QString objectsText = "[{\"id\":1,\"name\":\"A b\"},{\"id\":2}]";

    QTest::newRow("null renders empty") << CFAttribute::TEXT << null << "";
    QTest::newRow("unknown type") << CFAttribute::UNKNOWN << QJsonValue("x") << "";

    QTest::newRow("checkbox true") << CFAttribute::CHECKBOX << QJsonValue(true) << "1";
    QTest::newRow("checkbox false") << CFAttribute::CHECKBOX << QJsonValue(false) << "0";
    QTest::newRow("checkbox number 1") << CFAttribute::CHECKBOX << QJsonValue(1) << "0";
    QTest::newRow("checkbox string true") << CFAttribute::CHECKBOX << QJsonValue("true") << "0";
    QTest::newRow("checkbox null") << CFAttribute::CHECKBOX << null << "";

    QTest::newRow("numeric 42") << CFAttribute::NUMERIC << QJsonValue(42) << "42";
    QTest::newRow("numeric 41.5") << CFAttribute::NUMERIC << QJsonValue(41.5) << "42";
    QTest::newRow("numeric -41.5") << CFAttribute::NUMERIC << QJsonValue(-41.5) << "-42";
    QTest::newRow("numeric -0.4") << CFAttribute::NUMERIC << QJsonValue(-0.4) << "0";
    QTest::newRow("numeric large") << CFAttribute::NUMERIC << QJsonValue(1e15) << "1000000000000000";
    QTest::newRow("numeric string of digits") << CFAttribute::NUMERIC << QJsonValue("42") << "0";
    QTest::newRow("numeric undefined") << CFAttribute::NUMERIC << undefined << "0";

    QTest::newRow("decimal 2.5") << CFAttribute::DECIMAL << QJsonValue(2.5) << "2.5";
    QTest::newRow("decimal 3") << CFAttribute::DECIMAL << QJsonValue(3) << "3";
    QTest::newRow("decimal 10 keeps its zero") << CFAttribute::DECIMAL << QJsonValue(10) << "10";
    QTest::newRow("decimal 100.5") << CFAttribute::DECIMAL << QJsonValue(100.5) << "100.5";
    QTest::newRow("decimal 0.1234567") << CFAttribute::DECIMAL << QJsonValue(0.1234567) << "0.123457";
    QTest::newRow("decimal 0.0000001") << CFAttribute::DECIMAL << QJsonValue(0.0000001) << "0";
    QTest::newRow("decimal -0.0000001") << CFAttribute::DECIMAL << QJsonValue(-0.0000001) << "0";
    QTest::newRow("decimal -1.25") << CFAttribute::DECIMAL << QJsonValue(-1.25) << "-1.25";
    QTest::newRow("decimal 9999999.999999") << CFAttribute::DECIMAL << QJsonValue(9999999.999999) << "9999999.999999";
    QTest::newRow("decimal string") << CFAttribute::DECIMAL << QJsonValue("2.5") << "0";
    QTest::newRow("decimal undefined") << CFAttribute::DECIMAL << undefined << "0";

    QTest::newRow("text") << CFAttribute::TEXT << QJsonValue("a b") << "a b";
    QTest::newRow("text number") << CFAttribute::TEXT << QJsonValue(5) << "";
    QTest::newRow("email") << CFAttribute::EMAIL << QJsonValue("a@b.c") << "a@b.c";
    QTest::newRow("multi-select") << CFAttribute::MULTI_SELECT << QJsonValue("u1, u2") << "u1, u2";
    QTest::newRow("dropdown array") << CFAttribute::DROPDOWN << QJsonValue(QJsonArray{"u1"}) << "";
    QTest::newRow("identifier") << CFAttribute::IDENTIFIER << QJsonValue("ID-7") << "ID-7";
    QTest::newRow("encrypted") << CFAttribute::TEXT_ENCRYPTED << QJsonValue("secret") << "secret";
    QTest::newRow("url") << CFAttribute::URL << QJsonValue("https://a.b") << "https://a.b";
    QTest::newRow("url object") << CFAttribute::URL << QJsonValue(QJsonObject{{"id", 3}}) << "";
    QTest::newRow("ip address object") << CFAttribute::IP_ADDRESS << QJsonValue(QJsonObject{{"id", 3}}) << "";
    QTest::newRow("phone object") << CFAttribute::PHONE << QJsonValue(QJsonObject{{"id", 3}}) << "";
    QTest::newRow("multiline object") << CFAttribute::TEXT_MULTILINE << QJsonValue(QJsonObject{{"id", 3}}) << "";

    QTest::newRow("node multi-select string") << CFAttribute::NODE_MULTI_SELECT << QJsonValue("n1") << "n1";
    QTest::newRow("client dropdown array of objects")
        << CFAttribute::CLIENT_DROPDOWN << QJsonValue(objects) << objectsText;
    QTest::newRow("client location dropdown object")
        << CFAttribute::CLIENT_LOCATION_DROPDOWN << QJsonValue(QJsonObject{{"id", 3}}) << "{\"id\":3}";
    QTest::newRow("client document multi-select number")
        << CFAttribute::CLIENT_DOCUMENT_MULTI_SELECT << QJsonValue(7) << "undefined";
    QTest::newRow("node dropdown bool") << CFAttribute::NODE_DROPDOWN << QJsonValue(true) << "undefined";
    QTest::newRow("client multi-select undefined") << CFAttribute::CLIENT_MULTI_SELECT << undefined << "undefined";
    QTest::newRow("client location multi-select array")
        << CFAttribute::CLIENT_LOCATION_MULTI_SELECT << QJsonValue(objects) << objectsText;
    QTest::newRow("client document dropdown object")
        << CFAttribute::CLIENT_DOCUMENT_DROPDOWN << QJsonValue(QJsonObject{{"id", 3}}) << "{\"id\":3}";
    QTest::newRow("node multi-select object")
        << CFAttribute::NODE_MULTI_SELECT << QJsonValue(QJsonObject{{"id", 3}}) << "{\"id\":3}";

    QTest::newRow("date") << CFAttribute::DATE << QJsonValue(90061999) << "90061";
    QTest::newRow("date before the epoch") << CFAttribute::DATE << QJsonValue(-1500) << "-1";
    QTest::newRow("date-time") << CFAttribute::DATE_TIME << QJsonValue(1700000000999.0) << "1700000000";
    QTest::newRow("date-time string") << CFAttribute::DATE_TIME << QJsonValue("1700000000999") << "0";

    QTest::newRow("time") << CFAttribute::TIME << QJsonValue(3723000) << "3723";
    QTest::newRow("time drops milliseconds") << CFAttribute::TIME << QJsonValue(3723999) << "3723";
    QTest::newRow("time of a whole day") << CFAttribute::TIME << QJsonValue(86400000) << "0";
    QTest::newRow("time -1000") << CFAttribute::TIME << QJsonValue(-1000) << "86399";
    QTest::newRow("time -1") << CFAttribute::TIME << QJsonValue(-1) << "86399";
    QTest::newRow("time of a later day") << CFAttribute::TIME << QJsonValue(1700000000000.0) << "80000";
    QTest::newRow("time at the 64-bit limit") << CFAttribute::TIME << QJsonValue(-9223372036854775808.0) << "60424";

    QTest::newRow("attachment object") << CFAttribute::ATTACHMENT << QJsonValue(QJsonObject{{"name", "a.pdf"}})
                                       << "{\"name\":\"a.pdf\"}";
    QTest::newRow("attachment array") << CFAttribute::ATTACHMENT << QJsonValue(objects) << objectsText;
    QTest::newRow("attachment string") << CFAttribute::ATTACHMENT << QJsonValue("a.pdf") << "[]";

    QTest::newRow("wysiwyg object") << CFAttribute::WYSIWYG
                                    << QJsonValue(QJsonObject{{"html", "<p>x</p>"}, {"text", "x"}})
                                    << "{\"html\":\"<p>x</p>\",\"text\":\"x\"}";
    QTest::newRow("wysiwyg array") << CFAttribute::WYSIWYG << QJsonValue(objects) << "{}";
}

void TestCFAttributeRendering::text()
{
    QFETCH(CFAttribute::Type, type);
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);

    // The static conversion and the member function must agree on every row. The type check in
    // between confirms that the text chosen by fieldOfType decodes to the type under test.
    QCOMPARE(CFAttribute::convertJsonValueToString(value, type), text);
    const CFAttribute attribute = fieldOfType(type, value);
    QCOMPARE(attribute.type(), type);
    QCOMPARE(attribute.valueToString(), text);
}

// The type is worked out from attributeType at the time of the call, so changing the text on an
// existing record changes its rendering at once.
void TestCFAttributeRendering::textFollowsTypeString()
{
    CFAttribute attribute = CFAttribute::fromJson(QJsonObject{{"attributeType", "decimal"}, {"value", 0.5}});
    QCOMPARE(attribute.valueToString(), QString("0.5"));

    attribute.attributeType = "COLOUR";
    attribute.valueRaw = "red";
    // With an unknown type the typed text is empty although a value is present. The raw text still
    // shows it, because it does not consult the type.
    QCOMPARE(attribute.valueToString(), QString());
    QCOMPARE(attribute.valueToRawString(), QString("red"));
}

void TestCFAttributeRendering::rawText_data()
{
    const QJsonValue undefined(QJsonValue::Undefined);
    const QJsonValue null(QJsonValue::Null);
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("null") << null << "QJsonValue::Null";
    QTest::newRow("true") << QJsonValue(true) << "1";
    QTest::newRow("false") << QJsonValue(false) << "0";
    QTest::newRow("5") << QJsonValue(5) << "as double: 5 / as long: 5";
    QTest::newRow("1234567.89") << QJsonValue(1234567.89) << "as double: 1.23457e+06 / as long: 1234567";
    QTest::newRow("-2.7") << QJsonValue(-2.7) << "as double: -2.7 / as long: -2";
    QTest::newRow("0.00001") << QJsonValue(0.00001) << "as double: 1e-05 / as long: 0";
    QTest::newRow("2^53 + 1 as stored") << QJsonValue(9007199254740993LL)
                                        << "as double: 9.0072e+15 / as long: 9007199254740992";
    QTest::newRow("beyond the 64-bit range") << QJsonValue(1e19) << "as double: 1e+19 / as long: 9223372036854775807";
    QTest::newRow("beyond the negative 64-bit range")
        << QJsonValue(-1e19) << "as double: -1e+19 / as long: -9223372036854775808";
    QTest::newRow("-2^63 fits") << QJsonValue(-9223372036854775808.0)
                                << "as double: -9.22337e+18 / as long: -9223372036854775808";
    QTest::newRow("largest double below 2^63")
        << QJsonValue(9223372036854774784.0) << "as double: 9.22337e+18 / as long: 9223372036854774784";
    QTest::newRow("2^63 does not fit") << QJsonValue(9223372036854775808.0)
                                       << "as double: 9.22337e+18 / as long: 9223372036854775807";
    QTest::newRow("infinity") << QJsonValue(qInf()) << "as double: inf / as long: 9223372036854775807";
    QTest::newRow("negative infinity") << QJsonValue(-qInf()) << "as double: -inf / as long: -9223372036854775808";
    QTest::newRow("not a number") << QJsonValue(qQNaN()) << "as double: nan / as long: 0";
    QTest::newRow("string") << QJsonValue("a %1 b") << "a %1 b";
    QTest::newRow("empty string") << QJsonValue("") << "";
    QTest::newRow("array") << QJsonValue(QJsonArray{1, "a"}) << "QJsonValue::Array: [1,\"a\"]";
    QTest::newRow("object") << QJsonValue(QJsonObject{{"k", QJsonArray()}}) << "QJsonValue::Object: {\"k\":[]}";
    QTest::newRow("undefined") << undefined << "QJsonValue::Undefined";
}

void TestCFAttributeRendering::rawText()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);

    CFAttribute attribute = fieldOfType(CFAttribute::NUMERIC, value);
    QCOMPARE(attribute.valueToRawString(), text);
    // The same value is rendered again under another type, and the expected text stays the same.
    attribute.attributeType = "TEXT";
    QCOMPARE(attribute.valueToRawString(), text);
}

void TestCFAttributeRendering::variant_data()
{
    QTest::addColumn<CFAttribute::Type>("type");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QVariant>("variant");

    const QJsonArray array{QJsonObject{{"id", 1}}};

    QTest::newRow("checkbox true") << CFAttribute::CHECKBOX << QJsonValue(true) << QVariant(true);
    QTest::newRow("checkbox number") << CFAttribute::CHECKBOX << QJsonValue(1) << QVariant(false);
    QTest::newRow("numeric 41.5") << CFAttribute::NUMERIC << QJsonValue(41.5) << QVariant(qlonglong(42));
    QTest::newRow("numeric string") << CFAttribute::NUMERIC << QJsonValue("4") << QVariant(qlonglong(0));
    QTest::newRow("decimal") << CFAttribute::DECIMAL << QJsonValue(0.1234567) << QVariant(0.1234567);
    QTest::newRow("decimal string") << CFAttribute::DECIMAL << QJsonValue("0.5") << QVariant(0.0);
    QTest::newRow("text") << CFAttribute::TEXT << QJsonValue("x") << QVariant(QString("x"));
    QTest::newRow("phone number kind") << CFAttribute::PHONE << QJsonValue(5) << QVariant(QString());
    QTest::newRow("client dropdown array")
        << CFAttribute::CLIENT_DROPDOWN << QJsonValue(array) << QVariant(QString("[{\"id\":1}]"));
    QTest::newRow("node dropdown number")
        << CFAttribute::NODE_DROPDOWN << QJsonValue(5) << QVariant(QString("undefined"));
    QTest::newRow("date at the epoch") << CFAttribute::DATE << QJsonValue(0)
                                       << QVariant(QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
    QTest::newRow("date-time") << CFAttribute::DATE_TIME << QJsonValue(1700000000123.0)
                               << QVariant(QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20, 123), Qt::UTC));
    QTest::newRow("time with milliseconds")
        << CFAttribute::TIME << QJsonValue(3723500) << QVariant(QTime(1, 2, 3, 500));
    QTest::newRow("time -1000") << CFAttribute::TIME << QJsonValue(-1000) << QVariant(QTime(23, 59, 59));
    QTest::newRow("attachment object") << CFAttribute::ATTACHMENT << QJsonValue(QJsonObject{{"a", 1}})
                                       << QVariant(QJsonObject{{"a", 1}});
    QTest::newRow("attachment array") << CFAttribute::ATTACHMENT << QJsonValue(array) << QVariant(array);
    QTest::newRow("attachment string") << CFAttribute::ATTACHMENT << QJsonValue("a") << QVariant(QJsonArray());
    QTest::newRow("wysiwyg array") << CFAttribute::WYSIWYG << QJsonValue(array) << QVariant(array);
    QTest::newRow("wysiwyg number") << CFAttribute::WYSIWYG << QJsonValue(1) << QVariant(QJsonArray());
}

void TestCFAttributeRendering::variant()
{
    QFETCH(CFAttribute::Type, type);
    QFETCH(QJsonValue, value);
    QFETCH(QVariant, variant);

    const CFAttribute attribute = fieldOfType(type, value);
    QCOMPARE(attribute.type(), type);

    const QVariant result = attribute.value();
    // The stored type is compared first because QVariant equality may convert between types, so a
    // boolean false could pass as equal to an integer 0.
    QCOMPARE(result.userType(), variant.userType());
    QCOMPARE(result, variant);
    // Two QDateTime values are equal when they mean the same instant, even in different zones, so
    // the time specification needs its own check.
    if (type == CFAttribute::DATE || type == CFAttribute::DATE_TIME)
        QCOMPARE(result.toDateTime().timeSpec(), Qt::UTC);
}

void TestCFAttributeRendering::nullVariant_data()
{
    const QJsonValue null(QJsonValue::Null);
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<QJsonValue>("value");

    QTest::newRow("null text") << "TEXT" << null;
    QTest::newRow("null checkbox") << "CHECKBOX" << null;
    QTest::newRow("unknown type with a string") << "COLOUR" << QJsonValue("x");
    // The lower-case text is assigned directly and so is not upper-cased as fromJson would do. It
    // therefore counts as unknown, although "TEXT" is a valid type.
    QTest::newRow("unknown type with a number") << "text" << QJsonValue(3);
}

void TestCFAttributeRendering::nullVariant()
{
    QFETCH(QString, typeText);
    QFETCH(QJsonValue, value);

    CFAttribute attribute;
    attribute.attributeType = typeText;
    attribute.valueRaw = value;

    const QVariant result = attribute.value();
    // The result is null but does have a type, integer, whatever the attribute type is. Callers
    // have to test isNull(), because isValid() is true for such a variant.
    QCOMPARE(result.userType(), int(QMetaType::Int));
    QVERIFY(result.isNull());
}

// No application object exists while these tests run, which is enough for the JSON, date and
// variant value classes used here.
QTEST_APPLESS_MAIN(TestCFAttributeRendering)
#include "tst_cfattributerendering.moc"
