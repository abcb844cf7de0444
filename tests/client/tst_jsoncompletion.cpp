#include "jsoncompletion.h"
#include "replyreading.h"

#include <QtTest>

using CFAdaptor::JsonCompletionTracker;
using CFAdaptor::ReplyBuffer;

// Needed for the state column of trackerState_data(), as test tables store their cells as
// QVariant.
Q_DECLARE_METATYPE(JsonCompletionTracker::State)

namespace {

using Pieces = QList<QByteArray>;

// The cuts have to be ascending positions within the text: abcdef cut at 2 and 5 gives ab, cde and
// f. The pieces joined together are the text again.
Pieces splitAt(const QByteArray &text, const QList<int> &cuts)
{
    Pieces pieces;
    int start = 0;
    for (int cut : cuts) {
        pieces.append(text.mid(start, cut - start));
        start = cut;
    }
    pieces.append(text.mid(start));
    return pieces;
}

Pieces bytewise(const QByteArray &text)
{
    Pieces pieces;
    for (char byte : text)
        pieces.append(QByteArray(1, byte));
    return pieces;
}

QByteArray deeplyNested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

class TestJsonCompletion : public QObject
{
    Q_OBJECT

private slots:
    void trackerState_data();
    void trackerState();
    void trackerScansOnlyNewBytes();
    void sameOutcomeAsReparsing_data();
    void sameOutcomeAsReparsing();
    void malformedTextDecodedWhole_data();
    void malformedTextDecodedWhole();
    void replyContent_data();
    void replyContent();
    void appendAfterCompletionKeepsReply();
};

void TestJsonCompletion::trackerState_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<JsonCompletionTracker::State>("state");
    QTest::addColumn<int>("decodedLength");

    using State = JsonCompletionTracker::State;
    QTest::newRow("empty") << QByteArray() << State::Open << 0;
    QTest::newRow("blanks only") << QByteArray(" \t\r\n") << State::Open << 4;
    QTest::newRow("open object") << QByteArray("{\"a\":1") << State::Open << 6;
    QTest::newRow("empty object") << QByteArray("{}") << State::Closed << 2;
    QTest::newRow("empty array") << QByteArray("[]") << State::Closed << 2;
    QTest::newRow("nested") << QByteArray("{\"a\":[{\"b\":{}}]}") << State::Closed << 16;
    QTest::newRow("nested still open") << QByteArray("{\"a\":[{\"b\":{}}]") << State::Open << 15;
    QTest::newRow("brace inside string") << QByteArray("{\"a\":\"}\"") << State::Open << 8;
    QTest::newRow("bracket inside string") << QByteArray("[\"]]\"]") << State::Closed << 6;
    // The backslash takes away the meaning of the quote after it, so the brace is still inside the
    // string and the object stays open. In the next row the backslash is itself escaped and the
    // quote does end the string.
    QTest::newRow("escaped quote") << QByteArray("{\"a\":\"\\\"}\"") << State::Open << 10;
    QTest::newRow("escaped backslash ends string") << QByteArray("{\"a\":\"\\\\\"}") << State::Closed << 10;
    QTest::newRow("escape at end") << QByteArray("{\"a\":\"\\") << State::Open << 7;
    QTest::newRow("unicode escape") << QByteArray("{\"a\":\"\\u007d\"}") << State::Closed << 14;
    QTest::newRow("leading blanks") << QByteArray("\n {}") << State::Closed << 4;
    QTest::newRow("trailing blanks") << QByteArray("{} \t\r\n") << State::Closed << 6;
    QTest::newRow("trailing form feed") << QByteArray("{}\f") << State::Garbage << 2;
    QTest::newRow("trailing letter") << QByteArray("{}x") << State::Garbage << 2;
    QTest::newRow("second document") << QByteArray("{}{}") << State::Garbage << 2;
    // The length is given because the text holds a zero byte; without it the array would end
    // before that byte and be a plain {}.
    QTest::newRow("trailing nul") << QByteArray("{}\0", 3) << State::Garbage << 2;
    QTest::newRow("scalar") << QByteArray("\"text\"") << State::Garbage << 0;
    QTest::newRow("number") << QByteArray("12") << State::Garbage << 0;
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{}") << State::Closed << 5;
    // This could still become a whole mark, so the tracker waits. At the very start two marks in a
    // row are accepted; behind a blank, or as a third, a mark is garbage.
    QTest::newRow("partial byte order mark") << QByteArray("\xEF\xBB") << State::Open << 2;
    QTest::newRow("byte order mark after blank") << QByteArray(" \xEF\xBB\xBF{}") << State::Garbage << 1;
    QTest::newRow("two byte order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF{}") << State::Closed << 8;
    QTest::newRow("three byte order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF") << State::Garbage << 6;
    QTest::newRow("multi-byte text inside") << QByteArray("{\"a\":\"\xC3\xA9\xE2\x82\xAC\"}") << State::Closed << 13;
    // The last two bytes may begin a character that has not fully arrived, so the state stays
    // Closed and they are left out of the length: 3 of 5 bytes. Once the character is whole, or
    // cannot become so, the rows below expect garbage.
    QTest::newRow("partial character after value") << QByteArray("{} \xE2\x82") << State::Closed << 3;
    QTest::newRow("whole character after value") << QByteArray("{}\xE2\x82\xAC") << State::Garbage << 2;
    QTest::newRow("broken character after value") << QByteArray("{}\xE2 ") << State::Garbage << 2;
    QTest::newRow("continuation byte after value") << QByteArray("{}\x82") << State::Garbage << 2;
    QTest::newRow("invalid lead byte after value") << QByteArray("{}\xC0") << State::Garbage << 2;
    // Brackets are counted without matching their kinds. Closed therefore means that the text is
    // worth parsing, not that it is valid JSON.
    QTest::newRow("mismatched brackets close") << QByteArray("{]") << State::Closed << 2;
}

