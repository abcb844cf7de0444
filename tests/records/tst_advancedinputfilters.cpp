/*
 * Drives CFAttribute::checkValueForMatchAdvancedFilters through tables of field types, JSON
 * settings and values, and checks both its verdict and its exact error text. Qt Test runs a _data
 * slot first and then the slot of the same name once per row. The row becomes a field through
 * fieldOf(), and verifyFilter() makes the call, except in pastAndFuture(), which must tie the call
 * to the current date. Date tests pass milliseconds since the epoch and repeat each row under
 * every zone of testTimeZones(). main() sets the locale before any test runs.
 */
#include "cfattribute.h"
#include "recordfixtures.h"
#include "timezonescope.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QtTest>

using namespace CFAdaptor;

namespace {

// Turns text such as 2024-03-05T23:59:59 into milliseconds since the epoch, the unit in which the
// tests pass dates. The first ten characters are the date, and mid(11) skips the T. Qt::UTC keeps
// the result independent of TZ, which matters because callers run inside a TimeZoneScope.
qint64 utcMsecs(const QString &isoDateTime)
{
    return QDateTime(QDate::fromString(isoDateTime.left(10), Qt::ISODate),
                     QTime::fromString(isoDateTime.mid(11), Qt::ISODate), Qt::UTC)
        .toMSecsSinceEpoch();
}

// Sentinel placed in errorText before a call. It differs from every expected message and from an
// empty string, so a filter that clears or overwrites the text for an accepted value is noticed.
const QString untouched = QStringLiteral("untouched");

// An empty expected message means the value must pass and leave errorText as it was.
void verifyFilter(const CFAttribute &field, const QVariant &value, bool isIPv4, bool isIPv6, const QString &message)
{
    QString errorText = untouched;
    const bool passed = field.checkValueForMatchAdvancedFilters(value, errorText, isIPv4, isIPv6);
    // The text is compared first, so that a failure shows what the filter wrote. A failed QCOMPARE
    // returns from this helper only; a caller that loops over time zones goes on with the next
    // one.
    QCOMPARE(errorText, message.isEmpty() ? untouched : message);
    QCOMPARE(passed, message.isEmpty());
}

const QString dateMessagePrefix = QStringLiteral(
    "Value should be unsigned integer (seconds since start of UNIX epoch) or ISO equivalent ");

} // namespace

// Qt Test pairs a slot with its _data slot by name, and QFETCH finds a column by the name and type
// given to addColumn, so a change to either must be made in both places. As the class is declared
// in a .cpp file, Q_OBJECT needs the .moc include at the end.
class TestAdvancedInputFilters : public QObject
{
    Q_OBJECT

private slots:
    void settingsThatDoNotApply_data();
    void settingsThatDoNotApply();
    void integerRange_data();
    void integerRange();
    void floatRange_data();
    void floatRange();
    void complexityRules_data();
    void complexityRules();
    void addressFamily_data();
    void addressFamily();
    void dateLists_data();
    void dateLists();
    void dateRange_data();
    void dateRange();
    void pastAndFuture_data();
    void pastAndFuture();
};

// Covers the ways in which settings do not apply: the type has no filter, the settings are empty,
// or the key that the type reads is absent or of the wrong kind. Every row must pass with
// errorText left alone.
void TestAdvancedInputFilters::settingsThatDoNotApply_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<QVariant>("value");

    // These settings would refuse the values if they were read: no number lies in a range from 5
    // to 1, abc is shorter than six characters yet longer than the limit of 1, and a RANGE without
    // dates is reported as a wrong filter.
    const QJsonObject everyFilter = jsonObject(R"({
        "numericRange": {"min": 5, "max": 1},
        "complexityRules": {"greaterOrEqualThanSixCharacters": true},
        "maxCharacters": 1,
        "ipAddressType": "IPV6",
        "dateFilters": {"type": "RANGE", "selected": []}
    })");
    const QVariant text(QStringLiteral("abc"));
    QTest::newRow("TEXT ignores every filter") << "TEXT" << everyFilter << text;
    QTest::newRow("EMAIL ignores every filter") << "EMAIL" << everyFilter << text;
    QTest::newRow("TIME ignores every filter") << "TIME" << everyFilter << QVariant(qint64(1000));
    QTest::newRow("IDENTIFIER ignores every filter") << "IDENTIFIER" << everyFilter << text;
    QTest::newRow("unknown type ignores every filter") << "NUMBER" << everyFilter << QVariant(qint64(3));

    // 3000000000 is above the default maximum 2147483647, 1e12 above 9999999.999999, and 300
    // characters above the default 200. They must pass because defaults come into force only once
    // numericRange or complexityRules is present.
    QTest::newRow("NUMERIC, empty settings") << "NUMERIC" << QJsonObject() << QVariant(qint64(3000000000));
    QTest::newRow("DECIMAL, empty settings") << "DECIMAL" << QJsonObject() << QVariant(1e12);
    QTest::newRow("TEXT_ENCRYPTED, empty settings")
        << "TEXT_ENCRYPTED" << QJsonObject() << QVariant(QString(300, QLatin1Char('a')));
    QTest::newRow("IP_ADDRESS, empty settings") << "IP_ADDRESS" << QJsonObject() << QVariant("1::1");
    QTest::newRow("DATE, empty settings") << "DATE" << QJsonObject() << QVariant(qint64(0));

    QTest::newRow("NUMERIC without numericRange")
        << "NUMERIC" << jsonObject(R"({"dateFilters": {"type": "RANGE"}})") << QVariant(qint64(3000000000));
    QTest::newRow("DECIMAL without numericRange")
        << "DECIMAL" << jsonObject(R"({"maxCharacters": 1})") << QVariant(1e12);
    // complexityRules also switches the length limit on: maxCharacters alone has no effect, so 300
    // characters pass beside a limit of 1.
    QTest::newRow("TEXT_ENCRYPTED with maxCharacters but no complexityRules")
        << "TEXT_ENCRYPTED" << jsonObject(R"({"maxCharacters": 1})") << QVariant(QString(300, QLatin1Char('a')));
    QTest::newRow("IP_ADDRESS without ipAddressType")
        << "IP_ADDRESS" << jsonObject(R"({"numericRange": {"max": 0}})") << QVariant("1.2.3.4");
    QTest::newRow("DATE_TIME without dateFilters")
        << "DATE_TIME" << jsonObject(R"({"ipAddressType": "IPV4"})") << QVariant(qint64(0));
    QTest::newRow("DATE with dateFilters that is no object")
        << "DATE" << jsonObject(R"({"dateFilters": "RANGE"})") << QVariant(qint64(0));
}

