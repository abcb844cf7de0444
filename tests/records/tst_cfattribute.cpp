#include "cfattribute.h"
#include "recordfixtures.h"

#include <QDateTime>
#include <QJsonArray>
#include <QtTest>

using namespace CFAdaptor;

// addColumn and QFETCH identify a column by its Qt metatype, so the enum has to be declared before
// the first slot that uses it as a column. The macro specialises a Qt template and must therefore
// stand at global scope, with the fully qualified name.
Q_DECLARE_METATYPE(CFAdaptor::CFAttribute::Type)

namespace {

// The object is taken by value, so removing the key leaves the caller's object intact. Dropping
// the one member that depends on the clock lets the others be compared exactly.
QJsonObject withoutUpdateTime(QJsonObject object)
{
    object.remove("updateTime");
    return object;
}

} // namespace

// Qt Test finds these slots through the meta-object and runs a test once per row of the slot with
// the same name plus _data. A new case needs only a new row, while a new test has to be declared
// here as a private slot or it will not run.
class TestCFAttribute : public QObject
{
    Q_OBJECT

private slots:
    void defaultRecord();
    void readsEveryMember();
    void wrongKindsReadAsDefaults();
    void updateTime_data();
    void updateTime();
    void rawValues_data();
    void rawValues();
    void clearValueWritesNull();
    void setValueRawKeepsKind();
    void typeDecoding_data();
    void typeDecoding();
    void typeString();
    void valueOptions_data();
    void valueOptions();
    void definitionScope_data();
    void definitionScope();
    void attributeId_data();
    void attributeId();
    void shortFormats_data();
    void shortFormats();
};

// A record built in code differs from one parsed out of an empty object. Its three raw members are
// null instead of undefined, so toJson writes them as null, and its updateTime is the current time
// in seconds instead of 0.
void TestCFAttribute::defaultRecord()
{
    // Reading the clock before and after construction gives a range instead of one expected value,
    // so the test still passes when the second changes between the calls.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const CFAttribute attribute;
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    QVERIFY(attribute.updateTime >= before && attribute.updateTime <= after);
    QVERIFY(attribute.valueRaw.isNull());
    QVERIFY(attribute.valueId.isNull());
    QVERIFY(attribute.attributeId.isNull());
    QCOMPARE(attribute.type(), CFAttribute::UNKNOWN);

    const QJsonObject written = attribute.toJson();
    QCOMPARE(written.value("updateTime").toDouble(), double(attribute.updateTime));
    // There is no attributeDefinitionScope here because toJson leaves that key out while the list
    // is empty. Empty valueOptions and advancedSettings are still written, as an empty array and
    // an empty object.
    const QJsonObject expected{
        {"value", QJsonValue::Null},
        {"valueId", QJsonValue::Null},
        {"attributeId", QJsonValue::Null},
        {"valueOptions", QJsonArray()},
        {"advancedSettings", QJsonObject()},
        {"entityType", ""},
        {"attributeName", ""},
        {"attributeType", ""},
        {"attributeScope", ""},
        {"scriptPermission", ""},
    };
    QCOMPARE(withoutUpdateTime(written), expected);
}

