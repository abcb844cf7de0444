// The sample agent as a peer: each request of the message format gets exactly one reply, and
// bad input gets an error reply or a closed connection.

#include "sampleagent.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QtTest>

namespace {

// Limits one wait on the socket, not a whole reply: nextReply() starts a new wait after each chunk
// it receives. A wait ends as soon as data comes, so the long limit costs time only when something
// fails.
const int replyTimeoutMs = 10000;

// The default is an explicit JSON null, so the "value" key is present even when a field is only
// read or cleared. A change passes the new value, as in deviceField("rackunits", 6).
QJsonObject deviceField(const QString &name, const QJsonValue &value = QJsonValue::Null)
{
    return QJsonObject{{"attributeName", name}, {"value", value}};
}

// Builds the members that the tests' requests share and adds one optional payload under key.
// Without a key, as in request("getall"), nothing more is added.
QJsonObject request(const QString &cmd, const QString &key = QString(), const QJsonValue &value = QJsonValue())
{
    QJsonObject object{{"cmd", cmd}, {"res", 0}, {"cmdParams", QJsonArray()}, {"secureChainToken", "tok"}};
    // insert() replaces an existing member, so passing "cmdParams" as the key swaps the empty
    // array for the given one and does not create a second entry.
    if (!key.isEmpty())
        object.insert(key, value);
    return object;
}

QJsonObject documentField(const QString &name, const QString &templateId, const QString &templateName,
                          const QString &documentName, const QString &documentId = QString())
{
    return QJsonObject{{"attribute", deviceField(name)},
                       {"instance",
                        QJsonObject{{"id", documentId},
                                    {"name", documentName},
                                    {"created", false},
                                    {"template", QJsonObject{{"id", templateId}, {"name", templateName}}}}}};
}

// Follows a path of keys and array positions, such as "fields/0/value".
QJsonValue at(const QJsonObject &object, const QString &path)
{
    // For "fields/0/value" this takes the member "fields", then element 0 of that array, then its
    // member "value".
    QJsonValue value = object;
    for (const QString &step : path.split('/')) {
        bool isIndex = false;
        // A step that reads as a number is taken as an array position, so an object member with a
        // numeric name cannot be reached by a path.
        const int index = step.toInt(&isIndex);
        // A value of the wrong kind converts to an empty array or object, and a missing element or
        // member gives Undefined. A path that leads nowhere therefore ends as Undefined, which
        // differs from a JSON null.
        value = isIndex ? value.toArray().at(index) : value.toObject().value(step);
    }
    return value;
}

// The result has one entry for each element, in the same order. An element without the key, or
// with a value that is not a string, gives an empty string; a list that is no array gives an empty
// result.
QStringList names(const QJsonValue &list, const QString &key = QStringLiteral("name"))
{
    QStringList result;
    for (const QJsonValue &element : list.toArray())
        result << element.toObject().value(key).toString();
    return result;
}

// A client connection that sends raw bytes and reads whole replies.
class Connection
{
public:
    // The outcome of the connect is not reported here. After a failure isOpen() is false and the
    // first request returns the "no reply" object with the socket's error.
    explicit Connection(const QString &path)
    {
        m_socket.connectToServer(path);
        m_socket.waitForConnected(replyTimeoutMs);
    }

    // No event loop runs between calls, so a hang-up by the agent shows here only once the socket
    // has been used or waited on.
    bool isOpen() const { return m_socket.state() == QLocalSocket::ConnectedState; }

    QJsonObject ask(const QJsonObject &message)
    {
        return askRaw(QJsonDocument(message).toJson(QJsonDocument::Compact));
    }

    // Returns the oldest reply not yet taken. After sending several requests at once, fetch the
    // remaining replies with nextReply() before asking again, or the answers are paired with the
    // wrong requests.
    QJsonObject askRaw(const QByteArray &bytes)
    {
        // write() may only queue the bytes; the wait in nextReply() then sends them while it looks
        // for the answer.
        m_socket.write(bytes);
        return nextReply();
    }

