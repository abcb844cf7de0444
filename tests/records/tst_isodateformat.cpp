/*
 * Compares a reader and two writers of ISO dates with Qt's own format-driven parser and formatter.
 * What a text reads as depends on the default locale, so each one is read under C and under ar_EG.
 * Written texts must have ASCII digits even though the default locale is then the system's, which
 * main asks to be Arabic. That request has to be made before Qt first looks at the system locale.
 */
#include "isodateformat.h"

#include <QLocale>
#include <QtTest>

using namespace CFAdaptor;

class TestIsoDateFormat : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void readsAsQtFormatParser_data();
    void readsAsQtFormatParser();
    void writesDatesAsQtFormatter_data();
    void writesDatesAsQtFormatter();
    void writesDateTimesAsQtFormatter_data();
    void writesDateTimesAsQtFormatter();
};

// Qt Test calls this after every row, also when a failed QCOMPARE has left the test slot early, so
// a locale set for one row can't leak into the next.
void TestIsoDateFormat::cleanup()
{
    QLocale::setDefault(QLocale::system());
}

void TestIsoDateFormat::readsAsQtFormatParser_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");

    struct Case
    {
        const char *name;
        const char *text;
        // The dates expected under each locale; an invalid one means that the text must be
        // refused.
        QDate underC;
        QDate underArabic;
    };
    const QDate none;
    // Fields are four and two characters wide, and a plus counts towards the width: "+024-01-05"
    // is year 24 and "2024-+1-05" is January, while "+2024-01-05" is one character too long. A
    // minus is refused both before and within the year. The locale matters just for digits:
    // Arabic-Indic ones are read under ar_EG, also mixed with ASCII ones, but not under C, and the
    // digits of other scripts are refused under both.
    const Case cases[] = {
        {"plain", "2024-01-05", QDate(2024, 1, 5), QDate(2024, 1, 5)},
        {"one-digit month and day", "2024-1-5", none, none},
        {"one-digit month", "2024-1-05", none, none},
        {"one-digit day", "2024-01-5", none, none},
        {"month that cannot grow", "2024-4-05", none, none},
        {"plus before the year", "+2024-01-05", none, none},
        {"minus before the year", "-2024-01-05", none, none},
        {"plus in the year's width", "+024-01-05", QDate(24, 1, 5), QDate(24, 1, 5)},
        {"minus in the year's width", "-024-01-05", none, none},
        {"plus in the month's width", "2024-+1-05", QDate(2024, 1, 5), QDate(2024, 1, 5)},
        {"plus in the day's width", "2024-01-+5", QDate(2024, 1, 5), QDate(2024, 1, 5)},
        {"plus after a digit", "2024-1+-05", none, none},
        {"two plus signs", "++24-01-05", none, none},
        {"year 0000", "0000-01-01", none, none},
        {"year 0001", "0001-01-01", QDate(1, 1, 1), QDate(1, 1, 1)},
        {"year 9999", "9999-12-31", QDate(9999, 12, 31), QDate(9999, 12, 31)},
        {"year 10000", "10000-01-01", none, none},
        {"three-digit year", "999-01-01", none, none},
        {"leading blank", " 2024-01-05", none, none},
        {"trailing blank", "2024-01-05 ", none, none},
        {"blank in the month's width", "2024- 1-05", none, none},
        {"blank in the year's width", " 024-01-05", none, none},
        {"no-break space in the day's width", "2024-01-\u00a05", none, none},
        {"trailing tab", "2024-01-05\t", none, none},
        {"trailing text", "2024-01-05x", none, none},
        {"trailing time", "2024-01-05T10:00:00", none, none},
        {"29 February of a common year", "2023-02-29", none, none},
        {"29 February of a leap year", "2024-02-29", QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {"29 February of 1900", "1900-02-29", none, none},
        {"31 April", "2024-04-31", none, none},
        {"month 13", "2024-13-01", none, none},
        {"month 00", "2024-00-10", none, none},
        {"day 00", "2024-01-00", none, none},
        {"day 32", "2024-01-32", none, none},
        {"slashes", "2024/01/05", none, none},
        {"no separators", "20240105", none, none},
        {"minus sign for hyphen", "2024\u221201\u221205", none, none},
        {"Arabic-Indic digits", "\u0662\u0660\u0662\u0664-\u0660\u0661-\u0660\u0665", none, QDate(2024, 1, 5)},
        {"Arabic-Indic and ASCII digits", "\u0662\u06602\u0664-1\u0662-0\u0665", none, QDate(2024, 12, 5)},
        {"plus and an Arabic-Indic digit", "2024-+\u0663-05", none, QDate(2024, 3, 5)},
        {"Arabic-Indic 29 February of a common year", "\u0662\u0660\u0662\u0663-\u0660\u0662-\u0662\u0669", none, none},
        {"extended Arabic-Indic digits", "\u06f2\u06f0\u06f2\u06f4-\u06f0\u06f1-\u06f0\u06f5", none, none},
        {"full-width digits", "\uff12\uff10\uff12\uff14-\uff10\uff11-\uff10\uff15", none, none},
        {"mathematical digit", "202\U0001d7d0-01-05", none, none},
        {"Arabic decimal separator", "2024-0\u066b-05", none, none},
        {"empty", "", none, none},
    };
    for (const Case &oneCase : cases) {
        const QString text = QString::fromUtf8(oneCase.text);
        QTest::addRow("C, %s", oneCase.name) << "C" << text << oneCase.underC;
        QTest::addRow("ar_EG, %s", oneCase.name) << "ar_EG" << text << oneCase.underArabic;
    }
}

