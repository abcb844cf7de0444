#include "cfunmanageddevice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <optional>

using namespace CFAdaptor;

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so these optional types
// are declared before they serve as columns. The macro specialises a Qt template and has to stand
// outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<QDate>)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// The whole of toJson(true) for a record without data. Tests compare entire objects, so a key
// added to or dropped from the writer must be changed here too. Neither customFieldValues nor
// assignToDeviceUser appears, because the display form leaves out the former when there are no
// fields and the latter in every tested case.
QJsonObject emptyDisplayForm()
{
    // Absent texts and dates are written as empty strings and absent numbers as 0, never as null
    // or a missing key.
    return QJsonObject{
        {"id", 0},
        {"role", ""},
        {"relation", ""},
        {"name", ""},
        {"assetId", ""},
        {"assetStatus", ""},
        {"assetSerialNumber", ""},
        {"expectedLifetime", ""},
        {"warrantyStartDate", ""},
        {"warrantyEndDate", ""},
        {"purchaseDate", ""},
        {"endOfLifeDate", ""},
        {"purchaseAmount", 0},
    };
}

// With no custom fields the request form differs from the display form by one key: it still
// carries an empty array, which makes 14 keys against 13.
QJsonObject emptyRequestForm()
{
    QJsonObject form = emptyDisplayForm();
    form.insert("customFieldValues", QJsonArray());
    return form;
}

// Maps a JSON key to its member so that one test body can serve all text columns. A key not listed
// falls through to expectedLifetime, so a new row in textCaps_data needs its own branch here or it
// would check the wrong member.
std::optional<QString> textMember(const CFUnmanagedDevice &device, const QString &key)
{
    if (key == "name")
        return device.name;
    if (key == "role")
        return device.role;
    if (key == "relation")
        return device.relation;
    if (key == "assetId")
        return device.assetId;
    if (key == "assetStatus")
        return device.assetStatus;
    if (key == "assetSerialNumber")
        return device.assetSerialNumber;
    return device.expectedLifetime;
}

// Same scheme for dates, with endOfLifeDate as the fall-through for an unlisted key.
std::optional<QDate> dateMember(const CFUnmanagedDevice &device, const QString &key)
{
    if (key == "warrantyStartDate")
        return device.warrantyStartDate;
    if (key == "warrantyEndDate")
        return device.warrantyEndDate;
    if (key == "purchaseDate")
        return device.purchaseDate;
    return device.endOfLifeDate;
}

// Sets the attribute's members directly, so the name keeps its case, whereas reading an array
// entry through fromJson lower-cases it. The id is a QJsonValue rather than an int so that a test
// can pass a fraction such as 2.5.
CFAttribute fieldOf(const QString &name, const QString &type, const QJsonValue &value, const QJsonValue &id = 0)
{
    CFAttribute field;
    field.attributeName = name;
    field.attributeType = type;
    field.attributeId = id;
    field.valueRaw = value;
    return field;
}

} // namespace

class TestCFUnmanagedDevice : public QObject
{
    Q_OBJECT

private slots:
    void emptyObjectGivesDefaultRecord();
    void readsAndWritesEveryMember();
    void textCaps_data();
    void textCaps();
    void textPresence_data();
    void textPresence();
    void id_data();
    void id();
    void purchaseAmount_data();
    void purchaseAmount();
    void assignToDeviceUser_data();
    void assignToDeviceUser();
    void dates_data();
    void dates();
    void customFieldsAsArray();
    void customFieldsByName_data();
    void customFieldsByName();
    void customFieldsOfOtherKinds_data();
    void customFieldsOfOtherKinds();
    void requestFormOfCustomFields();
    void displayFormOfCustomFields_data();
    void displayFormOfCustomFields();
    void displayFormKeys();
    void displayJsonAsQtWritesIt_data();
    void displayJsonAsQtWritesIt();
    void dateValidator_data();
    void dateValidator();
    void assetStatusValidator_data();
    void assetStatusValidator();
    void expectedLifetimeValidator_data();
    void expectedLifetimeValidator();
};

