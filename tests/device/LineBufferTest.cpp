// The receive buffer's line splitting and the console's line limit.
#include "device/Console.h"
#include "device/ReceiveBuffer.h"

#include <gtest/gtest.h>

using namespace zolt;

namespace {

struct SplitCase {
    const char* name;
    QByteArrayList pieces;
    QStringList lines;
    QString tail;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, LinesAndTail) {
    const SplitCase& c = GetParam();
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
    EXPECT_EQ(b.lines(), QStringList({"one", "two"}));
    b.append("\r");
    b.clear();
    b.append("\n");
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(b.byteCount(), 0);
    b.append("three\n");
    EXPECT_EQ(b.lines(), QStringList({"three"}));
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
    ASSERT_EQ(c.lines().size(), 5000);
    int changes = 0;
    QObject::connect(&c, &Console::changed, [&] { ++changes; });
    c.append("new");
    EXPECT_EQ(c.lines().size(), 4850);
    EXPECT_EQ(c.lines().first(), "152");
    EXPECT_EQ(c.lines().last(), "new");
    EXPECT_EQ(changes, 1);
}

TEST(Console, ReplacingWithAHugeAnswerTrimsUntilWithinTheLimit) {
    Console c;
    QStringList big;
    for (int i = 1; i <= 5400; ++i)
        big << QString::number(i);
    c.replace(big);
    EXPECT_LE(c.lines().size(), Console::MaxLines);
    EXPECT_EQ(c.lines().size(), 5400 - 3 * 151);
    EXPECT_EQ(c.lines().last(), "5400");
}

} // namespace
