// zoltctl get and edit on rhythms: the labels and bars as the page shows them, and the rhythm's own
// actions (gate, the tie/rest click, the note-length entry) with their refusals.

#include "RunZoltctl.h"
#include "cli/Cli.h"

#include "files/FileTestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace zolt;
using zolt::test::Fixture;

namespace {

using Result = zolt::test::ZoltctlResult;
using zolt::test::Zoltctl;

// The fixture's rhythms hold the default beats:
// 10,20,...,120, tie, 40,50,...,90, rest, 19,18,...,8.
const QString In = Fixture("default-session.ses");

// Output ends with a line break, so the split leaves an empty last piece. The check itself removes
// it, so dropping that line would add an entry to every list. Empty text passes and gives an empty
// list.
QStringList Lines(const QString& text) {
    QStringList lines = text.split('\n');
    EXPECT_EQ(lines.takeLast(), "");
    return lines;
}

// The output file lies in a folder made new for each test, so its absence after a refusal proves
// that nothing was written.
class RhythmEdit : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString out() const { return dir.filePath("out.ses"); }

    QStringList get(const QString& file, const QString& what, const QString& element = "rhythm:23") {
        const Result r = Zoltctl({"get", file, element, what});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return Lines(r.out);
    }
};

TEST_F(RhythmEdit, GetShowsLabelsAndBarsAsThePageDoes) {
    const QStringList velocities = get(In, "velocities");
    // 12 notes, a tie, 6 notes, a rest and 12 notes make 32 beats. Lists count from 0, so the tie
    // on beat 13 is entry 12 and the rest on beat 20 is entry 19.
    ASSERT_EQ(velocities.size(), 32);
    EXPECT_EQ(velocities[0], "010");
    EXPECT_EQ(velocities[12], "Tie");
    EXPECT_EQ(velocities[19], "Rst");
    EXPECT_EQ(velocities[31], "008");
    const QStringList bars = get(In, "bars");
    ASSERT_EQ(bars.size(), 32);
    EXPECT_EQ(bars[12], "120"); // the tie continues beat 12
    // A rest has no height, while a tie takes that of the note before it. Bars are plain numbers;
    // the labels above are padded to three digits.
    EXPECT_EQ(bars[19], "0");
}

// Each row: the actions on rhythm 23, then beat -> label that `get velocities` shows.
struct EditCase {
    const char* name;
    QStringList actions;
    // Beats count from 1. Beats left out are not checked, so a row lists the changed ones and a
    // few neighbours that must stay.
    std::map<int, QString> labels;
};

class RhythmActions : public RhythmEdit, public ::testing::WithParamInterface<EditCase> {};

TEST_P(RhythmActions, AppliedInOrderAndWritten) {
    const EditCase& c = GetParam();
    // The result goes to a file of its own, so the shared fixture stays as it is for the other
    // cases.
    const Result r = Zoltctl(QStringList{"edit", In, "-o", out(), "rhythm:23"} + c.actions);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, "");
    const QStringList velocities = get(out(), "velocities");
    ASSERT_EQ(velocities.size(), 32);
    for (const auto& [n, label] : c.labels)
        EXPECT_EQ(velocities[n - 1], label) << "beat " << n;
    // An edit must not reach past its element, so a neighbouring rhythm is compared whole with the
    // input.
    EXPECT_EQ(get(out(), "velocities", "rhythm:22"), get(In, "velocities", "rhythm:22"))
        << "other rhythms stay";
}

// Sets the beats from..to, both included, over the entries of m, and can be nested. In the
// NoteLength case the inner call adds 9 to 12 as "Rst" to beats 5 and 13, and the outer one adds 6
// to 8 as "Tie".
std::map<int, QString> Span(int from, int to, const QString& label, std::map<int, QString> m = {}) {
    for (int n = from; n <= to; ++n)
        m[n] = label;
    return m;
}