void TestCFUnmanagedDevice::emptyObjectGivesDefaultRecord()
{
    const CFUnmanagedDevice device = CFUnmanagedDevice::fromJson(QJsonObject());

    // Every optional must be disengaged, which is different from holding an empty string or an
    // invalid date.
    QVERIFY(!device.role && !device.relation && !device.name && !device.assetId);
    QVERIFY(!device.assetStatus && !device.assetSerialNumber && !device.expectedLifetime);
    QVERIFY(!device.warrantyStartDate && !device.warrantyEndDate && !device.purchaseDate && !device.endOfLifeDate);
    QVERIFY(!device.purchaseAmount);
    QVERIFY(device.customFieldValues.isEmpty());
    QCOMPARE(device.id, 0);
    QVERIFY(!device.assignToDeviceUser);

    // QCOMPARE leaves the function on failure, so a wrong key count is reported as two numbers
    // before the whole objects are compared.
    const QJsonObject request = device.toJson(false);
    QCOMPARE(request.size(), 14);
    QCOMPARE(request, emptyRequestForm());
    const QJsonObject display = device.toJson(true);
    QCOMPARE(display.size(), 13);
    QCOMPARE(display, emptyDisplayForm());
    // A default-constructed record must write the same as one read from an empty object, so member
    // defaults and reader defaults have to agree.
    QCOMPARE(CFUnmanagedDevice().toJson(false), emptyRequestForm());
}

void TestCFUnmanagedDevice::readsAndWritesEveryMember()
{
    const QJsonObject field{{"attributeName", "cost center"},
                            {"attributeType", "NUMERIC"},
                            {"value", 42},
                            {"updateTime", 7},
                            {"attributeId", 3},
                            {"valueOptions", QJsonArray()},
                            {"entityType", ""},
                            {"attributeScope", ""},
                            {"scriptPermission", ""},
                            {"advancedSettings", QJsonObject()}};
    const QJsonObject input{
        {"id", 12},
        {"role", "Printer"},
        {"relation", "Office"},
        {"name", "HP 4000"},
        {"assetId", "A-1"},
        {"assetStatus", "In Use"},
        {"assetSerialNumber", "SN-9"},
        {"expectedLifetime", "3 Years"},
        {"warrantyStartDate", "2021-01-31"},
        {"warrantyEndDate", "2024-01-31"},
        {"purchaseDate", "2020-12-24"},
        {"endOfLifeDate", "2030-06-01"},
        {"purchaseAmount", 1234.5},
        {"assignToDeviceUser", true},
        {"customFieldValues", QJsonArray{field}},
    };

    const CFUnmanagedDevice device = CFUnmanagedDevice::fromJson(input);
    QCOMPARE(device.id, 12);
    QCOMPARE(device.assetStatus, std::optional<QString>("In Use"));
    QCOMPARE(device.warrantyStartDate, std::optional<QDate>(QDate(2021, 1, 31)));
    QCOMPARE(device.purchaseAmount, std::optional<double>(1234.5));
    QVERIFY(device.assignToDeviceUser);
    QCOMPARE(device.customFieldValues.size(), 1);

    QCOMPARE(device.toJson(false), input);

    QJsonObject display = input;
    display.remove("assignToDeviceUser");
    display.insert("customFieldValues", QJsonObject{{"cost center", "42"}});
    QCOMPARE(device.toJson(true), display);

    const CFUnmanagedDevice readBack = CFUnmanagedDevice::fromJson(device.toJson(false));
    QCOMPARE(readBack.toJson(false), input);
}

// Caps are lengths in UTF-16 code units and differ per member, so each text key has its own row.
void TestCFUnmanagedDevice::textCaps_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("cap");

    QTest::newRow("name") << "name" << 200;
    QTest::newRow("role") << "role" << 200000;
    QTest::newRow("relation") << "relation" << 250;
    QTest::newRow("assetId") << "assetId" << 100;
    QTest::newRow("assetStatus") << "assetStatus" << 200;
    QTest::newRow("assetSerialNumber") << "assetSerialNumber" << 200;
    QTest::newRow("expectedLifetime") << "expectedLifetime" << 200;
}

