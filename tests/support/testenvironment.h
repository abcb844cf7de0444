#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

// The process environment and the socket names that tests of the tool depend on.

// The name the tool tries when its first one fails; tests that use it hold the CTest resource
// lock cfipc_nonroot0.
inline QString fallbackSocketName()
{
    return QStringLiteral("/tmp/cfipc_nonroot0");
}

inline bool fallbackNameIsFree()
{
    return !QFileInfo::exists(fallbackSocketName());
}

// A socket path where nothing can listen.
inline QString missingSocketPath()
{
    return QStringLiteral("/tmp/corvane-no-such-folder/agent.sock");
}

// What the tool prints when neither socket name answers: the first a missing path, the
// second free.
inline QByteArray missingSocketMessage()
{
    return QByteArrayLiteral("Unable to establish IPC to the agent: QLocalSocket::connectToServer: Invalid name\n");
}

// Skips a test that relies on the fallback name being free.
#define SKIP_UNLESS_FALLBACK_NAME_FREE()                                                                               \
    do {                                                                                                               \
        if (!fallbackNameIsFree())                                                                                     \
            QSKIP("/tmp/cfipc_nonroot0 is in use on this machine");                                                    \
    } while (false)

// Sets (or, without a value, removes) an environment variable for one scope and restores it
// afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const QByteArray &value)
        : ScopedEnvironment(name)
    {
        qputenv(name, value);
    }
    explicit ScopedEnvironment(const char *name)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_old;
};