void TestIsoDateFormat::readsAsQtFormatParser()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDate, date);

    // Has to come before both reads, since the expected date depends on the default locale.
    QLocale::setDefault(QLocale(locale));
    // Qt's parser is held to the same table first, so a failure here means that the table differs
    // from Qt, and one further down that the reader does.
    const QDate fromQt = QDate::fromString(text, isoDateFormat());
    QCOMPARE(fromQt.isValid(), date.isValid());
    QCOMPARE(fromQt, date);
    const QDate read = isoDateFromText(text);
    QCOMPARE(read.isValid(), date.isValid());
    QCOMPARE(read, date);
}

void TestIsoDateFormat::writesDatesAsQtFormatter_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");

    QTest::newRow("years 1 to 2") << QDate(1, 1, 1) << QDate(2, 12, 31);
    QTest::newRow("years 999 to 1000") << QDate(999, 1, 1) << QDate(1000, 12, 31);
    QTest::newRow("years 1969 to 1970") << QDate(1969, 1, 1) << QDate(1970, 12, 31);
    // Three days with 29 February 2000 in the middle: a century year is a leap year when 400
    // divides it.
    QTest::newRow("leap years 2000 and 2024") << QDate(2000, 2, 28) << QDate(2000, 3, 1);
    QTest::newRow("2024") << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    QTest::newRow("years 9998 to 10001") << QDate(9998, 12, 30) << QDate(10001, 1, 2);
    // QDate has no year 0: the day after 31 December of year -1 is 1 January of year 1.
    QTest::newRow("before year 1") << QDate(-2, 12, 30) << QDate(1, 1, 2);
    QTest::newRow("far ahead") << QDate(123456, 5, 6) << QDate(123456, 5, 7);
    QTest::newRow("invalid") << QDate() << QDate();
}

void TestIsoDateFormat::writesDatesAsQtFormatter()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);

    // Walks the range with both ends included. An invalid first date gets one pass through the
    // body; addDays then gives an invalid date again, so without the break below the loop would
    // not end.
    for (QDate date = first; !date.isValid() || date <= last; date = date.addDays(1)) {
        const QString written = QLocale::c().toString(date, isoDateFormat());
        QCOMPARE(isoDateText(date), written);
        if (!date.isValid())
            break;
    }
    QCOMPARE(isoDateText(QDate(2024, 1, 5)), QStringLiteral("2024-01-05"));
}

void TestIsoDateFormat::writesDateTimesAsQtFormatter_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("text");

    const auto utc = [](qint64 msecs) { return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC); };
    QTest::newRow("epoch") << utc(0) << "1970-01-01T00:00:00Z";
    // Milliseconds are cut off, not rounded: 123 here, and in the next row 999, which must not
    // carry into the following day.
    QTest::newRow("with milliseconds") << utc(1614859205123) << "2021-03-04T12:00:05Z";
    QTest::newRow("last second of a day") << utc(1614902399999) << "2021-03-04T23:59:59Z";
    // One millisecond before the epoch belongs to the second that began at 23:59:59 the day
    // before; cutting towards zero would give 00:00:00.
    QTest::newRow("before the epoch") << utc(-1) << "1969-12-31T23:59:59Z";
    QTest::newRow("year 1") << utc(-62135596800000) << "0001-01-01T00:00:00Z";
    QTest::newRow("year 9999") << utc(253402300799000) << "9999-12-31T23:59:59Z";
    QTest::newRow("year 10000") << utc(253402300800000) << "10000-01-01T00:00:00Z";
    QTest::newRow("before year 1") << utc(-62135596801000) << "-0001-12-31T23:59:59Z";
    QTest::newRow("invalid") << QDateTime() << "";
}

void TestIsoDateFormat::writesDateTimesAsQtFormatter()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, text);

    // T and Z are quoted in the format and so are plain letters; Z holds true because the valid
    // rows are built in UTC.
    QCOMPARE(QLocale::c().toString(dateTime, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")), text);
    QCOMPARE(isoUtcDateTimeText(dateTime), text);
}

// The user's locale has digits of its own, and a time zone with daylight saving: neither may
// change what a date text reads as. The system locale is read once, on first use.
int main(int argc, char *argv[])
{
    // Both variables are set before the test object exists; a main generated by a QTEST macro
    // would leave no place for this.
    qputenv("LC_ALL", "ar_EG.UTF-8");
    qputenv("TZ", "America/Sao_Paulo");
    TestIsoDateFormat test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_isodateformat.moc"