void TestAdvancedInputFilters::settingsThatDoNotApply()
{
    QFETCH(QString, type);
    QFETCH(QJsonObject, settings);
    QFETCH(QVariant, value);

    verifyFilter(fieldOf(type, settings), value, false, false, QString());
}

// Bounds are inclusive, and a missing or null one falls back to the limit of a signed 32-bit
// integer. The value column is qint64 so that rows can step one past those limits, as 2147483648
// does.
void TestAdvancedInputFilters::integerRange_data()
{
    QTest::addColumn<QJsonObject>("range");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("message");

    // Takes the bounds that must be in force after defaults and rounding, not those written in the
    // JSON: a min of 2.5 has to appear as 3.
    const auto between = [](const char *lowest, const char *highest) {
        return QStringLiteral("Value should be Integer between %1 and %2").arg(lowest, highest);
    };
    const QJsonObject minTen = jsonObject(R"({"min": 10})");
    QTest::newRow("min 10: 10 passes") << minTen << qint64(10) << QString();
    QTest::newRow("min 10: 9 is below") << minTen << qint64(9) << between("10", "2147483647");
    QTest::newRow("min 10: default max passes") << minTen << qint64(2147483647) << QString();
    QTest::newRow("min 10: above default max") << minTen << qint64(2147483648) << between("10", "2147483647");

    const QJsonObject empty;
    QTest::newRow("empty range: default min passes") << empty << qint64(-2147483648) << QString();
    QTest::newRow("empty range: below default min")
        << empty << qint64(-2147483649) << between("-2147483648", "2147483647");
    QTest::newRow("null bounds are defaults")
        << jsonObject(R"({"min": null, "max": null})") << qint64(2147483648) << between("-2147483648", "2147483647");

    const QJsonObject inclusive = jsonObject(R"({"min": -7, "max": 7})");
    QTest::newRow("inclusive: min") << inclusive << qint64(-7) << QString();
    QTest::newRow("inclusive: max") << inclusive << qint64(7) << QString();
    QTest::newRow("inclusive: above max") << inclusive << qint64(8) << between("-7", "7");
    QTest::newRow("inclusive: below min") << inclusive << qint64(-8) << between("-7", "7");

    // Fractional bounds go to the nearest integer, halves away from zero: 2.5 becomes 3, -2.5
    // becomes -3 and 2.4 becomes 2. Of these only -2.5 changes which integers pass, as it lets -3
    // through.
    QTest::newRow("min 2.5 rounds up to 3: 3 passes") << jsonObject(R"({"min": 2.5})") << qint64(3) << QString();
    QTest::newRow("min 2.5 rounds up to 3: 2 is below")
        << jsonObject(R"({"min": 2.5})") << qint64(2) << between("3", "2147483647");
    QTest::newRow("min -2.5 rounds to -3")
        << jsonObject(R"({"min": -2.5})") << qint64(-4) << between("-3", "2147483647");
    QTest::newRow("max 2.4 rounds down to 2")
        << jsonObject(R"({"max": 2.4})") << qint64(3) << between("-2147483648", "2");

    // A bound of the wrong kind counts as 0, not as absent like null: with min as the text 5, 0
    // passes and -1 is refused. A number beyond 64 bits goes the same way, so under max 1e20 the
    // value 1 is refused and 0 passes.
    QTest::newRow("min as JSON text is 0: 0 passes") << jsonObject(R"({"min": "5"})") << qint64(0) << QString();
    QTest::newRow("min as JSON text is 0: -1 is below")
        << jsonObject(R"({"min": "5"})") << qint64(-1) << between("0", "2147483647");
    QTest::newRow("max true is 0") << jsonObject(R"({"max": true})") << qint64(1) << between("-2147483648", "0");
    QTest::newRow("max 1e20 does not fit 64 bits: 0")
        << jsonObject(R"({"max": 1e20})") << qint64(1) << between("-2147483648", "0");
    QTest::newRow("max 1e20 does not fit 64 bits: 0 passes")
        << jsonObject(R"({"max": 1e20})") << qint64(0) << QString();
    // Only the defaults are 32-bit limits. The value is one below the minimum, so the row fails if
    // the bounds or the value are narrowed to 32 bits on the way.
    QTest::newRow("wide bounds within 64 bits") << jsonObject(R"({"min": -4e12, "max": 4e12})")
                                                << qint64(-4000000000001) << between("-4000000000000", "4000000000000");

    // Crossed bounds are kept as written, not swapped as in the date range, so no value passes: 1
    // is below 5, 5 is above 1, and 3 is both.
    const QJsonObject crossed = jsonObject(R"({"min": 5, "max": 1})");
    QTest::newRow("min above max: 1") << crossed << qint64(1) << between("5", "1");
    QTest::newRow("min above max: 3") << crossed << qint64(3) << between("5", "1");
    QTest::newRow("min above max: 5") << crossed << qint64(5) << between("5", "1");
}

