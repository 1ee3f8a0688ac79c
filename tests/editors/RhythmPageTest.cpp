#include "editors/RhythmPage.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using namespace zolt;

namespace {

class RhythmPageTest : public ::testing::Test {
protected:
    TSession device, resource;
    EditorState state;
    test::ScriptedDialogs dialogs;
    QStringList sent, changes;
    int divisor = 120;
    RandomSource random{7};
    std::unique_ptr<RhythmPage> page;

    void SetUp() override {
        device.SetRangeCheck(true);
        state.DeviceSession = &device;
        state.ResourceSession = &resource;
        state.ShownSession = &device;
        state.dialogs = &dialogs;
        state.WheelDivisor = [this] { return divisor; };
        state.Random = &random;
        state.SendLine = [this](const QString& line) {
            sent << line;
            return 0;
        };
        state.ElementChanged = [this](ElementKind kind, int slot, const QString& what) {
            EXPECT_EQ(kind, ElementKind::Rhythm);
            changes << QString("%1 %2").arg(slot).arg(what);
        };
        page = std::make_unique<RhythmPage>(state);
        page->show();
        select(0);
    }

    // As a click on a rhythm box does.
    void select(int slot) {
        state.CurrentRhythm = slot;
        state.ResourceShown = false;
        page->TakeRhythmBackup();
        page->ShowRhythm(slot, device);
    }

