#include "commandgrammar.h"
#include "commandrows.h"

#include <QtTest>

using namespace CFAdaptor;

// Lets the enum travel through a test table, which stores its cells as QVariant. The macro has to
// stand at global scope, outside the namespace below, hence the full names.
Q_DECLARE_METATYPE(CFAdaptor::SecondWord)
Q_DECLARE_METATYPE(CFAdaptor::InputModifier)

namespace {

CommandResult noCall(const CommandLine &)
{
    return {};
}

const QStringList commandWordOrder = {
    "help",      "codecs",        "get",           "set",           "clear",    "options",     "org-set",
    "org-clear", "org-options",   "templates",     "documents",     "tag-get",  "tag-options", "tag-set",
    "tag-clear", "unmanaged-new", "unmanaged-set", "unmanaged-get", "user-set",
};

} // namespace

class TestCommandGrammar : public QObject
{
    Q_OBJECT

private slots:
    void splitsWords_data();
    void splitsWords();
    void keepsUserWordsAsGiven();
    void rowConditions_data();
    void rowConditions();
    void wordCountMessages_data();
    void wordCountMessages();
    void rowsFollowCommandWordOrder();
    void lineWithoutRowIsUndefined_data();
    void lineWithoutRowIsUndefined();
};

void TestCommandGrammar::splitsWords_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("modifier");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<bool>("standardInput");

    // clang-format off
    QTest::newRow("no words") << QStringList() << "" << "" << "" << QStringList() << false;
    QTest::newRow("command alone") << QStringList{"get"} << "get" << "" << "" << QStringList() << false;
    QTest::newRow("second word lower-cased, command and rest kept")
        << QStringList{"GET", "Name", "More", "WORDS"} << "GET" << "name" << "" << QStringList{"More", "WORDS"} << false;
    QTest::newRow("upper-case stdin modifier")
        << QStringList{"get", "--STDIN", "Name"} << "get" << "name" << "stdin" << QStringList() << true;
    QTest::newRow("stdin with codec") << QStringList{"set", "--stdin=UTF-8", "Field", "A", "b"}
                                      << "set" << "field" << "stdin=utf-8" << QStringList{"A", "b"} << true;
    QTest::newRow("pipe") << QStringList{"set", "--pipe", "f"} << "set" << "f" << "pipe" << QStringList() << true;
    // The standard input flag follows from how the modifier begins, not from the whole word:
    // pipeline and stdinput=x raise it just as pipe and stdin do.
    QTest::newRow("pipe prefix") << QStringList{"x", "--pipeline"} << "x" << "" << "pipeline" << QStringList() << true;
    QTest::newRow("stdin prefix") << QStringList{"x", "--stdinput=x"} << "x" << "" << "stdinput=x" << QStringList() << true;
    // --ids is turned into keys and --names into values, after lower-casing. The match is on the
    // whole word: --ids-- also strips down to ids but is left at that.
    QTest::newRow("ids") << QStringList{"templates", "--ids"} << "templates" << "" << "keys" << QStringList() << false;
    QTest::newRow("names") << QStringList{"documents", "--names", "Tpl"} << "documents" << "tpl" << "values" << QStringList() << false;
    QTest::newRow("upper-case ids") << QStringList{"templates", "--IDS"} << "templates" << "" << "keys" << QStringList() << false;
    QTest::newRow("ids with more dashes") << QStringList{"templates", "--ids--"} << "templates" << "" << "ids" << QStringList() << false;
    // Pairs of dashes are removed from left to right: --a--b---c loses three pairs, and the third
    // dash before c is left over, which gives ab-c.
    QTest::newRow("every double dash removed")
        << QStringList{"x", "--a--b---c", "y"} << "x" << "y" << "ab-c" << QStringList() << false;
    QTest::newRow("four dashes before stdin")
        << QStringList{"x", "----stdin=a"} << "x" << "" << "stdin=a" << QStringList() << true;
    // A bare -- still uses up the modifier's place, so Y becomes the second word. The modifier is
    // then empty, the same as on a line without one.
    QTest::newRow("bare double dash is an empty modifier")
        << QStringList{"x", "--", "Y", "z"} << "x" << "y" << "" << QStringList{"z"} << false;
    QTest::newRow("double dash alone") << QStringList{"x", "--"} << "x" << "" << "" << QStringList() << false;
    QTest::newRow("unknown modifier taken")
        << QStringList{"get", "--whatever", "Name"} << "get" << "name" << "whatever" << QStringList() << false;
    QTest::newRow("modifier after second word stays a word")
        << QStringList{"x", "y", "--stdin"} << "x" << "y" << "" << QStringList{"--stdin"} << false;
    // One modifier is taken at most. The next dashed word is an ordinary second word: lower-cased,
    // but with its dashes kept and without the change from names to values.
    QTest::newRow("second modifier is the second word")
        << QStringList{"x", "--stdin", "--NAMES", "W"} << "x" << "--names" << "stdin" << QStringList{"W"} << true;
    QTest::newRow("single dash is no modifier")
        << QStringList{"x", "-stdin", "y"} << "x" << "-stdin" << "" << QStringList{"y"} << false;
    QTest::newRow("empty words") << QStringList{"", "", ""} << "" << "" << "" << QStringList{""} << false;
    // clang-format on
}

