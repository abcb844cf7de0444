#pragma once

#include "clirunner.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

// The peak memory of a corvane-cli run, and what the benchmark's figures allow for it.
namespace CFAdaptor {

// Sanitizers multiply a process's memory: a sanitized build measures none.
bool measuresMemory();

// corvane-cli run as CliProcess runs it, under a launcher that reports its peak resident set
// size when memory is measured.
class MeasuredCliProcess
{
public:
    explicit MeasuredCliProcess(const QStringList &arguments, const QByteArray &input = QByteArray(),
                                const QProcessEnvironment &environment = cliEnvironment());

    CliOutcome finish(int timeoutMs = 60000);
    // In bytes, once finished; -1 when nothing was measured.
    qint64 peakRssBytes() const;

private:
    QTemporaryDir m_folder;
    CliProcess m_process;
};

// The peak resident set size that the benchmark's figures allow for a reply of `replyBytes`:
// 5.3 times 5 MB for any reply up to 5 MB (the process itself takes about 13 MB), 4.2 times
// at 10 MB, 3.2 times at 50 MB and beyond, and on straight lines in between.
qint64 benchmarkPeakRssBound(qint64 replyBytes);

// The peak resident set size of a bare Qt program that reads `reply` and parses it into a
// document, the floor of any client on this stack; -1 when it fails.
qint64 bareParsePeakRssBytes(const QByteArray &reply);

} // namespace CFAdaptor