    template <class W = QWidget> W* child(const QString& name) const {
        W* w = page->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QWidget* bar(int n) const { return child(QString("pbBeat%1").arg(n, 2, 10, QChar('0'))); }
    QLabel* vel(int n) const { return child<QLabel>(QString("lVel%1").arg(n, 2, 10, QChar('0'))); }
    bool sendShown() const { return child("lRhySend")->isVisible(); }
    const RhythmBeats& beats(int slot = 0) const { return device.Rhythms[size_t(slot)]->Beats; }

    static void wheel(QWidget* w, int delta) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    // The screen and the device agree on rhythm `slot`, or "SEND" says they do not: the last line
    // sent for it (under its own number) is the line shown.
    void expectInStep(int slot, const char* when) {
        const QString line = QString::fromStdString(device.Rhythms[size_t(slot)]->StrLine.Line);
        const QString prefix = QString("<Rhym%1-").arg(slot + 21);
        QString last;
        for (const QString& s : sent)
            if (s.startsWith(prefix)) last = s;
        EXPECT_TRUE(last == line || sendShown())
            << when << ": shown " << line.toStdString() << ", sent " << last.toStdString();
    }
    // A press on a velocity label: its mouse-down and, on release, its click.
    void press(int n, bool ctrl) {
        state.CtrlDown = ctrl;
        QTest::mouseClick(vel(n), Qt::LeftButton);
        state.CtrlDown = false;
    }
};

TEST_F(RhythmPageTest, ShowsLabelsBarsAndTheWrappedTie) {
    EXPECT_EQ(vel(1)->text(), "010");
    EXPECT_EQ(vel(13)->text(), "Tie");
    EXPECT_EQ(page->bars()->bar(13)->value(), 120);
    EXPECT_EQ(vel(20)->text(), "Rst");
    EXPECT_EQ(page->bars()->bar(20)->value(), 0);
    const int normalX = vel(1)->x();

    TRhythm& r = *device.Rhythms[1];
    r.Beats[0] = r.Beats[1] = RhythmTie;
    r.Beats[2] = 50;
    r.Beats[31] = 64;
    select(1);
    EXPECT_EQ(vel(1)->text(), "32>Tie");
    EXPECT_LT(vel(1)->x(), normalX);
    EXPECT_EQ(page->bars()->bar(1)->value(), 64);
    EXPECT_EQ(page->bars()->bar(2)->value(), 64);
    EXPECT_EQ(page->bars()->bar(1)->colour(), rhythmcolours::Tie);
    EXPECT_EQ(page->bars()->bar(3)->colour(), rhythmcolours::Note);
    select(0);
    EXPECT_EQ(vel(1)->x(), normalX);
}

TEST_F(RhythmPageTest, RightClickOnARestKeepsTheRestAndShowsSend) {
    ASSERT_EQ(beats()[19], 0);
    QTest::mouseClick(bar(20), Qt::RightButton);
    EXPECT_EQ(beats()[19], 0);
    EXPECT_EQ(vel(20)->text(), "Rst");
    EXPECT_TRUE(sendShown());
    EXPECT_TRUE(sent.isEmpty()); // a bar edit waits for "SEND"
    EXPECT_EQ(changes, QStringList{"0 Bar"});
    // The backup follows every bar edit.
    EXPECT_EQ(device.RhythmBackup->Beats, beats());
}

TEST_F(RhythmPageTest, WheelStepsByTheDivisorAndNeverTurnsATieIntoANote) {
    ASSERT_EQ(beats()[12], RhythmTie);
    wheel(bar(13), 60); // less than a notch: nothing, the tie stays a tie
    divisor = 0;
    wheel(bar(13), 120);
    EXPECT_EQ(beats()[12], RhythmTie);
    EXPECT_TRUE(changes.isEmpty());
    divisor = 10; // one notch is twelve units
    wheel(bar(5), 120);
    EXPECT_EQ(beats()[4], 62);
    state.CtrlDown = true; // and ten times that with Ctrl, up to the bar's maximum
    wheel(bar(5), 120);
    EXPECT_EQ(beats()[4], 127);
    EXPECT_EQ(changes, (QStringList{"0 Bar", "0 Bar"}));
}

TEST_F(RhythmPageTest, GateBarMovesOnePositionPerNotchAndSendsOnlyNewBeats) {
    auto* gate = child<QScrollBar>("sbRhyGate");
    ASSERT_EQ(gate->value(), 1);
    state.RhyOutNum = 25;
    wheel(gate, 120);
    EXPECT_EQ(gate->value(), 2);
    // The default rhythm's one-beat gaps (beats 13 and 20) become rests: sent under the out number.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith("<Rhym25-10,20,30,40,50,60,70,80,90,100,110,120,0,"))
        << sent[0].toStdString();
    EXPECT_EQ(beats()[12], RhythmRest);
    EXPECT_EQ(changes, QStringList{"0 Gate"});
    wheel(gate, 60); // half a notch is kept ...
    EXPECT_EQ(gate->value(), 2);
    wheel(gate, 60); // ... and completed by the next half
    EXPECT_EQ(gate->value(), 3);
    wheel(gate, -240);
    EXPECT_EQ(gate->value(), 1);
    EXPECT_EQ(sent.size(), 1); // positions 1 to 3 tie no one-beat gap: nothing new to send
}

TEST_F(RhythmPageTest, AGateStepThatChangesTheShownBeatsIsSentOrMarked) {
    auto* gate = child<QScrollBar>("sbRhyGate");
    const RhythmBeats original = beats();
    gate->setValue(2); // beat 13's tie becomes a rest: sent
    ASSERT_EQ(sent.size(), 1);
    expectInStep(0, "gate");

    // An undo gives the tie back; the user sends it; the gate takes it away again.
    device.Rhythms[0]->Beats = original;
    device.Rhythms[0]->BuildLine();
    select(0);
    page->MarkUnsent(0);
    EXPECT_TRUE(sendShown());
    QTest::mouseClick(child("lRhySend"), Qt::LeftButton);
    EXPECT_FALSE(sendShown());
    expectInStep(0, "send after the undo");
    gate->setValue(3);
    EXPECT_EQ(beats()[12], RhythmRest);
    expectInStep(0, "gate after the undo");

    // Rhythm 22 holds what rhythm 21 held: its gated beats equal the ones the gate sent for 21.
    select(1);
    ASSERT_EQ(beats(1), original);
    gate->setValue(4);
    EXPECT_EQ(beats(1)[12], RhythmRest);
    expectInStep(1, "gate on another rhythm");
    EXPECT_FALSE(sendShown());

    // Back and forth between positions with the same ties sends nothing more.
    const int count = int(sent.size());
    gate->setValue(2);
    gate->setValue(5);
    EXPECT_EQ(sent.size(), count);
    expectInStep(1, "gate without change");
}

TEST_F(RhythmPageTest, SelectingAnotherRhythmEndsAPendingNoteLengthEntry) {
    const RhythmBeats first = beats(0), second = beats(1);
    const std::string firstLine = device.Rhythms[0]->StrLine.Line;
    press(20, true); // a rest: becomes 120 while the entry waits for its end
    ASSERT_EQ(beats(0)[19], NoteLengthStartVelocity);
    select(1);
    EXPECT_EQ(beats(0), first) << "the start beat is back, as after a refused entry";
    EXPECT_EQ(device.Rhythms[0]->StrLine.Line, firstLine);
    EXPECT_FALSE(child("lNoteInfo")->isVisible());
    EXPECT_EQ(page->NoteLength.NoteLengthState, 0);
    EXPECT_EQ(changes, (QStringList{"0 Note length", "0 Note length"}));

    // An entry started on rhythm 21 does not take its end and gate on rhythm 22.
    select(0);
    press(5, true);
    select(1);
    press(12, true); // starts a new entry here
    press(8, true);  // before its start: refused
    EXPECT_EQ(beats(1), second);
    EXPECT_EQ(dialogs.messages.size(), 1);

    // Looking at a resource rhythm ends an entry too.
    select(0);
    press(20, true);
    state.ResourceFileLoaded = true;
    state.ResourceShown = true;
    page->ShowRhythm(0, resource);
    EXPECT_EQ(beats(0), first);
    EXPECT_EQ(page->NoteLength.NoteLengthState, 0);
}

TEST_F(RhythmPageTest, AResourceRhythmShowsNoLeftoversAndItsSendDoesNothing) {
    device.Rhythms[0]->Beats[0] = 1;
    state.ShiftDown = true;
    page->udRhyIncDecClick(false); // compress refused: "Min value"
    state.ShiftDown = false;
    auto* warning = child<QLabel>("lRhyMaxVal");
    ASSERT_TRUE(warning->isVisible());
    QTest::mouseClick(bar(20), Qt::RightButton); // a bar edit: "SEND" shows
    ASSERT_TRUE(sendShown());

    state.ResourceFileLoaded = true;
    state.ResourceShown = true;
    page->SetEditable(false);
    page->ShowRhythm(3, resource);
    EXPECT_FALSE(warning->isVisible());
    EXPECT_FALSE(sendShown());
    EXPECT_FALSE(child("lRhyOutNum")->isVisible());
    EXPECT_FALSE(child("lRhyOutNum2")->isVisible());
    page->lRhySendClick();
    EXPECT_TRUE(sent.isEmpty()) << "the device rhythm is not on show";

    // Back on the device rhythm its edit is still unsent; the warning stays with the refused press.
    state.ResourceShown = false;
    page->SetEditable(true);
    select(0);
    EXPECT_TRUE(sendShown());
    EXPECT_FALSE(warning->isVisible());
    // Another device rhythm, unchanged, shows no mark.
    select(2);
    EXPECT_FALSE(sendShown());
}

TEST_F(RhythmPageTest, SendShowsAfterLabelEditsAndHidesAfterASend) {
    press(5, false); // a note becomes a tie
    EXPECT_EQ(beats()[4], RhythmTie);
    EXPECT_TRUE(sendShown());
    EXPECT_TRUE(sent.isEmpty());
    QTest::mouseClick(child("lRhySend"), Qt::LeftButton);
    EXPECT_FALSE(sendShown());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].toStdString(), device.Rhythms[0]->StrLine.Line);