void TestAdvancedInputFilters::integerRange()
{
    QFETCH(QJsonObject, range);
    QFETCH(qint64, value);
    QFETCH(QString, message);

    const CFAttribute field = fieldOf("NUMERIC", QJsonObject{{"numericRange", range}});
    verifyFilter(field, QVariant(value), false, false, message);
}

// Differs from the integer range in that bounds keep their fraction, the defaults are
// -9999999.999999 and 9999999.999999, and the message prints bounds in fixed notation with six
// decimals. Text in place of a bound still counts as 0, and null as absent.
void TestAdvancedInputFilters::floatRange_data()
{
    QTest::addColumn<QJsonObject>("range");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("message");

    const auto between = [](const char *lowest, const char *highest) {
        return QStringLiteral("Value should be Float between %1 and %2").arg(lowest, highest);
    };
    const QJsonObject upToOneAndAHalf = jsonObject(R"({"min": 0, "max": 1.5})");
    QTest::newRow("0 to 1.5: max passes") << upToOneAndAHalf << 1.5 << QString();
    QTest::newRow("0 to 1.5: min passes") << upToOneAndAHalf << 0.0 << QString();
    QTest::newRow("0 to 1.5: 1.6 is above") << upToOneAndAHalf << 1.6 << between("0.000000", "1.500000");
    QTest::newRow("0 to 1.5: just below 0") << upToOneAndAHalf << -0.000001 << between("0.000000", "1.500000");

    QTest::newRow("min one half, default max")
        << jsonObject(R"({"min": 0.5})") << 0.4 << between("0.500000", "9999999.999999");
    QTest::newRow("min 2.5 is not rounded: passes") << jsonObject(R"({"min": 2.5})") << 2.5 << QString();
    QTest::newRow("min 2.5 is not rounded: 2.4 is below")
        << jsonObject(R"({"min": 2.5})") << 2.4 << between("2.500000", "9999999.999999");
    // Only the text shows the rounded 0.123457. The value 0.1 lies below the bound both before and
    // after rounding, so the row tests the message and not the comparison.
    QTest::newRow("bounds are rounded to six decimals in the message")
        << jsonObject(R"({"min": 0.1234567, "max": 0.2})") << 0.1 << between("0.123457", "0.200000");

    const QJsonObject empty;
    QTest::newRow("empty range: default min passes") << empty << -9999999.999999 << QString();
    QTest::newRow("empty range: above default max")
        << empty << 10000000.0 << between("-9999999.999999", "9999999.999999");
    QTest::newRow("null min is default") << jsonObject(R"({"min": null, "max": 1})") << -10000000.0
                                         << between("-9999999.999999", "1.000000");

    QTest::newRow("min as JSON text is 0")
        << jsonObject(R"({"min": "1"})") << -0.5 << between("0.000000", "9999999.999999");
    // Large bounds must be written out as well: 1e20 appears with 21 digits before the point and
    // no exponent. Unlike an integer bound of that size, it does not become 0.
    QTest::newRow("huge bounds in fixed notation")
        << jsonObject(R"({"min": 1e20, "max": 1e20})") << 0.0
        << between("100000000000000000000.000000", "100000000000000000000.000000");
    QTest::newRow("min above max") << jsonObject(R"({"min": 5, "max": 1})") << 3.0 << between("5.000000", "1.000000");
}

void TestAdvancedInputFilters::floatRange()
{
    QFETCH(QJsonObject, range);
    QFETCH(double, value);
    QFETCH(QString, message);

    const CFAttribute field = fieldOf("DECIMAL", QJsonObject{{"numericRange", range}});
    verifyFilter(field, QVariant(value), false, false, message);
}