void TestJsonCompletion::trackerState()
{
    QFETCH(QByteArray, text);
    QFETCH(JsonCompletionTracker::State, state);
    QFETCH(int, decodedLength);

    JsonCompletionTracker tracker;
    tracker.scan(text);
    QCOMPARE(tracker.state(), state);
    if (state != JsonCompletionTracker::State::Garbage)
        QCOMPARE(tracker.decodedLength(), decodedLength);
}

void TestJsonCompletion::trackerScansOnlyNewBytes()
{
    // Fed byte by byte, the tracker reaches the same verdicts as from the whole text.
    const QByteArray text("{\"k\":\"a\\\"}{\",\"l\":[1,{\"m\":\"\xF0\x9F\x98\x80\"}]} \xC3");
    JsonCompletionTracker tracker;
    QByteArray growing;
    for (int i = 0; i < text.size(); ++i) {
        growing.append(text.at(i));
        tracker.scan(growing);
        // The value closes at the third byte from the end; the blank after it and the lone lead
        // byte \xC3 leave it closed. That last byte is not counted as decoded, hence size() - 1
        // below.
        const bool closed = i >= text.size() - 3;
        QCOMPARE(tracker.state(), closed ? JsonCompletionTracker::State::Closed : JsonCompletionTracker::State::Open);
    }
    QCOMPARE(tracker.decodedLength(), text.size() - 1);
}

void TestJsonCompletion::sameOutcomeAsReparsing_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("reply") << QByteArray("{\"cmd\":\"get\",\"res\":0,\"fields\":[{\"value\":\"x\"}]}");
    QTest::newRow("escapes and braces in strings")
        << QByteArray("{\"a\":\"}\\\"{[\",\"b\\\\\":\"\\\\\",\"c\":\"\\u00e9\\n\"}");
    QTest::newRow("multi-byte characters")
        << QByteArray("{\"t\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE4\xB8\xAD\"}");
    QTest::newRow("trailing white space") << QByteArray("{\"a\":1} \r\n\t ");
    QTest::newRow("trailing letter") << QByteArray("{\"a\":1} x");
    QTest::newRow("second object") << QByteArray("{\"a\":1}{\"b\":2}");
    QTest::newRow("array") << QByteArray("[{\"a\":1}]");
    QTest::newRow("leading white space") << QByteArray("  \n{\"a\":[]}");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{\"a\":2}");
    QTest::newRow("scalar") << QByteArray("\"just text\"");
    QTest::newRow("invalid json closing") << QByteArray("{\"a\":}   ");
    QTest::newRow("mismatched brackets") << QByteArray("{\"a\":[1}]}");
    QTest::newRow("unterminated") << QByteArray("{\"a\":\"b");
    QTest::newRow("partial character after value") << QByteArray("{\"a\":1} \xE2\x82");
    QTest::newRow("whole character after value") << QByteArray("{\"a\":1}\xC3\xA9");
    QTest::newRow("nested 1024 deep") << deeplyNested(1024);
    QTest::newRow("nested 1025 deep") << deeplyNested(1025);
    QTest::newRow("empty object") << QByteArray("{}");
    QTest::newRow("two byte order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF{\"a\":2}");
    QTest::newRow("byte order mark after blank") << QByteArray(" \xEF\xBB\xBF{\"a\":2}");
    QTest::newRow("byte order mark after value") << QByteArray("{\"a\":2}\xEF\xBB\xBF");
    QTest::newRow("three byte order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF{\"a\":2}");
    QTest::newRow("invalid byte after a backslash") << QByteArray("{\"a\":\"x\\\xDC\"}");
    QTest::newRow("character after a backslash") << QByteArray("{\"a\":\"x\\\xC3\xA9\"}");
    QTest::newRow("escaped backslash before a character") << QByteArray("{\"a\":\"x\\\\\xC3\xA9\"}");
}

