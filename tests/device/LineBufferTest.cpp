// The receive buffer's line splitting and the console's line limit.
#include "device/Console.h"
#include "device/DeviceTexts.h"
#include "device/ReceiveBuffer.h"

#include <gtest/gtest.h>

using namespace zolt;

namespace {

struct SplitCase {
    // Becomes part of the test's name, so GoogleTest requires it to be unique and made of letters,
    // digits and underscores only.
    const char* name;
    QByteArrayList pieces;
    QStringList lines;
    // What follows the last line break: text still waiting for its end.
    QString tail;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, LinesAndTail) {
    const SplitCase& c = GetParam();
    // The same bytes go in at once, one at a time and in the case's own pieces. All three must
    // agree, since a serial port may cut an answer anywhere, even between CR and LF.
    ReceiveBuffer whole, bytewise, chunked;
    QByteArray all;
    for (const QByteArray& p : c.pieces) {
        chunked.append(p);
        all += p;
    }
    whole.append(all);
    for (char ch : all)
        bytewise.append(QByteArray(1, ch));
    for (const ReceiveBuffer* b : {&whole, &bytewise, &chunked}) {
        EXPECT_EQ(b->completeLines(), c.lines);
        EXPECT_EQ(b->tail(), c.tail);
        // A CR LF pair counts as one byte: "a\r\nb\nc\rd" is 8 bytes long and counts as 7.
        EXPECT_EQ(b->byteCount(), all.size() - all.count("\r\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ReceiveBuffer, Split,
    ::testing::Values(SplitCase{"MixedEndings", {"a\r\nb\nc\rd"}, {"a", "b", "c"}, "d"},
                      SplitCase{"CrLfAcrossPieces", {"SUCC", "ESS\r", "\nnext"}, {"SUCCESS"}, "next"},
                      SplitCase{"CrThenCrLfIsEmptyLineBetween", {"x\r", "\r\ny\n"}, {"x", "", "y"}, ""},
                      SplitCase{"LfCrIsTwoBreaks", {"x\n\ry"}, {"x", ""}, "y"},
                      SplitCase{"OnlyTail", {"<Patt21-1,2"}, {}, "<Patt21-1,2"},
                      SplitCase{"StrayBytesKept",
                                {QByteArray("\xfe\x01#\r\n", 5)},
                                {QString::fromLatin1("\xfe\x01#")},
                                ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReceiveBuffer, TheLfOfAnAnswerEndedAtItsCrDoesNotStartTheNextAnswer) {
    ReceiveBuffer b;
    b.append("one\r\ntwo");
    // lines() includes the unfinished tail, unlike completeLines().
    EXPECT_EQ(b.lines(), QStringList({"one", "two"}));
    // The CR already completes "two", so a reader may clear the buffer before the LF arrives. The
    // buffer has to remember that CR across clear(), or the late LF would put an empty line before
    // "three".
    b.append("\r");
    b.clear();
    b.append("\n");
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(b.byteCount(), 0);
    b.append("three\n");
    EXPECT_EQ(b.lines(), QStringList({"three"}));
}

// A device that sends without end: what is noise never becomes a line, costs no memory beyond the
// bounds, and is no progress of an answer.
TEST(ReceiveBuffer, ALineLongerThanAnyDeviceLineIsDroppedToItsEndAndCounted) {
    ReceiveBuffer b;
    const QByteArray longest(ReceiveBuffer::MaxLineBytes, 'x');
    EXPECT_TRUE(b.append("ok\r\n" + longest));
    EXPECT_EQ(b.tail().size(), ReceiveBuffer::MaxLineBytes);
    // Two bytes too many drop the whole line, including the part already held, so the tail is
    // empty afterwards.
    EXPECT_FALSE(b.append("yy")) << "past the longest line nothing is progress";
    EXPECT_EQ(b.tail(), "");
    EXPECT_FALSE(b.append(QByteArray(1 << 20, 'z'))); // a megabyte more, still no line end
    EXPECT_EQ(b.completeLines(), QStringList{"ok"});
    // The bytes held before the limit was passed are counted as noise too. All of it is one noise
    // line, because no line end came in between.
    EXPECT_EQ(b.noiseBytes(), ReceiveBuffer::MaxLineBytes + 2 + (1 << 20));
    EXPECT_EQ(b.noiseLines(), 1);
    EXPECT_EQ(b.byteCount(), 3);
    // The line end closes the noise; the next line is a line again, also after a clear.
    b.clear();
    // clear() does not end the noise: these bytes still belong to the overlong line, which only
    // the CR LF in the next append closes.
    EXPECT_FALSE(b.append("more noise"));
    EXPECT_TRUE(b.append("\r\nSUCCESS\r\n"));
    EXPECT_EQ(b.completeLines(), QStringList{"SUCCESS"});
}

TEST(ReceiveBuffer, ALineThatTricklesInForLongerThanAnyLineTakesIsNoise) {
    ReceiveBuffer b;
    qint64 t = 0;
    bool progress = true;
    // One byte every 10 ms, without a line end. The loop also stops at the first refused byte, so
    // progress is still true only if each byte up to MaxLineMs was accepted.
    for (; t <= ReceiveBuffer::MaxLineMs && progress; t += 10)
        progress = b.append("#", t);
    EXPECT_TRUE(progress) << "a line may take up to MaxLineMs";
    EXPECT_FALSE(b.append("#", t + ReceiveBuffer::MaxLineMs)) << "longer is noise";
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(b.noiseLines(), 1);
    // Short lines that keep coming are lines, however long the stream lasts.
    ReceiveBuffer lines;
    for (qint64 ms = 0; ms < 10 * ReceiveBuffer::MaxLineMs; ms += 100)
        EXPECT_TRUE(lines.append("<Patt21-1>\r\n", ms));
    EXPECT_EQ(lines.noiseBytes(), 0);
}

TEST(ReceiveBuffer, HoldsAFewDumpsAtMostAndCountsTheRestAsNoise) {
    ReceiveBuffer b;
    for (int i = 0; i < ReceiveBuffer::MaxHeldLines; ++i)
        ASSERT_TRUE(b.append("<Patt21-1,2>\r\n"));
    // Once the buffer is full the new line is refused; the lines already held stay.
    EXPECT_FALSE(b.append("<Patt22-1,2>\r\n"));
    EXPECT_EQ(b.completeLines().size(), ReceiveBuffer::MaxHeldLines);
    EXPECT_EQ(b.noiseLines(), 1);
    EXPECT_GE(ReceiveBuffer::MaxHeldLines, 3 * 88) << "a few of the longest dumps (presets: 88 lines)";
}

TEST(Console, ControlCharactersFromTheDeviceAreShownEscaped) {
    Console c;
    c.append(QString::fromLatin1("ZOLT ver \x1b[41m1.0\x07"));
    // The literal is split because a hex escape takes in every hex digit after it: "\x9b31" would
    // be read as one number.
    c.replace({QString::fromLatin1("\x9b"
                                   "31m\x7f ok \xe9")});
    c.append("tab\there");
    // The replace above discarded the first append, so its escape byte is checked through
    // Printable below. DEL, the tab and 0x9b are escaped, while the printable é stays.
    EXPECT_EQ(c.lines(), QStringList({"\\x9b31m\\x7f ok \u00e9", "tab\\x09here"}));
    EXPECT_EQ(zolt::devtexts::Printable(QString::fromLatin1("\x1b[41mZ")), "\\x1b[41mZ");
}

TEST(Console, AppendSplitsLineBreaks) {
    Console c;
    c.append("first\r\nsecond");
    c.append(" ");
    EXPECT_EQ(c.lines(), QStringList({"first", "second", " "}));
}

TEST(Console, OneLinePastTheLimitDropsTheOldest151) {
    Console c;
    QStringList start;
    for (int i = 1; i <= Console::MaxLines; ++i)
        start << QString::number(i);
    c.replace(start);
    // Exactly at the limit nothing is dropped yet.
    ASSERT_EQ(c.lines().size(), 5000);
    int changes = 0;
    QObject::connect(&c, &Console::changed, [&] { ++changes; });
    c.append("new");
    // 5001 lines less 151 leave 4850, so "152" is now the oldest. Dropping a block means that the
    // next appends need no trimming.
    EXPECT_EQ(c.lines().size(), 4850);
    EXPECT_EQ(c.lines().first(), "152");
    EXPECT_EQ(c.lines().last(), "new");
    // Adding and trimming are announced together, by one signal.
    EXPECT_EQ(changes, 1);
}

TEST(Console, ReplacingWithAHugeAnswerTrimsUntilWithinTheLimit) {
    Console c;
    QStringList big;
    for (int i = 1; i <= 5400; ++i)
        big << QString::number(i);
    c.replace(big);
    EXPECT_LE(c.lines().size(), Console::MaxLines);
    // Trimming repeats in blocks of 151: 5400, 5249, 5098, 4947. Only the third block gets below
    // 5000.
    EXPECT_EQ(c.lines().size(), 5400 - 3 * 151);
    EXPECT_EQ(c.lines().last(), "5400");
}

} // namespace
