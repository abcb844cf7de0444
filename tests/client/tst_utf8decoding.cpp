/*
 * Checks replaceMalformedUtf8, which rewrites a byte array in place, against Qt's own UTF-8
 * decoder. The expected bytes are computed by decoding each input with QString and encoding it
 * again, not written by hand, so the rows only need to supply interesting inputs. One test gives
 * the function exactly the room the result needs and compares the bytes. The other varies the
 * limit and also checks that a refused text stays as it was.
 */
#include "utf8decoding.h"

#include <QtTest>

using CFAdaptor::replaceMalformedUtf8;

namespace {

// What the decoder that the rewriting follows makes of `text`, in UTF-8 again.
QByteArray decodedByQt(const QByteArray &text)
{
    // The size is passed so that NUL bytes do not end the text. fromUtf8 puts U+FFFD in place of
    // malformed input and drops a leading byte order mark; toUtf8 then writes each U+FFFD as three
    // bytes.
    return QString::fromUtf8(text.constData(), text.size()).toUtf8();
}

// Bytes of every kind, valid and not, in a fixed pseudo-random order.
QByteArray mixedBytes(quint32 seed, int size)
{
    static const QByteArrayList pieces{
        "a",        "\xC3\xA9",     "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80",         "\xBF",
        "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5",         "\xFF",
        "\xC3",     "\xE2\x82",     "\xF0\x9F\x98", "\xEF\xBB\xBF",     "\xEF\xBF\xBE", "\0"};
    QByteArray text;
    // The last piece is added whole, so the text can end up to three bytes past `size`: a
    // four-byte piece added at 299 gives 303.
    while (text.size() < size) {
        // Unsigned arithmetic wraps at 2^32 by definition, so a seed gives the same text on each
        // machine and a failing row can be run again. Seed 1 becomes 1103527590; shifted right by
        // 16 that is 16838, and modulo the 18 pieces it picks index 8.
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short cycle, so the index is taken from
        // the upper half.
        text += pieces.at(int((seed >> 16) % quint32(pieces.size())));
    }
    return text;
}

} // namespace

class TestUtf8Decoding : public QObject
{
    Q_OBJECT

private slots:
    void sameAsQtDecoder_data();
    void sameAsQtDecoder();
    void refusesGrowthPastTheLimit_data();
    void refusesGrowthPastTheLimit();
};

