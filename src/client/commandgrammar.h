#pragma once

#include "commandresult.h"

#include <QString>
#include <QStringList>

namespace CFAdaptor {

struct CommandRow;

// One command line taken apart into the words that the command rows use.
struct CommandLine
{
    QStringList userWords;      // every word after the program path, as given
    QString commandWord;        // the first user word, as given
    QString secondWord;         // the word after the command word (or after the modifier), lower-cased
    QString modifier;           // a "--" word right after the command word, lower-cased and rewritten
    QStringList remainingWords; // every word after those, as given
    bool hasStandardInputModifier = false;
    QString standardInputText; // decoded standard input; read only for that modifier
};

// Takes the user words apart; standard input is not read here.
CommandLine splitCommandLine(const QStringList &userWords);

// Whether a row's command word, second word, input modifier and word count fit the line.
bool rowTakesLine(const CommandRow &row, const CommandLine &line);

// The word-count errors: "Wrong params count: <n> / <words>" and "Wrong params count: <n>".
CommandResult wrongParamsCount(const QStringList &words);
CommandResult wrongParamsCount(int count);

// Runs the one action that the command line names. `arguments` holds the program path first.
CommandResult parseCLIArgumentsAndSTDIN(QStringList arguments);

} // namespace CFAdaptor
