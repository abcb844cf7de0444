// The sample agent under clients that misbehave, each attack made with raw sockets: it goes on
// listening, holds at most its cap of connections, bounds what waits to be sent, drops stalled
// clients and gives memory back, and a run of the tool beside an attack is answered within a
// second.

#include "clirunner.h"
#include "outcomecheck.h"
#include "sampleagent.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace CFAdaptor;

namespace {

const qint64 answerWithinMs = 1000;
const qint64 peakMemoryLimitKiB = 512 << 10;
// After clients leave, the agent holds at most this much more than when it was idle.
const double memoryAfterAttackRatio = 1.5;
const int connectionCap = 512;
const int largestRequest = 8 << 20;
const int stallLimitMs = 10000;
// The agent looks for stalled clients once a second.
const int droppedWithinMs = stallLimitMs + 2500;
const int bigValueSize = 15 << 20;
// What the agent is given back within, once clients leave.
const int memoryReturnedWithinMs = 3000;
const int clientTimeoutMs = 10000;

// A client socket of the test's own. Its blocking calls give up after clientTimeoutMs.
class RawClient
{
public:
    explicit RawClient(const QString &path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        m_descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const timeval timeout{clientTimeoutMs / 1000, 0};
        setsockopt(m_descriptor, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
        setsockopt(m_descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        // A full queue makes this wait until the agent accepts.
        if (::connect(m_descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
            close(m_descriptor);
            m_descriptor = -1;
        }
    }
    RawClient(RawClient &&other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1))
        , m_received(std::move(other.m_received))
    {
    }
    RawClient &operator=(RawClient &&) = delete;
    ~RawClient()
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
    }

    bool isConnected() const { return m_descriptor >= 0; }
    int descriptor() const { return m_descriptor; }

    bool sendAll(const QByteArray &bytes)
    {
        qint64 sent = 0;
        while (sent < bytes.size()) {
            const ssize_t now = send(m_descriptor, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (now < 0)
                return false;
            sent += now;
        }
        return true;
    }

    // What the socket takes without waiting.
    qint64 sendWhatFits(const QByteArray &bytes)
    {
        const ssize_t sent = send(m_descriptor, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        return sent < 0 ? 0 : sent;
    }

    // Reads what has arrived, without waiting; false once the agent has closed the connection.
    bool readArrived(qint64 &count)
    {
        char chunk[64 << 10];
        for (;;) {
            const ssize_t received = recv(m_descriptor, chunk, sizeof(chunk), MSG_DONTWAIT);
            if (received > 0) {
                count += received;
                continue;
            }
            return received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }

    // The next whole reply; an empty object when none arrives.
    QJsonObject reply()
    {
        for (;;) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(m_received, &error);
            if (error.error == QJsonParseError::NoError) {
                m_received.clear();
                return document.object();
            }
            char chunk[64 << 10];
            const ssize_t received = recv(m_descriptor, chunk, sizeof(chunk), 0);
            if (received <= 0)
                return QJsonObject();
            m_received.append(chunk, int(received));
        }
    }

    // Whether the agent has hung up within `timeoutMs`; nothing is read.
    bool hungUpWithin(int timeoutMs) const
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            pollfd watched{m_descriptor, POLLRDHUP, 0};
            const int left = int(qMax<qint64>(0, timeoutMs - clock.elapsed()));
            if (poll(&watched, 1, left) > 0 && (watched.revents & (POLLHUP | POLLRDHUP | POLLERR)))
                return true;
            if (clock.elapsed() >= timeoutMs)
                return false;
        }
    }

private:
    int m_descriptor = -1;
    QByteArray m_received;
};

std::vector<RawClient> connectClients(const QString &path, int count)
{
    std::vector<RawClient> clients;
    clients.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        clients.emplace_back(path);
    return clients;
}

bool allConnected(const std::vector<RawClient> &clients)
{
    return std::all_of(clients.begin(), clients.end(), [](const RawClient &client) { return client.isConnected(); });
}

QByteArray getRequest(const QString &field)
{
    const QJsonObject request{{"cmd", "get"},
                              {"res", 0},
                              {"cmdParams", QJsonArray()},
                              {"secureChainToken", ""},
                              {"fields", QJsonArray{QJsonObject{{"attributeName", field}}}}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

// A line of /proc/<pid>/status in KiB, such as "VmRSS" or "VmHWM" (the peak); -1 when unreadable.
qint64 memoryKiB(qint64 pid, const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

QList<int> openDescriptors(qint64 pid)
{
    QList<int> descriptors;
    for (const QString &name :
         QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::System))
        descriptors.append(name.toInt());
    return descriptors;
}

int socketCount(qint64 pid)
{
    int count = 0;
    for (int descriptor : openDescriptors(pid)) {
        const QByteArray link = QFile::encodeName(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(descriptor));
        char target[64] = {};
        if (readlink(link.constData(), target, sizeof(target) - 1) > 0 && std::strncmp(target, "socket:", 7) == 0)
            ++count;
    }
    return count;
}

// The lowest descriptor the process would get next.
int lowestFreeDescriptor(qint64 pid)
{
    const QList<int> open = openDescriptors(pid);
    int lowest = 0;
    while (open.contains(lowest))
        ++lowest;
    return lowest;
}

bool limitDescriptors(qint64 pid, rlim_t soft)
{
    rlimit limit{};
    if (prlimit(pid_t(pid), RLIMIT_NOFILE, nullptr, &limit) != 0)
        return false;
    limit.rlim_cur = soft;
    return prlimit(pid_t(pid), RLIMIT_NOFILE, &limit, nullptr) == 0;
}

// Lets this process open as many descriptors as its hard limit allows, and returns that.
rlim_t raiseOwnDescriptorLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

struct TimedRun
{
    CliOutcome outcome;
    qint64 elapsedMs = 0;
};

// Runs `corvane-cli get <field>` against the agent; `meanwhile` keeps the attacking clients
// going until it ends.
TimedRun timedGet(const QString &socketPath, const QString &field, const std::function<void()> &meanwhile = {})
{
    TimedRun run;
    QProcess process;
    process.setProcessEnvironment(cliEnvironmentFor(socketPath));
    QElapsedTimer clock;
    clock.start();
    process.start(cliPath(), {"get", field});
    process.closeWriteChannel();
    if (!process.waitForStarted())
        return run;
    while (!process.waitForFinished(meanwhile ? 0 : 60000) && process.state() != QProcess::NotRunning
           && clock.elapsed() < 60000) {
        if (meanwhile)
            meanwhile();
    }
    run.elapsedMs = clock.elapsed();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    run.outcome.standardOutput = process.readAllStandardOutput();
    run.outcome.standardError = process.readAllStandardError();
    if (process.exitStatus() == QProcess::NormalExit)
        run.outcome.exitStatus = process.exitCode();
    return run;
}

// A data set with a large value beside a small one.
QString writeBigDataSet(const QString &folder)
{
    const QString path = folder + "/big.json";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("{\"fields\":[{\"attributeName\":\"colour\",\"attributeType\":\"text\",\"value\":\"teal\"},"
                   "{\"attributeName\":\"bigvalue\",\"attributeType\":\"text\",\"value\":\"");
        file.write(QByteArray(bigValueSize, 'v'));
        file.write("\"}]}");
    }
    return path;
}

} // namespace

class TestHostileClients : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void goesOnWhenOutOfDescriptors();
    void waitsForAFreeDescriptor();
    void closesLongestIdleConnectionAtCap();
    void staysQuickUnderManyIdleConnections();
    void pipeliningClientGetsOnlyWhatItReads();
    void dropsClientsStalledInsideRequests();
    void dropsClientsThatTakeNoReplies();
    void boundsOutputToManyClients();

private:
    // Starts the agent and measures its memory once it has served one client.
    bool startAgent(const QStringList &arguments = QStringList());
    void expectQuickGet(const QString &field, const QByteArray &value, const std::function<void()> &meanwhile = {});
    void expectMemoryReturned();