void TestCFUnmanagedDevice::textCaps()
{
    QFETCH(QString, key);
    QFETCH(int, cap);

    // The closing 'z' marks the last unit that may survive. For name this gives 199 times 'a' plus
    // 'z', 200 units, kept whole; adding '!' makes 201, and the cut must drop the '!' and keep the
    // front.
    const QString whole = QString(cap - 1, QLatin1Char('a')) + QLatin1Char('z');
    const CFUnmanagedDevice atCap = CFUnmanagedDevice::fromJson(QJsonObject{{key, whole}});
    QCOMPARE(textMember(atCap, key), std::optional<QString>(whole));

    const CFUnmanagedDevice overCap = CFUnmanagedDevice::fromJson(QJsonObject{{key, whole + QLatin1Char('!')}});
    QCOMPARE(textMember(overCap, key), std::optional<QString>(whole));
    // The cut is made while reading, so the written value is the shortened one as well.
    QCOMPARE(overCap.toJson(false).value(key), QJsonValue(whole));

    // A character outside the BMP takes two code units; the cut counts units.
    const QString surrogates = QString(cap - 1, QLatin1Char('a')) + QString::fromUtf8("\U0001F600");
    // For name this is 199 + 2 = 201 units, and 200 remain.
    const CFUnmanagedDevice split = CFUnmanagedDevice::fromJson(QJsonObject{{key, surrogates}});
    QCOMPARE(textMember(split, key)->size(), cap);
}

// Separates absence from emptiness: a missing key and null leave the optional disengaged, while a
// value of another type counts as present but empty. The number 5 is not turned into "5", and
// blanks around real text are kept.
void TestCFUnmanagedDevice::textPresence_data()
{
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<std::optional<QString>>("name");

    QTest::newRow("absent") << QJsonObject() << std::optional<QString>();
    QTest::newRow("null") << QJsonObject{{"name", QJsonValue::Null}} << std::optional<QString>();
    QTest::newRow("empty string") << QJsonObject{{"name", ""}} << std::optional<QString>(QString());
    QTest::newRow("number") << QJsonObject{{"name", 5}} << std::optional<QString>(QString());
    QTest::newRow("array") << QJsonObject{{"name", QJsonArray{"x"}}} << std::optional<QString>(QString());
    QTest::newRow("text") << QJsonObject{{"name", " Printer "}} << std::optional<QString>(" Printer ");
}

void TestCFUnmanagedDevice::textPresence()
{
    QFETCH(QJsonObject, input);
    QFETCH(std::optional<QString>, name);

    const CFUnmanagedDevice device = CFUnmanagedDevice::fromJson(input);
    // Presence is compared on its own because a null QString equals an empty one, and because the
    // value may only be dereferenced when there is one.
    QCOMPARE(device.name.has_value(), name.has_value());
    if (name)
        QCOMPARE(*device.name, *name);
    // The writer folds absent and empty into "", so that difference does not survive a round trip.
    QCOMPARE(device.toJson(false).value("name"), QJsonValue(name.value_or(QString())));
}

// Only a whole number that fits an int is taken; anything else gives 0. So 12.5 is not truncated
// to 12, 3000000000 (above 2147483647) is neither wrapped nor clamped, and the string "12" is not
// parsed.
void TestCFUnmanagedDevice::id_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("id");

    QTest::newRow("number") << QJsonValue(12) << 12;
    QTest::newRow("negative") << QJsonValue(-12) << -12;
    QTest::newRow("string") << QJsonValue("12") << 0;
    QTest::newRow("fraction") << QJsonValue(12.5) << 0;
    QTest::newRow("beyond 32 bits") << QJsonValue(3000000000.0) << 0;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0;
}

void TestCFUnmanagedDevice::id()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, id);

    const CFUnmanagedDevice device = CFUnmanagedDevice::fromJson(QJsonObject{{"id", value}});
    QCOMPARE(device.id, id);
    QCOMPARE(device.toJson(false).value("id"), QJsonValue(id));
}