void TestCommandGrammar::splitsWords()
{
    QFETCH(QStringList, words);
    QFETCH(QString, command);
    QFETCH(QString, second);
    QFETCH(QString, modifier);
    QFETCH(QStringList, remaining);
    QFETCH(bool, standardInput);

    const CommandLine line = splitCommandLine(words);
    QCOMPARE(line.userWords, words);
    QCOMPARE(line.commandWord, command);
    QCOMPARE(line.secondWord, second);
    QCOMPARE(line.modifier, modifier);
    QCOMPARE(line.remainingWords, remaining);
    QCOMPARE(line.hasStandardInputModifier, standardInput);
    // Splitting notes that standard input is wanted but does not fill in its text, so this stays
    // empty even in the rows that expect the flag.
    QVERIFY(line.standardInputText.isEmpty());
}

void TestCommandGrammar::keepsUserWordsAsGiven()
{
    // Lower-casing also hits JSON given as the second word, whose keys and values then change.
    // Code that needs the text as typed has to take it from userWords.
    const QStringList words{"unmanaged-new", "{\"Name\":\"A\"}", "--IDS"};
    const CommandLine line = splitCommandLine(words);
    QCOMPARE(line.userWords, words);
    QCOMPARE(line.secondWord, QString("{\"name\":\"a\"}"));
}

void TestCommandGrammar::rowConditions_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<SecondWord>("second");
    QTest::addColumn<InputModifier>("input");
    QTest::addColumn<int>("countOf");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("takes");

    // The cells must be streamed in the order of the addColumn() calls above. The word count is
    // passed as three ints, its kind cast to int, and rowConditions() puts it together again.
    const auto add = [](const char *name, const QStringList &words, SecondWord second, InputModifier input,
                        WordCount count, bool takes) {
        QTest::newRow(name) << words << second << input << int(count.of) << count.min << count.max << takes;
    };
    const SecondWord anySecond = SecondWord::Any;
    const SecondWord needsSecond = SecondWord::Required;
    const InputModifier anyInput = InputModifier::Any;
    const InputModifier needsInput = InputModifier::Required;

    add("same word", {"cmd"}, anySecond, anyInput, anyWordCount, true);
    add("word compared with its case", {"CMD"}, anySecond, anyInput, anyWordCount, false);
    add("other word", {"cmdx"}, anySecond, anyInput, anyWordCount, false);
    add("no word", {}, anySecond, anyInput, anyWordCount, false);
    add("many words for any count", {"cmd", "a", "b", "c", "d", "e"}, anySecond, anyInput, anyWordCount, true);
    add("second word missing", {"cmd"}, needsSecond, anyInput, anyWordCount, false);
    // A required second word has to be non-empty: an empty string is refused like a missing one,
    // and a modifier does not stand in for it.
    add("second word empty", {"cmd", ""}, needsSecond, anyInput, anyWordCount, false);
    add("second word missing after modifier", {"cmd", "--stdin"}, needsSecond, anyInput, anyWordCount, false);
    add("second word present", {"cmd", "a"}, needsSecond, anyInput, anyWordCount, true);
    add("input modifier missing", {"cmd", "a"}, anySecond, needsInput, anyWordCount, false);
    add("other modifier", {"cmd", "--ids", "a"}, anySecond, needsInput, anyWordCount, false);
    add("input modifier present", {"cmd", "--pipe=latin1", "a"}, anySecond, needsInput, anyWordCount, true);
    add("no remaining word", {"cmd", "a"}, anySecond, anyInput, remainingCount(0), true);
    // Remaining words start after the second word. Here cmd is the command and a the second word,
    // which leaves b: a count of 1 where 0 is wanted.
    add("one remaining word, none wanted", {"cmd", "a", "b"}, anySecond, anyInput, remainingCount(0), false);
    add("one remaining word", {"cmd", "a", "b"}, anySecond, anyInput, remainingCount(1), true);
    add("two remaining words, one wanted", {"cmd", "a", "b", "c"}, anySecond, anyInput, remainingCount(1), false);
    add("modifier is not counted", {"cmd", "--stdin", "a", "b"}, anySecond, anyInput, remainingCount(1), true);
    add("below a lower bound", {"cmd", "a", "b", "c"}, anySecond, anyInput, remainingCountFrom(3), false);
    add("at a lower bound", {"cmd", "a", "b", "c", "d"}, anySecond, anyInput, remainingCountFrom(3), true);
    add("over a lower bound", {"cmd", "a", "b", "c", "d", "e"}, anySecond, anyInput, remainingCountFrom(3), true);
    // userWordCount() counts the words as given, command and modifier included: cmd, --stdin and a
    // make 3, although no word remains after the split.
    add("user words count everything", {"cmd", "--stdin", "a"}, anySecond, anyInput, userWordCount(3), true);
    add("user words exact", {"cmd", "a"}, anySecond, anyInput, userWordCount(3), false);
    add("user words below a lower bound", {"cmd", "a", "b"}, anySecond, anyInput, userWordCountFrom(4), false);
    add("user words at a lower bound", {"cmd", "a", "b", "c"}, anySecond, anyInput, userWordCountFrom(4), true);
    add("every condition", {"cmd", "--stdin", "a", "b"}, needsSecond, needsInput, remainingCount(1), true);
}