    QJsonObject nextReply()
    {
        // The buffer is parsed before anything is read, so a reply that arrived together with the
        // previous one is returned without waiting. An empty or incomplete buffer gives a parse
        // error and leads to the read below.
        for (;;) {
            // Replies carry no framing: one may be followed by the next.
            QJsonParseError error;
            QJsonDocument document = QJsonDocument::fromJson(m_buffer, &error);
            int end = m_buffer.size();
            // The offset marks where the text after the first document begins. With {"a":1}{"b":2}
            // in the buffer it is 7, so the first 7 bytes are parsed again on their own and
            // {"b":2} stays for the next call.
            if (error.error == QJsonParseError::GarbageAtEnd) {
                end = error.offset;
                document = QJsonDocument::fromJson(m_buffer.left(end), &error);
            }
            if (error.error == QJsonParseError::NoError) {
                // Bytes leave the buffer only once they form a whole document; part of a reply
                // stays until the rest has come.
                m_buffer.remove(0, end);
                return document.object();
            }
            // Failure is returned as an object with a "no reply" member, so that a failed
            // comparison shows the socket's error. It has no "res", which the callers read as -1
            // and thus never take for success.
            if (!m_socket.waitForReadyRead(replyTimeoutMs))
                return QJsonObject{{"no reply", m_socket.errorString()}};
            m_buffer += m_socket.readAll();
        }
    }

    // Whether the agent hangs up within the time-out.
    bool closedByAgent()
    {
        while (m_socket.state() == QLocalSocket::ConnectedState) {
            // waitForReadyRead() returns false both on a time-out and when the connection ends.
            // The second look at the state tells them apart: only a time-out on a live connection
            // means that the agent did not hang up.
            if (!m_socket.waitForReadyRead(replyTimeoutMs) && m_socket.state() == QLocalSocket::ConnectedState)
                return false;
            // Data that is still arriving is thrown away, unread replies included, so call this
            // after the last reply of interest has been taken.
            m_socket.readAll();
        }
        return true;
    }

private:
    QLocalSocket m_socket;
    // Bytes received but not yet returned as a reply. They must outlast a call, because one read
    // can bring the end of one reply and the start of the next.
    QByteArray m_buffer;
};

const QJsonObject undefinedReply{{"cmd", "undefined"},
                                 {"cmdParams", QJsonArray()},
                                 {"res", 1},
                                 {"errorText", "Unable to fill operation type"},
                                 {"secureChainToken", ""}};

} // namespace

class TestSampleAgent : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void keepsConnectionForSeveralRequests();
    void storesDeviceFieldChanges();
    void refusesReadOnlyChange();
    void storesDocumentationChanges();
    void movesTags();
    void storesUnmanagedDevices();
    void refusedUnmanagedSetChangesNothing();
    void unmanagedNewWithoutFreeIds();
    void storesUser();
    void badRequests();
    void hugeRequestClosesConnection();
    void requestSizeLimit_data();
    void requestSizeLimit();
    void tokenGuardsSecretsAndTags();
    void stopsCleanlyWithOpenConnection();
    void loadsOtherDataSet();
    void refusesUnreadableDataSet();

private:
    // Owned by this object from init() to cleanup(), and null outside a test.
    SampleAgent *m_agent = nullptr;
};

// Qt Test calls this before each test function and each data row. The agent is created but not
// started, so folder() can already be used to prepare files.
void TestSampleAgent::init()
{
    m_agent = new SampleAgent;
}

void TestSampleAgent::cleanup()
{
    // Stopping is part of each test: an agent that does not stop as expected fails it, with its
    // standard error as the message. Tests that have stopped the agent themselves, or never
    // started it, skip this.
    if (m_agent->isRunning())
        QVERIFY2(m_agent->stop(), m_agent->standardError().constData());
    delete m_agent;
    m_agent = nullptr;
}