void TestCFAttribute::readsEveryMember()
{
    const QJsonObject input{
        {"value", "Blue"},
        {"valueId", 901},
        {"valueOptions",
         QJsonArray{QJsonObject{{"uid", "u2"}, {"name", "Two"}}, QJsonObject{{"uid", "u1"}, {"name", "One"}}}},
        {"entityType", "NODE"},
        {"attributeId", 42},
        {"attributeName", "Asset Colour"},
        {"attributeType", "dropdown"},
        {"attributeScope", "GLOBAL"},
        {"updateTime", 1700000000},
        {"scriptPermission", "READ_WRITE"},
        {"advancedSettings", QJsonObject{{"maxCharacters", 20}}},
        {"attributeDefinitionScope", QJsonArray{"NODE", "END_USER"}},
        {"unknownKey", "ignored"},
    };

    const CFAttribute attribute = CFAttribute::fromJson(input);

    QCOMPARE(attribute.valueRaw, QJsonValue("Blue"));
    QCOMPARE(attribute.valueId, QJsonValue(901));
    QCOMPARE(attribute.valueOptions, (QMap<QString, QString>{{"u1", "One"}, {"u2", "Two"}}));
    QCOMPARE(attribute.entityType, QString("NODE"));
    QCOMPARE(attribute.attributeId, QJsonValue(42));
    QCOMPARE(attribute.attributeName, QString("asset colour"));
    QCOMPARE(attribute.attributeType, QString("DROPDOWN"));
    QCOMPARE(attribute.type(), CFAttribute::DROPDOWN);
    QCOMPARE(attribute.attributeScope, QString("GLOBAL"));
    QCOMPARE(attribute.updateTime, qint64(1700000000));
    QCOMPARE(attribute.scriptPermission, QString("READ_WRITE"));
    QCOMPARE(attribute.advancedSettings, (QJsonObject{{"maxCharacters", 20}}));
    QCOMPARE(attribute.attributeDefinitionScope, (QStringList{"NODE", "END_USER"}));

    QJsonObject expected = input;
    expected.remove("unknownKey");
    expected["attributeName"] = "asset colour";
    expected["attributeType"] = "DROPDOWN";
    expected["valueOptions"] = QJsonArray{QJsonObject{{"uid", "u1"}, {"name", "One"}},
                                          QJsonObject{{"uid", "u2"}, {"name", "Two"}}};
    QCOMPARE(attribute.toJson(), expected);
}

void TestCFAttribute::wrongKindsReadAsDefaults()
{
    const QJsonObject input{
        {"valueOptions", QJsonObject{{"uid", "u1"}}},
        {"entityType", 5},
        {"attributeName", true},
        {"attributeType", QJsonArray{"TEXT"}},
        {"attributeScope", QJsonValue::Null},
        {"scriptPermission", 1},
        {"advancedSettings", QJsonArray{1}},
        {"attributeDefinitionScope", "NODE"},
    };

    const CFAttribute attribute = CFAttribute::fromJson(input);

    QVERIFY(attribute.valueOptions.isEmpty());
    QVERIFY(attribute.entityType.isEmpty());
    QVERIFY(attribute.attributeName.isEmpty());
    QVERIFY(attribute.attributeType.isEmpty());
    QVERIFY(attribute.attributeScope.isEmpty());
    QVERIFY(attribute.scriptPermission.isEmpty());
    QVERIFY(attribute.advancedSettings.isEmpty());
    QVERIFY(attribute.attributeDefinitionScope.isEmpty());
    QCOMPARE(attribute.updateTime, qint64(0));
    QCOMPARE(attribute.toJson(),
             (QJsonObject{
                 {"valueOptions", QJsonArray()},
                 {"entityType", ""},
                 {"attributeName", ""},
                 {"attributeType", ""},
                 {"attributeScope", ""},
                 {"updateTime", 0},
                 {"scriptPermission", ""},
                 {"advancedSettings", QJsonObject()},
             }));
}

void TestCFAttribute::updateTime_data()
{
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<qint64>("updateTime");

    QTest::newRow("absent gives 0") << QJsonObject() << qint64(0);
    // This number needs more than 32 bits but is well below 2^53, so the double inside the JSON
    // value holds it exactly.
    QTest::newRow("whole") << QJsonObject{{"updateTime", 1600000000123.0}} << qint64(1600000000123);
    QTest::newRow("2.4") << QJsonObject{{"updateTime", 2.4}} << qint64(2);
    // Halves round away from zero: 2.5 gives 3 and, in the next row, -2.5 gives -3. Truncation
    // would give 2 and -2.
    QTest::newRow("2.5") << QJsonObject{{"updateTime", 2.5}} << qint64(3);
    QTest::newRow("-2.5") << QJsonObject{{"updateTime", -2.5}} << qint64(-3);
    QTest::newRow("string of digits") << QJsonObject{{"updateTime", "100"}} << qint64(0);
    // 1e19 is above the largest qint64, about 9.22e18. Such a number reads as 0 and is not clamped
    // to the limit.
    QTest::newRow("beyond 64 bits") << QJsonObject{{"updateTime", 1e19}} << qint64(0);
}