void TestCommandGrammar::rowConditions()
{
    QFETCH(QStringList, words);
    QFETCH(SecondWord, second);
    QFETCH(InputModifier, input);
    QFETCH(int, countOf);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(bool, takes);

    const CommandRow row{"cmd", second, input, {WordCount::Of(countOf), min, max}, noCall};
    QCOMPARE(rowTakesLine(row, splitCommandLine(words)), takes);
}

void TestCommandGrammar::wordCountMessages_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("withWords");
    QTest::addColumn<QString>("countOnly");

    // clang-format off
    QTest::newRow("none") << QStringList() << "Wrong params count: 0 / " << "Wrong params count: 0";
    QTest::newRow("one") << QStringList{"a"} << "Wrong params count: 1 / a" << "Wrong params count: 1";
    // %1 has to come out as typed, which would fail if the words were put into the text ahead of a
    // later QString::arg() call. Words are joined by single blanks without quotes, so four words
    // can read like five.
    QTest::newRow("words with blanks and placeholders")
        << QStringList{"Tpl", "doc name", "%1", "x"} << "Wrong params count: 4 / Tpl doc name %1 x"
        << "Wrong params count: 4";
    QTest::newRow("twelve") << QString("a b c d e f g h i j k l").split(' ')
                            << "Wrong params count: 12 / a b c d e f g h i j k l" << "Wrong params count: 12";
    // clang-format on
}

void TestCommandGrammar::wordCountMessages()
{
    QFETCH(QStringList, words);
    QFETCH(QString, withWords);
    QFETCH(QString, countOnly);

    const CommandResult listed = wrongParamsCount(words);
    QCOMPARE(listed.code, 1);
    QCOMPARE(listed.output, withWords);
    // The overload for a number leaves out the list and its separator but keeps code 1, which
    // tells a wrong count from the -1 of an undefined line.
    const CommandResult counted = wrongParamsCount(words.size());
    QCOMPARE(counted.code, 1);
    QCOMPARE(counted.output, countOnly);
}

void TestCommandGrammar::rowsFollowCommandWordOrder()
{
    int previous = 0;
    for (const CommandRow &row : commandRows()) {
        const int position = commandWordOrder.indexOf(QString::fromLatin1(row.commandWord));
        QVERIFY2(position >= 0, row.commandWord);
        // Equal positions are allowed, so several rows may share a command word: get, get, set
        // gives 2, 2, 3 and passes, while set followed by get gives 3, 2 and fails.
        QVERIFY2(position >= previous, row.commandWord);
        QVERIFY2(row.call != nullptr, row.commandWord);
        previous = position;
    }
    // QVERIFY leaves the function when it fails, so the two lookups below do not read past the end
    // of a shorter table. They are needed because the loop alone would accept a table that starts
    // at a later word.
    QVERIFY(commandRows().size >= 2);
    QCOMPARE(QString::fromLatin1(commandRows().begin()[0].commandWord), QString("help"));
    QCOMPARE(QString::fromLatin1(commandRows().begin()[1].commandWord), QString("codecs"));
}

void TestCommandGrammar::lineWithoutRowIsUndefined_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("empty list") << QStringList();
    QTest::newRow("program path only") << QStringList{"corvane-cli"};
    QTest::newRow("unknown word") << QStringList{"corvane-cli", "frobnicate", "a", "b"};
    QTest::newRow("empty command word") << QStringList{"corvane-cli", "", "help"};
    QTest::newRow("help in capitals") << QStringList{"corvane-cli", "HELP"};
    QTest::newRow("codecs capitalised") << QStringList{"corvane-cli", "Codecs"};
    // The first argument is passed over as the program path, so a lone help names no command and
    // the line is undefined.
    QTest::newRow("help after the program path is the command") << QStringList{"help"};
}

void TestCommandGrammar::lineWithoutRowIsUndefined()
{
    QFETCH(QStringList, arguments);

    const CommandResult result = parseCLIArgumentsAndSTDIN(arguments);
    QCOMPARE(result.code, -1);
    QCOMPARE(result.output, QString());
}

QTEST_APPLESS_MAIN(TestCommandGrammar)
#include "tst_commandgrammar.moc"
