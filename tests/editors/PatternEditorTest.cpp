// The pattern page and the shared step widgets, driven through their controls: wheel, clicks, Shift
// painting, the limit labels, the transforms with what they send and report.

#include "editors/PatternEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using namespace zolt;

namespace {

// Drives a shown PatternEditor with synthetic wheel, mouse and key events, or by calling its click
// handlers, then compares the result with the device session's pattern. Input runs from a widget
// through the page into the TPattern steps and their text line, and comes back out through two
// recorders: lines to send land in sent, reported edits in changes. The page works on the same
// EditorState the tests write to, so modifier keys, paint settings and the wheel divisor can
// change between events. The state's hooks are filled before the page is built, and a pattern must
// be selected before input means anything.
class PatternPage : public ::testing::Test {
protected:
    TSession device, resource;
    EditorState state;
    // A fixed seed gives the same draws on each run, so a randomising test cannot pass once and
    // fail the next time.
    RandomSource random{1234};
    // Qt reports one notch of an ordinary wheel as 120, so with this default one notch is one
    // step. The hook below reads the member at each call, which lets a test change it between two
    // events.
    int divisor = 120;
    QStringList sent;    // lines handed to the request exchange
    QStringList changes; // the window's change stream: "slot what"
    // Declared last so that it is destroyed first: the page goes while the state and the sessions
    // it points to still exist.
    std::unique_ptr<PatternEditor> page;

    void SetUp() override {
        state.DeviceSession = &device;
        state.ResourceSession = &resource;
        state.ShownSession = &device;
        state.Random = &random;
        state.WheelDivisor = [this] { return divisor; };
        // Records the line in place of a real exchange. Tests that count lines rely on each send
        // arriving here.
        state.SendLine = [this](const QString& line) {
            sent << line;
            return 0;
        };
        state.ElementChanged = [this](ElementKind kind, int slot, const QString& what) {
            EXPECT_EQ(kind, ElementKind::Pattern);
            changes << QString("%1 %2").arg(slot).arg(what);
        };
        page = std::make_unique<PatternEditor>(state);
        page->show();
        // Every test therefore starts with device pattern 0 selected, backed up and on show.
        Select(0);
    }
    // A paint stroke may still be open when a test ends. TearDown runs before the members are
    // destroyed, so the stroke closes while the page, the state and the change list are all there.
    void TearDown() override { page->bars()->EndStroke(); }