void TestCFAttribute::updateTime()
{
    QFETCH(QJsonObject, input);
    QFETCH(qint64, updateTime);

    const CFAttribute attribute = CFAttribute::fromJson(input);
    QCOMPARE(attribute.updateTime, updateTime);
    // The rounded integer is what gets written, so an input of 2.5 comes back as 3 and the
    // fraction is lost after one round trip.
    QCOMPARE(attribute.toJson().value("updateTime"), QJsonValue(updateTime));
}

void TestCFAttribute::rawValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<QJsonValue>("held");
    QTest::addColumn<QJsonValue>("written");

    const QJsonValue undefined(QJsonValue::Undefined);
    const QJsonValue null(QJsonValue::Null);
    const QJsonArray array{1, "a"};
    const QJsonObject object{{"html", "<b>x</b>"}};

    QTest::newRow("value absent") << "value" << QJsonObject() << undefined << undefined;
    QTest::newRow("value null") << "value" << QJsonObject{{"value", null}} << null << null;
    QTest::newRow("value empty string") << "value" << QJsonObject{{"value", ""}} << QJsonValue("") << null;
    QTest::newRow("value string") << "value" << QJsonObject{{"value", "x"}} << QJsonValue("x") << QJsonValue("x");
    QTest::newRow("value blank string") << "value" << QJsonObject{{"value", " "}} << QJsonValue(" ") << QJsonValue(" ");
    QTest::newRow("value zero") << "value" << QJsonObject{{"value", 0}} << QJsonValue(0) << QJsonValue(0);
    QTest::newRow("value false") << "value" << QJsonObject{{"value", false}} << QJsonValue(false) << QJsonValue(false);
    QTest::newRow("value array") << "value" << QJsonObject{{"value", array}} << QJsonValue(array) << QJsonValue(array);
    QTest::newRow("value empty array") << "value" << QJsonObject{{"value", QJsonArray()}} << QJsonValue(QJsonArray())
                                       << QJsonValue(QJsonArray());
    QTest::newRow("value object") << "value" << QJsonObject{{"value", object}} << QJsonValue(object)
                                  << QJsonValue(object);

    QTest::newRow("valueId absent") << "valueId" << QJsonObject() << undefined << undefined;
    QTest::newRow("valueId null") << "valueId" << QJsonObject{{"valueId", null}} << null << null;
    QTest::newRow("valueId empty string stays")
        << "valueId" << QJsonObject{{"valueId", ""}} << QJsonValue("") << QJsonValue("");
    QTest::newRow("valueId number") << "valueId" << QJsonObject{{"valueId", 7.5}} << QJsonValue(7.5) << QJsonValue(7.5);

    QTest::newRow("attributeId absent") << "attributeId" << QJsonObject() << undefined << undefined;
    QTest::newRow("attributeId null") << "attributeId" << QJsonObject{{"attributeId", null}} << null << null;
    QTest::newRow("attributeId string") << "attributeId" << QJsonObject{{"attributeId", "12"}} << QJsonValue("12")
                                        << QJsonValue("12");
    QTest::newRow("attributeId empty string stays")
        << "attributeId" << QJsonObject{{"attributeId", ""}} << QJsonValue("") << QJsonValue("");
}

