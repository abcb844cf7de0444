/*
 * Checks how document templates, document instances and the fields that pair an attribute with an
 * instance are read from JSON and written back. Four of the checks are table driven: a _data slot
 * fills the columns, and Qt Test runs the slot of the same name once per row. The short form is
 * also checked for what it logs, so the helpers in the unnamed namespace swap the message handler
 * around that one call. Their warning list is shared by the whole process, so two captures must
 * not overlap.
 */
#include "cdcfattribute.h"
#include "cdinstance.h"
#include "cdtemplate.h"

#include <QtTest>

using namespace CFAdaptor;

namespace {

// A message handler is a plain function pointer and carries no state, so the list has to be
// reachable from a free function. It keeps the texts of the latest capture until the next one
// clears it.
QStringList &capturedWarnings()
{
    static QStringList warnings;
    return warnings;
}

void captureWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Messages of other types are dropped while the handler is installed and don't reach the test
    // log either.
    if (type == QtWarningMsg)
        capturedWarnings().append(message);
}

// Hands the warnings out through the second argument, replacing what it held. The list is cleared
// first so that an earlier row's texts don't count, and the former handler is back before the
// return, so that later messages go to Qt Test again.
QJsonObject shortFormCapturingWarnings(const CDCFAttribute &field, QStringList &warnings)
{
    capturedWarnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    const QJsonObject object = field.toJsonShortFormat();
    qInstallMessageHandler(previous);
    warnings = capturedWarnings();
    return object;
}

} // namespace

class TestDocumentationRecords : public QObject
{
    Q_OBJECT

private slots:
    void templateElement_data();
    void templateElement();
    void instanceElement_data();
    void instanceElement();
    void emptyInstanceWritesAllKeys();
    void fieldElement_data();
    void fieldElement();
    void fieldElementWritesBothParts();
    void shortFormat_data();
    void shortFormat();
};

void TestDocumentationRecords::templateElement_data()
{
    QTest::addColumn<QJsonObject>("element");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");

    // clang-format off
    QTest::newRow("both texts") << QJsonObject{{"id", "17"}, {"name", "Servers"}} << "17" << "Servers";
    // Ids are text and a JSON number isn't converted: 17 reads as an empty id, while the name
    // beside it is still taken.
    QTest::newRow("numeric id reads empty") << QJsonObject{{"id", 17}, {"name", "Servers"}} << "" << "Servers";
    QTest::newRow("null name") << QJsonObject{{"id", "3"}, {"name", QJsonValue::Null}} << "3" << "";
    QTest::newRow("empty element") << QJsonObject() << "" << "";
    // clang-format on
}

void TestDocumentationRecords::templateElement()
{
    QFETCH(QJsonObject, element);
    QFETCH(QString, id);
    QFETCH(QString, name);

    const CDTemplate documentTemplate = templateFromJson(element);
    QCOMPARE(documentTemplate.id, id);
    QCOMPARE(documentTemplate.name, name);
    // Both keys are written whatever was read: the empty element {} comes back as {"id": "",
    // "name": ""}.
    QCOMPARE(templateToJson(documentTemplate), (QJsonObject{{"id", id}, {"name", name}}));
}

void TestDocumentationRecords::instanceElement_data()
{
    QTest::addColumn<QJsonObject>("element");
    QTest::addColumn<QJsonObject>("written");

    // Expected whenever the template is absent, a string or null: an object with empty texts,
    // neither null nor a missing key.
    const QJsonObject emptyTemplate{{"id", ""}, {"name", ""}};
    const QJsonObject serversTemplate{{"id", "3"}, {"name", "Servers"}};

    QTest::newRow("complete")
        << QJsonObject{{"id", "12"}, {"name", "Rack A"}, {"created", true}, {"template", serversTemplate}}
        << QJsonObject{{"id", "12"}, {"name", "Rack A"}, {"created", true}, {"template", serversTemplate}};
    QTest::newRow("created absent") << QJsonObject{{"id", "12"}, {"name", "Rack A"}}
                                    << QJsonObject{{"id", "12"},
                                                   {"name", "Rack A"},
                                                   {"created", false},
                                                   {"template", emptyTemplate}};
    // Neither the string "true" nor, in the next row, the number 1 counts as a boolean, so created
    // stays false.
    QTest::newRow("created as string") << QJsonObject{
        {"created", "true"}} << QJsonObject{{"id", ""}, {"name", ""}, {"created", false}, {"template", emptyTemplate}};
    QTest::newRow("created as number") << QJsonObject{
        {"created", 1}} << QJsonObject{{"id", ""}, {"name", ""}, {"created", false}, {"template", emptyTemplate}};
    QTest::newRow("template as string") << QJsonObject{
        {"template",
         "Servers"}} << QJsonObject{{"id", ""}, {"name", ""}, {"created", false}, {"template", emptyTemplate}};
    QTest::newRow("template as null") << QJsonObject{
        {"template",
         QJsonValue::Null}} << QJsonObject{{"id", ""}, {"name", ""}, {"created", false}, {"template", emptyTemplate}};
    QTest::newRow("template with numeric id")
        << QJsonObject{{"template", QJsonObject{{"id", 3}, {"name", "Servers"}}}}
        << QJsonObject{{"id", ""},
                       {"name", ""},
                       {"created", false},
                       {"template", QJsonObject{{"id", ""}, {"name", "Servers"}}}};
}