void TestSampleAgent::answers_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<int>("res");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonValue>("value");

    const auto fields = [](const QString &name) { return QJsonArray{deviceField(name)}; };
    const auto cdFields = [](const QJsonObject &element) { return QJsonArray{element}; };

    QTest::newRow("get: value") << request("get", "fields", fields("assetowner")) << 0 << "fields/0/value"
                                << QJsonValue("Jane Doe");
    QTest::newRow("get: any letter case")
        << request("get", "fields", fields("ASSETOWNER")) << 0 << "fields/0/attributeName" << QJsonValue("assetowner");
    QTest::newRow("get: no settings") << request("get", "fields", fields("rackunits")) << 0
                                      << "fields/0/advancedSettings" << QJsonValue(QJsonObject());
    QTest::newRow("get: write-only value withheld")
        << request("get", "fields", fields("enrolmentsecret")) << 0 << "fields/0/value" << QJsonValue(QJsonValue::Null);
    QTest::newRow("get: write-only permission") << request("get", "fields", fields("enrolmentsecret")) << 0
                                                << "fields/0/scriptPermission" << QJsonValue("WRITE_ONLY");
    QTest::newRow("get: unknown") << request("get", "fields", fields("nosuch")) << 1 << "errorText"
                                  << QJsonValue("Unknown custom field 'nosuch'");
    QTest::newRow("get: no field") << request("get") << 1 << "errorText" << QJsonValue("The request names no field");
    QTest::newRow("get: token back") << request("get", "fields", fields("assetowner")) << 0 << "secureChainToken"
                                     << QJsonValue("tok");
    QTest::newRow("getinternal: settings") << request("getinternal", "fields", fields("rackunits")) << 0
                                           << "fields/0/advancedSettings/numericRange/max" << QJsonValue(48);
    QTest::newRow("getinternal: scope") << request("getinternal", "fields", fields("organizationcode")) << 0
                                        << "fields/0/attributeDefinitionScope/0" << QJsonValue("ORGANIZATION");
    QTest::newRow("options") << request("options", "fields", fields("environment")) << 0
                             << "fields/0/valueOptions/1/name" << QJsonValue("Staging");
    QTest::newRow("info") << request("info", "fields", fields("assettag")) << 0
                          << "fields/0/advancedSettings/identifier/prefix" << QJsonValue("AT-");
    QTest::newRow("getall") << request("getall") << 0 << "fields/2/attributeName" << QJsonValue("rackunits");
    QTest::newRow("templates") << request("templates") << 0 << "templates/1/name" << QJsonValue("Server Runbook");
    QTest::newRow("instances of a template by name") << request("instances", "cmdParams", QJsonArray{"network devices"})
                                                     << 0 << "instances/1/name" << QJsonValue("Edge Router");
    QTest::newRow("instances: not created")
        << request("instances", "cmdParams", QJsonArray{"1"}) << 0 << "instances/1/created" << QJsonValue(false);
    QTest::newRow("instances of all templates")
        << request("instances") << 0 << "instances/3/name" << QJsonValue("Checklist");
    QTest::newRow("instances: unknown template") << request("instances", "cmdParams", QJsonArray{"nope"}) << 1
                                                 << "errorText" << QJsonValue("Unknown documentation template 'nope'");
    QTest::newRow("docs-getbyname") << request("docs-getbyname", "cdFields",
                                               cdFields(documentField("firmware", "network devices", "network devices",
                                                                      "Core Switch")))
                                    << 0 << "cdFields/0/attribute/value" << QJsonValue("16.12.4");
    QTest::newRow("docs-getbyname: template by id")
        << request("docs-getbyname", "cdFields", cdFields(documentField("vlan", "1", "1", "core switch"))) << 0
        << "cdFields/0/attribute/value" << QJsonValue(120);
    QTest::newRow("docs-getbyname-internal: resolved document")
        << request("docs-getbyname-internal", "cdFields", cdFields(documentField("vlan", "1", "1", "Core Switch"))) << 0
        << "cdFields/0/instance/id" << QJsonValue("101");
    QTest::newRow("docs-getbytemplatename: single document")
        << request("docs-getbytemplatename", "cdFields", cdFields(documentField("owner", "", "server runbook", "")))
        << 0 << "cdFields/0/attribute/value" << QJsonValue("Platform team");
    QTest::newRow("docs-getbytemplatename: several documents")
        << request("docs-getbytemplatename", "cdFields", cdFields(documentField("vlan", "1", "1", ""))) << 1
        << "errorText" << QJsonValue("The template 'Network Devices' has 2 documents: name the document");
    QTest::newRow("docs-getbytemplatename-internal: template in the document")
        << request("docs-getbytemplatename-internal", "cdFields", cdFields(documentField("completed", "3", "3", "")))
        << 0 << "cdFields/0/instance/template/name" << QJsonValue("Onboarding");
    QTest::newRow("docs-optionsbyname") << request("docs-optionsbyname", "cdFields",
                                                   cdFields(documentField("layer", "1", "1", "Edge Router")))
                                        << 0 << "cdFields/0/attribute/valueOptions/2/name" << QJsonValue("Access");
    QTest::newRow("docs-optionsbytemplatename")
        << request("docs-optionsbytemplatename", "cdFields", cdFields(documentField("criticality", "2", "2", ""))) << 0
        << "cdFields/0/attribute/valueOptions/0/name" << QJsonValue("High");
    QTest::newRow("docs-getbyid") << request("docs-getbyid", "cdFields",
                                             cdFields(documentField("owner", "", "", "", "201")))
                                  << 0 << "cdFields/0/attribute/value" << QJsonValue("Platform team");
    QTest::newRow("docs-getallbyid") << request("docs-getallbyid", "cdFields",
                                                cdFields(documentField("", "", "", "", "201")))
                                     << 0 << "cdFields/3/attribute/attributeName" << QJsonValue("lastreview");
    QTest::newRow("docs-getallbyname") << request("docs-getallbyname", "cdFields",
                                                  cdFields(documentField("", "network devices", "", "Core Switch")))
                                       << 0 << "cdFields/5/attribute/attributeName" << QJsonValue("chassisserial");
    QTest::newRow("docs: unknown document")
        << request("docs-getbyname", "cdFields", cdFields(documentField("vlan", "1", "1", "Firewall"))) << 1
        << "errorText" << QJsonValue("The template 'Network Devices' has no document 'Firewall'");
    QTest::newRow("docs: unknown field") << request("docs-getbyname", "cdFields",
                                                    cdFields(documentField("colour", "1", "1", "Core Switch")))
                                         << 1 << "errorText"
                                         << QJsonValue("The document 'Core Switch' has no field 'colour'");
    QTest::newRow("docs: unknown template")
        << request("docs-getbytemplatename", "cdFields", cdFields(documentField("x", "", "payroll", ""))) << 1
        << "errorText" << QJsonValue("Unknown documentation template 'payroll'");
    QTest::newRow("tag-getlist-assigned")
        << request("tag-getlist-assigned") << 0 << "cfTags/1/name" << QJsonValue("Linux");
    QTest::newRow("tag-getlist-available-internal")
        << request("tag-getlist-available-internal") << 0 << "cfTags/1/id" << QJsonValue(14);
    QTest::newRow("tag-set: unknown tag")
        << request("tag-set", "cfTags", QJsonArray{QJsonObject{{"id", 99}, {"name", "Nope"}}}) << 1 << "errorText"
        << QJsonValue("The tag 'Nope' cannot be assigned");
    QTest::newRow("tag-clear: not assigned")
        << request("tag-clear", "cfTags", QJsonArray{QJsonObject{{"id", 13}, {"name", "Backup"}}}) << 1 << "errorText"
        << QJsonValue("The tag 'Backup' is not assigned");
    QTest::newRow("unmanaged-get: all") << request("unmanaged-get") << 0 << "cfUnmanagedDevices/2/name"
                                        << QJsonValue("Spare Laptop");
    QTest::newRow("unmanaged-get: by role, any relation")
        << request("unmanaged-get", "cfUnmanagedDevices",
                   QJsonArray{QJsonObject{{"role", "printer"}, {"relation", ""}}})
        << 0 << "cfUnmanagedDevices/0/id" << QJsonValue(2);
    QTest::newRow("unmanaged-get: by id") << request("unmanaged-get", "cfUnmanagedDevices",
                                                     QJsonArray{QJsonObject{{"id", 3}, {"role", ""}, {"relation", ""}}})
                                          << 0 << "cfUnmanagedDevices/0/name" << QJsonValue("Spare Laptop");
    QTest::newRow("unmanaged-get: none match")
        << request("unmanaged-get", "cfUnmanagedDevices",
                   QJsonArray{QJsonObject{{"id", 77}, {"role", ""}, {"relation", ""}}})
        << 0 << "cfUnmanagedDevices" << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("unmanaged-set: unknown id")
        << request("unmanaged-set", "cfUnmanagedDevices", QJsonArray{QJsonObject{{"id", 77}, {"name", "x"}}}) << 1
        << "errorText" << QJsonValue("No unmanaged device has the id 77");
    QTest::newRow("user-set: no address")
        << request("user-set") << 1 << "errorText" << QJsonValue("The request names no e-mail address");
    QTest::newRow("unknown command") << request("reboot") << 1 << "cmd" << QJsonValue("undefined");
}