// Numbers are clamped to the range 0 to 1e15, both ends included: -3 becomes 0 and 2e15 becomes
// 1e15. Values that are not numbers leave the amount absent yet are written as 0, which is why the
// table has separate columns for the member and the output.
void TestCFUnmanagedDevice::purchaseAmount_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<std::optional<double>>("amount");
    QTest::addColumn<double>("written");

    QTest::newRow("below zero") << QJsonValue(-3) << std::optional<double>(0.0) << 0.0;
    QTest::newRow("zero") << QJsonValue(0) << std::optional<double>(0.0) << 0.0;
    QTest::newRow("fraction") << QJsonValue(12.34) << std::optional<double>(12.34) << 12.34;
    QTest::newRow("exactly 1e15") << QJsonValue(1e15) << std::optional<double>(1e15) << 1e15;
    QTest::newRow("above 1e15") << QJsonValue(2e15) << std::optional<double>(1e15) << 1e15;
    QTest::newRow("string") << QJsonValue("5") << std::optional<double>() << 0.0;
    QTest::newRow("bool") << QJsonValue(true) << std::optional<double>() << 0.0;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << std::optional<double>() << 0.0;
}

void TestCFUnmanagedDevice::purchaseAmount()
{
    QFETCH(QJsonValue, value);
    QFETCH(std::optional<double>, amount);
    QFETCH(double, written);

    const CFUnmanagedDevice device = CFUnmanagedDevice::fromJson(QJsonObject{{"purchaseAmount", value}});
    QCOMPARE(device.purchaseAmount, amount);
    QCOMPARE(device.toJson(false).value("purchaseAmount"), QJsonValue(written));
    QCOMPARE(device.toJson(true).value("purchaseAmount"), QJsonValue(written));
}

// Only a JSON boolean true sets the flag; the string "true" and the number 1 are not converted.
void TestCFUnmanagedDevice::assignToDeviceUser_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("flag");

    QTest::newRow("true") << QJsonValue(true) << true;
    QTest::newRow("false") << QJsonValue(false) << false;
    QTest::newRow("string true") << QJsonValue("true") << false;
    QTest::newRow("number 1") << QJsonValue(1) << false;
}

void TestCFUnmanagedDevice::assignToDeviceUser()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, flag);

    const CFUnmanagedDevice device = CFUnmanagedDevice::fromJson(QJsonObject{{"assignToDeviceUser", value}});
    QCOMPARE(device.assignToDeviceUser, flag);
    // In the request form the key's presence carries the meaning: it is written when the flag is
    // true and left out otherwise. The display form omits it in both cases.
    const QJsonObject request = device.toJson(false);
    QCOMPARE(request.contains("assignToDeviceUser"), flag);
    if (flag)
        QCOMPARE(request.value("assignToDeviceUser"), QJsonValue(true));
    QVERIFY(!device.toJson(true).contains("assignToDeviceUser"));
}

void TestCFUnmanagedDevice::dates_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("written");

    const QStringList keys{"warrantyStartDate", "warrantyEndDate", "purchaseDate", "endOfLifeDate"};
    for (const QString &key : keys) {
        const QByteArray tag = key.toLatin1();
        QTest::addRow("%s valid", tag.constData())
            << key << QJsonValue("2021-03-04") << true << QDate(2021, 3, 4) << true << "2021-03-04";
        QTest::addRow("%s thirtieth of February", tag.constData())
            << key << QJsonValue("2021-02-30") << true << QDate() << false << "";
        QTest::addRow("%s absent", tag.constData())
            << key << QJsonValue(QJsonValue::Undefined) << false << QDate() << true << "";
    }
    QTest::newRow("empty string") << "purchaseDate" << QJsonValue("") << true << QDate() << false << "";
    QTest::newRow("number") << "purchaseDate" << QJsonValue(20210304) << true << QDate() << false << "";
    QTest::newRow("one-digit month") << "purchaseDate" << QJsonValue("2021-3-04") << true << QDate() << false << "";
    QTest::newRow("other format") << "purchaseDate" << QJsonValue("04.03.2021") << true << QDate() << false << "";
    QTest::newRow("null") << "purchaseDate" << QJsonValue(QJsonValue::Null) << false << QDate() << true << "";
    QTest::newRow("valid out of the accepted years")
        << "purchaseDate" << QJsonValue("1900-01-01") << true << QDate(1900, 1, 1) << false << "1900-01-01";
}