// Checks stop at the first failure in a fixed order: length limit, six characters, digit, lower
// case, upper case. Only one message comes back, so rows that break several rules at once pin this
// order. The limit itself is allowed: 200 characters pass and 201 are refused.
void TestAdvancedInputFilters::complexityRules_data()
{
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const auto lengthMessage = [](int limit) {
        return QStringLiteral("Value length should be less than %1 characters").arg(limit);
    };
    const QString sixOrMore = QStringLiteral("Value should contains 6 or more symbols");
    const QString digits = QStringLiteral("Value should contains one or more digits");
    const QString lowerCase = QStringLiteral("Value should contains one or more lower case symbols");
    const QString upperCase = QStringLiteral("Value should contains one or more upper case symbols");

    const QJsonObject noRules = jsonObject(R"({"complexityRules": {}})");
    QTest::newRow("default limit: 200 pass") << noRules << QString(200, QLatin1Char('a')) << QString();
    QTest::newRow("default limit: 201 refused") << noRules << QString(201, QLatin1Char('a')) << lengthMessage(200);
    QTest::newRow("rules that are no object still set the limit")
        << jsonObject(R"({"complexityRules": true})") << QString(201, QLatin1Char('a')) << lengthMessage(200);

    const QJsonObject maxEight = jsonObject(R"({"complexityRules": {}, "maxCharacters": 8})");
    QTest::newRow("maxCharacters 8: 8 pass") << maxEight << QString(8, QLatin1Char('a')) << QString();
    QTest::newRow("maxCharacters 8: 9 refused") << maxEight << QString(9, QLatin1Char('a')) << lengthMessage(8);
    // maxCharacters is read beside complexityRules, not inside it, so nine characters pass here
    // under the default limit of 200.
    QTest::newRow("maxCharacters inside the rules is not read")
        << jsonObject(R"({"complexityRules": {"maxCharacters": 8}})") << QString(9, QLatin1Char('a')) << QString();
    // A maxCharacters that is text or has a fraction counts as 0, not as absent, so the empty
    // string passes and a single character is refused. 8.5 is not rounded, unlike a fractional
    // bound in numericRange.
    QTest::newRow("maxCharacters as text is 0: empty passes")
        << jsonObject(R"({"complexityRules": {}, "maxCharacters": "8"})") << QString() << QString();
    QTest::newRow("maxCharacters as text is 0: one character refused")
        << jsonObject(R"({"complexityRules": {}, "maxCharacters": "8"})") << QStringLiteral("a") << lengthMessage(0);
    QTest::newRow("maxCharacters with a fraction is 0")
        << jsonObject(R"({"complexityRules": {}, "maxCharacters": 8.5})") << QStringLiteral("a") << lengthMessage(0);
    // The four UTF-8 bytes are one character outside the BMP, which QString stores as two UTF-16
    // code units. The length is therefore 2 and exceeds the limit of 1.
    QTest::newRow("limit counts UTF-16 code units") << jsonObject(R"({"complexityRules": {}, "maxCharacters": 1})")
                                                    << QString::fromUtf8("\xF0\x9D\x9F\x8E") << lengthMessage(1);
    QTest::newRow("limit comes before the rules")
        << jsonObject(R"({"complexityRules": {"greaterOrEqualThanSixCharacters": true}, "maxCharacters": 3})")
        << QStringLiteral("abcd") << lengthMessage(3);

    // Only the JSON value true turns the rule on. The text true and the number 1 leave it off, so
    // abc passes with either.
    const QJsonObject sixCharacters = jsonObject(R"({"complexityRules": {"greaterOrEqualThanSixCharacters": true}})");
    QTest::newRow("six characters: 5 refused") << sixCharacters << QStringLiteral("abcde") << sixOrMore;
    QTest::newRow("six characters: 6 pass") << sixCharacters << QStringLiteral("abcdef") << QString();
    QTest::newRow("six characters false does not test")
        << jsonObject(R"({"complexityRules": {"greaterOrEqualThanSixCharacters": false}})") << QStringLiteral("abc")
        << QString();
    QTest::newRow("six characters as text does not test")
        << jsonObject(R"({"complexityRules": {"greaterOrEqualThanSixCharacters": "true"}})") << QStringLiteral("abc")
        << QString();
    QTest::newRow("six characters as 1 does not test")
        << jsonObject(R"({"complexityRules": {"greaterOrEqualThanSixCharacters": 1}})") << QStringLiteral("abc")
        << QString();

    // The refused texts show the order: ABCD lacks a digit and a small letter and reports the
    // digit, 1234 lacks both kinds of letter and reports lower case, and abc1 lacks only a
    // capital.
    const QJsonObject threeKinds = jsonObject(R"({"complexityRules": {
        "mustContainOneInteger": true, "mustContainOneLowercaseLetter": true, "mustContainOneUppercaseLetter": true}})");
    QTest::newRow("three kinds: Abc1 passes") << threeKinds << QStringLiteral("Abc1") << QString();
    QTest::newRow("three kinds: no capital") << threeKinds << QStringLiteral("abc1") << upperCase;
    QTest::newRow("three kinds: digit rule comes first") << threeKinds << QStringLiteral("ABCD") << digits;
    QTest::newRow("three kinds: lower case before upper case") << threeKinds << QStringLiteral("1234") << lowerCase;
    QTest::newRow("three kinds: no small letter") << threeKinds << QStringLiteral("ABC1") << lowerCase;

    const QJsonObject allRules = jsonObject(R"({"complexityRules": {"greaterOrEqualThanSixCharacters": true,
        "mustContainOneInteger": true, "mustContainOneLowercaseLetter": true, "mustContainOneUppercaseLetter": true}})");
    QTest::newRow("all rules: length rule comes first") << allRules << QStringLiteral("abc") << sixOrMore;
    QTest::newRow("all rules: strong text passes") << allRules << QStringLiteral("Secret42") << QString();

    const QJsonObject digitRule = jsonObject(R"({"complexityRules": {"mustContainOneInteger": true}})");
    QTest::newRow("Arabic-Indic digit counts") << digitRule << QString::fromUtf8("abc\u0663") << QString();
    QTest::newRow("full-width digit counts") << digitRule << QString::fromUtf8("abc\uFF11") << QString();
    QTest::newRow("superscript two is no decimal digit") << digitRule << QString::fromUtf8("abc\u00B2") << digits;
    QTest::newRow("digit outside the BMP is two surrogate halves")
        << digitRule << QString::fromUtf8("abc\xF0\x9D\x9F\x8E") << digits;

    const QJsonObject lowerRule = jsonObject(R"({"complexityRules": {"mustContainOneLowercaseLetter": true}})");
    QTest::newRow("e with acute accent is lower case") << lowerRule << QString::fromUtf8("123\u00E9") << QString();
    QTest::newRow("capital E with acute is not lower case") << lowerRule << QString::fromUtf8("123\u00C9") << lowerCase;
    QTest::newRow("lower-case letter outside the BMP does not count")
        << lowerRule << QString::fromUtf8("123\xF0\x9D\x90\x9A") << lowerCase;

    const QJsonObject upperRule = jsonObject(R"({"complexityRules": {"mustContainOneUppercaseLetter": true}})");
    QTest::newRow("capital E with acute is upper case") << upperRule << QString::fromUtf8("123\u00C9") << QString();
    // Title case is a category of its own in Unicode: U+01C5 is neither upper nor lower case, so a
    // text with no other letter fails the upper-case rule.
    QTest::newRow("title-case letter is not upper case") << upperRule << QString::fromUtf8("123\u01C5") << upperCase;
}

