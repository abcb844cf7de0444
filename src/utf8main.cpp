#include "utf8main.h"

#include "commandgrammar.h"
#include "consoletextstream.h"
#include "standardstreams.h"
#include "versions.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <string>
#include <vector>

namespace {

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

// The value that a version flag prints; false for any other word.
bool versionFlagValue(const QString &word, QString &value)
{
    if (word == QLatin1String("-app-version"))
        value = fromUtf8(Versions::projectVersion).section(QLatin1Char('-'), 0, 0);
    else if (word == QLatin1String("-git-version"))
        value = fromUtf8(Versions::gitVersionDescribe);
    else if (word == QLatin1String("-git-branch"))
        value = fromUtf8(Versions::gitVersionBranch);
    else if (word == QLatin1String("-git-hash"))
        value = fromUtf8(Versions::gitVersionHash);
    else if (word == QLatin1String("-app-buildts"))
        value = fromUtf8(Versions::agentBuildTimestamp);
    else if (word == QLatin1String("-qt-version"))
        value = QStringLiteral(QT_VERSION_STR);
    else if (word == QLatin1String("-bits"))
        value = QString::number(sizeof(void *));
    else
        return false;
    return true;
}

// Decoded as QCoreApplication::arguments() decodes them, but all of them:
// Qt's own list silently drops words it takes for itself ("-qmljsdebugger").
QStringList commandLineWords(int argc, char *argv[])
{
    QStringList words;
    words.reserve(argc);
    for (int i = 0; i < argc; ++i)
        words.append(QString::fromLocal8Bit(argv[i]));
    return words;
}

// A large output goes to the stream in slices, so that the stream never holds a copy of
// the whole text and its whole encoding at once. The stream's encoder carries half a
// surrogate pair over to the next slice.
void writeInSlices(QTextStream &stream, const QString &text)
{
    const int sliceLength = 16384;
    for (int start = 0; start < text.size(); start += sliceLength)
        stream << QStringView(text).mid(start, qMin(sliceLength, text.size() - start));
}

// Writes what a result prints; false when the stream could not pass all of it on.
bool writeResult(QTextStream &stream, const CFAdaptor::CommandResult &result)
{
    if (result.code == 0 || result.code == 1) {
        writeInSlices(stream, result.output);
        stream << '\n';
    } else if (result.code == -1)
        stream << QLatin1String("Undefined command. Call 'corvane-cli help' to get help\n");
    else
        stream << QLatin1String("Undefined error\n");
    stream.flush();
    return stream.status() == QTextStream::Ok;
}

} // namespace

int utf8main(int argc, char *argv[])
{
    reserveStandardDescriptors();
    QString versionValue;
    if (argc > 1 && versionFlagValue(QString::fromUtf8(argv[1]), versionValue)) {
        QTextStream out(stdout, QIODevice::WriteOnly);
        out << versionValue << '\n';
        out.flush();
        return endStandardOutput(0, out.status() == QTextStream::Ok);
    }

    // Qt may rewrite the vector it is given, so it gets a copy of its own.
    int applicationArgc = argc;
    std::vector<char *> applicationArgv(argv, argv + argc);
    applicationArgv.push_back(nullptr);
    const QCoreApplication application(applicationArgc, applicationArgv.data());

    QStringList words = commandLineWords(argc, argv);
    const bool directOut = words.removeAll(QStringLiteral("--direct-out")) > 0;
    const CFAdaptor::CommandResult result = CFAdaptor::parseCLIArgumentsAndSTDIN(words);
    return CFAdaptor::printCommandResult(result, directOut);
}

namespace CFAdaptor {

int printCommandResult(const CommandResult &result, bool directOut)
{
    const bool success = result.code == 0;
    ConsoleTextStream stream(success ? stdout : stderr, directOut);
    const bool written = writeResult(stream, result);
    // An error text that cannot be written leaves the exit status to tell of it.
    return success ? endStandardOutput(0, written) : endStandardOutput(1, true);
}

} // namespace CFAdaptor