void TestCFUnmanagedDevice::dates()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(bool, present);
    QFETCH(QDate, date);
    QFETCH(bool, accepted);
    QFETCH(QString, written);

    QJsonObject input;
    // Leaves the object empty for the "absent" rows, while the "null" row does store a null, so
    // both routes to a missing date are covered.
    if (!value.isUndefined())
        input.insert(key, value);
    const CFUnmanagedDevice device = CFUnmanagedDevice::fromJson(input);
    const std::optional<QDate> member = dateMember(device, key);
    QCOMPARE(member.has_value(), present);
    if (present) {
        // Validity is compared first, and the dates themselves only when the expected one is
        // valid.
        QCOMPARE(member->isValid(), date.isValid());
        if (date.isValid())
            QCOMPARE(*member, date);
    }
    QCOMPARE(CFUnmanagedDevice::isDateValid(member), accepted);
    QCOMPARE(device.toJson(false).value(key), QJsonValue(written));
    QCOMPARE(device.toJson(true).value(key), QJsonValue(written));
}

// In array form each element yields one field in the same position, even one that is not an
// object, so three elements give three fields. Names are lower-cased here, unlike in the object
// form.
void TestCFUnmanagedDevice::customFieldsAsArray()
{
    const QJsonObject input{{"customFieldValues",
                             QJsonArray{QJsonObject{{"attributeName", "Cost Center"}, {"value", 42}}, "not an object",
                                        QJsonObject{{"attributeName", "Owner"}}}}};

    const CFUnmanagedDevice device = CFUnmanagedDevice::fromJson(input);
    QCOMPARE(device.customFieldValues.size(), 3);
    QCOMPARE(device.customFieldValues.at(0).attributeName, QString("cost center"));
    QCOMPARE(device.customFieldValues.at(0).valueRaw, QJsonValue(42));
    // The string element becomes the same attribute that an empty object would give.
    QCOMPARE(device.customFieldValues.at(1).toJson(), CFAttribute::fromJson(QJsonObject()).toJson());
    QCOMPARE(device.customFieldValues.at(2).attributeName, QString("owner"));
    // A missing value stays undefined and is not replaced by null.
    QVERIFY(device.customFieldValues.at(2).valueRaw.isUndefined());
}

// Object form, with names as keys. Each value is turned into text: 42 becomes "42" and true
// becomes "true", while null, arrays and objects become an empty string.
void TestCFUnmanagedDevice::customFieldsByName_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole number") << QJsonValue(42) << "42";
    QTest::newRow("fraction") << QJsonValue(4.5) << "4.5";
    QTest::newRow("true") << QJsonValue(true) << "true";
    QTest::newRow("string") << QJsonValue(" x ") << " x ";
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
    QTest::newRow("array") << QJsonValue(QJsonArray{1}) << "";
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << "";
}

void TestCFUnmanagedDevice::customFieldsByName()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);

    const CFUnmanagedDevice device = CFUnmanagedDevice::fromJson(
        QJsonObject{{"customFieldValues", QJsonObject{{"Cost Center", value}}}});
    QCOMPARE(device.customFieldValues.size(), 1);
    const CFAttribute &field = device.customFieldValues.first();
    QCOMPARE(field.attributeName, QString("Cost Center"));
    QVERIFY(field.valueRaw.isString());
    QCOMPARE(field.valueRaw.toString(), text);

    QJsonObject expected = CFAttribute().toJson();
    expected["attributeName"] = "Cost Center";
    if (text.isEmpty())
        expected["value"] = QJsonValue::Null;
    else
        expected["value"] = text;
    expected["updateTime"] = field.updateTime;
    QCOMPARE(field.toJson(), expected);
}

// Anything other than an array or an object is ignored as a whole and gives no fields.
void TestCFUnmanagedDevice::customFieldsOfOtherKinds_data()
{
    QTest::addColumn<QJsonValue>("value");

    QTest::newRow("string") << QJsonValue("Cost Center");
    QTest::newRow("number") << QJsonValue(42);
    QTest::newRow("null") << QJsonValue(QJsonValue::Null);
}

void TestCFUnmanagedDevice::customFieldsOfOtherKinds()
{
    QFETCH(QJsonValue, value);

    const CFUnmanagedDevice device = CFUnmanagedDevice::fromJson(QJsonObject{{"customFieldValues", value}});
    QVERIFY(device.customFieldValues.isEmpty());
}

