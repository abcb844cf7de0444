/*
 * Holds a JSON text writer to the exact characters of Qt's indented QJsonDocument output. Expected
 * texts for strings and numbers stand in tables and are compared twice: with what the writer
 * appends, and with what writtenByQt cuts out of a real Qt document. Objects have no table text
 * and are compared with Qt's output directly, at three nesting depths.
 */
#include "indentedjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace CFAdaptor;

namespace {

// Qt's indented text of `value` nested in `depth` arrays, without the arrays around it.
QString writtenByQt(const QJsonValue &value, int depth = 1)
{
    // QJsonDocument takes just an array or an object at the top, so the value is wrapped in at
    // least one array and depth has to be 1 or more. The loop adds the further arrays.
    QJsonValue nested = value;
    for (int level = 1; level < depth; ++level)
        nested = QJsonArray{nested};
    const QString document = QString::fromUtf8(QJsonDocument(QJsonArray{nested}).toJson(QJsonDocument::Indented));
    QString opening, closing;
    // Rebuilds the text of the wrapping arrays so that it can be cut off. For depth 2 the brackets
    // open at 0 and 4 blanks and the value starts at 8; the closing part is prepended level by
    // level, as the innermost bracket ends first.
    for (int level = 0; level < depth; ++level) {
        opening += QString(4 * level, QLatin1Char(' ')) + QLatin1String("[\n");
        closing.prepend(QString(4 * level, QLatin1Char(' ')) + QLatin1String("]\n"));
    }
    opening += QString(4 * depth, QLatin1Char(' '));
    closing.prepend(QLatin1Char('\n'));
    // A layout that doesn't match is returned whole behind a marker text, so the caller's
    // comparison fails and shows it.
    if (!document.startsWith(opening) || !document.endsWith(closing))
        return QStringLiteral("unexpected document: ") + document;
    return document.mid(opening.size(), document.size() - opening.size() - closing.size());
}

} // namespace

class TestIndentedJson : public QObject
{
    Q_OBJECT

private slots:
    void strings_data();
    void strings();
    void numbers_data();
    void numbers();
    void objects_data();
    void objects();
};

void TestIndentedJson::strings_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");

    const auto unit = [](char16_t code) { return QString(QChar(code)); };
    // U+1F600 is the pair D83D DE00 in UTF-16, so left(1) is the high surrogate and mid(1) the low
    // one.
    const QString grinning = QString::fromUtf8("\U0001F600");
    // clang-format off
    QTest::newRow("plain") << "Rack 4" << "\"Rack 4\"";
    QTest::newRow("empty") << "" << "\"\"";
    QTest::newRow("quote") << "a\"b" << "\"a\\\"b\"";
    QTest::newRow("backslash") << "a\\b" << "\"a\\\\b\"";
    QTest::newRow("slash") << "a/b" << "\"a/b\"";
    QTest::newRow("named escapes") << "\b\f\n\r\t" << "\"\\b\\f\\n\\r\\t\"";
    // The zero unit is built from its code because a string literal would end at it.
    QTest::newRow("other control characters") << unit(0x01) + unit(0x1f) + unit(0x00) << "\"\\u0001\\u001f\\u0000\"";
    QTest::newRow("delete") << unit(0x7f) << "\"" + unit(0x7f) + "\"";
    QTest::newRow("letters beyond ASCII") << QString::fromUtf8("Caf\u00e9 \u062c\u0647\u0627\u0632 \u6587")
                                          << QString::fromUtf8("\"Caf\u00e9 \u062c\u0647\u0627\u0632 \u6587\"");
    QTest::newRow("surrogate pair") << grinning << "\"" + grinning + "\"";
    QTest::newRow("high surrogate at the end") << "a" + grinning.left(1) << "\"a\\ud83d\"";
    QTest::newRow("high surrogate before a letter") << grinning.left(1) + "a" << "\"\\ud83da\"";
    QTest::newRow("low surrogate alone") << grinning.mid(1) << "\"\\ude00\"";
    QTest::newRow("pair in the wrong order") << grinning.mid(1) + grinning.left(1) << "\"\\ude00\\ud83d\"";
    // The first D83D is followed by another high surrogate and is escaped; the second pairs with
    // DE00 and is kept.
    QTest::newRow("two high surrogates then a low one") << grinning.left(1) + grinning
                                                        << "\"\\ud83d" + grinning + "\"";
    QTest::newRow("noncharacter") << unit(0xffff) << "\"" + unit(0xffff) + "\"";
    QTest::newRow("byte order mark") << unit(0xfeff) << "\"" + unit(0xfeff) + "\"";
    QTest::newRow("line separator") << unit(0x2028) << "\"" + unit(0x2028) + "\"";
    // clang-format on
}