void TestSampleAgent::answers()
{
    QFETCH(QJsonObject, message);
    QFETCH(int, res);
    QFETCH(QString, path);
    QFETCH(QJsonValue, value);

    QVERIFY(m_agent->start());
    Connection connection(m_agent->socketPath());
    const QJsonObject reply = connection.ask(message);
    // The default of -1 matches neither result code, so a reply without "res" cannot pass as a
    // success.
    QCOMPARE(reply.value("res").toInt(-1), res);
    QCOMPARE(at(reply, path), value);
    if (res == 0)
        QCOMPARE(reply.value("cmd"), message.value("cmd"));
    // The agent must have recorded this request once and unchanged, which also checks what went
    // over the socket.
    QCOMPARE(m_agent->requests(), QList<QJsonObject>{message});
}

void TestSampleAgent::keepsConnectionForSeveralRequests()
{
    QVERIFY(m_agent->start());
    Connection connection(m_agent->socketPath());
    const QStringList wanted{"assetowner", "backupenabled", "rackunits"};
    for (const QString &name : wanted) {
        const QJsonObject reply = connection.ask(request("get", "fields", QJsonArray{deviceField(name)}));
        QCOMPARE(at(reply, "fields/0/attributeName").toString(), name);
    }
    // Two requests in one write get two replies, in order.
    const QByteArray two = QJsonDocument(request("templates")).toJson(QJsonDocument::Compact)
        + QJsonDocument(request("tag-getlist-assigned")).toJson(QJsonDocument::Compact);
    QCOMPARE(connection.askRaw(two).value("cmd").toString(), QStringLiteral("templates"));
    QCOMPARE(connection.nextReply().value("cmd").toString(), QStringLiteral("tag-getlist-assigned"));
    QVERIFY(connection.isOpen());
    QCOMPARE(m_agent->requests().size(), 5);
}

