// The floor of any tool on this stack for a large listing: a bare Qt 5 client that sends the
// tool's unmanaged-get request, reads the reply and parses it once, and prints the reply's
// devices as they came, each with QJsonDocument::toJson(QJsonDocument::Indented).
// Usage: bench-qt-listing-client SOCKET

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

namespace {

// Follows the reply's bytes as they arrive, each looked at once, and tells when its top-level
// value has closed: there is no framing, and parsing the text after every read would cost
// more than the rest of the client.
class ReplyEnd
{
public:
    bool reached(const QByteArray &bytes)
    {
        for (const char byte : bytes) {
            if (m_inString) {
                if (m_escaped)
                    m_escaped = false;
                else if (byte == '\\')
                    m_escaped = true;
                else if (byte == '"')
                    m_inString = false;
            } else if (byte == '"') {
                m_inString = true;
            } else if (byte == '{' || byte == '[') {
                ++m_depth;
            } else if ((byte == '}' || byte == ']') && --m_depth == 0) {
                return true;
            }
        }
        return false;
    }

private:
    int m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
};

// The reply, or a null document when none arrives.
QJsonDocument readReply(QLocalSocket &socket)
{
    QByteArray reply;
    ReplyEnd end;
    for (;;) {
        if (!socket.waitForReadyRead(30000))
            return QJsonDocument();
        const QByteArray bytes = socket.readAll();
        reply += bytes;
        if (end.reached(bytes))
            return QJsonDocument::fromJson(reply);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2)
        return 2;
    QLocalSocket socket;
    socket.connectToServer(arguments.at(1));
    if (!socket.waitForConnected(100))
        return 1;
    socket.write(R"({"cmd":"unmanaged-get","cmdParams":[],"res":0,"secureChainToken":""})");
    const QJsonDocument reply = readReply(socket);
    if (reply.isNull())
        return 1;
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    const QJsonArray devices = reply.object().value("cfUnmanagedDevices").toArray();
    for (const QJsonValue &device : devices)
        out.write(QJsonDocument(device.toObject()).toJson(QJsonDocument::Indented));
    return 0;
}