void TestCFAttribute::rawValues()
{
    QFETCH(QString, key);
    QFETCH(QJsonObject, input);
    QFETCH(QJsonValue, held);
    QFETCH(QJsonValue, written);

    const CFAttribute attribute = CFAttribute::fromJson(input);
    const QJsonValue member = key == "value" ? attribute.valueRaw
        : key == "valueId"                   ? attribute.valueId
                                             : attribute.attributeId;
    QCOMPARE(member.type(), held.type());
    QCOMPARE(member, held);

    const QJsonObject object = attribute.toJson();
    QCOMPARE(object.contains(key), !written.isUndefined());
    QCOMPARE(object.value(key).type(), written.type());
    QCOMPARE(object.value(key), written);
}

void TestCFAttribute::clearValueWritesNull()
{
    CFAttribute attribute = CFAttribute::fromJson(QJsonObject{{"attributeName", "x"}});
    QVERIFY(!attribute.toJson().contains("value"));

    // Before this call the value is undefined and has no key in the output. Clearing stores null,
    // which is written, so a reader of the JSON can tell a cleared value from one that was not
    // given.
    attribute.clearValue();
    QVERIFY(attribute.valueRaw.isNull());
    const QJsonObject written = attribute.toJson();
    QVERIFY(written.contains("value"));
    QVERIFY(written.value("value").isNull());
}

void TestCFAttribute::setValueRawKeepsKind()
{
    CFAttribute attribute;
    const QJsonArray array{QJsonObject{{"id", 3}}};
    attribute.setValueRaw(array);
    QCOMPARE(attribute.valueRaw, QJsonValue(array));
    // Setting undefined is the way back to an absent key, the opposite of clearValue, which leaves
    // an explicit null.
    attribute.setValueRaw(QJsonValue(QJsonValue::Undefined));
    QVERIFY(attribute.valueRaw.isUndefined());
    QVERIFY(!attribute.toJson().contains("value"));
}

void TestCFAttribute::typeDecoding_data()
{
    QTest::addColumn<bool>("throughJson");
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<CFAttribute::Type>("type");

    // The enumerator doubles as the index into wireStrings, so both must keep the same order, with
    // UNKNOWN placed after the last type that has a string. An enumerator inserted in only one of
    // them makes the rows from that point on fail.
    for (int index = 0; index < CFAttribute::UNKNOWN; ++index) {
        QTest::addRow("wire %s", wireStrings[index])
            << false << QString(wireStrings[index]) << static_cast<CFAttribute::Type>(index);
    }
    QTest::newRow("lower case read from JSON") << true << "text" << CFAttribute::TEXT;
    QTest::newRow("mixed case read from JSON") << true << "Date_Time" << CFAttribute::DATE_TIME;
    // Only fromJson changes the case. Text assigned straight to attributeType is matched as it
    // stands, so "text" does not decode to TEXT here, although it does two rows above.
    QTest::newRow("lower case set directly") << false << "text" << CFAttribute::UNKNOWN;
    QTest::newRow("mixed case set directly") << false << "Text" << CFAttribute::UNKNOWN;
    QTest::newRow("leading blank read from JSON") << true << " TEXT" << CFAttribute::UNKNOWN;
    QTest::newRow("trailing blank set directly") << false << "TEXT " << CFAttribute::UNKNOWN;
    // The whole text has to match. "DATE_" begins DATE_TIME and itself begins with DATE, yet it
    // decodes to neither.
    QTest::newRow("prefix of a wire string") << false << "DATE_" << CFAttribute::UNKNOWN;
    QTest::newRow("empty") << false << "" << CFAttribute::UNKNOWN;
    QTest::newRow("UNKNOWN has no wire string") << false << "UNKNOWN" << CFAttribute::UNKNOWN;
}

void TestCFAttribute::typeDecoding()
{
    QFETCH(bool, throughJson);
    QFETCH(QString, typeText);
    QFETCH(CFAttribute::Type, type);

    CFAttribute attribute;
    if (throughJson)
        attribute = CFAttribute::fromJson(QJsonObject{{"attributeType", typeText}});
    else
        attribute.attributeType = typeText;
    QCOMPARE(attribute.type(), type);
    // Checked on every row, so TEXT_ENCRYPTED has to be the only type reported as secure, and
    // unknown types are not.
    QCOMPARE(attribute.isSecureType(), type == CFAttribute::TEXT_ENCRYPTED);
}