void TestJsonCompletion::sameOutcomeAsReparsing()
{
    QFETCH(QByteArray, text);

    // Every cut of a short text; a long one is cut at a stride, so that the test stays quick.
    const int stride = qMax(1, text.size() / 64);
    QList<Pieces> splits{Pieces{text}, bytewise(text)};
    for (int cut = 1; cut < text.size(); cut += stride)
        splits.append(splitAt(text, {cut}));
    for (int cut = 2; cut < text.size(); cut += 3 * stride)
        splits.append(splitAt(text, {cut / 2, cut}));

    for (const Pieces &pieces : splits) {
        const ReplyOutcome expected = reparsedAfterEveryPiece(pieces);
        const ReplyOutcome actual = gatheredByReplyBuffer(pieces);
        QCOMPARE(actual.completedAfter, expected.completedAfter);
        QCOMPARE(actual.object, expected.object);
    }
}

void TestJsonCompletion::malformedTextDecodedWhole_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("invalid bytes") << QByteArray("{\"a\":\"x\xFFy\xE2\x82z\xC3\"}");
    QTest::newRow("encoded surrogate") << QByteArray("{\"a\":\"\xED\xA0\x80\"}");
    QTest::newRow("overlong form") << QByteArray("{\"a\":\"\xC0\xAF\"}");
    QTest::newRow("after a byte order mark") << QByteArray("\xEF\xBB\xBF{\"a\":\"\xFF\"}");
    QTest::newRow("after two byte order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF{\"a\":\"\xFE\"}");
    QTest::newRow("partial character after the value") << QByteArray("{\"a\":\"\x80\"} \xE2\x82");
    QTest::newRow("in a key") << QByteArray("{\"\xF5\":1}");
    QTest::newRow("invalid byte after a NUL") << QByteArray("{\"a\":\"x\0y\xFF\"}", 12);
}

// Malformed UTF-8 completes where the plain rule completes, and its replacement characters
// follow from decoding the whole reply, wherever the reads divided it.
void TestJsonCompletion::malformedTextDecodedWhole()
{
    QFETCH(QByteArray, text);

    const ReplyOutcome whole = reparsedAfterEveryPiece(Pieces{text});
    QCOMPARE(whole.completedAfter, 0);
    QList<Pieces> splits{bytewise(text)};
    for (int cut = 1; cut < text.size(); ++cut)
        splits.append(splitAt(text, {cut}));
    for (const Pieces &pieces : splits) {
        const ReplyOutcome actual = gatheredByReplyBuffer(pieces);
        QCOMPARE(actual.completedAfter, reparsedAfterEveryPiece(pieces).completedAfter);
        QCOMPARE(actual.object, whole.object);
    }
}

void TestJsonCompletion::replyContent_data()
{
    QTest::addColumn<Pieces>("pieces");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QJsonObject>("object");

    const QJsonObject reply{{"cmd", "get"}, {"res", 0}};
    QTest::newRow("one piece") << Pieces{"{\"cmd\":\"get\",\"res\":0}"} << true << reply;
    QTest::newRow("three pieces") << Pieces{"{\"cmd\"", ":\"get\",\"re", "s\":0}"} << true << reply;
    QTest::newRow("character split across pieces")
        << Pieces{"{\"t\":\"caf\xC3", "\xA9\"}"} << true << QJsonObject{{"t", QStringLiteral("caf\u00e9")}};
    QTest::newRow("malformed UTF-8 read as replacement") << Pieces{"{\"t\":\"a\xFF"
                                                                   "b\"}"}
                                                         << true << QJsonObject{{"t", QStringLiteral("a\ufffdb")}};
    QTest::newRow("NUL kept beside malformed UTF-8") << Pieces{QByteArray("{\"t\":\"a\0b\xFF\"}", 12)} << true
                                                     << QJsonObject{{"t", QString::fromUtf16(u"a\u0000b\ufffd", 4)}};
    QTest::newRow("array gives empty object") << Pieces{"[1,2]"} << true << QJsonObject();
    QTest::newRow("invalid byte after a backslash never completes")
        << Pieces{"{\"t\":\"a\\\xDC\"}"} << false << QJsonObject();
    QTest::newRow("trailing garbage never completes") << Pieces{"{\"a\":1}z", "  "} << false << QJsonObject();
    QTest::newRow("incomplete") << Pieces{"{\"a\":"} << false << QJsonObject();
}

void TestJsonCompletion::replyContent()
{
    QFETCH(Pieces, pieces);
    QFETCH(bool, complete);
    QFETCH(QJsonObject, object);

    ReplyBuffer reply;
    for (const QByteArray &piece : pieces)
        reply.append(piece);
    QCOMPARE(reply.isComplete(), complete);
    QCOMPARE(reply.object(), object);
}

void TestJsonCompletion::appendAfterCompletionKeepsReply()
{
    ReplyBuffer reply;
    QVERIFY(reply.append("{\"a\":1}"));
    // append() goes on returning true once the reply is complete, and the new bytes are ignored;
    // added to the text, they would make it unparsable.
    QVERIFY(reply.append("garbage"));
    QCOMPARE(reply.object(), (QJsonObject{{"a", 1}}));
}

QTEST_GUILESS_MAIN(TestJsonCompletion)
#include "tst_jsoncompletion.moc"