    SampleAgent *m_agent = nullptr;
    qint64 m_idleKiB = 0;
};

void TestHostileClients::init()
{
    m_agent = new SampleAgent;
}

void TestHostileClients::cleanup()
{
    if (m_agent->isRunning())
        QVERIFY2(m_agent->stop(), m_agent->standardError().constData());
    delete m_agent;
    m_agent = nullptr;
}

bool TestHostileClients::startAgent(const QStringList &arguments)
{
    if (!m_agent->start(arguments))
        return false;
    RawClient warmUp(m_agent->socketPath());
    if (!warmUp.sendAll("{\"cmd\":\"templates\"}") || warmUp.reply().isEmpty())
        return false;
    m_idleKiB = memoryKiB(m_agent->processId(), "VmRSS");
    return m_idleKiB > 0;
}

void TestHostileClients::expectQuickGet(const QString &field, const QByteArray &value,
                                        const std::function<void()> &meanwhile)
{
    const TimedRun run = timedGet(m_agent->socketPath(), field, meanwhile);
    compareOutcome(run.outcome, value + '\n', "", 0);
    QVERIFY2(run.elapsedMs < answerWithinMs, QByteArray::number(run.elapsedMs).constData());
}

void TestHostileClients::expectMemoryReturned()
{
    const qint64 pid = m_agent->processId();
    QVERIFY2(memoryKiB(pid, "VmHWM") < peakMemoryLimitKiB, QByteArray::number(memoryKiB(pid, "VmHWM")).constData());
    QTRY_VERIFY_WITH_TIMEOUT(memoryKiB(pid, "VmRSS") <= m_idleKiB * memoryAfterAttackRatio, memoryReturnedWithinMs);
}

void TestHostileClients::goesOnWhenOutOfDescriptors()
{
    const rlim_t agentLimit = 256;
    if (raiseOwnDescriptorLimit() < 3 * agentLimit)
        QSKIP("The hard limit on descriptors is too low for this test.");
    QVERIFY(m_agent->start());
    const qint64 pid = m_agent->processId();
    QVERIFY(limitDescriptors(pid, agentLimit));
    // Twice what the agent can hold: the first of them make room for the last.
    const std::vector<RawClient> idle = connectClients(m_agent->socketPath(), int(2 * agentLimit));
    QVERIFY(allConnected(idle));
    QVERIFY(idle.front().hungUpWithin(clientTimeoutMs));
    QVERIFY(!idle.back().hungUpWithin(0));
    expectQuickGet("assetowner", "Jane Doe");
    QVERIFY(socketCount(pid) <= int(agentLimit));
    QVERIFY(QFile::exists(m_agent->socketPath()));
    // Logged once, however often accepting failed.
    QVERIFY2(m_agent->stop("corvane-sample-agent: cannot accept a connection: Too many open files; "
                           "closing the longest-idle connection for each new one\n"),
             m_agent->standardError().constData());
}

void TestHostileClients::waitsForAFreeDescriptor()
{
    QVERIFY(m_agent->start());
    const qint64 pid = m_agent->processId();
    // Not one descriptor left, and no connection to close for one.
    QVERIFY(limitDescriptors(pid, rlim_t(lowestFreeDescriptor(pid))));
    RawClient client(m_agent->socketPath());
    QVERIFY(client.isConnected());
    QVERIFY(client.sendAll(getRequest("assetowner")));
    QTest::qSleep(500);
    QVERIFY(m_agent->isRunning());
    QVERIFY(limitDescriptors(pid, 1024));
    QCOMPARE(client.reply().value("fields").toArray().at(0).toObject().value("value"), QJsonValue("Jane Doe"));
    QVERIFY2(m_agent->stop(
                 "corvane-sample-agent: cannot accept a connection: Too many open files; trying again shortly\n"),
             m_agent->standardError().constData());
}

void TestHostileClients::closesLongestIdleConnectionAtCap()
{
    if (raiseOwnDescriptorLimit() < 2 * connectionCap)
        QSKIP("The hard limit on descriptors is too low for this test.");
    QVERIFY(m_agent->start());
    std::vector<RawClient> clients = connectClients(m_agent->socketPath(), connectionCap);
    QVERIFY(allConnected(clients));
    // Every one accepted, and the listening socket.
    QTRY_COMPARE(socketCount(m_agent->processId()), connectionCap + 1);
    QTest::qSleep(20);
    QVERIFY(clients[0].sendAll(getRequest("assetowner")));
    QVERIFY(!clients[0].reply().isEmpty());
    QTest::qSleep(20);

    RawClient newcomer(m_agent->socketPath());
    QVERIFY(newcomer.sendAll(getRequest("assetowner")));
    QVERIFY(!newcomer.reply().isEmpty());
    QVERIFY(clients[1].hungUpWithin(clientTimeoutMs));
    QVERIFY(!clients[2].hungUpWithin(100));
    QVERIFY(clients[0].sendAll(getRequest("assetowner")));
    QVERIFY(!clients[0].reply().isEmpty());
    QCOMPARE(socketCount(m_agent->processId()), connectionCap + 1);
}

void TestHostileClients::staysQuickUnderManyIdleConnections()
{
    const int count = int(qMin<rlim_t>(10000, raiseOwnDescriptorLimit() - 200));
    if (count < 2 * connectionCap)
        QSKIP("The hard limit on descriptors is too low for this test.");
    QVERIFY(m_agent->start());
    const std::vector<RawClient> idle = connectClients(m_agent->socketPath(), count);
    QVERIFY(allConnected(idle));
    QVERIFY(idle[count - connectionCap - 1].hungUpWithin(clientTimeoutMs));
    expectQuickGet("assetowner", "Jane Doe");
    QVERIFY(socketCount(m_agent->processId()) <= connectionCap + 1);
}

void TestHostileClients::pipeliningClientGetsOnlyWhatItReads()
{
    QVERIFY(startAgent());
    RawClient measure(m_agent->socketPath());
    const QByteArray getAll = "{\"cmd\":\"getall\"}";
    QVERIFY(measure.sendAll(getAll));
    const int replySize = QJsonDocument(measure.reply()).toJson(QJsonDocument::Compact).size();
    int sendBuffer = 0;
    socklen_t size = sizeof(sendBuffer);
    getsockopt(measure.descriptor(), SOL_SOCKET, SO_SNDBUF, &sendBuffer, &size);
    const int answeredBefore = m_agent->requests().size();

    RawClient pipeliner(m_agent->socketPath());
    const QByteArray requests = getAll.repeated(4096);
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < 4; ++round) {
        while (clock.elapsed() < 750 * (round + 1))
            pipeliner.sendWhatFits(requests);
        expectQuickGet("assetowner", "Jane Doe");
    }
    // What the socket buffers take, and one reply more: no reply is made that cannot be sent.
    const int answered = m_agent->requests().size() - answeredBefore - 4;
    QVERIFY2(answered <= 2 * sendBuffer / replySize + 2, QByteArray::number(answered).constData());
    QVERIFY(!pipeliner.hungUpWithin(0));
    expectMemoryReturned();
}