    // A click on the pattern's box: current, backup, shown.
    void Select(int slot) {
        // The slot comes first because TakePatternBackup is given none and has to find it in the
        // state. The backup must match the pattern on show, since later transforms may start from
        // it.
        state.CurrentPattern = slot;
        page->TakePatternBackup();
        page->ShowPattern(slot, device);
    }
    TPattern& P(int slot = 0) { return *device.Patterns[size_t(slot)]; }
    // Repeats a short list over the 16 steps: {0, 20} puts 0 on the odd bars and 20 on the even
    // ones. The list must not be empty, because its size is the divisor of the index.
    void SetPattern(int type, const std::vector<int32_t>& steps, int slot = 0) {
        P(slot).PitchType = type;
        for (size_t i = 0; i < 16; ++i)
            P(slot).Steps[i] = steps[i % steps.size()];
        // Writing Steps directly leaves the text line behind, so it is rebuilt before the pattern
        // is backed up and shown.
        P(slot).BuildLine();
        Select(slot);
    }
    // The ASSERT macros need a void function, so a missing widget is reported by name here and the
    // null pointer is still returned.
    template <class T = QWidget> T* Find(const QString& name) {
        T* w = page->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Bars count from 1 with two digits: Bar(3) is "pbStep03" and shows Steps[2].
    ValueBar* Bar(int n) { return Find<ValueBar>(QString("pbStep%1").arg(n, 2, 10, QChar('0'))); }
    // The delta goes in as the vertical angle. The event carries no modifiers, as tests give Ctrl
    // through state.CtrlDown, and sendEvent returns after delivery, so the result can be checked
    // on the next line.
    void Wheel(QWidget* w, int delta) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    // No button is held, as painting needs only Shift and movement. y counts from the top of the
    // widget: 0 stands for a bar's maximum, and its last pixel row for 0.
    void Move(QWidget* w, int y) {
        const QPointF at(w->width() / 2.0, y);
        QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    QString Label(const QString& name) { return Find<QLabel>(name)->text(); }
};

// ---------------------------------------------------------------------------------------------
// Bars

TEST_F(PatternPage, WheelMovesByNotchesOverTheDivisorWithCtrlOctaves) {
    // Steps are the delta over the divisor: 120 / 10 = 12 turns 10 into 22, while 60 / 120 gives
    // none. Ctrl moves pitch type 2 by 7, so 10 becomes 17, and 38 + 7 = 45 is held at 40.
    const struct {
        const char* name;
        int divisor, delta;
        bool ctrl;
        int32_t start, result;
        bool reported;
    } cases[] = {
        {"one notch", 120, 120, false, 10, 11, true},
        {"one notch down", 120, -120, false, 10, 9, true},
        {"Ctrl: one octave of the scale", 120, 120, true, 10, 17, true},
        {"Ctrl stops at the maximum", 120, 120, true, 38, 40, true},
        {"divisor 10: twelve units", 10, 120, false, 10, 22, true},
        {"less than a notch", 120, 60, false, 10, 10, false},
        {"divisor 0 does nothing", 0, 120, false, 10, 10, false},
    };
    for (const auto& c : cases) {
        SetPattern(2, {c.start});
        // Clears the SEND mark the previous case may have left. It sends a line itself, so the
        // count is taken only afterwards.
        page->lSendClick(); // the device has the pattern as set
        const auto sends = sent.size();
        divisor = c.divisor;
        state.CtrlDown = c.ctrl;
        changes.clear();
        Wheel(Bar(3), c.delta);
        EXPECT_EQ(P().Steps[2], c.result) << c.name;
        EXPECT_EQ(Bar(3)->value(), c.result) << c.name;
        // The neighbouring bar must keep its value: a wheel turn edits the bar under the pointer
        // alone.
        EXPECT_EQ(P().Steps[3], c.start) << c.name;
        EXPECT_EQ(changes.size(), c.reported ? 1 : 0) << c.name;
        // isVisibleTo asks whether the label would show if the page did, so the check does not
        // depend on the window really being on screen.
        EXPECT_EQ(Find<QLabel>("lPatSend")->isVisibleTo(page.get()), c.reported) << c.name;
        EXPECT_EQ(sent.size(), sends) << c.name << ": bar edits are never sent by themselves";
    }
}

// The bars from the keyboard: Right moves to the next bar, Up and Down step its value as a wheel
// notch does, Page Up as Ctrl does; each change is one edit of the change stream and marks SEND.
TEST_F(PatternPage, TheBarsTakeTheKeyboardOneEditAKey) {
    SetPattern(2, {10});
    page->lSendClick(); // the device has the pattern as set
    ValueBarRow* row = page->bars();
    EXPECT_EQ(row->focusPolicy(), Qt::TabFocus);
    row->setFocus();
    changes.clear();
    // Three moves from bar 1 end on bar 4, which is Steps[3].
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(row, Qt::Key_Right);
    EXPECT_EQ(row->keyBar(), 4);
    EXPECT_TRUE(Bar(4)->keyMark());
    EXPECT_FALSE(Bar(1)->keyMark());
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(row, Qt::Key_Up);
    EXPECT_EQ(P().Steps[3], 15);
    QTest::keyClick(row, Qt::Key_Down);
    EXPECT_EQ(P().Steps[3], 14);
    QTest::keyClick(row, Qt::Key_PageUp); // one octave of the scale, as Ctrl with the wheel
    EXPECT_EQ(P().Steps[3], 21);
    // End jumps to bar 16, where Page Down takes one octave of 7 from 10 and leaves 3.
    QTest::keyClick(row, Qt::Key_End);
    QTest::keyClick(row, Qt::Key_PageDown);
    EXPECT_EQ(P().Steps[15], 3);
    QTest::keyClick(row, Qt::Key_Home);
    EXPECT_EQ(row->keyBar(), 1);
    QTest::keyClick(row, Qt::Key_Left); // stays on the first bar
    EXPECT_EQ(row->keyBar(), 1);
    EXPECT_EQ(P().Steps[0], 10);
    // Eight value keys were pressed: five Up, one Down, one Page Up and one Page Down. Right, End,
    // Home and Left only move the mark and must add nothing.
    EXPECT_EQ(changes, QStringList(8, "0 Bar"));
    EXPECT_TRUE(Find<QLabel>("lPatSend")->isVisibleTo(page.get()));
    // The one line allowed here is the one lSendClick sent at the start.
    EXPECT_TRUE(sent.isEmpty() || sent.size() == 1) << "bar edits are never sent by themselves";
}

TEST_F(PatternPage, ClicksStepEveryBarAndARightClickOnZeroStaysZero) {
    SetPattern(1, {0});
    QTest::mouseClick(Bar(3), Qt::LeftButton); // the third bar reacts like every other
    QTest::mouseClick(Bar(5), Qt::RightButton);
    state.CtrlDown = true;
    QTest::mouseClick(Bar(7), Qt::LeftButton);
    EXPECT_EQ(P().Steps[2], 1);
    EXPECT_EQ(P().Steps[4], 0);
    EXPECT_EQ(P().Steps[6], 3); // Ctrl on Chords: one octave, 3 tones
    EXPECT_TRUE(Find<QLabel>("lPatSend")->isVisibleTo(page.get()));
    // The right click on bar 5 changed no value, as 0 cannot go lower, yet it still counts as an
    // edit and is reported.
    EXPECT_EQ(changes, (QStringList{"0 Bar", "0 Bar", "0 Bar"}));
    EXPECT_EQ(QString::fromStdString(P().StrLine.Line), "<Patt21-20,0,0,1,0,0,0,3,0,0,0,0,0,0,0,0,0>");
    // The bar edit took a new backup.
    EXPECT_EQ(device.PatternBackup->Steps[6], 3);
}

TEST_F(PatternPage, ShiftPaintingChangesOnlySelectedBarsAndReportsTheStrokeOnce) {
    SetPattern(1, {5});
    state.PaintValues = true;
    state.SelectAdj = true;
    state.ShiftDown = true;
    // Selects every second bar, so bars 2, 4, 6 and so on can be painted and the odd ones keep 5.
    page->selection()->Select(2);
    for (int n = 1; n <= 16; ++n)
        Move(Bar(n), 0); // top of each bar: the maximum
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(P().Steps[size_t(n - 1)], n % 2 == 0 ? 20 : 5) << n;
    // The steps have already changed, but the report waits for the end of the stroke. Releasing
    // Shift ends it and gives one entry for all eight painted bars.
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_TRUE(page->bars()->StrokeActive());
    QTest::keyRelease(page.get(), Qt::Key_Shift);
    EXPECT_EQ(changes, QStringList{"0 Paint"});

    // Near the bottom edge: 0, never below.
    Move(Bar(2), ValueBar::BarHeight - 1);
    EXPECT_EQ(P().Steps[1], 0);

    // Without the setting nothing is painted.
    state.PaintValues = false;
    // Bar 4 belongs to the selection, so its unchanged 20 is due to the setting alone.
    Move(Bar(4), ValueBar::BarHeight - 1);
    EXPECT_EQ(P().Steps[3], 20);
}

TEST_F(PatternPage, AResourcePatternIgnoresEveryInput) {
    resource.Patterns[0]->StrLine.Line = "<Patt21-20,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1>";
    resource.Patterns[0]->ParseLine(true);
    state.ResourceFileLoaded = true;
    state.ResourceShown = true;
    state.PaintValues = true;
    state.ShiftDown = true;
    page->ShowPattern(0, resource);
    // CurrentPattern is still 0, so an input that slipped through could land in the device pattern
    // behind the resource view. Both sessions are therefore compared at the end.
    const std::string before = P().StrLine.Line;
    const QString minText = Label("stRandMinP"), maxText = Label("stRandMaxP");

    Wheel(Bar(1), 120);
    QTest::mouseClick(Bar(2), Qt::LeftButton);
    Move(Bar(3), 0);
    QTest::mouseClick(Find<QLabel>("stRandMaxP"), Qt::RightButton);
    Wheel(Find<QLabel>("stRandMinP"), 120);
    QTest::mouseClick(Find<QLabel>("stPatternScale"), Qt::LeftButton);
    page->udPatRollClick(true);
    page->bPatInvertClick();
    page->stRandomisePClick();

    EXPECT_EQ(P().StrLine.Line, before);
    EXPECT_EQ(resource.Patterns[0]->Steps[0], 1);
    EXPECT_EQ(Bar(1)->value(), 1);
    EXPECT_EQ(Label("stRandMinP"), minText);
    EXPECT_EQ(Label("stRandMaxP"), maxText);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(changes.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Display

TEST_F(PatternPage, NoteLabelsFollowThePitchType) {
    // With three chord tones to an octave, 13 = 4 x 3 + 1 is the second tone, E, in octave 4.
    // Counted in fours, 13 = 3 x 4 + 1 gives E in octave 3 on the second label.
    SetPattern(1, {13});
    EXPECT_EQ(Label("lPitch01"), "E4");
    EXPECT_EQ(Label("l7Pitch01"), "E3");
    EXPECT_TRUE(Find<QLabel>("l7Pitch01")->isVisibleTo(page.get()));
    EXPECT_TRUE(Find<QLabel>("stPatNote4")->isVisibleTo(page.get()));
    EXPECT_EQ(Label("stPatNote3"), "<- If C Major triad was the current chord");
    EXPECT_EQ(Bar(1)->maximum(), 20);
    EXPECT_EQ(Bar(1)->colour(), QColor(0, 0, 128));

    // Chromatic values count semitones: 60 = 5 x 12 is C 5, and 25 = 2 x 12 + 1 is C#2.
    SetPattern(3, {60, 25});
    EXPECT_EQ(Label("lPitch01"), "C 5");
    EXPECT_EQ(Label("lPitch02"), "C#2");
    EXPECT_FALSE(Find<QLabel>("l7Pitch01")->isVisibleTo(page.get()));
    EXPECT_FALSE(Find<QLabel>("stPatNote4")->isVisibleTo(page.get()));
    EXPECT_EQ(Label("stPatNote3"), "<- Chromatic notes starting on C0");
    EXPECT_EQ(Bar(1)->maximum(), 60);
    EXPECT_EQ(Bar(1)->colour(), QColor(0, 128, 0));
    EXPECT_EQ(Find<QLabel>("stPatternChromatic")->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(Find<QLabel>("stPatternChord")->palette().color(QPalette::WindowText), QColor(Qt::white));
}

// ---------------------------------------------------------------------------------------------
// Transforms: what changes, what is sent, what the window hears

TEST_F(PatternPage, TransformsSendAtOnceUnderTheOutNumber) {
    SetPattern(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 2);
    state.PatOutNum = 25;
    page->RefreshOutNum();
    EXPECT_EQ(Label("lPatOutNum"), "25");
    // Shown by hand, so that finding it hidden later proves the transform cleared it.
    Find<QLabel>("lPatSend")->show();
    page->udPatRollClick(true);
    ASSERT_EQ(sent.size(), 1);
    // The roll to the right wraps the last step, 16, round to the front. The line goes out as 25,
    // while slot 2 keeps its own number, 2 + 21 = 23.
    EXPECT_EQ(sent[0], "<Patt25-20,16,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15>");
    EXPECT_EQ(QString::fromStdString(P(2).StrLine.Line).left(8), "<Patt23-"); // the element keeps its number
    EXPECT_FALSE(Find<QLabel>("lPatSend")->isVisibleTo(page.get()));
    EXPECT_EQ(changes, QStringList{"2 Roll"});

    // "Out Pattern: " goes back to the element's own number.
    QTest::mouseClick(Find<QLabel>("lPatOutNum2"), Qt::LeftButton);
    EXPECT_EQ(Label("lPatOutNum"), "Selected");
    // Works on the rolled steps: 16, 1 ... 15 read backwards is 15 ... 1, 16.
    page->bPatRetrogradeClick();
    EXPECT_EQ(sent.last(), "<Patt23-20,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1,16>");
}

TEST_F(PatternPage, RefusedIncShowsTheWarningAndSendsNothing) {
    // The Ctrl step would take 35 past the maximum of 40. The steps at 1 have room, but one step
    // that does not fit refuses the whole press.
    SetPattern(2, {35, 1});
    state.CtrlDown = true;
    page->udPatIncDecClick(true);
    EXPECT_EQ(Label("lPatMaxVal"), "Max value");
    EXPECT_TRUE(Find<QLabel>("lPatMaxVal")->isVisibleTo(page.get()));
    EXPECT_EQ(P().Steps[0], 35);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(changes.isEmpty());
    state.CtrlDown = false;
    page->udPatIncDecClick(false); // the next press hides the warning
    EXPECT_FALSE(Find<QLabel>("lPatMaxVal")->isVisibleTo(page.get()));
    EXPECT_EQ(P().Steps[0], 34);
    EXPECT_EQ(changes, QStringList{"0 Inc/Dec"});
}

TEST_F(PatternPage, ContrastWorksFromTheBackupTakenBeforeRandomising) {
    SetPattern(1, {0, 20});
    // Shift turns the up-down into a contrast control. Down pulls values toward the middle, 0 to 1
    // and 20 to 19; up pushes them apart.
    state.ShiftDown = true;
    page->udPatIncDecClick(false);
    EXPECT_EQ(P().Steps[0], 1);
    EXPECT_EQ(P().Steps[1], 19);
    EXPECT_EQ(Label("lPatMaxVal"), "Min value"); // a warning: the change went ahead
    EXPECT_EQ(sent.size(), 1);

    // Selecting takes the backup with every step at 7. Randomising leaves that backup alone, so
    // the Shift press starts from 7, which lies below the middle of 0 to 20 and moves down to 6.
    SetPattern(1, {7});
    state.ShiftDown = false;
    page->stRandomisePClick();
    state.ShiftDown = true;
    page->udPatIncDecClick(true);
    for (int32_t s : P().Steps)
        EXPECT_EQ(s, 6); // from the all-7 backup, not from the random values
}

TEST_F(PatternPage, PitchTypeChangeRescalesStepsAndLimits) {
    // The maximum falls from 60 to 20, so values are divided by 3 and rounded down: 59 becomes 19
    // and 60 becomes 20. The limits follow the same rule.
    SetPattern(3, {59, 60});
    page->limits()->setLimits({59, 60});
    QTest::mouseClick(Find<QLabel>("stPatternChord"), Qt::LeftButton);
    EXPECT_EQ(P().PitchType, 1);
    EXPECT_EQ(P().Steps[0], 19);
    EXPECT_EQ(P().Steps[1], 20);
    EXPECT_EQ(Label("stRandMinP"), " 19 ");
    EXPECT_EQ(Label("stRandMaxP"), " 20 ");
    EXPECT_EQ(sent.last(), "<Patt21-20,19,20,19,20,19,20,19,20,19,20,19,20,19,20,19,20>");
    EXPECT_EQ(changes.last(), "0 Pitch type");
}

TEST_F(PatternPage, SelectingAPatternClampsStaleLimits) {
    SetPattern(3, {0});
    page->limits()->setLimits({59, 60});
    // Pitch type 1 ends at 20, so both limits left over from the chromatic pattern are pulled down
    // to 20. Randomising can then give nothing but 20, which the steps of 0 make visible.
    SetPattern(1, {0}, 1);
    EXPECT_EQ(page->limits()->limits().Min, 20);
    EXPECT_EQ(page->limits()->limits().Max, 20);
    page->stRandomisePClick();
    for (int32_t s : P(1).Steps)
        EXPECT_EQ(s, 20);
}

TEST_F(PatternPage, SelectionRestrictsEqualFirstAndInvert) {
    SetPattern(1, {4, 1});
    QTest::mouseClick(Find<QLabel>("lPatStep2"), Qt::LeftButton);
    EXPECT_EQ(page->selection()->every(), 2);
    EXPECT_EQ(Find<QLabel>("lPatStep2")->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_EQ(Find<QLabel>("lPatStep1")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // Written straight into the pattern without a redraw: the handler has to take step 1 from the
    // pattern, not from the value its bar still shows.
    P().Steps[0] = 9;
    page->bEqualToStep1Click();
    EXPECT_EQ(P().Steps[1], 9);
    EXPECT_EQ(P().Steps[2], 4);
    // Inverting mirrors a step within 0 to 20, so the selected 9 becomes 11. Step 3 is not
    // selected and stays 4 instead of turning into 16.
    page->bPatInvertClick();
    EXPECT_EQ(P().Steps[1], 11);
    EXPECT_EQ(P().Steps[2], 4);
}

TEST_F(PatternPage, RandomiseDrawsOnFromOneGenerator) {
    SetPattern(3, {0});
    page->limits()->setLimits({0, 60});
    page->stRandomisePClick();
    const auto first = P().Steps;
    // A generator seeded anew for each click would repeat the first result.
    page->stRandomisePClick();
    EXPECT_NE(P().Steps, first);
    // Both limits are inclusive, so equal ones leave a single possible value.
    page->limits()->setLimits({3, 3});
    page->stRandomisePClick();
    for (int32_t s : P().Steps)
        EXPECT_EQ(s, 3);
    EXPECT_EQ(changes.last(), "0 Randomise");
}

// ---------------------------------------------------------------------------------------------
// Limit labels

TEST_F(PatternPage, LimitLabelsStepResetAndHover) {
    SetPattern(3, {0});
    auto* max = Find<QLabel>("stRandMaxP");
    auto* min = Find<QLabel>("stRandMinP");
    page->limits()->setLimits({0, 30});
    state.CtrlDown = true;
    QTest::mouseClick(max, Qt::LeftButton);
    EXPECT_EQ(max->text(), " 39 "); // Chromatic: 3 x 3
    state.CtrlDown = false;
    // Fifty single steps from 0 would reach 50, so ending at 39 shows that the minimum cannot pass
    // the maximum.
    for (int i = 0; i < 50; ++i)
        QTest::mouseClick(min, Qt::LeftButton);
    EXPECT_EQ(min->text(), " 39 "); // stops at the maximum
    // Shift travels in the mouse event here, not in state.ShiftDown. A reset writes the bare
    // number, while a stepped value has a blank on each side, so the text tells the two apart.
    QTest::mouseClick(max, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(max->text(), "60");
    QTest::mouseClick(min, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(min->text(), "0");
    // The minimum is already 0 and cannot go lower, but the label is still rewritten in the
    // stepped form with blanks.
    Wheel(min, -120);
    EXPECT_EQ(min->text(), " 0 ");
    QTest::mouseClick(Find<QLabel>("stMaxP"), Qt::LeftButton);
    EXPECT_EQ(max->text(), " 60 ");

    // Enter and leave are sent directly, so the hover look does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(max, &enter);
    EXPECT_EQ(max->font().pointSize(), 13);
    EXPECT_EQ(max->palette().color(QPalette::WindowText), QColor(Qt::black));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(max, &leave);
    EXPECT_EQ(max->font().pointSize(), 11);
    EXPECT_EQ(max->palette().color(QPalette::WindowText), QColor(128, 0, 0));
}

TEST_F(PatternPage, AWheelNotchOverAnUpDownIsOnePress) {
    SetPattern(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // A roll to the left brings the second step to the front, so Steps[0] goes from 1 to 2.
    Wheel(Find("udPatRoll"), -120); // toward the user: left
    EXPECT_EQ(P().Steps[0], 2);
    Wheel(Find("udPatIncDec"), 120);
    EXPECT_EQ(P().Steps[0], 3);
    Wheel(Find("udPatIncDec"), 60); // less than a notch
    divisor = 0;
    Wheel(Find("udPatIncDec"), 120);
    EXPECT_EQ(P().Steps[0], 3);
    // Two entries for four wheel events: neither the half notch nor the turn with divisor 0 counts
    // as a press.
    EXPECT_EQ(changes, (QStringList{"0 Roll", "0 Inc/Dec"}));
}

} // namespace
