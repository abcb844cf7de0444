/*
 * Checks how a tag record is read from JSON, written back, compared and searched for in a list.
 * For each table-driven test, Qt Test calls the slot ending in _data once to fill rows, then runs
 * the slot of the same name once per row. Reading takes six keys but writing yields two, so
 * reading and writing again drops the times and user ids. Equality is looser than a comparison of
 * all members, and the list search inherits this because QList::indexOf relies on operator==.
 */
#include "cfdevicetag.h"
#include "recordfixtures.h"

#include <QList>
#include <QtTest>

using namespace CFAdaptor;

// Lets addColumn and QFETCH carry a tag by value, as listSearch does. The macro has to stand at
// global scope.
Q_DECLARE_METATYPE(CFAdaptor::CFDeviceTag)

class TestCFDeviceTag : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void reading_data();
    void reading();
    void writesIdAndNameOnly();
    void equality_data();
    void equality();
    void listSearch_data();
    void listSearch();
};

void TestCFDeviceTag::defaults()
{
    const CFDeviceTag empty;
    QCOMPARE(empty.id, 0);
    QVERIFY(empty.name.isEmpty());
    QCOMPARE(empty.createTime, qint64(0));
    QCOMPARE(empty.updateTime, qint64(0));
    QCOMPARE(empty.createdByUserId, 0);
    QCOMPARE(empty.updatedByUserId, 0);
    // The parentheses keep the preprocessor from splitting the braces at their commas into further
    // macro arguments.
    QCOMPARE(tagToJson(empty), (QJsonObject{{"id", 0}, {"name", ""}}));
}

// Keys that a row leaves out are expected at their defaults. A value of the wrong type gives the
// same default, so reading reports no error.
void TestCFDeviceTag::reading_data()
{
    QTest::addColumn<QJsonObject>("element");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("createTime");
    QTest::addColumn<qint64>("updateTime");
    QTest::addColumn<int>("createdBy");
    QTest::addColumn<int>("updatedBy");

    // The times differ by 1, as do the user ids, so that swapped members would show.
    QTest::newRow("all six keys") << QJsonObject{{"id", 5},
                                                 {"name", "Servers"},
                                                 {"creatTime", 1700000000000.0},
                                                 {"updateTime", 1700000000001.0},
                                                 {"createdByUserId", 11},
                                                 {"updatedByUserId", 12}}
                                  << 5 << "Servers" << qint64(1700000000000) << qint64(1700000000001) << 11 << 12;
    QTest::newRow("id as string") << QJsonObject{{"id", "5"}} << 0 << "" << qint64(0) << qint64(0) << 0 << 0;
    QTest::newRow("id as fraction") << QJsonObject{{"id", 5.5}} << 0 << "" << qint64(0) << qint64(0) << 0 << 0;
    // 3000000000 exceeds 2147483647 and must give 0, not the wrapped value -1294967296.
    QTest::newRow("id beyond 32 bits") << QJsonObject{{"id", 3000000000.0}} << 0 << "" << qint64(0) << qint64(0) << 0
                                       << 0;
    QTest::newRow("negative id") << QJsonObject{{"id", -7}} << -7 << "" << qint64(0) << qint64(0) << 0 << 0;
    QTest::newRow("name as number") << QJsonObject{{"name", 5}} << 0 << "" << qint64(0) << qint64(0) << 0 << 0;
    // Times are rounded, unlike ids, where 5.5 gives 0.
    QTest::newRow("creatTime 1.5") << QJsonObject{{"creatTime", 1.5}} << 0 << "" << qint64(2) << qint64(0) << 0 << 0;
    QTest::newRow("creatTime -2.5") << QJsonObject{{"creatTime", -2.5}} << 0 << "" << qint64(-3) << qint64(0) << 0 << 0;
    QTest::newRow("creatTime as string") << QJsonObject{{"creatTime", "100"}} << 0 << "" << qint64(0) << qint64(0) << 0
                                         << 0;
    // 1e19 lies above the qint64 maximum of about 9.22e18, where a plain conversion from double
    // would be undefined.
    QTest::newRow("creatTime beyond 64 bits")
        << QJsonObject{{"creatTime", 1e19}} << 0 << "" << qint64(0) << qint64(0) << 0 << 0;
    QTest::newRow("createTime spelled with e is not read")
        << QJsonObject{{"createTime", 100}} << 0 << "" << qint64(0) << qint64(0) << 0 << 0;
    // 2.5 must give 3; rounding halves to the even neighbour would give 2.
    QTest::newRow("updateTime 2.5") << QJsonObject{{"updateTime", 2.5}} << 0 << "" << qint64(0) << qint64(3) << 0 << 0;
    QTest::newRow("user ids not whole or out of range")
        << QJsonObject{{"createdByUserId", 1.5}, {"updatedByUserId", 2147483648.0}} << 0 << "" << qint64(0) << qint64(0)
        << 0 << 0;
    QTest::newRow("user ids at the 32-bit bounds")
        << QJsonObject{{"createdByUserId", -2147483648.0}, {"updatedByUserId", 2147483647}} << 0 << "" << qint64(0)
        << qint64(0) << int(-2147483648LL) << 2147483647;
}