void TestSampleAgent::storesDeviceFieldChanges()
{
    QVERIFY(m_agent->start());
    Connection connection(m_agent->socketPath());
    const QJsonObject set = connection.ask(request("set", "fields", QJsonArray{deviceField("rackunits", 6)}));
    QCOMPARE(set.value("res").toInt(-1), 0);
    QCOMPARE(at(connection.ask(request("get", "fields", QJsonArray{deviceField("rackunits")})), "fields/0/value"),
             QJsonValue(6));
    QCOMPARE(connection.ask(request("clear", "fields", QJsonArray{deviceField("rackunits")})).value("res").toInt(-1),
             0);
    QCOMPARE(at(connection.ask(request("get", "fields", QJsonArray{deviceField("rackunits")})), "fields/0/value"),
             QJsonValue(QJsonValue::Null));
}

void TestSampleAgent::refusesReadOnlyChange()
{
    QVERIFY(m_agent->start());
    Connection connection(m_agent->socketPath());
    const QJsonObject reply = connection.ask(request("set", "fields", QJsonArray{deviceField("serialnumber", "X")}));
    QCOMPARE(reply.value("res").toInt(-1), 1);
    QCOMPARE(reply.value("errorText").toString(), QStringLiteral("The field 'serialnumber' is read-only"));
    // Reading the field again shows that the refusal left the stored value alone.
    QCOMPARE(at(connection.ask(request("get", "fields", QJsonArray{deviceField("serialnumber")})), "fields/0/value"),
             QJsonValue("SN-4F2K9Q7"));
}