void TestUtf8Decoding::sameAsQtDecoder_data()
{
    QTest::addColumn<QByteArray>("text");

    // The limit passed for this row is 0, so an empty text must be accepted even when there is no
    // room at all.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ascii") << QByteArray("{\"a\":\"plain\"}");
    QTest::newRow("valid multi-byte") << QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
    QTest::newRow("truncated two-byte at the end") << QByteArray("ab\xC3");
    QTest::newRow("truncated three-byte at the end") << QByteArray("ab\xE2\x82");
    QTest::newRow("truncated four-byte at the end") << QByteArray("ab\xF0\x9F\x98");
    QTest::newRow("truncated three-byte before ascii") << QByteArray("\xE2\x82z");
    QTest::newRow("truncated four-byte before ascii") << QByteArray("\xF0\x9F\x41\x41");
    QTest::newRow("truncated before another lead byte") << QByteArray("\xC3\xC3\xA9");
    QTest::newRow("lead byte alone inside") << QByteArray("a\xE0 b");
    QTest::newRow("overlong two-byte C0") << QByteArray("\xC0\xAF");
    QTest::newRow("overlong two-byte C1") << QByteArray("\xC1\xBF");
    QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF");
    QTest::newRow("overlong three-byte, largest") << QByteArray("\xE0\x9F\xBF");
    QTest::newRow("overlong four-byte") << QByteArray("\xF0\x80\x80\xAF");
    QTest::newRow("overlong four-byte, largest") << QByteArray("\xF0\x8F\xBF\xBF");
    QTest::newRow("encoded surrogate ED A0 80") << QByteArray("\xED\xA0\x80");
    QTest::newRow("encoded low surrogate") << QByteArray("\xED\xBF\xBF");
    // A valid character right below the surrogate range: a check that refused everything starting
    // with ED would fail here.
    QTest::newRow("last before the surrogates") << QByteArray("\xED\x9F\xBF");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("non-character kept") << QByteArray("\xEF\xBF\xBE\xEF\xBF\xBF");
    // These eleven values never occur in valid UTF-8. The brackets show that the neighbours of a
    // bad byte survive: three bytes become five.
    for (int byte = 0xF5; byte <= 0xFF; ++byte)
        QTest::addRow("byte %X", byte) << (QByteArray("<") + char(byte) + ">");
    QTest::newRow("stray continuation byte") << QByteArray("a\x80z");
    QTest::newRow("stray continuation bytes") << QByteArray("\x80\xBF\x80\xBF");
    QTest::newRow("continuation after a whole character") << QByteArray("\xC3\xA9\xA9");
    QTest::newRow("byte order mark dropped at the start") << QByteArray("\xEF\xBB\xBF{\xFF}");
    // Four bytes become three, and the limit is the size of the result. The function must
    // therefore measure the outcome and not refuse an input merely for being longer than the
    // limit.
    QTest::newRow("text that shrinks: byte order mark and one bad byte") << QByteArray("\xEF\xBB\xBF\xFF");
    QTest::newRow("only a byte order mark") << QByteArray("\xEF\xBB\xBF");
    // Only the first mark goes; the second is ordinary text by then. Seven bytes become six.
    QTest::newRow("second byte order mark kept") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xFF");
    QTest::newRow("byte order mark kept after a byte") << QByteArray(" \xEF\xBB\xBF\xFF");
    QTest::newRow("broken byte order mark") << QByteArray("\xEF\xBB{}");
    // The length is given because the constructor that takes only a pointer would stop at the
    // first NUL.
    QTest::newRow("NUL bytes") << QByteArray("a\0\xFF\0b", 5);
    QTest::newRow("all bad bytes") << QByteArray(1000, '\xFF');
    QTest::newRow("bad bytes at both ends of a long text")
        << QByteArray("\x80" + QByteArray(5000, 'x') + "\xE2\x82\xAC" + QByteArray(5000, 'y') + "\xFE");
    for (quint32 seed = 1; seed <= 64; ++seed)
        QTest::addRow("mixed bytes %u", seed) << mixedBytes(seed, 300);
}

void TestUtf8Decoding::sameAsQtDecoder()
{
    QFETCH(QByteArray, text);

    const QByteArray expected = decodedByQt(text);
    QByteArray rewritten = text;
    // The limit is exactly the size of the expected result, so each row also checks that a text
    // filling its room to the last byte is accepted.
    QVERIFY(replaceMalformedUtf8(rewritten, expected.size()));
    QCOMPARE(rewritten, expected);
}

void TestUtf8Decoding::refusesGrowthPastTheLimit_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("accepted");

    // "a\xFF" decodes to four bytes.
    QTest::newRow("at the limit") << QByteArray("a\xFF") << 4 << true;
    QTest::newRow("a byte over the limit") << QByteArray("a\xFF") << 3 << false;
    // Five bytes go in: the mark's three are dropped, z stays and the bad byte becomes three,
    // which makes four.
    QTest::newRow("within the limit by dropping a byte order mark") << QByteArray("\xEF\xBB\xBFz\xFF") << 4 << true;
    // A hundred replacements need 300 bytes, one more than allowed.
    QTest::newRow("every byte bad") << QByteArray(100, '\x80') << 299 << false;
}

void TestUtf8Decoding::refusesGrowthPastTheLimit()
{
    QFETCH(QByteArray, text);
    QFETCH(int, limit);
    QFETCH(bool, accepted);

    QByteArray rewritten = text;
    QCOMPARE(replaceMalformedUtf8(rewritten, limit), accepted);
    // A refusal must leave the array untouched, with no replacement half done.
    QCOMPARE(rewritten, accepted ? decodedByQt(text) : text);
}

QTEST_APPLESS_MAIN(TestUtf8Decoding)
#include "tst_utf8decoding.moc"