void TestIndentedJson::strings()
{
    QFETCH(QString, value);
    QFETCH(QString, written);

    QString text = QStringLiteral("before ");
    appendJsonString(text, value);
    QCOMPARE(text, "before " + written);
    QCOMPARE(written, writtenByQt(value));
}

void TestIndentedJson::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("written");

    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("whole") << 42.0 << "42";
    QTest::newRow("negative whole") << -7.0 << "-7";
    QTest::newRow("fraction") << 312.75 << "312.75";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("large fraction") << 123456789012.5 << "123456789012.5";
    QTest::newRow("1e15") << 1e15 << "1000000000000000";
    QTest::newRow("2^53 - 1") << 9007199254740991.0 << "9007199254740991";
    QTest::newRow("2^53") << 9007199254740992.0 << "9007199254740992";
    QTest::newRow("1e17") << 1e17 << "100000000000000000";
    QTest::newRow("-1e17") << -1e17 << "-100000000000000000";
    // The exact value is 9223372036854775808, but the text has the shortest digits that still
    // identify the double, filled up with zeros.
    QTest::newRow("2^63") << 9223372036854775808.0 << "9223372036854776000";
    QTest::newRow("1.8e19") << 1.8e19 << "18000000000000000000";
    QTest::newRow("2^64") << 18446744073709551616.0 << "18446744073709552000";
    QTest::newRow("2e19") << 2e19 << "2e+19";
    // Doubles above 2^52 have no fractional part: the literal lies midway between 4503599627370497
    // and 4503599627370498 and rounds to the even one.
    QTest::newRow("half above 2^52, stored whole") << 4503599627370497.5 << "4503599627370498";
    QTest::newRow("1e300") << 1e300 << "1e+300";
    QTest::newRow("small") << 1e-7 << "1e-07";
    QTest::newRow("smallest") << 5e-324 << "5e-324";
    // JSON has no notation for NaN or infinity, so both are written as null.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "null";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "null";
}

void TestIndentedJson::numbers()
{
    QFETCH(double, value);
    QFETCH(QString, written);

    QString text;
    appendJsonNumber(text, value);
    QCOMPARE(text, written);
    QCOMPARE(written, writtenByQt(value));
}

void TestIndentedJson::objects_data()
{
    QTest::addColumn<int>("depth");

    QTest::newRow("at the top") << 0;
    QTest::newRow("in an array") << 1;
    QTest::newRow("two levels down") << 2;
}

void TestIndentedJson::objects()
{
    QFETCH(int, depth);

    QString text;
    IndentedJsonObject object(text, depth);
    // Keys are added in alphabetical order because QJsonObject lists them that way and the texts
    // are compared character by character.
    object.addString(u"a", u"x");
    // Both objects write to the same text, so the inner one has to be closed before the outer one
    // gets its next key.
    IndentedJsonObject inner = object.addObject(u"b");
    inner.addNumber(u"c", 1);
    inner.addString(u"d", u"");
    inner.close();
    object.addObject(u"e").close();
    object.addNumber(u"f", 2.5);
    object.close();

    const QJsonObject expected{{"a", "x"}, {"b", QJsonObject{{"c", 1}, {"d", ""}}}, {"e", QJsonObject()}, {"f", 2.5}};
    // toJson ends a top-level object with a line break that the writer doesn't add, and
    // writtenByQt can't serve depth 0.
    if (depth == 0)
        QCOMPARE(text + '\n', QString::fromUtf8(QJsonDocument(expected).toJson(QJsonDocument::Indented)));
    else
        QCOMPARE(text, writtenByQt(expected, depth));
}

QTEST_APPLESS_MAIN(TestIndentedJson)
#include "tst_indentedjson.moc"
