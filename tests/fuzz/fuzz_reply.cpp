// Reply path: bytes as an agent might send them, read and rendered as the tool does.
//
// Input: the first byte gives the number of cuts (its value modulo 8, so a seed that starts
// with the digit 0 holds its reply in one piece), each of the next bytes the length of one
// piece; the rest is the reply, whose last piece holds what the cuts leave.

#include "customfieldsadaptor.h"
#include "fuzzchecks.h"
#include "replyreading.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

using namespace CFAdaptor;

namespace {

QList<QByteArray> replyPieces(const uint8_t *data, size_t size)
{
    QList<QByteArray> pieces;
    if (size == 0)
        return pieces;
    const size_t cuts = qMin<size_t>(data[0] % 8, size - 1);
    size_t next = 1 + cuts;
    for (size_t cut = 1; cut <= cuts; ++cut) {
        const size_t length = qMin<size_t>(data[cut], size - next);
        pieces.append(QByteArray(reinterpret_cast<const char *>(data + next), int(length)));
        next += length;
    }
    if (next < size)
        pieces.append(QByteArray(reinterpret_cast<const char *>(data + next), int(size - next)));
    return pieces;
}

QList<QJsonObject> templateElements(const QList<CDTemplate> &templates)
{
    QList<QJsonObject> elements;
    for (const CDTemplate &documentTemplate : templates)
        elements.append(templateToJson(documentTemplate));
    return elements;
}

QList<QJsonObject> instanceElements(const QList<CDInstance> &instances)
{
    QList<QJsonObject> elements;
    for (const CDInstance &instance : instances)
        elements.append(instanceToJson(instance));
    return elements;
}

// Written and read back, a message keeps its envelope, templates and instances and the
// length of every list.
void expectRoundTrip(const CFOperation &message)
{
    const CFOperation reread = CFOperation::fromJson(message.toJson(false));
    expect(reread.cmd == message.cmd && reread.res == message.res && reread.errorText == message.errorText,
           "a reply written and read back keeps cmd, res and errorText");
    expect(reread.cmdParams == message.cmdParams && reread.secureChainToken == message.secureChainToken,
           "a reply written and read back keeps its parameters and token");
    expect(templateElements(reread.templates) == templateElements(message.templates)
               && instanceElements(reread.instances) == instanceElements(message.instances),
           "a reply written and read back keeps its templates and instances");
    expect(reread.fields.size() == message.fields.size() && reread.cdFields.size() == message.cdFields.size()
               && reread.cfTags.size() == message.cfTags.size()
               && reread.cfUnmanagedDevices.size() == message.cfUnmanagedDevices.size(),
           "a reply written and read back keeps the length of every list");
}

// As unmanaged-get prints the devices: one object alone, several as an array.
QByteArray displayedDevices(const QList<CFUnmanagedDevice> &devices)
{
    if (devices.isEmpty())
        return QByteArray();
    if (devices.size() == 1)
        return QJsonDocument(devices.first().toJson(true)).toJson(QJsonDocument::Indented);
    QJsonArray shown;
    for (const CFUnmanagedDevice &device : devices)
        shown.append(device.toJson(true));
    return QJsonDocument(shown).toJson(QJsonDocument::Indented);
}

void renderReply(const QJsonObject &object)
{
    const CFOperation reply = CFOperation::fromJson(object);
    const QString filters[] = {QString(), QStringLiteral("keys"), QStringLiteral("values"), QStringLiteral("stdin")};
    for (const QString &filter : filters) {
        const QString text = reply.toString(filter);
        expect(reply.res != 1 || text == reply.errorText, "a reply with res 1 renders as its errorText alone");
    }
    compactJsonText(reply.toJson(false));
    expectRoundTrip(reply);
    displayedDevices(reply.cfUnmanagedDevices);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    abortOnQtMessage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> pieces = replyPieces(data, size);
    const ReplyOutcome read = gatheredByReplyBuffer(pieces);
    expect(read.completedAfter == reparsedAfterEveryPiece(pieces).completedAfter,
           "the reply reader completes after the piece after which re-parsing everything received completes");
    // Replacement characters for malformed UTF-8 follow from decoding the reply whole,
    // wherever the reads divided it.
    const QByteArray received = pieces.mid(0, read.completedAfter + 1).join();
    expect(read.object == reparsedAfterEveryPiece({received}).object,
           "the reply reads as everything received, decoded at once");
    renderReply(read.object);
    return 0;
}
