#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <time.h>

// Local time follows TZ for as long as the scope lives; the previous setting comes back at its end.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const QByteArray &rules)
        : hadPrevious(qEnvironmentVariableIsSet("TZ"))
        , previous(qgetenv("TZ"))
    {
        qputenv("TZ", rules);
        tzset();
    }

    ~TimeZoneScope()
    {
        if (hadPrevious)
            qputenv("TZ", previous);
        else
            qunsetenv("TZ");
        tzset();
    }

    TimeZoneScope(const TimeZoneScope &) = delete;
    TimeZoneScope &operator=(const TimeZoneScope &) = delete;

private:
    bool hadPrevious;
    QByteArray previous;
};

// POSIX rules need no time-zone files: UTC, two zones with daylight saving on either side of the Atlantic,
// and the two extreme offsets, where the local date differs from the UTC date for half of every day.
inline QList<QByteArray> testTimeZones()
{
    return {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0", "<+14>-14", "<-12>12"};
}
