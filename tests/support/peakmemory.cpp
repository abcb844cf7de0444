/*
 * Measures peak memory by putting a launcher in front of a program and reading the number it
 * leaves in a file. The report lies in a temporary folder whose lifetime bounds that of the
 * measurement, and it can be read only after the launcher has ended. The bound to compare with is
 * computed from a small table, without running anything.
 */
#include "peakmemory.h"

#include <QFile>
#include <QProcess>

#include <iterator>

namespace CFAdaptor {

namespace {

const qint64 megabyte = 1000 * 1000;

QStringList launcherFor(const QTemporaryDir &folder)
{
    if (!measuresMemory())
        return QStringList();
    // The report's name must match the one that `peakRssBytes` reads. Without a launcher no report
    // is written, so that read finds no file and gives -1.
    return QStringList{QStringLiteral(CORVANE_PEAK_RSS), folder.filePath(QStringLiteral("peak-rss"))};
}

// The launcher's report: the peak resident set size in KiB.
qint64 reportedPeakRssBytes(const QString &path)
{
    QFile report(path);
    if (!report.open(QIODevice::ReadOnly))
        return -1;
    bool read = false;
    const qint64 kibibytes = report.readAll().trimmed().toLongLong(&read);
    // `read` tells a reported 0 from text that is not a number, for which toLongLong returns 0
    // too.
    return read ? kibibytes * 1024 : -1;
}

} // namespace

bool measuresMemory()
{
    return CORVANE_MEASURES_MEMORY;
}

// `m_folder` is declared before `m_process` and so is built first; `launcherFor` needs its path
// here.
MeasuredCliProcess::MeasuredCliProcess(const QStringList &arguments, const QByteArray &input,
                                       const QProcessEnvironment &environment)
    : m_process(arguments, input, environment, launcherFor(m_folder))
{
}

CliOutcome MeasuredCliProcess::finish(int timeoutMs)
{
    return m_process.finish(timeoutMs);
}

qint64 MeasuredCliProcess::peakRssBytes() const
{
    return reportedPeakRssBytes(m_folder.filePath(QStringLiteral("peak-rss")));
}

qint64 benchmarkPeakRssBound(qint64 replyBytes)
{
    struct Figure
    {
        qint64 size;
        double ratio;
        double bound() const { return ratio * double(size); }
    };
    const Figure figures[] = {{5 * megabyte, 5.3}, {10 * megabyte, 4.2}, {50 * megabyte, 3.2}};
    if (replyBytes <= figures[0].size)
        return qint64(figures[0].bound());
    for (size_t i = 1; i < std::size(figures); ++i) {
        const Figure &below = figures[i - 1];
        const Figure &above = figures[i];
        if (replyBytes <= above.size) {
            // For 7.5 MB the share is 0.5, halfway between 5.3 * 5 = 26.5 MB and 4.2 * 10 = 42 MB,
            // which gives 34.25 MB.
            const double share = double(replyBytes - below.size) / double(above.size - below.size);
            return qint64(below.bound() + share * (above.bound() - below.bound()));
        }
    }
    return qint64(figures[std::size(figures) - 1].ratio * double(replyBytes));
}

qint64 bareParsePeakRssBytes(const QByteArray &reply)
{
    const QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("reply.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(reply) != reply.size())
        return -1;
    // Closing flushes what QFile still buffers, so that the probe finds the whole reply.
    file.close();
    // Under the launcher: a process keeps the peak of the one it was forked from across exec,
    // and this test's own may be large.
    const QString report = folder.filePath(QStringLiteral("peak-rss"));
    QProcess probe;
    probe.start(QStringLiteral(CORVANE_PEAK_RSS),
                QStringList{report, QStringLiteral(CORVANE_JSON_FLOOR), file.fileName()});
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return -1;
    return reportedPeakRssBytes(report);
}

} // namespace CFAdaptor
