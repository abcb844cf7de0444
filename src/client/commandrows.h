#pragma once

#include "commandresult.h"

#include <climits>
#include <cstddef>

namespace CFAdaptor {

struct CommandLine;

enum class SecondWord { Any, Required };    // Required: the second word is not empty
enum class InputModifier { Any, Required }; // Required: the standard-input modifier is present

// Which words a row counts, and how many of them it takes.
struct WordCount
{
    enum class Of { RemainingWords, UserWords };
    Of of;
    int min;
    int max;
};

constexpr WordCount anyWordCount{WordCount::Of::RemainingWords, 0, INT_MAX};
constexpr WordCount remainingCount(int n)
{
    return {WordCount::Of::RemainingWords, n, n};
}
constexpr WordCount remainingCountFrom(int n)
{
    return {WordCount::Of::RemainingWords, n, INT_MAX};
}
constexpr WordCount userWordCount(int n)
{
    return {WordCount::Of::UserWords, n, n};
}
constexpr WordCount userWordCountFrom(int n)
{
    return {WordCount::Of::UserWords, n, INT_MAX};
}

// One command-line row: the first row, in table order, whose command word
// equals the line's (case-sensitive) and whose conditions hold takes the line.
struct CommandRow
{
    const char *commandWord;
    SecondWord secondWord;
    InputModifier input;
    WordCount count;
    CommandResult (*call)(const CommandLine &line);
};

struct CommandRows
{
    const CommandRow *first;
    std::size_t size;
    const CommandRow *begin() const { return first; }
    const CommandRow *end() const { return first + size; }
};

// Every row, in the order in which they are tried.
CommandRows commandRows();

} // namespace CFAdaptor