void TestAdvancedInputFilters::complexityRules()
{
    QFETCH(QJsonObject, settings);
    QFETCH(QString, text);
    QFETCH(QString, message);

    verifyFilter(fieldOf("TEXT_ENCRYPTED", settings), QVariant(text), false, false, message);
}

// ipAddressType takes effect only when it is exactly IPV4 or IPV6. ALL, another spelling, empty
// text and a number must not lead to a refusal.
void TestAdvancedInputFilters::addressFamily_data()
{
    QTest::addColumn<QJsonValue>("family");
    QTest::addColumn<bool>("isIPv4");
    QTest::addColumn<bool>("isIPv6");
    QTest::addColumn<QString>("message");

    const QString needsIPv4 = QStringLiteral("Value should be in IPv4 format");
    const QString needsIPv6 = QStringLiteral("Value should be in IPv6 format");
    QTest::newRow("ALL, IPv4") << QJsonValue("ALL") << true << false << QString();
    QTest::newRow("ALL, IPv6") << QJsonValue("ALL") << false << true << QString();
    QTest::newRow("IPV4, IPv4") << QJsonValue("IPV4") << true << false << QString();
    QTest::newRow("IPV4, IPv6") << QJsonValue("IPV4") << false << true << needsIPv4;
    QTest::newRow("IPV6, IPv6") << QJsonValue("IPV6") << false << true << QString();
    QTest::newRow("IPV6, IPv4") << QJsonValue("IPV6") << true << false << needsIPv6;
    QTest::newRow("lower-case ipv4 is no setting") << QJsonValue("ipv4") << false << true << QString();
    QTest::newRow("lower-case ipv6 is no setting") << QJsonValue("ipv6") << true << false << QString();
    QTest::newRow("empty text") << QJsonValue("") << true << false << QString();
    QTest::newRow("no text") << QJsonValue(4) << true << false << QString();
}

void TestAdvancedInputFilters::addressFamily()
{
    QFETCH(QJsonValue, family);
    QFETCH(bool, isIPv4);
    QFETCH(bool, isIPv6);
    QFETCH(QString, message);

    // Each row sets exactly one flag, and the address is picked to agree with it, so the table
    // says nothing about a value whose text and flags differ.
    const QString address = isIPv4 ? QStringLiteral("10.0.0.1") : QStringLiteral("fe80::1");
    const CFAttribute field = fieldOf("IP_ADDRESS", QJsonObject{{"ipAddressType", family}});
    verifyFilter(field, QVariant(address), isIPv4, isIPv6, message);
}