void TestCFUnmanagedDevice::requestFormOfCustomFields()
{
    CFUnmanagedDevice device;
    // The names are out of alphabetical order on purpose: the array must keep the list's order,
    // and a detour through a QJsonObject, which sorts its keys, would swap them.
    device.customFieldValues = {fieldOf("b", "TEXT", "x"), fieldOf("a", "NUMERIC", 3)};

    const QJsonArray written = device.toJson(false).value("customFieldValues").toArray();
    // The extra parentheses are needed because the preprocessor would split the macro's arguments
    // at the comma inside the braces.
    QCOMPARE(written, (QJsonArray{device.customFieldValues.at(0).toJson(), device.customFieldValues.at(1).toJson()}));
}

// How a raw value is shown depends on the attribute type. Dates are milliseconds since 1970 in
// UTC: 1614816000000 is midnight at the start of 4 March 2021.
void TestCFUnmanagedDevice::displayFormOfCustomFields_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("date") << "DATE" << QJsonValue(1614816000000.0) << "2021-03-04";
    // This is 23:59:59 UTC on 4 March, already 05:29:59 on 5 March in the zone set by main, so a
    // conversion to local time would show the wrong day.
    QTest::newRow("date late in the UTC day") << "DATE" << QJsonValue(1614902399000.0) << "2021-03-04";
    // The 123 milliseconds are dropped here, while the TIME type keeps its own.
    QTest::newRow("date-time") << "DATE_TIME" << QJsonValue(1614859205123.0) << "2021-03-04T12:00:05Z";
    QTest::newRow("null date") << "DATE" << QJsonValue(QJsonValue::Null) << "";
    QTest::newRow("null date-time") << "DATE_TIME" << QJsonValue(QJsonValue::Null) << "";
    // NUMERIC is rounded to a whole number, so 41.5 shows as 42; DECIMAL keeps its fraction.
    QTest::newRow("numeric") << "NUMERIC" << QJsonValue(41.5) << "42";
    QTest::newRow("decimal") << "DECIMAL" << QJsonValue(2.25) << "2.25";
    QTest::newRow("checkbox") << "CHECKBOX" << QJsonValue(true) << "true";
    QTest::newRow("text") << "TEXT" << QJsonValue("Finance") << "Finance";
    // 3723500 ms = 3600000 + 120000 + 3500, that is 1 hour, 2 minutes and 3.5 seconds.
    QTest::newRow("time") << "TIME" << QJsonValue(3723500) << "01:02:03.500";
    QTest::newRow("client dropdown") << "CLIENT_DROPDOWN" << QJsonValue(QJsonObject{{"id", 3}}) << "{\"id\":3}";
    QTest::newRow("null text shows nothing") << "TEXT" << QJsonValue(QJsonValue::Null) << "";
    QTest::newRow("null checkbox shows nothing") << "CHECKBOX" << QJsonValue(QJsonValue::Null) << "";
    // A type the writer does not know hides the value instead of showing it raw, but the field's
    // key is still written.
    QTest::newRow("unrecognised type shows nothing") << "COLOUR" << QJsonValue("red") << "";
}

void TestCFUnmanagedDevice::displayFormOfCustomFields()
{
    QFETCH(QString, type);
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);

    CFUnmanagedDevice device;
    device.customFieldValues = {fieldOf("Cost Center", type, value)};
    QCOMPARE(device.toJson(true).value("customFieldValues"), QJsonValue(QJsonObject{{"Cost Center", text}}));
}

void TestCFUnmanagedDevice::displayFormKeys()
{
    CFUnmanagedDevice device;
    // A field without a name is keyed by its id, rounded to a whole number, so 2.5 gives "3". Two
    // fields share the name "owner", and the later one replaces the earlier, which leaves three
    // keys for four fields.
    device.customFieldValues = {
        fieldOf("", "TEXT", "by id", 17),
        fieldOf("owner", "TEXT", "first"),
        fieldOf("", "TEXT", "fraction id", 2.5),
        fieldOf("owner", "TEXT", "second"),
    };

    QCOMPARE(device.toJson(true).value("customFieldValues"),
             QJsonValue(QJsonObject{{"17", "by id"}, {"3", "fraction id"}, {"owner", "second"}}));
}