// typeString gives the lower-case form of the stored upper-case text, so neither of them returns
// the mixed case of the input.
void TestCFAttribute::typeString()
{
    CFAttribute attribute = CFAttribute::fromJson(QJsonObject{{"attributeType", "Text_Multiline"}});
    QCOMPARE(attribute.attributeType, QString("TEXT_MULTILINE"));
    QCOMPARE(attribute.typeString(), QString("text_multiline"));
}

void TestCFAttribute::valueOptions_data()
{
    QTest::addColumn<QJsonValue>("input");
    QTest::addColumn<QJsonArray>("written");

    auto option = [](const QString &uid, const QString &name) { return QJsonObject{{"uid", uid}, {"name", name}}; };

    QTest::newRow("last of equal uids wins, written in uid order")
        << QJsonValue(QJsonArray{option("b", "first"), option("a", "second"), option("b", "third")})
        << QJsonArray{option("a", "second"), option("b", "third")};
    QTest::newRow("uid order is case-sensitive")
        << QJsonValue(QJsonArray{option("b", "1"), option("B", "2"), option("a", "3")})
        << QJsonArray{option("B", "2"), option("a", "3"), option("b", "1")};
    QTest::newRow("elements without uid share the empty uid")
        << QJsonValue(QJsonArray{QJsonObject{{"name", "one"}}, QJsonObject{{"name", "two"}}})
        << QJsonArray{option("", "two")};
    QTest::newRow("non-string uid and name count as empty")
        << QJsonValue(QJsonArray{QJsonObject{{"uid", 5}, {"name", true}}}) << QJsonArray{option("", "")};
    QTest::newRow("non-object element counts as empty object")
        << QJsonValue(QJsonArray{"x"}) << QJsonArray{option("", "")};
    QTest::newRow("not an array") << QJsonValue("a") << QJsonArray();
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QJsonArray();
}

void TestCFAttribute::valueOptions()
{
    QFETCH(QJsonValue, input);
    QFETCH(QJsonArray, written);

    QJsonObject object;
    // The undefined row stands for a missing key, so nothing is inserted for it.
    if (!input.isUndefined())
        object.insert("valueOptions", input);
    const CFAttribute attribute = CFAttribute::fromJson(object);
    QCOMPARE(attribute.valueOptions.size(), written.size());
    QCOMPARE(attribute.toJson().value("valueOptions"), QJsonValue(written));
}

void TestCFAttribute::definitionScope_data()
{
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<QStringList>("scopes");
    QTest::addColumn<bool>("node");

    QTest::newRow("absent") << QJsonObject() << QStringList() << false;
    QTest::newRow("empty array") << QJsonObject{{"attributeDefinitionScope", QJsonArray()}} << QStringList() << false;
    QTest::newRow("node") << QJsonObject{{"attributeDefinitionScope", QJsonArray{"END_USER", "NODE"}}}
                          << QStringList{"END_USER", "NODE"} << true;
    // The entry is kept as written and compared case-sensitively, so "node" stays in the list but
    // does not count as the node scope.
    QTest::newRow("node in lower case") << QJsonObject{{"attributeDefinitionScope", QJsonArray{"node"}}}
                                        << QStringList{"node"} << false;
    // An entry that is not a string becomes an empty string in its place, so the list keeps its
    // length and the entries after it keep their positions.
    QTest::newRow("non-string entry") << QJsonObject{{"attributeDefinitionScope", QJsonArray{5, "NODE"}}}
                                      << QStringList{"", "NODE"} << true;
}