void TestHostileClients::dropsClientsStalledInsideRequests()
{
    QVERIFY(startAgent());
    RawClient resting(m_agent->socketPath());
    QVERIFY(resting.sendAll(getRequest("assetowner")));
    QVERIFY(!resting.reply().isEmpty());
    QElapsedTimer clock;
    clock.start();
    RawClient trickler(m_agent->socketPath());
    QVERIFY(trickler.sendAll("{\"cmd\":\"get\",\"pad\":\""));
    // Each stops just short of the largest request, inside its string.
    const QByteArray unfinished = "{\"cmd\":\"get\",\"pad\":\"" + QByteArray(largestRequest - 64, 'x');
    std::vector<RawClient> stalled = connectClients(m_agent->socketPath(), 40);
    QVERIFY(allConnected(stalled));
    for (RawClient &client : stalled)
        QVERIFY(client.sendAll(unfinished));
    const qint64 lastBegun = clock.elapsed();
    expectQuickGet("assetowner", "Jane Doe");
    QVERIFY2(memoryKiB(m_agent->processId(), "VmHWM") < peakMemoryLimitKiB,
             QByteArray::number(memoryKiB(m_agent->processId(), "VmHWM")).constData());

    // A request that keeps coming in pieces is stalled as well.
    while (clock.elapsed() < stallLimitMs - 1000) {
        QVERIFY(trickler.sendAll("x"));
        QTest::qSleep(500);
    }
    QVERIFY(!stalled.front().hungUpWithin(0));
    QVERIFY(!trickler.hungUpWithin(0));
    const qint64 allDroppedBy = lastBegun + droppedWithinMs;
    for (const RawClient &client : stalled)
        QVERIFY(client.hungUpWithin(int(qMax<qint64>(0, allDroppedBy - clock.elapsed()))));
    QVERIFY(trickler.hungUpWithin(int(qMax<qint64>(0, allDroppedBy - clock.elapsed()))));
    // A client between requests is no stalled one.
    QVERIFY(!resting.hungUpWithin(0));
    QVERIFY(resting.sendAll(getRequest("assetowner")));
    QVERIFY(!resting.reply().isEmpty());
    expectMemoryReturned();
}

