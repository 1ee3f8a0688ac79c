// The simulated device's own rules: command framing, buffers and stores, faults.
#include "SimDevice.h"

#include <gtest/gtest.h>

using namespace zolt;
using namespace zolt::sim;

namespace {

// Flattens an answer so one string comparison covers both text and line count: lines "x" and "y"
// give "x|y", and a silent answer gives a marker no matter what lines it holds.
std::string Lines(const Answer& a) {
    if (a.silent) return "(silent)";
    std::string out;
    for (const std::string& l : a.lines)
        out += (out.empty() ? "" : "|") + l;
    return out;
}

// Commas go in front of each value but the first, so Values(3, 5) gives "5,5,5" and a count of 0
// gives an empty string.
std::string Values(int count, int value = 1) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + std::to_string(value);
    return out;
}

TEST(SimDevice, CommandsNeedNoTerminatorAndNoiseBetweenThemIsIgnored) {
    SimDevice d;
    std::vector<std::string> got;
    // One character per call makes Feed carry an unfinished command over from call to call. The
    // bare letters a and b count as whole commands, while the line end and the x are dropped; the
    // trailing "<b" yields nothing until its ">" arrives below.
    for (char c : std::string("a\r\nb<n><STRPa") + "tt21>x<b") {
        auto done = d.Feed(&c, 1);
        got.insert(got.end(), done.begin(), done.end());
    }
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "<n>", "<STRPatt21>"}));
    auto rest = d.Feed(">", 1);
    EXPECT_EQ(rest, std::vector<std::string>{"<b>"});
}

TEST(SimDevice, ElementLinesAreCheckedAndStoresCopyTheBufferIntoMemory) {
    SimDevice d;
    int stored = 0;
    d.onStored = [&] { ++stored; };
    const std::string pattern = "<Patt22-40," + Values(16, 3) + ">";
    const std::string layer = "<PreL09-" + Values(12, 5) + ">";
    const std::string seq = "<CSeq4-" + Values(106, 0) + ">";
    struct Case {
        std::string command, answer;
    } cases[] = {
        {pattern, "SUCCESS"},
        {"<STRPatt25>", "SUCCESS"},
        {layer, "SUCCESS"},
        {"<STRPre03>", "SUCCESS"},
        {"<STRPre4>", "SUCCESS"},
        {seq, "SUCCESS"},
        {"<Patt22-40,1>", "ERR"},                    // too few values
        {"<Patt22-40," + Values(15) + ",x>", "ERR"}, // not a number
        {"<Patt41-40," + Values(16) + ">", "ERR"},   // no such pattern
        {"<PreL09-" + Values(20) + ">", "ERR"},      // layers 9 and 10 carry 12 values
        {"<STRPatt5>", "ERR"},
        {"<STRPre9>", "ERR"},
        {"<hello>", "ERR"},
    };
    // The order matters: each store command copies what the last accepted line left in the buffer,
    // so the pattern and layer lines must come before their stores.
    for (const Case& c : cases)
        EXPECT_EQ(Lines(d.Handle(c.command)), c.answer) << c.command;
    // Three store commands plus the chord sequence line, which goes to memory without a store
    // command of its own.
    EXPECT_EQ(stored, 4);
    // The store command's number picks the slot (25 - 21 = 4) and replaces the 22 the line was
    // sent with.
    EXPECT_EQ(d.memory.Patterns[4]->StrLine.Line, "<Patt25-40," + Values(16, 3) + ">");
    EXPECT_NE(d.memory.Patterns[1]->StrLine.Line, pattern); // a line alone is not stored
    // One buffered layer serves both preset stores, since storing does not empty the buffer; "03"
    // and "4" show that the leading zero is optional.
    EXPECT_EQ(d.memory.Presets[2]->Layers[8].Line, layer);
    EXPECT_EQ(d.memory.Presets[3]->Layers[8].Line, layer);
    EXPECT_EQ(d.memory.ChordSeqs[3]->StrLine.Line, seq);

    const Answer dump = d.Handle("<b>");
    // A header and 20 patterns, so slot 4 is at index 5. The preset dump has 8 blocks of a header
    // and 10 layers, 88 lines.
    ASSERT_EQ(dump.lines.size(), 21u);
    EXPECT_EQ(dump.lines[5], d.memory.Patterns[4]->StrLine.Line);
    EXPECT_EQ(d.Handle("<a>").lines.size(), 88u);
}

