#include "jsonconversions.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

using namespace CFAdaptor;

class TestJsonConversions : public QObject
{
    Q_OBJECT

private slots:
    void wholeNumber_data();
    void wholeNumber();
    void wholeNumber64ReadsTheTextBack();
    void compactText();
    void strictReaders_data();
    void strictReaders();
    void textList_data();
    void textList();
    void signOnZero_data();
    void signOnZero();
};

void TestJsonConversions::wholeNumber_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("number");

    QTest::newRow("whole") << QJsonValue(42) << "42" << qint64(42);
    QTest::newRow("2.4 rounds down") << QJsonValue(2.4) << "2" << qint64(2);
    QTest::newRow("2.5 rounds away from zero") << QJsonValue(2.5) << "3" << qint64(3);
    QTest::newRow("-2.5 rounds away from zero") << QJsonValue(-2.5) << "-3" << qint64(-3);
    QTest::newRow("41.5") << QJsonValue(41.5) << "42" << qint64(42);
    QTest::newRow("negative rounding to zero has no sign") << QJsonValue(-0.4) << "0" << qint64(0);
    QTest::newRow("negative zero") << QJsonValue(-0.0) << "0" << qint64(0);
    QTest::newRow("no exponent") << QJsonValue(1e15) << "1000000000000000" << qint64(1000000000000000);
    QTest::newRow("largest 64-bit double")
        << QJsonValue(9223372036854774784.0) << "9223372036854774784" << qint64(9223372036854774784);
    QTest::newRow("2^63 does not fit") << QJsonValue(9223372036854775808.0) << "9223372036854775808" << qint64(0);
    QTest::newRow("-2^63 fits") << QJsonValue(-9223372036854775808.0) << "-9223372036854775808"
                                << std::numeric_limits<qint64>::min();
    QTest::newRow("beyond 64 bits") << QJsonValue(1e20) << "100000000000000000000" << qint64(0);
    QTest::newRow("just below a half") << QJsonValue(0.49999999999999994) << "0" << qint64(0);
    QTest::newRow("-0.5 rounds away from zero") << QJsonValue(-0.5) << "-1" << qint64(-1);
    QTest::newRow("half at 2^52") << QJsonValue(4503599627370495.5) << "4503599627370496" << qint64(4503599627370496);
    QTest::newRow("string of digits") << QJsonValue("100") << "0" << qint64(0);
    QTest::newRow("bool") << QJsonValue(true) << "0" << qint64(0);
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "0" << qint64(0);
    QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined) << "0" << qint64(0);
    QTest::newRow("array") << QJsonValue(QJsonArray{1}) << "0" << qint64(0);
}

void TestJsonConversions::wholeNumber()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);
    QFETCH(qint64, number);

    QCOMPARE(wholeNumberText(value), text);
    QCOMPARE(wholeNumber64(value), number);
}

// wholeNumber64 is defined as the text of wholeNumberText read back; it gets there without the text.
void TestJsonConversions::wholeNumber64ReadsTheTextBack()
{
    QList<double> numbers{0.5,
                          1.5,
                          0.49999999999999994,
                          1e15 + 0.5,
                          9223372036854774784.0,
                          9223372036854775807.0,
                          1e19,
                          1e308,
                          std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::denorm_min()};
    for (int exponent = -3; exponent <= 64; ++exponent) {
        const double power = std::ldexp(1.0, exponent);
        numbers << power << power - 0.5 << power + 0.5 << std::nextafter(power, 0.0) << std::nextafter(power, 1e300);
    }
    quint64 bits = 0x9E3779B97F4A7C15;
    for (int i = 0; i < 2000; ++i) {
        bits = bits * 6364136223846793005 + 1442695040888963407;
        double random;
        std::memcpy(&random, &bits, sizeof random);
        numbers << random << std::ldexp(double(bits >> 11), int(bits % 90) - 30);
    }
    for (const double number : qAsConst(numbers)) {
        for (const double signedNumber : {number, -number}) {
            const QJsonValue value(signedNumber);
            QCOMPARE(wholeNumber64(value), wholeNumberText(value).toLongLong());
        }
    }
}

void TestJsonConversions::compactText()
{
    // The keys go in as b, a and come out as a, b, because QJsonObject keeps its keys sorted. The
    // accented letter is expected as itself, not as an escape sequence.
    const QJsonObject object{{"b", QJsonArray{1, "x\u00e9"}}, {"a", QJsonObject{{"k", QJsonValue::Null}}}};
    QCOMPARE(compactJsonText(object), QString::fromUtf8("{\"a\":{\"k\":null},\"b\":[1,\"x\u00e9\"]}"));
    QCOMPARE(compactJsonText(QJsonArray{QJsonObject{{"id", 1}}, true}), QString("[{\"id\":1},true]"));
    QCOMPARE(compactJsonText(QJsonObject()), QString("{}"));
    QCOMPARE(compactJsonText(QJsonArray()), QString("[]"));
}