void TestHostileClients::dropsClientsThatTakeNoReplies()
{
    QVERIFY(startAgent({"--data", writeBigDataSet(m_agent->folder())}));
    QElapsedTimer clock;
    clock.start();
    // Together more than the agent lets wait to be sent: it answers no one until they go.
    std::vector<RawClient> deaf = connectClients(m_agent->socketPath(), 5);
    for (RawClient &client : deaf) {
        QVERIFY(client.sendAll(getRequest("bigvalue")));
        pollfd replying{client.descriptor(), POLLIN, 0};
        QCOMPARE(poll(&replying, 1, clientTimeoutMs), 1);
    }
    RawClient waiting(m_agent->socketPath());
    QVERIFY(waiting.sendAll(getRequest("colour")));
    QTest::qSleep(stallLimitMs - 1000);
    QVERIFY(!deaf.back().hungUpWithin(0));
    pollfd answered{waiting.descriptor(), POLLIN, 0};
    QCOMPARE(poll(&answered, 1, 0), 0);
    for (const RawClient &client : deaf)
        QVERIFY(client.hungUpWithin(int(qMax<qint64>(0, droppedWithinMs - clock.elapsed()))));
    QCOMPARE(waiting.reply().value("fields").toArray().at(0).toObject().value("value"), QJsonValue("teal"));
    expectQuickGet("colour", "teal");
    expectMemoryReturned();
}