void TestSampleAgent::storesDocumentationChanges()
{
    QVERIFY(m_agent->start());
    Connection connection(m_agent->socketPath());
    // The lookup reply goes back with the command changed, as the tool sends it.
    QJsonObject lookup = connection.ask(
        request("docs-getbyname-internal", "cdFields", QJsonArray{documentField("firmware", "1", "1", "Edge Router")}));
    QCOMPARE(at(lookup, "cdFields/0/instance/created"), QJsonValue(false));
    QJsonObject element = at(lookup, "cdFields/0").toObject();
    QJsonObject attribute = element.value("attribute").toObject();
    attribute.insert("value", "17.3.1");
    element.insert("attribute", attribute);
    lookup.insert("cmd", "docs-setbyname");
    lookup.insert("cdFields", QJsonArray{element});
    const QJsonObject set = connection.ask(lookup);
    QCOMPARE(set.value("res").toInt(-1), 0);
    QCOMPARE(at(set, "cdFields/0/instance/created"), QJsonValue(true));
    const QString newId = at(set, "cdFields/0/instance/id").toString();
    QCOMPARE(newId, QStringLiteral("202"));
    QCOMPARE(at(connection.ask(
                    request("docs-getbyid", "cdFields", QJsonArray{documentField("firmware", "", "", "", newId)})),
                "cdFields/0/attribute/value"),
             QJsonValue("17.3.1"));
    QCOMPARE(names(connection.ask(request("instances", "cmdParams", QJsonArray{"1"})).value("instances"), "id"),
             (QStringList{"101", "202"}));

    QJsonObject readOnly = connection.ask(request("docs-getbyname-internal", "cdFields",
                                                  QJsonArray{documentField("chassisserial", "1", "1", "Core Switch")}));
    readOnly.insert("cmd", "docs-clearbyname");
    QCOMPARE(connection.ask(readOnly).value("errorText").toString(),
             QStringLiteral("The field 'chassisserial' is read-only"));
}

void TestSampleAgent::movesTags()
{
    QVERIFY(m_agent->start());
    Connection connection(m_agent->socketPath());
    const QJsonObject set = connection.ask(
        request("tag-set", "cfTags", QJsonArray{QJsonObject{{"id", 14}, {"name", "PCI Scope"}}}));
    QCOMPARE(set.value("res").toInt(-1), 0);
    QCOMPARE(names(set.value("cfTags")), QStringList{"PCI Scope"});
    QCOMPARE(names(connection.ask(request("tag-getlist-assigned")).value("cfTags")),
             (QStringList{"Production", "Linux", "PCI Scope"}));
    QCOMPARE(names(connection.ask(request("tag-getlist-available")).value("cfTags")),
             (QStringList{"Backup", "Decommission"}));
    const QJsonObject clear = connection.ask(
        request("tag-clear", "cfTags", QJsonArray{QJsonObject{{"id", 11}, {"name", "Production"}}}));
    QCOMPARE(clear.value("res").toInt(-1), 0);
    QCOMPARE(names(connection.ask(request("tag-getlist-available")).value("cfTags")),
             (QStringList{"Backup", "Decommission", "Production"}));
}

void TestSampleAgent::storesUnmanagedDevices()
{
    QVERIFY(m_agent->start());
    Connection connection(m_agent->socketPath());
    const QJsonObject device{{"name", "Meeting Phone"},
                             {"role", "Phone"},
                             {"relation", "Room 4"},
                             {"purchaseAmount", 199}};
    const QJsonObject created = connection.ask(request("unmanaged-new", "cfUnmanagedDevices", QJsonArray{device}));
    QCOMPARE(at(created, "cfUnmanagedDevices/0/id"), QJsonValue(4));
    QJsonObject changed = device;
    changed.insert("id", 4);
    changed.insert("assetStatus", "In use");
    QCOMPARE(connection.ask(request("unmanaged-set", "cfUnmanagedDevices", QJsonArray{changed})).value("res").toInt(-1),
             0);
    const QJsonObject found = connection.ask(
        request("unmanaged-get", "cfUnmanagedDevices",
                QJsonArray{QJsonObject{{"role", "phone"}, {"relation", "room 4"}}}));
    QCOMPARE(names(found.value("cfUnmanagedDevices")), QStringList{"Meeting Phone"});
    QCOMPARE(at(found, "cfUnmanagedDevices/0/assetStatus"), QJsonValue("In use"));
}

void TestSampleAgent::refusedUnmanagedSetChangesNothing()
{
    QVERIFY(m_agent->start());
    Connection connection(m_agent->socketPath());
    const QJsonObject before = connection.ask(request("unmanaged-get"));
    // The valid change stands before the unknown id on purpose: an agent that applied the entries
    // one by one would have renamed device 3 before it refused.
    const QJsonArray devices{QJsonObject{{"id", 3}, {"name", "Renamed"}}, QJsonObject{{"id", 77}, {"name", "x"}}};
    const QJsonObject refused = connection.ask(request("unmanaged-set", "cfUnmanagedDevices", devices));
    QCOMPARE(refused.value("res").toInt(-1), 1);
    QCOMPARE(refused.value("errorText"), QJsonValue("No unmanaged device has the id 77"));
    QCOMPARE(connection.ask(request("unmanaged-get")).value("cfUnmanagedDevices"), before.value("cfUnmanagedDevices"));
}

