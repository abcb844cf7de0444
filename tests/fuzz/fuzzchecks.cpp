/*
 * Turns Qt messages and failed expectations into a line on standard error followed by abort(), so
 * that a fuzzer records the current input as a crash.
 */
#include "fuzzchecks.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

void abortingHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    std::fprintf(stderr, "Qt printed a message: %s\n", message.toLocal8Bit().constData());
    std::abort();
}

} // namespace

void abortOnQtMessage()
{
    qInstallMessageHandler(abortingHandler);
}

void expect(bool kept, const char *promise)
{
    if (kept)
        return;
    std::fprintf(stderr, "Broken promise: %s\n", promise);
    std::abort();
}