void TestHostileClients::boundsOutputToManyClients()
{
    QVERIFY(startAgent({"--data", writeBigDataSet(m_agent->folder())}));
    RawClient measure(m_agent->socketPath());
    QVERIFY(measure.sendAll(getRequest("bigvalue")));
    const qint64 replySize = QJsonDocument(measure.reply()).toJson(QJsonDocument::Compact).size();
    QVERIFY(replySize > bigValueSize);

    std::vector<RawClient> clients = connectClients(m_agent->socketPath(), 300);
    QVERIFY(allConnected(clients));
    for (RawClient &client : clients)
        QVERIFY(client.sendAll(getRequest("bigvalue")));
    std::vector<qint64> received(clients.size(), 0);
    int ended = 0;
    const auto readReplies = [&] {
        std::vector<pollfd> watched;
        for (const RawClient &client : clients)
            watched.push_back(pollfd{client.descriptor(), POLLIN, 0});
        if (poll(watched.data(), watched.size(), 10) <= 0)
            return;
        for (size_t i = 0; i < clients.size(); ++i) {
            if (watched[i].revents != 0 && clients[i].descriptor() >= 0 && !clients[i].readArrived(received[i]))
                ++ended;
        }
    };
    expectQuickGet("colour", "teal", readReplies);
    QElapsedTimer clock;
    clock.start();
    while (ended == 0 && clock.elapsed() < 120000
           && std::any_of(received.begin(), received.end(), [replySize](qint64 count) { return count < replySize; }))
        readReplies();
    QCOMPARE(ended, 0);
    QVERIFY(std::all_of(received.begin(), received.end(), [replySize](qint64 count) { return count == replySize; }));
    clients.clear();
    expectMemoryReturned();
}

QTEST_GUILESS_MAIN(TestHostileClients)
#include "tst_hostileclients.moc"
