#pragma once

#include <QString>

namespace CFAdaptor {

// What the grammar and every command flow return.
struct CommandResult
{
    int code = 0;   // 0 success, 1 error, -1 no such command
    QString output; // printed for codes 0 and 1
};

// A step that lets its flow go on.
inline CommandResult carryOn()
{
    return CommandResult{0, QString()};
}

// A step that ends its flow with `message`.
inline CommandResult refuse(const QString &message)
{
    return CommandResult{1, message};
}

} // namespace CFAdaptor
