/*
 * Splits the command line into words, reads standard input if the modifier asks for it, and hands
 * the line to a row of the command table. Rows are tried in table order and the first that takes
 * the line is called, so where two rows accept the same line, the earlier one decides.
 */
#include "commandgrammar.h"

#include "commandrows.h"
#include "standardinput.h"

#include <unistd.h>

namespace CFAdaptor {

namespace {

QString rewrittenModifier(const QString &word)
{
    // These two modifiers get names of their own; any other just loses its dashes, and remove()
    // takes out every "--" in the word, not only the leading one.
    if (word == QLatin1String("--ids"))
        return QStringLiteral("keys");
    if (word == QLatin1String("--names"))
        return QStringLiteral("values");
    QString modifier = word;
    return modifier.remove(QLatin1String("--"));
}

int countedWords(const WordCount &count, const CommandLine &line)
{
    return count.of == WordCount::Of::UserWords ? line.userWords.size() : line.remainingWords.size();
}

} // namespace

CommandLine splitCommandLine(const QStringList &userWords)
{
    CommandLine line;
    line.userWords = userWords;
    int next = 0;
    // Gives an empty string once the words run out, so a short line leaves the later parts empty.
    const auto takeWord = [&]() { return next < userWords.size() ? userWords.at(next++) : QString(); };

    line.commandWord = takeWord();
    line.secondWord = takeWord().toLower();
    // A modifier may stand before the second word, which then moves on by one: `get --ids Fields
    // x` gives the command word "get", the modifier "keys", the second word "fields" and "x" as
    // the remaining word. The command word keeps its case.
    if (line.secondWord.startsWith(QLatin1String("--"))) {
        line.modifier = rewrittenModifier(line.secondWord);
        line.secondWord = takeWord().toLower();
    }
    line.remainingWords = userWords.mid(next);
    line.hasStandardInputModifier = isStandardInputModifier(line.modifier);
    return line;
}

bool rowTakesLine(const CommandRow &row, const CommandLine &line)
{
    // The command word is compared with its case, while the second word has already been lowered.
    if (line.commandWord != QLatin1String(row.commandWord))
        return false;
    if (row.secondWord == SecondWord::Required && line.secondWord.isEmpty())
        return false;
    if (row.input == InputModifier::Required && !line.hasStandardInputModifier)
        return false;
    const int count = countedWords(row.count, line);
    // Both bounds are included, so a row with min and max 1 takes exactly one word.
    return count >= row.count.min && count <= row.count.max;
}

CommandResult wrongParamsCount(const QStringList &words)
{
    // The joined words are filled in last, so a "%1" typed by the user is not taken for a
    // placeholder.
    return {1, QStringLiteral("Wrong params count: %1 / %2").arg(words.size()).arg(words.join(QLatin1Char(' ')))};
}

CommandResult wrongParamsCount(int count)
{
    return {1, QStringLiteral("Wrong params count: %1").arg(count)};
}

CommandResult parseCLIArgumentsAndSTDIN(QStringList arguments)
{
    // The first argument is the program's own name; the check covers an empty list, on which
    // removeFirst() must not be called.
    if (!arguments.isEmpty())
        arguments.removeFirst();
    CommandLine line = splitCommandLine(arguments);

    // Standard input is read before any row is tried, whatever the command word.
    if (line.hasStandardInputModifier) {
        QString error;
        // A failed read ends the command here with code 1 and the reason, before any row can act
        // on incomplete input.
        if (!readStandardInput(STDIN_FILENO, line.modifier, line.standardInputText, error))
            return {1, error};
    }

    for (const CommandRow &row : commandRows()) {
        if (rowTakesLine(row, line))
            return row.call(line);
    }
    // Code -1 with no text means that no row took the line, which sets it apart from the code 1 of
    // a failed read.
    return {-1, QString()};
}

} // namespace CFAdaptor