void TestCFUnmanagedDevice::displayJsonAsQtWritesIt_data()
{
    QTest::addColumn<QJsonObject>("input");

    const auto field = [](const QJsonValue &name, const QString &type, const QJsonValue &value) {
        return QJsonObject{{"attributeName", name}, {"attributeType", type}, {"value", value}, {"attributeId", 9}};
    };
    const QString grinning = QString::fromUtf8("\U0001F600");
    QTest::newRow("nothing set") << QJsonObject();
    QTest::newRow("every member") << QJsonObject{
        {"id", 12},
        {"role", "Printer"},
        {"relation", "Office"},
        {"name", "HP 4000"},
        {"assetId", "A-1"},
        {"assetStatus", "In Use"},
        {"assetSerialNumber", "SN-9"},
        {"expectedLifetime", "3 Years"},
        {"warrantyStartDate", "2021-01-31"},
        {"warrantyEndDate", "2024-01-31"},
        {"purchaseDate", "0001-12-24"},
        {"endOfLifeDate", "9999-06-01"},
        {"purchaseAmount", 1234.5},
        {"assignToDeviceUser", true},
        {"customFieldValues", QJsonArray{field("Cost Center", "NUMERIC", 42)}},
    };
    QTest::newRow("texts to escape") << QJsonObject{
        {"name", "Display \"Hall\"\\2\t\n\u0001/"},
        {"role", QString::fromUtf8("T\u00e9l\u00e9phone \u062c\u0647\u0627\u0632 ") + grinning},
        {"relation", QString(199, QLatin1Char('r')) + grinning},
        {"assetId", grinning.mid(1) + QChar(0x7f) + QChar(0xffff)},
    };
    QTest::newRow("odd numbers and dates") << QJsonObject{
        {"id", -2147483647 - 1}, {"purchaseAmount", 5e-324},  {"purchaseDate", "2023-02-29"},
        {"warrantyEndDate", ""}, {"endOfLifeDate", 20240101},
    };
    QTest::newRow("amount above the cap") << QJsonObject{{"purchaseAmount", 2e15}, {"id", 3.5}};
    QTest::newRow("custom fields of every kind") << QJsonObject{
        {"customFieldValues",
         QJsonArray{field("date", "DATE", 1614902399000.0), field("stamp", "DATE_TIME", 1614859205123.0),
                    field("count", "NUMERIC", 41.5), field("share", "DECIMAL", 2.25), field("flag", "CHECKBOX", true),
                    field("time", "TIME", 3723500), field("client", "CLIENT_DROPDOWN", QJsonObject{{"id", 3}}),
                    field("colour", "COLOUR", "red"), field("nothing", "TEXT", QJsonValue::Null),
                    field("", "TEXT", "by id"), field(QJsonValue::Null, "DATE", QJsonValue::Null)}},
    };
    QTest::newRow("custom field names out of order and repeated") << QJsonObject{
        {"customFieldValues",
         QJsonArray{field("zeta", "TEXT", "1"), field(QString::fromUtf8("\u00e4rger"), "TEXT", "2"),
                    field("Alpha", "TEXT", "3"), field("zeta", "TEXT", "4"), field(grinning, "TEXT", "5"),
                    field(QString(QChar(0xfb01)), "TEXT", "6"), field("a\"b", "TEXT", "\\")}},
    };
    QTest::newRow("custom fields by name") << QJsonObject{
        {"customFieldValues", QJsonObject{{"Cost Center", 42}, {"Owner", " x "}, {"", true}}},
    };
}

void TestCFUnmanagedDevice::displayJsonAsQtWritesIt()
{
    QFETCH(QJsonObject, input);

    const CFUnmanagedDevice device = CFUnmanagedDevice::fromJson(input);
    const QJsonObject shown = device.toJson(true);

    QString alone;
    device.appendDisplayJson(alone, 0);
    QCOMPARE(alone + '\n', QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Indented)));

    QString inArray = QStringLiteral("[\n    ");
    device.appendDisplayJson(inArray, 1);
    inArray += QLatin1String("\n]\n");
    QCOMPARE(inArray, QString::fromUtf8(QJsonDocument(QJsonArray{shown}).toJson(QJsonDocument::Indented)));
}

