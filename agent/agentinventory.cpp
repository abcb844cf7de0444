#include "agentservice.h"

#include "agentreplies.h"

#include <QVector>

#include <algorithm>
#include <limits>

namespace CFAdaptor {

namespace {

bool isAssignedList(CFOperation::OperationType cmd)
{
    return cmd == CFOperation::TagGetListAssigned || cmd == CFOperation::TagGetListAssignedInternal;
}

// A filter text that is empty matches anything.
bool matchesFilter(const std::optional<QString> &filter, const std::optional<QString> &value)
{
    // A device without a value is compared as an empty text, which no filter text matches, so it
    // shows up only when the filter leaves that property open.
    return !filter || filter->isEmpty() || sameName(value.value_or(QString()), *filter);
}

} // namespace

CFOperation AgentService::answerTagList(const CFOperation &request) const
{
    if (!tokenAccepted(request))
        return failure(request, QStringLiteral("Device tags need the secure chain token"));
    CFOperation reply = replyTo(request);
    reply.cfTags = isAssignedList(request.cmd) ? m_data.assignedTags : m_data.availableTags;
    return reply;
}

CFOperation AgentService::answerTagMove(const CFOperation &request)
{
    if (!tokenAccepted(request))
        return failure(request, QStringLiteral("Device tags need the secure chain token"));
    if (request.cfTags.isEmpty())
        return failure(request, QStringLiteral("The request names no tag"));
    const bool assign = request.cmd == CFOperation::TagSet;
    QList<CFDeviceTag> &from = assign ? m_data.availableTags : m_data.assignedTags;
    QList<CFDeviceTag> &to = assign ? m_data.assignedTags : m_data.availableTags;
    const CFDeviceTag &asked = request.cfTags.first();
    const int position = from.indexOf(asked);
    if (position < 0) {
        return failure(request,
                       assign ? QStringLiteral("The tag '%1' cannot be assigned").arg(asked.name)
                              : QStringLiteral("The tag '%1' is not assigned").arg(asked.name));
    }
    const CFDeviceTag moved = from.takeAt(position);
    to.append(moved);
    CFOperation reply = replyTo(request);
    reply.cfTags.append(moved);
    return reply;
}

CFOperation AgentService::answerUnmanagedNew(const CFOperation &request)
{
    if (request.cfUnmanagedDevices.isEmpty())
        return failure(request, QStringLiteral("The request holds no device"));
    // Starting from 0 makes 1 the lowest id given out. That keeps 0 free, which answerUnmanagedGet
    // takes to mean any id.
    int highest = 0;
    for (const CFUnmanagedDevice &device : m_data.unmanagedDevices)
        highest = std::max(highest, device.id);
    // Subtracting on the right keeps the check itself from overflowing. With a highest id of
    // 2147483646, one new device still fits, while two are refused and neither is stored.
    if (highest > std::numeric_limits<int>::max() - request.cfUnmanagedDevices.size())
        return failure(request, QStringLiteral("No device ids are left"));
    CFOperation reply = replyTo(request);
    // The loop works on a copy because the id is replaced: whatever id the request carries is
    // ignored.
    for (CFUnmanagedDevice device : request.cfUnmanagedDevices) {
        device.id = ++highest;
        m_data.unmanagedDevices.append(device);
        reply.cfUnmanagedDevices.append(device);
    }
    return reply;
}

CFOperation AgentService::answerUnmanagedSet(const CFOperation &request)
{
    if (request.cfUnmanagedDevices.isEmpty())
        return failure(request, QStringLiteral("The request holds no device"));
    // Every id is checked before anything is stored: a refused request changes nothing.
    QVector<int> positions;
    for (const CFUnmanagedDevice &device : request.cfUnmanagedDevices) {
        const auto stored = std::find_if(m_data.unmanagedDevices.cbegin(), m_data.unmanagedDevices.cend(),
                                         [&](const CFUnmanagedDevice &candidate) { return candidate.id == device.id; });
        if (stored == m_data.unmanagedDevices.cend())
            return failure(request, QStringLiteral("No unmanaged device has the id %1").arg(device.id));
        // Positions are kept because list iterators may not survive the writes below. They stay
        // right since nothing is added or removed in between.
        positions.append(int(stored - m_data.unmanagedDevices.cbegin()));
    }
    CFOperation reply = replyTo(request);
    for (int i = 0; i < positions.size(); ++i) {
        // The device is replaced whole, not merged with the stored one. If a request names the
        // same id twice, the later entry stays, and the reply lists both.
        m_data.unmanagedDevices[positions.at(i)] = request.cfUnmanagedDevices.at(i);
        reply.cfUnmanagedDevices.append(request.cfUnmanagedDevices.at(i));
    }
    return reply;
}

CFOperation AgentService::answerUnmanagedGet(const CFOperation &request) const
{
    CFOperation reply = replyTo(request);
    if (request.cfUnmanagedDevices.isEmpty()) {
        reply.cfUnmanagedDevices = m_data.unmanagedDevices;
        return reply;
    }
    const CFUnmanagedDevice &filter = request.cfUnmanagedDevices.first();
    for (const CFUnmanagedDevice &device : m_data.unmanagedDevices) {
        // A device must pass all three conditions. When none does, the reply is still a success,
        // with an empty list.
        if (matchesFilter(filter.role, device.role) && matchesFilter(filter.relation, device.relation)
            && (filter.id == 0 || filter.id == device.id))
            reply.cfUnmanagedDevices.append(device);
    }
    return reply;
}

} // namespace CFAdaptor