    press(20, false); // a rest becomes a tie; a transform sends and hides "SEND" again
    EXPECT_TRUE(sendShown());
    QTest::mouseClick(child("bRhyRetrograde"), Qt::LeftButton);
    EXPECT_FALSE(sendShown());
    EXPECT_EQ(sent.size(), 2);
    EXPECT_EQ(changes, (QStringList{"0 Tie / rest", "0 Tie / rest", "0 Reverse"}));
}

TEST_F(RhythmPageTest, NoteLengthEntryThroughTheLabels) {
    press(5, true);
    EXPECT_TRUE(child("lNoteInfo")->isVisible());
    press(12, true);
    press(8, true);
    EXPECT_FALSE(child("lNoteInfo")->isVisible());
    EXPECT_EQ(beats()[5], RhythmTie);
    EXPECT_EQ(beats()[7], RhythmTie);
    EXPECT_EQ(beats()[8], RhythmRest);
    EXPECT_EQ(beats()[11], RhythmRest);
    EXPECT_EQ(vel(9)->text(), "Rst");
    EXPECT_TRUE(sendShown());
    EXPECT_EQ(changes, QStringList{"0 Note length"});
    EXPECT_EQ(page->NoteLength.NoteLengthState, 0);
}

TEST_F(RhythmPageTest, RefusedNoteLengthLeavesTheRhythmAsItWas) {
    const RhythmBeats before = beats();
    const std::string line = device.Rhythms[0]->StrLine.Line;
    press(20, true); // a rest: becomes 120 while the entry runs
    EXPECT_EQ(vel(20)->text(), "120");
    press(20, true); // a length of 1: refused
    EXPECT_EQ(dialogs.messages,
              QStringList{"You cannot have a note with negative length\r\nand a length of 1 cannot be "
                          "gated. \r\n   You will have to start again."});
    EXPECT_EQ(beats(), before); // the rest is back and the refused press did not toggle it
    EXPECT_EQ(device.Rhythms[0]->StrLine.Line, line);
    EXPECT_EQ(vel(20)->text(), "Rst");
    EXPECT_FALSE(child("lNoteInfo")->isVisible());
    EXPECT_EQ(changes, (QStringList{"0 Note length", "0 Note length"}));
}