// An entry is cut at its first blank, which drops a trailing time, and the message lists the dates
// in ISO form, joined by a comma and a blank. Whole UTC days are compared. EXCLUDE is enforced for
// DATE and DATE_TIME, INCLUDE for DATE only.
void TestAdvancedInputFilters::dateLists_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonObject>("filter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    const auto excluded = [](const char *dates) {
        return dateMessagePrefix + QStringLiteral("outside the exclude list: ") + QLatin1String(dates);
    };
    const auto included = [](const char *dates) {
        return dateMessagePrefix + QStringLiteral("inside the include list: ") + QLatin1String(dates);
    };

    // The empty and the blank entry are dropped and 2024-03-05 12:00 loses its time, so two dates
    // remain, and just these two must appear in the message.
    const QJsonObject exclude = jsonObject(
        R"({"type": "EXCLUDE", "selected": ["2024-03-01", "", " ", "2024-03-05 12:00"]})");
    QTest::newRow("exclude: first date") << "DATE" << exclude << "2024-03-01T00:00:00"
                                         << excluded("2024-03-01, 2024-03-05");
    QTest::newRow("exclude: date with a trailing time")
        << "DATE" << exclude << "2024-03-05T00:00:00" << excluded("2024-03-01, 2024-03-05");
    QTest::newRow("exclude: day between") << "DATE" << exclude << "2024-03-02T00:00:00" << QString();
    QTest::newRow("exclude: day before") << "DATE" << exclude << "2024-02-29T00:00:00" << QString();
    QTest::newRow("exclude: date-time late on an excluded day")
        << "DATE_TIME" << exclude << "2024-03-05T23:59:59" << excluded("2024-03-01, 2024-03-05");
    // This value and the next sit close to midnight to expose a conversion to local time. At
    // UTC+14, 2024-03-04T23:30 is already 13:30 on 2024-03-05; at UTC-12, 2024-03-06T00:30 is
    // still 12:30 on 2024-03-05. Either would then be taken for the excluded day.
    QTest::newRow("exclude: date-time late on the day before")
        << "DATE_TIME" << exclude << "2024-03-04T23:30:00" << QString();
    QTest::newRow("exclude: date-time early on the day after")
        << "DATE_TIME" << exclude << "2024-03-06T00:30:00" << QString();
    // Milliseconds before 1970 are negative. The value here is -1000, and a division into days
    // that rounds towards zero would put it on 1970-01-01.
    QTest::newRow("exclude: before 1970")
        << "DATE_TIME" << jsonObject(R"({"type": "EXCLUDE", "selected": ["1969-12-31"]})") << "1969-12-31T23:59:59"
        << excluded("1969-12-31");

    // Cutting at the first blank leaves nothing of the first entry. As it was not wholly blank, it
    // stays in the list as an invalid date: it matches no value but keeps its place in the
    // message, hence the leading comma.
    const QJsonObject leadingBlank = jsonObject(R"({"type": "EXCLUDE", "selected": [" 2024-03-01", "2024-03-02"]})");
    QTest::newRow("exclude: entry with a leading blank excludes nothing")
        << "DATE" << leadingBlank << "2024-03-01T00:00:00" << QString();
    QTest::newRow("exclude: entry with a leading blank shows empty")
        << "DATE" << leadingBlank << "2024-03-02T00:00:00" << excluded(", 2024-03-02");
    QTest::newRow("exclude: only a blank separates the time")
        << "DATE" << jsonObject(R"({"type": "EXCLUDE", "selected": ["2024-03-05\t12:00"]})") << "2024-03-05T00:00:00"
        << QString();
    // The number and the null leave no trace. Had they been kept as invalid dates, the message
    // would start with commas, as it does for the entry with a leading blank.
    QTest::newRow("exclude: entries that are no text are skipped")
        << "DATE" << jsonObject(R"({"type": "EXCLUDE", "selected": [20240302, null, "2024-03-02"]})")
        << "2024-03-02T00:00:00" << excluded("2024-03-02");
    QTest::newRow("exclude: empty list") << "DATE" << jsonObject(R"({"type": "EXCLUDE", "selected": []})")
                                         << "2024-03-02T00:00:00" << QString();
    QTest::newRow("exclude: no list") << "DATE" << jsonObject(R"({"type": "EXCLUDE"})") << "2024-03-02T00:00:00"
                                      << QString();

    const QJsonObject include = jsonObject(
        R"({"type": "INCLUDE", "selected": ["2024-03-01", "  ", "2024-03-05 08:00:00"]})");
    QTest::newRow("include: listed date") << "DATE" << include << "2024-03-01T00:00:00" << QString();
    QTest::newRow("include: listed date with a trailing time")
        << "DATE" << include << "2024-03-05T00:00:00" << QString();
    QTest::newRow("include: other date") << "DATE" << include << "2024-03-02T00:00:00"
                                         << included("2024-03-01, 2024-03-05");
    // An empty list works in opposite ways: INCLUDE refuses every date and prints nothing after
    // the colon, while EXCLUDE refuses none.
    QTest::newRow("include: empty list refuses every date")
        << "DATE" << jsonObject(R"({"type": "INCLUDE", "selected": []})") << "2024-03-01T00:00:00" << included("");
    QTest::newRow("include: date-time field passes an unlisted value")
        << "DATE_TIME" << include << "2024-03-02T10:00:00" << QString();
    QTest::newRow("include: date-time field passes with an empty list")
        << "DATE_TIME" << jsonObject(R"({"type": "INCLUDE", "selected": []})") << "2024-03-02T10:00:00" << QString();

    // A type that is missing, unknown or in lower case switches the list off. The value in these
    // rows is the listed day itself, so an EXCLUDE that did act would refuse it.
    QTest::newRow("type words are case-sensitive") << "DATE" << jsonObject(R"({"type": "exclude",
        "selected": ["2024-03-01"]})") << "2024-03-01T00:00:00"
                                                   << QString();
    QTest::newRow("unknown type passes") << "DATE" << jsonObject(R"({"type": "BEFORE", "selected": ["2024-03-01"]})")
                                         << "2024-03-01T00:00:00" << QString();
    QTest::newRow("no type passes") << "DATE" << jsonObject(R"({"selected": ["2024-03-01"]})") << "2024-03-01T00:00:00"
                                    << QString();
}