TEST(SimDevice, FaultsHitTheFirstCountMatchingCommands) {
    SimDevice d;
    // The trailing number is how many matching commands a rule hits; the garbage rule has none and
    // keeps on hitting.
    for (const char* text : {"silent:STRPatt2[12]:1", "err:^<Patt:2", "garbage:<d>"}) {
        FaultRule r;
        QString error;
        ASSERT_TRUE(ParseFaultRule(text, r, error)) << error.toStdString();
        d.faults.push_back(r);
    }
    const std::string line = "<Patt21-20," + Values(16) + ">";
    // Pattern 22 uses up the single hit, so 21, which the same expression matches, is answered
    // normally.
    EXPECT_EQ(Lines(d.Handle("<STRPatt22>")), "(silent)");
    EXPECT_EQ(Lines(d.Handle("<STRPatt21>")), "SUCCESS");
    EXPECT_EQ(Lines(d.Handle(line)), "ERR");
    EXPECT_EQ(Lines(d.Handle(line)), "ERR");
    EXPECT_EQ(Lines(d.Handle(line)), "SUCCESS");
    for (int i = 0; i < 3; ++i) {
        const std::string g = Lines(d.Handle("<d>"));
        EXPECT_EQ(g.find("SUCCESS"), std::string::npos);
        EXPECT_EQ(g.find("ERR"), std::string::npos);
        EXPECT_EQ(g.find('|'), std::string::npos);
    }
    FaultRule r;
    QString error;
    EXPECT_FALSE(ParseFaultRule("loud:x", r, error));
    EXPECT_FALSE(ParseFaultRule("err:(", r, error));
}

TEST(SimDevice, LateRulesDelayWhateverAnswerComesAndCombineWithTheOthers) {
    SimDevice d;
    // A late rule takes its delay in milliseconds before the optional count: 40 ms, once, for the
    // pattern line.
    for (const char* text : {"late:^<STR:850", "err:^<STRPatt2[12]>", "late:^<Patt.*>$:40:1"}) {
        FaultRule r;
        QString error;
        ASSERT_TRUE(ParseFaultRule(text, r, error)) << error.toStdString();
        d.faults.push_back(r);
    }
    // Two rules match here: the err rule sets the text and the late rule the delay. Pattern 30
    // below matches just the late one.
    const Answer store = d.Handle("<STRPatt21>");
    EXPECT_EQ(Lines(store), "ERR");
    EXPECT_EQ(store.delayMs, 850);
    EXPECT_EQ(d.Handle("<STRPatt30>").delayMs, 850);
    const std::string line = "<Patt21-20," + Values(16) + ">";
    const Answer first = d.Handle(line);
    EXPECT_EQ(Lines(first), "SUCCESS");
    EXPECT_EQ(first.delayMs, 40);
    EXPECT_EQ(d.Handle(line).delayMs, 0); // its count is used up
    EXPECT_EQ(d.Handle("<b>").delayMs, 0);

    FaultRule r;
    QString error;
    EXPECT_FALSE(ParseFaultRule("late:^<STR", r, error)); // no time
    EXPECT_TRUE(error.contains("late:REGEX:MS")) << error.toStdString();
}

TEST(SimDevice, IdentitiesAnswerTheVersionRequest) {
    SimDevice d;
    EXPECT_NE(Lines(d.Handle("a")).find("ZOLT ver"), std::string::npos);
    EXPECT_EQ(Lines(d.Handle("<n>")), "<SN>Serial#:ZS-2026-00042>");
    // The prefix "<SN>Serial#:" is 12 characters long and the serial 13, so the cut leaves out the
    // closing bracket.
    EXPECT_EQ(d.Handle("<n>").lines[0].substr(12, 13), d.serial);
    d.identity = Identity::Briq;
    EXPECT_NE(Lines(d.Handle("a")).find("BRIQ"), std::string::npos);
    d.identity = Identity::Silent;
    // This identity withholds the version answer, yet the store below still succeeds.
    EXPECT_TRUE(d.Handle("a").silent);
    EXPECT_EQ(Lines(d.Handle("<STRPatt21>")), "SUCCESS");
}

} // namespace