TEST_F(RhythmPageTest, IncDecRefusalShowsTheWarningUntilTheNextPress) {
    device.Rhythms[0]->Beats[0] = 125;
    state.CtrlDown = true;
    page->udRhyIncDecClick(true);
    auto* warning = child<QLabel>("lRhyMaxVal");
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(), "Max value");
    EXPECT_EQ(beats()[0], 125);
    EXPECT_TRUE(sent.isEmpty());
    state.CtrlDown = false;
    page->udRhyIncDecClick(false);
    EXPECT_FALSE(warning->isVisible());
    EXPECT_EQ(beats()[0], 124);
    EXPECT_EQ(beats()[12], RhythmTie); // ties and rests stay
    EXPECT_EQ(beats()[19], RhythmRest);
    EXPECT_EQ(sent.size(), 1);
}

TEST_F(RhythmPageTest, ShiftPaintingOnlySelectedBarsAndNotDuringANoteEntry) {
    state.PaintValues = true;
    state.SelectAdj = true;
    page->selection()->Select(2);
    state.ShiftDown = true;
    for (int n : {3, 4})
        QTest::mouseMove(bar(n), QPoint(8, 187)); // the bottom edge: a rest, never below
    EXPECT_EQ(beats()[2], 30);
    EXPECT_EQ(beats()[3], RhythmRest);
    EXPECT_TRUE(sendShown());

    state.ShiftDown = false;
    press(10, true); // a note-length entry waits for its end: painting stops
    state.ShiftDown = true;
    QTest::mouseMove(bar(6), QPoint(8, 0));
    EXPECT_EQ(beats()[5], 60);
    state.ShiftDown = false;
}

TEST_F(RhythmPageTest, ResourceViewIgnoresEveryInput) {
    resource.Rhythms[0]->Beats.fill(33);
    resource.Rhythms[0]->BuildLine();
    const std::string resourceLine = resource.Rhythms[0]->StrLine.Line;
    const RhythmBeats deviceBefore = beats();
    state.ResourceFileLoaded = true;
    state.ResourceShown = true;
    state.ShownSession = &resource;
    page->ShowRhythm(0, resource);
    EXPECT_EQ(vel(1)->text(), "033");

    wheel(bar(3), 120);
    QTest::mouseClick(bar(3), Qt::LeftButton);
    QTest::mouseClick(bar(3), Qt::RightButton);
    state.ShiftDown = true;
    state.PaintValues = true;
    QTest::mouseMove(bar(4), QPoint(8, 180));
    state.ShiftDown = false;
    press(5, false);
    press(5, true);
    press(9, true);
    QTest::mouseClick(child("stRandMaxR"), Qt::LeftButton);
    wheel(child("stRandMinR"), 120);
    child<QScrollBar>("sbRhyGate")->setValue(20);
    page->udRhyRollClick(true);
    page->udRhyIncDecClick(true);
    page->bRhyRetro();
    page->bEqualToBeat1Click();
    page->stRandomiseRClick();

    EXPECT_EQ(beats(), deviceBefore);
    EXPECT_EQ(resource.Rhythms[0]->StrLine.Line, resourceLine);
    EXPECT_EQ(vel(1)->text(), "033");
    EXPECT_EQ(child<QLabel>("stRandMaxR")->text(), "127");
    EXPECT_EQ(child<QLabel>("stRandMinR")->text(), "0");
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(page->NoteLength.NoteLengthState, 0);
}

TEST_F(RhythmPageTest, RandomiseDrawsFromTheSeededSourceAndKeepsTheBackup) {
    const RhythmBeats backup = device.RhythmBackup->Beats;
    page->stRandomiseRClick();
    RhythmBeats expected = TRhythm(0).Beats;
    RandomSource same(7);
    RandomiseBeats(StepView(expected), {0, 127}, 1, same, RhythmRest, RhythmTie);
    EXPECT_EQ(beats(), expected);
    EXPECT_EQ(device.RhythmBackup->Beats, backup);
    EXPECT_EQ(changes, QStringList{"0 Randomise"});
}

} // namespace