// The numbers after "note" are start, end and gate: 5, 12, 8 keeps the value on beat 5, ties 6 to
// 8 and rests 9 to 12. In GateAfterNote the gate on beat 1 leaves 2 to 4 as rests, which the full
// gate then ties. A toggle turns a note into a tie, a tie into a rest and, as NoteThenToggle
// shows, a rest into a tie. Every second beat means 2, 4 and so on up to 32.
INSTANTIATE_TEST_SUITE_P(
    Cases, RhythmActions,
    ::testing::Values(
        // The one-beat gaps after beats 12 and 19: a tie at the full gate, a rest at the least.
        EditCase{"GateFull", {"gate", "32"}, {{12, "120"}, {13, "Tie"}, {20, "Tie"}, {21, "019"}}},
        EditCase{"GateLeast", {"gate", "1"}, {{13, "Rst"}, {20, "Rst"}}},
        EditCase{"ToggleNoteToTieToRest", {"toggle", "5", "toggle", "5"}, {{5, "Rst"}, {4, "040"}}},
        EditCase{"TieOnBeatOneContinuesBeat32", {"toggle", "1"}, {{1, "32>Tie"}, {2, "020"}}},
        EditCase{"NoteLength",
                 {"note", "5", "12", "8"},
                 Span(6, 8, "Tie", Span(9, 12, "Rst", {{5, "050"}, {13, "Tie"}}))},
        EditCase{"NoteFromARestStartsAt120",
                 {"note", "20", "24", "22"},
                 {{20, "120"}, {21, "Tie"}, {22, "Tie"}, {23, "Rst"}, {24, "Rst"}, {25, "015"}}},
        // After a complete entry a plain click works again.
        EditCase{"NoteThenToggle", {"note", "5", "12", "8", "toggle", "9"}, {{9, "Tie"}, {10, "Rst"}}},
        EditCase{"GateAfterNote",
                 {"note", "1", "4", "1", "gate", "32"},
                 Span(2, 4, "Tie", {{1, "010"}, {5, "050"}})},
        EditCase{"EqualLimitsTieTheSelection",
                 {"--every", "2", "--min", "5", "--max", "5", "randomise"},
                 {{1, "010"}, {2, "Tie"}, {3, "030"}, {4, "Tie"}, {32, "Tie"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    QStringList args; // after "edit IN -o OUT"
    // 1 when the rhythm's own rules refuse a well-formed entry, 2 when the command line itself is
    // wrong.
    int code;
    QString err; // exact for refusals; a part of the line for usage errors
};

class RhythmRefusals : public RhythmEdit, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RhythmRefusals, NothingWritten) {
    const RefusalCase& c = GetParam();
    const Result r = Zoltctl(QStringList{"edit", In, "-o", out()} + c.args);
    EXPECT_EQ(r.code, c.code);
    // The refusals must match to the character, including the blanks before line breaks and at the
    // start of lines. For usage errors a telling part is enough.
    if (c.code == 1)
        EXPECT_EQ(r.err, c.err);
    else
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
    EXPECT_EQ(r.out, "");
    // Holds for AfterAChange too: its toggle succeeds, but the file is written only if every
    // action does.
    EXPECT_FALSE(QFileInfo::exists(out()));
}

const QString Negative =
    "zoltctl: You cannot have a note with negative length\nand a length of 1 cannot be gated. \n"
    "   You will have to start again.\n";
const QString Outside = "zoltctl: The gate needs to be between the start and end of the note.\n"
                        "      You will have to start again.\n";

// "note 12 5 1" ends before it starts, and "20 20 20" is one beat long; both get the same message.
// In "5 12 13" the length is fine but the gate lies one beat past the end. Gate positions 0 and 33
// are just outside the range.
INSTANTIATE_TEST_SUITE_P(
    Cases, RhythmRefusals,
    ::testing::Values(
        RefusalCase{"EndBeforeStart", {"rhythm:23", "note", "12", "5", "1"}, 1, Negative},
        RefusalCase{"LengthOne", {"rhythm:23", "note", "20", "20", "20"}, 1, Negative},
        RefusalCase{"GateAfterTheEnd", {"rhythm:23", "note", "5", "12", "13"}, 1, Outside},
        // A refusal stops the command: the earlier change is not written either.
        RefusalCase{"AfterAChange", {"rhythm:23", "toggle", "3", "note", "5", "4", "4"}, 1, Negative},
        RefusalCase{"GateZero", {"rhythm:23", "gate", "0"}, 2, "gate takes a position from 1 to 32"},
        RefusalCase{"GatePast32", {"rhythm:23", "gate", "33"}, 2, "from 1 to 32"},
        RefusalCase{"ToggleNotANumber", {"rhythm:23", "toggle", "x"}, 2, "toggle takes a beat number"},
        RefusalCase{"NoteShort", {"rhythm:23", "note", "1", "2"}, 2, "note takes 3 argument"},
        RefusalCase{"GateOnAPattern", {"pattern:21", "gate", "3"}, 2, "not an action for a pattern"}),
    [](const auto& info) { return std::string(info.param.name); });

// "notes" is refused for a rhythm with a message that names the words it does take, and the code
// is that of wrong usage.
TEST_F(RhythmEdit, GetRefusesAPatternWord) {
    const Result r = Zoltctl({"get", In, "rhythm:21", "notes"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("velocities or bars")) << r.err.toStdString();
}

} // namespace