// Dates are UTC calendar dates: the machine's time zone must not move a value across midnight.
void TestAdvancedInputFilters::dateLists()
{
    QFETCH(QString, type);
    QFETCH(QJsonObject, filter);
    QFETCH(QString, value);
    QFETCH(QString, message);

    const CFAttribute field = fieldOf(type, QJsonObject{{"dateFilters", filter}});
    for (const QByteArray &zone : testTimeZones()) {
        // Needs a name: an unnamed temporary would restore TZ before the check runs. It lives for
        // one turn, so the old setting is back before the next zone is set.
        const TimeZoneScope scope(zone);
        verifyFilter(field, QVariant(utcMsecs(value)), false, false, message);
    }
}

// The first and last entries are the bounds, in either order; those between are ignored, and the
// message names the earlier bound first. With fewer than two entries the filter itself is reported
// as wrong and the value is refused, even if it equals the single date given.
void TestAdvancedInputFilters::dateRange_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonValue>("selected");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    const auto between = [](const char *lowest, const char *highest) {
        return dateMessagePrefix + QStringLiteral("between %1 and %2").arg(lowest, highest);
    };
    const QString wrongFilter = QStringLiteral("Wrong date filter. Check it in UI please");

    const QJsonValue swapped = QJsonArray{"2024-12-31", "2024-01-01"};
    QTest::newRow("swapped: lower bound") << "DATE" << swapped << "2024-01-01T00:00:00" << QString();
    QTest::newRow("swapped: inside") << "DATE" << swapped << "2024-06-01T00:00:00" << QString();
    QTest::newRow("swapped: upper bound") << "DATE" << swapped << "2024-12-31T00:00:00" << QString();
    QTest::newRow("swapped: after") << "DATE" << swapped << "2025-01-01T00:00:00"
                                    << between("2024-01-01", "2024-12-31");
    QTest::newRow("swapped: before") << "DATE" << swapped << "2023-12-31T00:00:00"
                                     << between("2024-01-01", "2024-12-31");
    // The upper bound covers its whole day: 23:59:59 on 2024-12-31 passes, and midnight one second
    // later is refused. A comparison with the start of that day would refuse nearly all of it.
    QTest::newRow("date-time: last second of the upper bound")
        << "DATE_TIME" << swapped << "2024-12-31T23:59:59" << QString();
    QTest::newRow("date-time: first second after")
        << "DATE_TIME" << swapped << "2025-01-01T00:00:00" << between("2024-01-01", "2024-12-31");
    QTest::newRow("date-time: last second before")
        << "DATE_TIME" << swapped << "2023-12-31T23:59:59" << between("2024-01-01", "2024-12-31");

    const QJsonValue threeEntries = QJsonArray{"2024-01-01", "2024-02-01", "2024-12-31 23:59"};
    QTest::newRow("middle entries are ignored") << "DATE" << threeEntries << "2024-09-01T00:00:00" << QString();
    QTest::newRow("bounds with trailing times") << "DATE" << threeEntries << "2024-12-31T00:00:00" << QString();

    // Blank entries are not dropped here, unlike in the lists. One gives an invalid QDate, which
    // sorts before every valid one, so the range has no lower end and its bound is printed as
    // empty. An invalid last entry, such as soon, is swapped to the front and acts the same way.
    QTest::newRow("blank first entry is an invalid lowest bound: early date passes")
        << "DATE" << QJsonValue(QJsonArray{"", "2024-01-31"}) << "1970-01-01T00:00:00" << QString();
    QTest::newRow("blank first entry is an invalid lowest bound: later date refused")
        << "DATE" << QJsonValue(QJsonArray{"", "2024-01-31"}) << "2024-02-01T00:00:00" << between("", "2024-01-31");
    QTest::newRow("invalid last entry is swapped to the bottom")
        << "DATE" << QJsonValue(QJsonArray{"2024-01-31", "soon"}) << "2024-02-01T00:00:00" << between("", "2024-01-31");

    QTest::newRow("single entry refuses its own date")
        << "DATE" << QJsonValue(QJsonArray{"2024-01-01"}) << "2024-01-01T00:00:00" << wrongFilter;
    QTest::newRow("single entry on a date-time field")
        << "DATE_TIME" << QJsonValue(QJsonArray{"2024-01-01"}) << "2024-01-01T12:00:00" << wrongFilter;
    QTest::newRow("empty list") << "DATE" << QJsonValue(QJsonArray()) << "2024-01-01T00:00:00" << wrongFilter;
    // The string is not searched for its two dates; it counts as a list without entries.
    QTest::newRow("list that is no array")
        << "DATE" << QJsonValue("2024-01-01 2024-12-31") << "2024-01-01T00:00:00" << wrongFilter;
}