void TestCFDeviceTag::reading()
{
    QFETCH(QJsonObject, element);
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(qint64, createTime);
    QFETCH(qint64, updateTime);
    QFETCH(int, createdBy);
    QFETCH(int, updatedBy);

    const CFDeviceTag read = tagFromJson(element);
    QCOMPARE(read.id, id);
    QCOMPARE(read.name, name);
    QCOMPARE(read.createTime, createTime);
    QCOMPARE(read.updateTime, updateTime);
    QCOMPARE(read.createdByUserId, createdBy);
    QCOMPARE(read.updatedByUserId, updatedBy);
}

// All six members are filled, so the four missing keys are left out by the writer and not because
// they were zero.
void TestCFDeviceTag::writesIdAndNameOnly()
{
    const CFDeviceTag read = tagFromJson(QJsonObject{{"id", 5},
                                                     {"name", "Servers"},
                                                     {"creatTime", 10},
                                                     {"updateTime", 20},
                                                     {"createdByUserId", 11},
                                                     {"updatedByUserId", 12}});
    QCOMPARE(tagToJson(read), (QJsonObject{{"id", 5}, {"name", "Servers"}}));
}

// Two tags are equal if they share a non-zero id or, ignoring case, a non-empty name. Id 0 and an
// empty name count as not set and match nothing.
void TestCFDeviceTag::equality_data()
{
    QTest::addColumn<int>("idA");
    QTest::addColumn<QString>("nameA");
    QTest::addColumn<int>("idB");
    QTest::addColumn<QString>("nameB");
    QTest::addColumn<bool>("equal");

    QTest::newRow("no id, name differs in case") << 7 << "Alpha" << 0 << "ALPHA" << true;
    QTest::newRow("different ids, same name ignoring case") << 7 << "Alpha" << 8 << "alpha" << true;
    QTest::newRow("same id, one name empty") << 7 << "" << 7 << "Beta" << true;
    // Equality is not transitive: 7/Alpha equals both 7/Beta and 8/alpha, yet those two share
    // neither id nor name.
    QTest::newRow("same id, different names") << 7 << "Alpha" << 7 << "Beta" << true;
    QTest::newRow("no ids, empty names") << 0 << "" << 0 << "" << false;
    QTest::newRow("different ids and names") << 7 << "Alpha" << 8 << "Beta" << false;
    QTest::newRow("no ids, different names") << 0 << "Alpha" << 0 << "Beta" << false;
    QTest::newRow("no ids, one name empty") << 0 << "Alpha" << 0 << "" << false;
    QTest::newRow("non-ASCII letters lower-cased")
        << 0 << QString::fromUtf8("\u00c9T\u00c9") << 0 << QString::fromUtf8("\u00e9t\u00e9") << true;
    QTest::newRow("blanks count") << 0 << "Alpha " << 0 << "alpha" << false;
}

void TestCFDeviceTag::equality()
{
    QFETCH(int, idA);
    QFETCH(QString, nameA);
    QFETCH(int, idB);
    QFETCH(QString, nameB);
    QFETCH(bool, equal);

    // Both orders are compared because the result must not depend on which tag stands on the left.
    QCOMPARE(tag(idA, nameA) == tag(idB, nameB), equal);
    QCOMPARE(tag(idB, nameB) == tag(idA, nameA), equal);
}

void TestCFDeviceTag::listSearch_data()
{
    QTest::addColumn<CFDeviceTag>("probe");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("position");

    QTest::newRow("first of two names matching ignoring case") << tag(0, "servers") << 0 << 1;
    // Starting at 2 skips SERVERS at 1, passes the unset tag at 2 and stops at Servers at 3.
    QTest::newRow("search from a later position") << tag(0, "servers") << 2 << 3;
    QTest::newRow("by id") << tag(40, "") << 0 << 4;
    // Position 2 holds just such a tag, but unset tags are not equal to each other.
    QTest::newRow("empty name and no id finds nothing") << tag(0, "") << 0 << -1;
    QTest::newRow("unknown name") << tag(0, "Desktops") << 0 << -1;
}

void TestCFDeviceTag::listSearch()
{
    QFETCH(CFDeviceTag, probe);
    QFETCH(int, from);
    QFETCH(int, position);

    const QList<CFDeviceTag> tags{tag(10, "Laptops"), tag(20, "SERVERS"), tag(0, ""), tag(30, "Servers"),
                                  tag(40, "Printers")};
    QCOMPARE(tags.indexOf(probe, from), position);
}

QTEST_APPLESS_MAIN(TestCFDeviceTag)
#include "tst_cfdevicetag.moc"