void TestCFAttribute::definitionScope()
{
    QFETCH(QJsonObject, input);
    QFETCH(QStringList, scopes);
    QFETCH(bool, node);

    const CFAttribute attribute = CFAttribute::fromJson(input);
    QCOMPARE(attribute.attributeDefinitionScope, scopes);
    QCOMPARE(attribute.hasNodeDefinitionScope(), node);

    const QJsonObject written = attribute.toJson();
    QCOMPARE(written.contains("attributeDefinitionScope"), !scopes.isEmpty());
    if (!scopes.isEmpty())
        QCOMPARE(written.value("attributeDefinitionScope"), QJsonValue(QJsonArray::fromStringList(scopes)));
}

void TestCFAttribute::attributeId_data()
{
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("idText");

    QTest::newRow("whole") << QJsonObject{{"attributeId", 42}} << qint64(42) << "42";
    // The number is rounded to the nearest integer, not cut off, and the text form follows the
    // same rounding.
    QTest::newRow("41.5") << QJsonObject{{"attributeId", 41.5}} << qint64(42) << "42";
    QTest::newRow("string of digits") << QJsonObject{{"attributeId", "42"}} << qint64(0) << "0";
    QTest::newRow("absent") << QJsonObject() << qint64(0) << "0";
    QTest::newRow("beyond 32 bits") << QJsonObject{{"attributeId", 5000000000.0}} << qint64(5000000000) << "5000000000";
    // The two getters part here. getAttrId returns 0 because the number does not fit a qint64,
    // while getAttrIdString still prints the full number, so the text cannot be taken as a printed
    // getAttrId.
    QTest::newRow("beyond 64 bits") << QJsonObject{{"attributeId", 1e19}} << qint64(0) << "10000000000000000000";
}

void TestCFAttribute::attributeId()
{
    QFETCH(QJsonObject, input);
    QFETCH(qint64, id);
    QFETCH(QString, idText);

    const CFAttribute attribute = CFAttribute::fromJson(input);
    QCOMPARE(attribute.getAttrId(), id);
    QCOMPARE(attribute.getAttrIdString(), idText);
}

void TestCFAttribute::shortFormats_data()
{
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<QJsonObject>("shortForm");
    QTest::addColumn<QJsonObject>("veryShortForm");

    QTest::newRow("all present")
        << QJsonObject{{"attributeName", "Colour"}, {"value", "red"},       {"valueId", 4},
                       {"attributeId", 9},          {"entityType", "NODE"}, {"attributeType", "TEXT"}}
        << QJsonObject{{"value", "red"}, {"valueId", 4}, {"attributeId", 9}, {"entityType", "NODE"}}
        << QJsonObject{{"colour", "red"}};
    QTest::newRow("all absent") << QJsonObject{{"attributeName", "colour"}} << QJsonObject{{"entityType", ""}}
                                << QJsonObject();
    QTest::newRow("empty string value becomes null")
        << QJsonObject{{"attributeName", "colour"}, {"value", ""}, {"valueId", ""}}
        << QJsonObject{{"value", QJsonValue::Null}, {"valueId", ""}, {"entityType", ""}}
        << QJsonObject{{"colour", QJsonValue::Null}};
    QTest::newRow("no name") << QJsonObject{{"value", 3}} << QJsonObject{{"value", 3}, {"entityType", ""}}
                             << QJsonObject();
}

void TestCFAttribute::shortFormats()
{
    QFETCH(QJsonObject, input);
    QFETCH(QJsonObject, shortForm);
    QFETCH(QJsonObject, veryShortForm);

    const CFAttribute attribute = CFAttribute::fromJson(input);
    QCOMPARE(attribute.toJsonShortFormat(), shortForm);
    QCOMPARE(attribute.toJsonVeryShortFormat(), veryShortForm);
}

// The generated main creates no application object, so a test added here must not need an event
// loop or QCoreApplication. The moc output is included below because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_APPLESS_MAIN(TestCFAttribute)
#include "tst_cfattribute.moc"