void TestJsonConversions::strictReaders_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("int32");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("arraySize");
    QTest::addColumn<int>("objectSize");

    QTest::newRow("string") << QJsonValue("5") << "5" << 0 << false << 0 << 0;
    QTest::newRow("string true") << QJsonValue("true") << "true" << 0 << false << 0 << 0;
    QTest::newRow("whole number") << QJsonValue(-7) << "" << -7 << false << 0 << 0;
    // No rounding here: 5.5 gives 0, whereas wholeNumber64 turns 2.5 into 3.
    QTest::newRow("fraction") << QJsonValue(5.5) << "" << 0 << false << 0 << 0;
    QTest::newRow("int max") << QJsonValue(2147483647) << "" << 2147483647 << false << 0 << 0;
    // Both int limits are still accepted; one step beyond either, as in the rows that follow,
    // gives 0 and not the nearest limit.
    QTest::newRow("int min") << QJsonValue(-2147483648.0) << "" << int(-2147483648LL) << false << 0 << 0;
    QTest::newRow("beyond int max") << QJsonValue(2147483648.0) << "" << 0 << false << 0 << 0;
    QTest::newRow("3e9") << QJsonValue(3000000000.0) << "" << 0 << false << 0 << 0;
    QTest::newRow("beyond int min") << QJsonValue(-2147483649.0) << "" << 0 << false << 0 << 0;
    QTest::newRow("true") << QJsonValue(true) << "" << 0 << true << 0 << 0;
    QTest::newRow("false") << QJsonValue(false) << "" << 0 << false << 0 << 0;
    QTest::newRow("number 1 is no flag") << QJsonValue(1) << "" << 1 << false << 0 << 0;
    QTest::newRow("array") << QJsonValue(QJsonArray{1, 2}) << "" << 0 << false << 2 << 0;
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << "" << 0 << false << 0 << 1;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "" << 0 << false << 0 << 0;
    QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined) << "" << 0 << false << 0 << 0;
}

// Each row's value goes through all five readers, so a row proves both that the matching reader
// accepts it and that the others fall back to their empty result.
void TestJsonConversions::strictReaders()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);
    QFETCH(int, int32);
    QFETCH(bool, flag);
    QFETCH(int, arraySize);
    QFETCH(int, objectSize);

    QCOMPARE(jsonToText(value), text);
    QCOMPARE(jsonToInt32(value), int32);
    QCOMPARE(jsonToFlag(value), flag);
    QCOMPARE(jsonToArray(value).size(), arraySize);
    QCOMPARE(jsonToObject(value).size(), objectSize);
}

void TestJsonConversions::textList_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("texts in order") << QJsonValue(QJsonArray{"b", "a", ""}) << QStringList{"b", "a", ""};
    // Entries of another kind are kept as empty texts, not skipped, so the list stays as long as
    // the array and "y" keeps its sixth place.
    QTest::newRow("other kinds read as empty text")
        << QJsonValue(QJsonArray{1, true, QJsonValue::Null, QJsonArray{"x"}, QJsonObject{{"k", "v"}}, "y"})
        << QStringList{"", "", "", "", "", "y"};
    QTest::newRow("empty array") << QJsonValue(QJsonArray()) << QStringList();
    QTest::newRow("lone string is no list") << QJsonValue("a") << QStringList();
    // A key that looks like an index does not make an object count as a list.
    QTest::newRow("object") << QJsonValue(QJsonObject{{"0", "a"}}) << QStringList();
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QStringList();
    QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined) << QStringList();
}

void TestJsonConversions::textList()
{
    QFETCH(QJsonValue, value);
    QFETCH(QStringList, texts);

    QCOMPARE(jsonToTextList(value), texts);
}

void TestJsonConversions::signOnZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");

    // clang-format off
    QTest::newRow("negative zero") << "-0" << "0";
    QTest::newRow("zero") << "0" << "0";
    QTest::newRow("negative number") << "-5" << "-5";
    // Only the exact text "-0" loses its sign. Testing for a leading "-0" would spoil this row,
    // and testing for a trailing zero the next one.
    QTest::newRow("negative fraction") << "-0.5" << "-0.5";
    QTest::newRow("negative number ending in zero") << "-10" << "-10";
    QTest::newRow("empty") << "" << "";
    // clang-format on
}

void TestJsonConversions::signOnZero()
{
    QFETCH(QString, text);
    QFETCH(QString, result);

    QCOMPARE(withoutSignOnZero(text), result);
}

QTEST_APPLESS_MAIN(TestJsonConversions)
#include "tst_jsonconversions.moc"