void TestSampleAgent::unmanagedNewWithoutFreeIds()
{
    const QString path = m_agent->folder() + "/full.json";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"unmanagedDevices\":[{\"id\":2147483647,\"name\":\"Last\"}]}");
    file.close();
    QVERIFY(m_agent->start({"--data", path}));
    Connection connection(m_agent->socketPath());
    const QJsonObject refused = connection.ask(
        request("unmanaged-new", "cfUnmanagedDevices", QJsonArray{QJsonObject{{"name", "One more"}}}));
    QCOMPARE(refused.value("res").toInt(-1), 1);
    QCOMPARE(refused.value("errorText"), QJsonValue("No device ids are left"));
    QCOMPARE(names(connection.ask(request("unmanaged-get")).value("cfUnmanagedDevices")), QStringList{"Last"});
    QVERIFY2(m_agent->stop(), m_agent->standardError().constData());
}

// The address travels in "cmdParams", and the reply is expected to repeat it there.
void TestSampleAgent::storesUser()
{
    QVERIFY(m_agent->start());
    Connection connection(m_agent->socketPath());
    const QJsonObject reply = connection.ask(request("user-set", "cmdParams", QJsonArray{"new.owner@example.com"}));
    QCOMPARE(reply.value("res").toInt(-1), 0);
    QCOMPARE(reply.value("cmdParams").toArray(), QJsonArray{"new.owner@example.com"});
}

void TestSampleAgent::badRequests()
{
    // A reply carries the request's token, never one from the agent's own environment.
    qputenv("CORVANE_SECURE_CHAIN_TOKEN", "agent-environment");
    const bool started = m_agent->start();
    qunsetenv("CORVANE_SECURE_CHAIN_TOKEN");
    QVERIFY(started);
    {
        Connection connection(m_agent->socketPath());
        QCOMPARE(connection.askRaw("[1,2,3]"), undefinedReply);
        QCOMPARE(connection.askRaw("{\"cmd\":5,\"fields\":\"many\"}"), undefinedReply);
        const QJsonObject wrongKinds = connection.askRaw(
            "{\"cmd\":\"get\",\"fields\":\"many\",\"secureChainToken\":7}");
        QCOMPARE(wrongKinds.value("errorText").toString(), QStringLiteral("The request names no field"));
        QCOMPARE(connection.askRaw("{\"cmd\":\"get\",}").value("cmd").toString(), QStringLiteral("undefined"));
        QVERIFY(connection.isOpen());
        QCOMPARE(connection.askRaw("hello agent"), undefinedReply);
        QVERIFY(connection.closedByAgent());
    }
    Connection after(m_agent->socketPath());
    QCOMPARE(after.ask(request("get", "fields", QJsonArray{deviceField("assetowner")})).value("res").toInt(-1), 0);
}

void TestSampleAgent::hugeRequestClosesConnection()
{
    QVERIFY(m_agent->start());
    Connection connection(m_agent->socketPath());
    // The padding is 17 << 20 = 17,825,792 bytes. The text is well-formed and names a known
    // command, so only its size can be the reason for a refusal.
    const QByteArray huge = "{\"cmd\":\"get\",\"pad\":\"" + QByteArray(17 << 20, 'x') + "\"}";
    // The agent answers and hangs up while the rest of the request is still being written: the
    // failed write may end the connection on this side before the reply has been read.
    const QJsonObject reply = connection.askRaw(huge);
    if (!reply.contains(QLatin1String("no reply")))
        QCOMPARE(reply, undefinedReply);
    QVERIFY(connection.closedByAgent());
    Connection after(m_agent->socketPath());
    QCOMPARE(after.ask(request("get", "fields", QJsonArray{deviceField("assetowner")})).value("res").toInt(-1), 0);
}