void TestDocumentationRecords::instanceElement()
{
    QFETCH(QJsonObject, element);
    QFETCH(QJsonObject, written);

    QCOMPARE(instanceToJson(CDInstance::fromJson(element)), written);
}

void TestDocumentationRecords::emptyInstanceWritesAllKeys()
{
    const CDInstance instance;
    QVERIFY(!instance.created);
    QCOMPARE(instanceToJson(instance),
             (QJsonObject{
                 {"id", ""}, {"name", ""}, {"created", false}, {"template", QJsonObject{{"id", ""}, {"name", ""}}}}));
}

void TestDocumentationRecords::fieldElement_data()
{
    QTest::addColumn<QJsonObject>("element");
    QTest::addColumn<QString>("attributeName");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("documentId");
    QTest::addColumn<bool>("created");

    // The attribute's name is expected in lower case: "Owner" reads as "owner".
    QTest::newRow("both parts") << QJsonObject{{"attribute", QJsonObject{{"attributeName", "Owner"}, {"value", "kim"}}},
                                               {"instance", QJsonObject{{"id", "8"}, {"created", true}}}}
                                << "owner" << QJsonValue("kim") << "8" << true;
    // A value that was not given stays undefined, which differs from an explicit JSON null.
    QTest::newRow("no instance") << QJsonObject{{"attribute", QJsonObject{{"attributeName", "owner"}}}} << "owner"
                                 << QJsonValue(QJsonValue::Undefined) << "" << false;
    QTest::newRow("no attribute") << QJsonObject{{"instance", QJsonObject{{"id", "8"}}}} << ""
                                  << QJsonValue(QJsonValue::Undefined) << "8" << false;
    // A string or an array in place of a part gives the same result as leaving that part out.
    QTest::newRow("parts that are no objects") << QJsonObject{{"attribute", "owner"}, {"instance", QJsonArray{"8"}}}
                                               << "" << QJsonValue(QJsonValue::Undefined) << "" << false;
}

void TestDocumentationRecords::fieldElement()
{
    QFETCH(QJsonObject, element);
    QFETCH(QString, attributeName);
    QFETCH(QJsonValue, value);
    QFETCH(QString, documentId);
    QFETCH(bool, created);

    const CDCFAttribute field = cdFieldFromJson(element);
    QCOMPARE(field.attribute.attributeName, attributeName);
    QCOMPARE(field.attribute.valueRaw.type(), value.type());
    QCOMPARE(field.attribute.valueRaw, value);
    QCOMPARE(field.instance.id, documentId);
    QCOMPARE(field.instance.created, created);
}