// Pins both edges of the accepted range, 1975-01-01 to 2075-12-31 inclusive, with the day just
// outside each.
void TestCFUnmanagedDevice::dateValidator_data()
{
    QTest::addColumn<std::optional<QDate>>("date");
    QTest::addColumn<bool>("valid");

    QTest::newRow("absent") << std::optional<QDate>() << true;
    QTest::newRow("invalid") << std::optional<QDate>(QDate()) << false;
    QTest::newRow("1974-12-31") << std::optional<QDate>(QDate(1974, 12, 31)) << false;
    QTest::newRow("1975-01-01") << std::optional<QDate>(QDate(1975, 1, 1)) << true;
    QTest::newRow("2075-12-31") << std::optional<QDate>(QDate(2075, 12, 31)) << true;
    QTest::newRow("2076-01-01") << std::optional<QDate>(QDate(2076, 1, 1)) << false;
}

void TestCFUnmanagedDevice::dateValidator()
{
    QFETCH(std::optional<QDate>, date);
    QFETCH(bool, valid);

    QCOMPARE(CFUnmanagedDevice::isDateValid(date), valid);
}

void TestCFUnmanagedDevice::assetStatusValidator_data()
{
    QTest::addColumn<std::optional<QString>>("status");
    QTest::addColumn<bool>("valid");

    QTest::newRow("absent") << std::optional<QString>() << true;
    for (const char *status :
         {"procurement", "provisioning", "inventory", "in use", "maintenance", "retired", "archived"})
        QTest::addRow("%s", status) << std::optional<QString>(status) << true;
    QTest::newRow("In Use") << std::optional<QString>("In Use") << true;
    QTest::newRow("ARCHIVED") << std::optional<QString>("ARCHIVED") << true;
    QTest::newRow("leading blank") << std::optional<QString>(" in use") << false;
    QTest::newRow("trailing blank") << std::optional<QString>("retired ") << false;
    QTest::newRow("hyphen") << std::optional<QString>("in-use") << false;
    QTest::newRow("empty") << std::optional<QString>(QString()) << false;
    QTest::newRow("lifetime entry") << std::optional<QString>("1 year") << false;
}

void TestCFUnmanagedDevice::assetStatusValidator()
{
    QFETCH(std::optional<QString>, status);
    QFETCH(bool, valid);

    QCOMPARE(CFUnmanagedDevice::isAssetStatusValid(status), valid);
}

// Follows the same rules with its own list. Entries are compared as whole strings, not parsed as a
// number and a unit, so "1 year" passes and "1 years" fails.
void TestCFUnmanagedDevice::expectedLifetimeValidator_data()
{
    QTest::addColumn<std::optional<QString>>("lifetime");
    QTest::addColumn<bool>("valid");

    QTest::newRow("absent") << std::optional<QString>() << true;
    for (const char *lifetime : {"1 year", "2 years", "3 years", "4 years", "5 years"})
        QTest::addRow("%s", lifetime) << std::optional<QString>(lifetime) << true;
    QTest::newRow("5 Years") << std::optional<QString>("5 Years") << true;
    QTest::newRow("1 years") << std::optional<QString>("1 years") << false;
    QTest::newRow("6 years") << std::optional<QString>("6 years") << false;
    QTest::newRow("padded") << std::optional<QString>(" 2 years") << false;
    // The two lists are not shared: an entry valid as a status is no valid lifetime, and
    // assetStatusValidator_data checks the reverse.
    QTest::newRow("status entry") << std::optional<QString>("retired") << false;
}

void TestCFUnmanagedDevice::expectedLifetimeValidator()
{
    QFETCH(std::optional<QString>, lifetime);
    QFETCH(bool, valid);

    QCOMPARE(CFUnmanagedDevice::isExpectedLifetimeValid(lifetime), valid);
}

// Written out in place of QTEST_MAIN so that the environment can be set before Qt is used. The
// result of qExec becomes the exit code, which is zero when no test fails.
int main(int argc, char *argv[])
{
    // Run under a locale with digits of its own and away from UTC: the dates written must keep
    // ASCII digits and the date-times of fields must stay in UTC.
    qputenv("LC_ALL", "ar_EG.UTF-8");
    // Both variables must be in place before the first locale or time zone lookup, as later
    // changes may not be picked up. This zone is 5.5 hours ahead of UTC, enough to move an evening
    // UTC time to the next day.
    qputenv("TZ", "Asia/Kolkata");
    TestCFUnmanagedDevice test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_cfunmanageddevice.moc"