void TestAdvancedInputFilters::dateRange()
{
    QFETCH(QString, type);
    QFETCH(QJsonValue, selected);
    QFETCH(QString, value);
    QFETCH(QString, message);

    const QJsonObject filter{{"type", "RANGE"}, {"selected", selected}};
    const CFAttribute field = fieldOf(type, QJsonObject{{"dateFilters", filter}});
    for (const QByteArray &zone : testTimeZones()) {
        const TimeZoneScope scope(zone);
        verifyFilter(field, QVariant(utcMsecs(value)), false, false, message);
    }
}

// Rows hold an offset from today, since the dates depend on the day of the run. Today belongs to
// neither kind at any hour: its midnight is not past and its 23:59:59 is not future.
void TestAdvancedInputFilters::pastAndFuture_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("daysFromToday");
    QTest::addColumn<QTime>("timeOfDay");
    QTest::addColumn<bool>("passes");

    const QTime midnight(0, 0);
    const QTime lastSecond(23, 59, 59);
    // clang-format off
    QTest::newRow("past: yesterday") << "DATE" << "PAST_DATES_ONLY" << -1 << midnight << true;
    QTest::newRow("past: today") << "DATE" << "PAST_DATES_ONLY" << 0 << midnight << false;
    QTest::newRow("past: tomorrow") << "DATE" << "PAST_DATES_ONLY" << 1 << midnight << false;
    QTest::newRow("past: long ago") << "DATE" << "PAST_DATES_ONLY" << -20000 << midnight << true;
    QTest::newRow("past: yesterday, last second") << "DATE_TIME" << "PAST_DATES_ONLY" << -1 << lastSecond << true;
    QTest::newRow("past: today, first second") << "DATE_TIME" << "PAST_DATES_ONLY" << 0 << midnight << false;
    QTest::newRow("future: tomorrow") << "DATE" << "FUTURE_DATES_ONLY" << 1 << midnight << true;
    QTest::newRow("future: today") << "DATE" << "FUTURE_DATES_ONLY" << 0 << midnight << false;
    QTest::newRow("future: yesterday") << "DATE" << "FUTURE_DATES_ONLY" << -1 << midnight << false;
    QTest::newRow("future: tomorrow, first second") << "DATE_TIME" << "FUTURE_DATES_ONLY" << 1 << midnight << true;
    QTest::newRow("future: today, last second") << "DATE_TIME" << "FUTURE_DATES_ONLY" << 0 << lastSecond << false;
    // clang-format on
}

// Today is the UTC date, read when the filter runs; the check is repeated if the date turns meanwhile.
void TestAdvancedInputFilters::pastAndFuture()
{
    QFETCH(QString, type);
    QFETCH(QString, kind);
    QFETCH(int, daysFromToday);
    QFETCH(QTime, timeOfDay);
    QFETCH(bool, passes);

    // The selected dates are present but must have no effect: the expected message names today and
    // neither of them.
    const QJsonObject filter{{"type", kind}, {"selected", QJsonArray{"2000-01-01", "2100-01-01"}}};
    const CFAttribute field = fieldOf(type, QJsonObject{{"dateFilters", filter}});
    const QString relation = kind == QLatin1String("PAST_DATES_ONLY") ? QStringLiteral("less than ")
                                                                      : QStringLiteral("bigger than ");
    for (const QByteArray &zone : testTimeZones()) {
        const TimeZoneScope scope(zone);
        QDate today;
        QString errorText;
        bool passed = false;
        // The filter reads the clock itself, so a turn counts only if the date is the same before
        // and after the call. If midnight UTC fell in between, a value built as tomorrow would
        // have become today, and the filter would rightly refuse it.
        do {
            today = QDateTime::currentDateTimeUtc().date();
            const QDateTime value(today.addDays(daysFromToday), timeOfDay, Qt::UTC);
            // Reset in each turn, because a refused earlier attempt leaves its message here, and a
            // repeated one must start from the sentinel again.
            errorText = untouched;
            passed = field.checkValueForMatchAdvancedFilters(value.toMSecsSinceEpoch(), errorText, false, false);
        } while (today != QDateTime::currentDateTimeUtc().date());
        // Checked after the loop, so that a discarded turn is not judged. A failure here leaves
        // the slot and skips the remaining zones; the scope's destructor still restores TZ.
        QCOMPARE(passed, passes);
        QCOMPARE(errorText, passes ? untouched : dateMessagePrefix + relation + today.toString(Qt::ISODate));
    }
}

// Dates in messages must not follow the user's locale: run under one whose digits are not ASCII. The system
// locale is read once, on first use, so it is set before anything else.
int main(int argc, char *argv[])
{
    qputenv("LC_ALL", "ar_EG.UTF-8");
    TestAdvancedInputFilters test;
    // No application object is created, as the tests call the filter directly. qExec() returns the
    // number of failed tests, so the exit code is 0 when all pass.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_advancedinputfilters.moc"