void TestDocumentationRecords::fieldElementWritesBothParts()
{
    CDCFAttribute field;
    field.attribute = CFAttribute::fromJson(
        QJsonObject{{"attributeName", "owner"}, {"value", "kim"}, {"updateTime", 5}});
    field.instance.id = "8";
    field.instance.name = "Rack A";
    field.instance.created = true;
    field.instance.documentTemplate = CDTemplate{"3", "Servers"};

    const QJsonObject written = cdFieldToJson(field);
    // The six keys that were not given appear too, with "" for texts, [] for valueOptions and {}
    // for advancedSettings. The comparison is exact, so a key added to or removed from the writer
    // has to be matched here.
    const QJsonObject attribute{
        {"value", "kim"},           {"valueOptions", QJsonArray()}, {"entityType", ""},
        {"attributeName", "owner"}, {"attributeType", ""},          {"attributeScope", ""},
        {"updateTime", 5},          {"scriptPermission", ""},       {"advancedSettings", QJsonObject()}};
    const QJsonObject instance{{"id", "8"},
                               {"name", "Rack A"},
                               {"created", true},
                               {"template", QJsonObject{{"id", "3"}, {"name", "Servers"}}}};
    QCOMPARE(written, (QJsonObject{{"attribute", attribute}, {"instance", instance}}));
    const CDCFAttribute readBack = cdFieldFromJson(written);
    QCOMPARE(readBack.attribute.toJson(), field.attribute.toJson());
    QCOMPARE(instanceToJson(readBack.instance), instanceToJson(field.instance));
}

// The rows cover which keys address the document. A created one gets documentId and templateId;
// one not created gets templateId and documentName, provided it has a template id and no document
// id. Otherwise no key is added and a warning is logged. The records keep ids as text, but the
// short form writes them as numbers, so "12" becomes 12.
void TestDocumentationRecords::shortFormat_data()
{
    QTest::addColumn<bool>("created");
    QTest::addColumn<QString>("documentId");
    QTest::addColumn<QString>("documentName");
    QTest::addColumn<QString>("templateId");
    QTest::addColumn<QJsonObject>("addedKeys");
    QTest::addColumn<QStringList>("warnings");

    // clang-format off
    QTest::newRow("created document")
        << true << "12" << "Rack A" << "3"
        << QJsonObject{{"documentId", 12}, {"templateId", 3}} << QStringList();
    // Text that is no number turns into 0, "doc-12" as well as the empty template id, and no
    // warning is raised.
    QTest::newRow("created document with non-numeric ids")
        << true << "doc-12" << "" << ""
        << QJsonObject{{"documentId", 0}, {"templateId", 0}} << QStringList();
    QTest::newRow("document not created, addressed by template and name")
        << false << "" << "Report" << "3"
        << QJsonObject{{"templateId", 3}, {"documentName", "Report"}} << QStringList();
    QTest::newRow("no ids at all")
        << false << "" << "Report" << ""
        << QJsonObject() << QStringList{"CDCFAttribute: Unable to retrieve correct template/document ID"};
    QTest::newRow("id of a document not created")
        << false << "5" << "Report" << "3"
        << QJsonObject() << QStringList{"CDCFAttribute: detected not null docId for not instantiated doc"};
    // The stray document id takes precedence: the missing template would by itself give the other
    // warning, yet just this one is expected.
    QTest::newRow("id of a document not created, no template")
        << false << "5" << "" << ""
        << QJsonObject() << QStringList{"CDCFAttribute: detected not null docId for not instantiated doc"};
    // clang-format on
}

void TestDocumentationRecords::shortFormat()
{
    QFETCH(bool, created);
    QFETCH(QString, documentId);
    QFETCH(QString, documentName);
    QFETCH(QString, templateId);
    QFETCH(QJsonObject, addedKeys);
    QFETCH(QStringList, warnings);

    CDCFAttribute field;
    // These three keys are expected in each row, so a failed addressing leaves the attribute's own
    // part of the result intact.
    field.attribute = CFAttribute::fromJson(
        QJsonObject{{"value", "x"}, {"attributeId", 77}, {"entityType", "DOCUMENT"}});
    field.instance.created = created;
    field.instance.id = documentId;
    field.instance.name = documentName;
    field.instance.documentTemplate.id = templateId;

    QJsonObject expected{{"value", "x"}, {"attributeId", 77}, {"entityType", "DOCUMENT"}};
    for (auto it = addedKeys.constBegin(); it != addedKeys.constEnd(); ++it)
        expected.insert(it.key(), it.value());

    QStringList logged;
    // The capture fills logged as it runs, so this has to come before the warnings are compared.
    // The list must match exactly: a warning logged twice fails as well.
    QCOMPARE(shortFormCapturingWarnings(field, logged), expected);
    QCOMPARE(logged, warnings);
}

QTEST_APPLESS_MAIN(TestDocumentationRecords)
#include "tst_documentationrecords.moc"
