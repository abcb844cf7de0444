#include "unmanageddevicewriting.h"

#include "changeresult.h"
#include "devicefieldwriting.h"
#include "requestexchange.h"

#include "customfieldsadaptor.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <optional>

namespace CFAdaptor {

namespace {

constexpr int maximumDeviceJsonBytes = 1048576;

// The steps that both writes begin with: the size limit, the connect step, then the parse, so
// that with the agent unreachable every text within the limit gets the connect message.
template <typename Flow>
CommandResult withGivenDevice(const QString &deviceJson, Flow &&flow)
{
    const QByteArray bytes = deviceJson.toUtf8();
    if (bytes.size() > maximumDeviceJsonBytes)
        return refuse(QStringLiteral("json data exceeds maximum allowed size of 1MB"));
    return withAgent([&](QLocalSocket &socket) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return refuse(QStringLiteral("Unable to parse JSON: %1").arg(parseError.errorString()));
        return flow(socket, CFUnmanagedDevice::fromJson(document.object()));
    });
}

bool isMissing(const std::optional<QString> &text)
{
    return !text || text->isEmpty();
}

CommandResult checkDatesAndAssetData(const CFUnmanagedDevice &device)
{
    for (const std::optional<QDate> *date :
         {&device.endOfLifeDate, &device.purchaseDate, &device.warrantyStartDate, &device.warrantyEndDate}) {
        if (!CFUnmanagedDevice::isDateValid(*date))
            return refuse(
                QStringLiteral("Date must be in the format \"YYYY-MM-DD\" and between the years 1975 and 2075"));
    }
    if (!CFUnmanagedDevice::isExpectedLifetimeValid(device.expectedLifetime))
        return refuse(QStringLiteral("Expected Lifetime must be one of the following: \"1 year\", \"2 years\", "
                                     "\"3 years\", \"4 years\", \"5 years\""));
    if (!CFUnmanagedDevice::isAssetStatusValid(device.assetStatus))
        return refuse(QStringLiteral("Asset Status must be one of the following: \"Procurement\", "
                                     "\"Provisioning\", \"Inventory\", \"In use\", \"Maintenance\", \"Retired\", "
                                     "\"Archived\""));
    return carryOn();
}

CommandResult checkCreation(const CFUnmanagedDevice &device)
{
    if (device.id != 0)
        return refuse(QStringLiteral("ID must be empty"));
    // Not trimmed: a text of blanks passes.
    if (isMissing(device.role))
        return refuse(QStringLiteral("Role is mandatory field"));
    if (isMissing(device.name))
        return refuse(QStringLiteral("Name is mandatory field"));
    if (isMissing(device.relation))
        return refuse(QStringLiteral("Relation is mandatory field"));
    return checkDatesAndAssetData(device);
}

CommandResult checkUpdate(const CFUnmanagedDevice &device)
{
    if (device.id == 0)
        return refuse(QStringLiteral("ID is mandatory field"));
    return checkDatesAndAssetData(device);
}

// The text that a given custom-field value is checked as, the same in both forms of the list:
// a number as its digits, null or no value as the empty text. The diagnostic text of a JSON
// kind ("QJsonValue::Null", "as double: ...") is no value of the user's and must never be stored.
QString givenValueText(const CFAttribute &field)
{
    return field.valueRaw.toVariant().toString();
}

// Checks every custom field, in list order, against the agent's definition on the flow's
// connection; each comes back as the agent's definition carrying the validated value. The
// first refusal ends the checks.
CommandResult checkCustomFields(QLocalSocket &socket, QList<CFAttribute> &fields)
{
    for (CFAttribute &field : fields) {
        CommandResult checked = ipcCheckCF(socket, field, givenValueText(field));
        if (checked.code != 0)
            return checked;
    }
    return carryOn();
}

CFOperation deviceRequest(CFOperation::OperationType cmd, const CFUnmanagedDevice &device)
{
    CFOperation request;
    request.cmd = cmd;
    request.cfUnmanagedDevices.append(device);
    return request;
}

CFUnmanagedDevice deviceWithId(int id)
{
    CFUnmanagedDevice device;
    device.id = id;
    return device;
}

// A given member, null or left out, keeps the stored value.
template <typename Member>
void takeGiven(std::optional<Member> &stored, const std::optional<Member> &given)
{
    if (given)
        stored = given;
}

void mergeMembers(CFUnmanagedDevice &stored, const CFUnmanagedDevice &given)
{
    takeGiven(stored.role, given.role);
    takeGiven(stored.relation, given.relation);
    takeGiven(stored.name, given.name);
    takeGiven(stored.assetId, given.assetId);
    takeGiven(stored.assetStatus, given.assetStatus);
    takeGiven(stored.assetSerialNumber, given.assetSerialNumber);
    takeGiven(stored.expectedLifetime, given.expectedLifetime);
    takeGiven(stored.warrantyStartDate, given.warrantyStartDate);
    takeGiven(stored.warrantyEndDate, given.warrantyEndDate);
    takeGiven(stored.purchaseDate, given.purchaseDate);
    takeGiven(stored.purchaseAmount, given.purchaseAmount);
    takeGiven(stored.endOfLifeDate, given.endOfLifeDate);
    stored.assignToDeviceUser = given.assignToDeviceUser;
}

// Replaces the first stored field of the same name, in any letter case, or appends.
void mergeCustomField(QList<CFAttribute> &stored, const CFAttribute &validated)
{
    const QString name = validated.attributeName.toLower();
    for (CFAttribute &field : stored) {
        if (field.attributeName.toLower() == name) {
            field = validated;
            return;
        }
    }
    stored.append(validated);
}

// The reply of a creation or update: anything but a confirmed change shows its error text alone.
CommandResult writeResult(QLocalSocket &socket, const CFOperation &request, OutFormat format)
{
    const ChangeReply change = exchangeChange(socket, request);
    if (!change.confirmed || change.reply.res != 0)
        return refuse(change.reply.errorText);
    return renderResult(change.reply, format);
}

} // namespace