void TestSampleAgent::requestSizeLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("answered");

    QTest::newRow("the largest request") << (8 << 20) << true;
    QTest::newRow("one byte more") << (8 << 20) + 1 << false;
}

void TestSampleAgent::requestSizeLimit()
{
    QFETCH(int, size);
    QFETCH(bool, answered);

    QVERIFY(m_agent->start());
    Connection connection(m_agent->socketPath());
    const QByteArray head = "{\"cmd\":\"get\",\"fields\":[{\"attributeName\":\"assetowner\"}],\"pad\":\"";
    const QByteArray tail = "\"}";
    const QJsonObject reply = connection.askRaw(head + QByteArray(size - head.size() - tail.size(), 'x') + tail);
    if (answered) {
        QCOMPARE(at(reply, "fields/0/value"), QJsonValue("Jane Doe"));
        QVERIFY(connection.isOpen());
    } else {
        QCOMPARE(reply, undefinedReply);
        QVERIFY(connection.closedByAgent());
    }
}

void TestSampleAgent::tokenGuardsSecretsAndTags()
{
    QVERIFY(m_agent->start({"--token", "s3cret"}));
    Connection connection(m_agent->socketPath());
    const QJsonObject secret = connection.ask(request("get", "fields", QJsonArray{deviceField("localadminpassword")}));
    QCOMPARE(secret.value("errorText").toString(),
             QStringLiteral("The field 'localadminpassword' needs the secure chain token"));
    QCOMPARE(connection.ask(request("tag-getlist-assigned")).value("errorText").toString(),
             QStringLiteral("Device tags need the secure chain token"));
    const QJsonObject all = connection.ask(request("getall"));
    QCOMPARE(at(all, "fields/4/attributeName"), QJsonValue("localadminpassword"));
    QCOMPARE(at(all, "fields/4/value"), QJsonValue(QJsonValue::Null));
    QJsonObject withToken = request("get", "fields", QJsonArray{deviceField("localadminpassword")});
    withToken.insert("secureChainToken", "s3cret");
    QCOMPARE(at(connection.ask(withToken), "fields/0/value"), QJsonValue("Tr1cky-Passw0rd"));
    QCOMPARE(connection.ask(request("get", "fields", QJsonArray{deviceField("assetowner")})).value("res").toInt(-1), 0);
}

void TestSampleAgent::stopsCleanlyWithOpenConnection()
{
    QVERIFY(m_agent->start());
    Connection connection(m_agent->socketPath());
    QCOMPARE(connection.ask(request("templates")).value("res").toInt(-1), 0);
    // The connection object lives until the end of the function, so the agent has to stop while a
    // client is still connected.
    QVERIFY2(m_agent->stop(), m_agent->standardError().constData());
    // The agent must also remove its socket file.
    QVERIFY(!QFileInfo::exists(m_agent->socketPath()));
}

void TestSampleAgent::loadsOtherDataSet()
{
    const QString path = m_agent->folder() + "/tiny.json";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "{\"fields\":[{\"attributeName\":\"Colour\",\"attributeType\":\"text\",\"value\":\"teal\"}],\"user\":\"a@b.example\"}");
    file.close();
    QVERIFY(m_agent->start({"--data", path}));
    Connection connection(m_agent->socketPath());
    QCOMPARE(at(connection.ask(request("get", "fields", QJsonArray{deviceField("colour")})), "fields/0/value"),
             QJsonValue("teal"));
    QCOMPARE(connection.ask(request("templates")).value("templates"), QJsonValue(QJsonValue::Undefined));
}

void TestSampleAgent::refusesUnreadableDataSet()
{
    QProcess agent;
    agent.start(QStringLiteral(CORVANE_SAMPLE_AGENT),
                {"--socket", m_agent->folder() + "/x.sock", "--data", m_agent->folder() + "/missing.json"});
    QVERIFY(agent.waitForFinished(10000));
    QCOMPARE(agent.exitCode(), 1);
    QCOMPARE(agent.readAllStandardError(),
             "corvane-sample-agent: cannot open " + m_agent->folder().toUtf8()
                 + "/missing.json: No such file or directory\n");
}

// The class with Q_OBJECT is defined in this source file, so the generated code has to be included
// after it for the test to link.
QTEST_GUILESS_MAIN(TestSampleAgent)
#include "tst_sampleagent.moc"
