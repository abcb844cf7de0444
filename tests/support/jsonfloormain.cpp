// The floor of any client on this stack for one reply: a bare Qt program that reads the reply's
// bytes and parses them into a document, as every client must:
//   corvane-json-floor FILE
// Run it under corvane-peak-rss to learn its peak memory.

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    return QJsonDocument::fromJson(file.readAll()).isNull() ? 1 : 0;
}