CommandResult ipcUnmanagedDeviceNew(const QString &deviceJson, OutFormat format)
{
    return withGivenDevice(deviceJson, [&](QLocalSocket &socket, CFUnmanagedDevice device) {
        CommandResult refusal = checkCreation(device);
        if (refusal.code != 0)
            return refusal;
        CommandResult checked = checkCustomFields(socket, device.customFieldValues);
        if (checked.code != 0)
            return checked;
        return writeResult(socket, deviceRequest(CFOperation::UnmanagedNew, device), format);
    });
}

CommandResult ipcUnmanagedDeviceSet(const QString &deviceJson, OutFormat format)
{
    return withGivenDevice(deviceJson, [&](QLocalSocket &socket, CFUnmanagedDevice given) {
        CommandResult refusal = checkUpdate(given);
        if (refusal.code != 0)
            return refusal;

        // The update is this lookup request again, with the environment's token; of the
        // reply only the stored device goes into it.
        CFOperation message = deviceRequest(CFOperation::UnmanagedGet, deviceWithId(given.id));
        const CFOperation lookup = exchange(socket, message);
        if (lookup.res != 0)
            return refuse(lookup.errorText);
        if (lookup.cfUnmanagedDevices.isEmpty())
            return refuse(QStringLiteral("Unmanaged device with ID %1 not found").arg(given.id));
        CFUnmanagedDevice stored = lookup.cfUnmanagedDevices.first();
        mergeMembers(stored, given);

        CommandResult checked = checkCustomFields(socket, given.customFieldValues);
        if (checked.code != 0)
            return checked;
        for (const CFAttribute &field : qAsConst(given.customFieldValues))
            mergeCustomField(stored.customFieldValues, field);

        message.cmd = CFOperation::UnmanagedSet;
        message.cfUnmanagedDevices = QList<CFUnmanagedDevice>{stored};
        return writeResult(socket, message, format);
    });
}

} // namespace CFAdaptor
