// The floor of any tool on this stack: a bare Qt 5 client doing one get exchange.
// Usage: bench-qt-client SOCKET FIELD

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTextStream>

// Exits with 2 for a wrong number of arguments and with 1 when the connection or the reply fails
// to come in time.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    QLocalSocket socket;
    socket.connectToServer(arguments.at(1));
    if (!socket.waitForConnected(100))
        return 1;
    // The field is identified by its name, with the id and the value left null.
    const QJsonObject field{{"advancedSettings", QJsonObject()},
                            {"attributeId", QJsonValue::Null},
                            {"attributeName", arguments.at(2)},
                            {"attributeScope", ""},
                            {"attributeType", ""},
                            {"entityType", ""},
                            {"scriptPermission", ""},
                            {"updateTime", QDateTime::currentSecsSinceEpoch()},
                            {"value", QJsonValue::Null},
                            {"valueId", QJsonValue::Null},
                            {"valueOptions", QJsonArray()}};
    const QJsonObject request{{"cmd", "get"},
                              {"cmdParams", QJsonArray()},
                              {"fields", QJsonArray{field}},
                              {"res", 0},
                              {"secureChainToken", ""}};
    // write() only queues the bytes; they go out while waitForReadyRead() below runs.
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
    QByteArray reply;
    QJsonDocument document;
    // fromJson() returns a null document until the text is complete, so each read is followed by a
    // new parse from the start. The 30 seconds apply to each wait, not to the whole reply.
    while (document.isNull()) {
        if (!socket.waitForReadyRead(30000))
            return 1;
        reply += socket.readAll();
        document = QJsonDocument::fromJson(reply);
    }
    // Each step of this chain gives an empty value when its key or element is absent, so a reply
    // without the field, or with a value that is not text, prints an empty line and still exits
    // with 0.
    QTextStream(stdout) << document.object().value("fields").toArray().at(0).toObject().value("value").toString()
                        << '\n';
    return 0;
}
