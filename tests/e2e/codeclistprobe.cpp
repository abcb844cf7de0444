// Prints the list line of "corvane-cli codecs" as a fresh process in the same
// state gives it: Qt lists the codecs a process has used first, so the codecs
// named on the command line are looked up before the list is taken.
#include <QCoreApplication>
#include <QTextCodec>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    QTextCodec::codecForLocale();
    for (int i = 1; i < argc; ++i)
        QTextCodec::codecForName(argv[i]);
    QTextStream out(stdout, QIODevice::WriteOnly);
    out << QString::fromLatin1(QTextCodec::availableCodecs().join(", ")) << '\n';
    return 0;
}
