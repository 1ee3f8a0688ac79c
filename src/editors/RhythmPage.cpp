/*
 * Draws a rhythm's 32 beats as bars with velocity labels and lets the user edit them by bar,
 * label, gate or tool. An edit changes the device rhythm's Beats, rebuilds its line and comes back
 * through ShowRhythm, which redraws the page and decides whether "SEND" is visible. Bar and label
 * edits wait for "SEND", while the gate and the tools pass their result on for sending.
 * RhythmsSent remembers what went out per rhythm, and RhythmBackup with RhythmContrast is the base
 * for contrast steps. Handlers that edit leave early while a resource is shown, because current()
 * is the device's rhythm.
 */
#include "editors/RhythmPage.h"

#include "editors/PatternEditor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWheelEvent>

namespace zolt {

namespace tx = rhythmpagetexts;
namespace pp = patternpage; // the captions, hints and change names both pages share

namespace {

// Layout: the bars in a row under the beat numbers, the velocity labels under them in two staggered
// rows (odd beats upper), the gate and the selection under those; the tools in a column on the right.
constexpr int BarLeft = 20, BarPitch = 20, BarWidth = 16;
constexpr int NumbersTop = 22, BarsTop = 38;
// Labels in the same staggered row are two bars apart, 40 pixels, so a width of 36 leaves a gap of
// 4 between neighbours.
constexpr int VelTop = BarsTop + ValueBar::BarHeight + 2, VelHeight = 16, VelWidth = 36;
constexpr int GateTop = VelTop + 2 * VelHeight + 8;
// 31 pitches lead to the left edge of bar 32: 20 + 620 + 16 gives its right edge at 656, and the
// gap of 24 puts the tools at 680.
constexpr int ToolsLeft = BarLeft + 31 * BarPitch + BarWidth + 24;
constexpr int PageWidth = ToolsLeft + 190, PageHeight = GateTop + 28;
// Where label 1 stands normally, and at the left edge when it reads "32>Tie".
constexpr int Vel1WrapLeft = 1, Vel1WrapWidth = 52;

// Page x of the middle of beat n's bar, counting from 1: beat 1 gives 20 + 0 + 8 = 28, beat 32
// gives 20 + 620 + 8 = 648.
int BarCentre(int n) {
    return BarLeft + (n - 1) * BarPitch + BarWidth / 2;
}

// The beat numbers above the bars (one label in the window definition, drawn as a row here).
class BeatNumbers : public QWidget {
public:
    explicit BeatNumbers(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("Label4")); }

protected:
    // The widget is placed at x 0 of the page, so BarCentre's page coordinates can be used here
    // unshifted. Moving it sideways would shift the numbers off their bars.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QFont f = font();
        f.setPointSize(7);
        p.setFont(f);
        for (int n = 1; n <= RhythmBeatCount; ++n)
            p.drawText(QRect(BarCentre(n) - 10, 0, 20, height()), Qt::AlignCenter, QString::number(n));
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------

VelocityLabel::VelocityLabel(int number, QWidget* parent) : QLabel(parent), m_number(number) {
    // The number is padded to two digits, so beat 7 is named lVel07.
    setObjectName(QStringLiteral("lVel%1").arg(number, 2, 10, QLatin1Char('0')));
    setAlignment(Qt::AlignCenter);
    QFont f = font();
    f.setItalic(true);
    setFont(f);
    setToolTip(QString::fromLatin1(tx::VelocityHint));
}

// Any button emits pressed at once, but only the left one arms the click. A left click therefore
// reaches the page twice, first as pressed and then as clicked.
void VelocityLabel::mousePressEvent(QMouseEvent* e) {
    m_pressed = e->button() == Qt::LeftButton;
    emit pressed(m_number);
    e->accept();
}

void VelocityLabel::mouseReleaseEvent(QMouseEvent* e) {
    // Counts as a click only if the left button went down on this label and comes up inside it;
    // dragging off before letting go cancels it.
    const bool click = m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_pressed = false;
    if (click) emit clicked(m_number);
}

GateScrollBar::GateScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setObjectName(QStringLiteral("sbRhyGate"));
    setRange(1, 32);
    setPageStep(1);
    setSingleStep(1);
    setValue(1);
    setToolTip(QString::fromLatin1(tx::GateHint));
}

// Sums wheel movement until it makes whole notches, so fine-grained devices also move the gate.
// Two and a half notches move it by 2 and keep the half in m_rest for the next event. Division
// truncates toward zero, so the rest keeps its sign when scrolling the other way. setValue holds
// the result within 1 to 32, and at an end of the range no valueChanged follows.
void GateScrollBar::wheelEvent(QWheelEvent* e) {
    // Horizontal movement counts only when there is no vertical movement.
    m_rest += e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
    const int notches = m_rest / WheelNotch;
    m_rest -= notches * WheelNotch;
    if (notches != 0) setValue(value() + notches);
    e->accept();
}

// ---------------------------------------------------------------------------------------------

RhythmPage::RhythmPage(EditorState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("RhythmPage"));
    setFixedSize(PageWidth, PageHeight);

    auto* title = MakeLabel(this, QStringLiteral("stPattern"), QString::fromLatin1(tx::Title),
                            QRect(BarLeft, 0, 70, 20));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    MakeLabel(this, QStringLiteral("stVelocity"), QString::fromLatin1(tx::Legend),
              QRect(BarLeft + 76, 0, 280, 20));
    m_noteInfo = MakeLabel(this, QStringLiteral("lNoteInfo"), QString(),
                           QRect(BarLeft + 360, 0, PageWidth - BarLeft - 360, 20));
    SetTextColour(m_noteInfo, rhythmcolours::NoteInfo);
    m_noteInfo->hide();

    auto* numbers = new BeatNumbers(this);
    numbers->setGeometry(0, NumbersTop, ToolsLeft - 10, 14);

    m_bars = new ValueBarRow(QStringLiteral("pbBeat"), RhythmBeatCount, m_state, BarPitch, BarWidth, this);
    m_bars->move(BarLeft, BarsTop);
    for (int n = 1; n <= RhythmBeatCount; ++n)
        m_bars->bar(n)->setMaximum(BeatBarMaximum);
    m_bars->hooks.Divisor = [this] { return m_state.WheelDivisor ? m_state.WheelDivisor() : 120; };
    m_bars->hooks.CtrlFactor = [] { return BeatCtrlFactor; };
    // Bars cannot be painted while a note length is being entered, and with SelectAdj on only the
    // selected beats can. m_selection is created further down; the hook reads it when called, not
    // when it is set.
    m_bars->hooks.MayPaint = [this](int n) {
        return NoteLength.NoteLengthState == 0 && (!m_state.SelectAdj || IsSelected(n, m_selection->every()));
    };
    m_bars->hooks.BarChanged = [this](int n, int32_t value) {
        // A bar edit: the beat takes the bar's value; backup refreshed; not sent until "SEND".
        TRhythm& r = current();
        r.Beats[size_t(n - 1)] = value;
        // The line must be rebuilt before ShowRhythm, because refreshSend judges the "SEND" state
        // from it.
        r.BuildLine();
        m_state.RhythmsSent.Changed(m_state.CurrentRhythm);
        ShowRhythm(m_state.CurrentRhythm, *m_state.DeviceSession);
        TakeRhythmBackup();
    };
    // BarChanged stores values without reporting them; the change is announced here, when the edit
    // is done.
    m_bars->hooks.EditDone = [this](const QString& what) {
        if (m_state.ElementChanged) m_state.ElementChanged(ElementKind::Rhythm, m_state.CurrentRhythm, what);
    };

    for (int n = 1; n <= RhythmBeatCount; ++n) {
        auto* l = new VelocityLabel(n, this);
        // Odd beats take the upper row and even beats the lower one, which gives each label more
        // width than one bar pitch.
        const int top = n % 2 == 1 ? VelTop : VelTop + VelHeight;
        l->setGeometry(BarCentre(n) - VelWidth / 2, top, VelWidth, VelHeight);
        connect(l, &VelocityLabel::pressed, this, [this](int k) { lVelMouseDown(k); });
        connect(l, &VelocityLabel::clicked, this, [this](int k) { lVelClick(k); });
        m_vel[size_t(n - 1)] = l;
    }

    // The gate and the beat selection under the labels.
    auto* gateCaption = MakeLabel(this, QStringLiteral("stRhyGate"), QString::fromLatin1(tx::Gate),
                                  QRect(BarLeft, GateTop, 34, 20));
    m_gate = new GateScrollBar(this);
    m_gate->setGeometry(BarLeft + 38, GateTop + 1, 220, 18);
    gateCaption->setBuddy(m_gate);
    // Connected after the scroll bar's own constructor has set its value, so building the page
    // does not run sbRhyGateChange, which needs a device session.
    connect(m_gate, &QScrollBar::valueChanged, this, [this](int v) { sbRhyGateChange(v); });

    m_selection = new SelectionLabels(QStringLiteral("lRhyBeat"), this);
    m_selection->move(BarLeft + 280, GateTop);

    // The tools column.
    // Below the top row, which the note-length prompt may fill across the page.
    const int x = ToolsLeft, y = NumbersTop;
    m_limits = new RandomLimitLabels(QLatin1Char('R'), m_state, QStringLiteral("127"), this);
    m_limits->hooks.Upper = [] { return BeatLimitUpper; };
    m_limits->hooks.CtrlFactor = [] { return BeatCtrlFactor; };
    m_limits->hooks.CaptionMax = [] { return BeatCaptionMax; };
    m_limits->Divisor = [this] { return m_state.WheelDivisor ? m_state.WheelDivisor() : 120; };
    m_limits->minCaption()->setGeometry(x, y, 50, 18);
    m_limits->maxCaption()->setGeometry(x + 60, y, 50, 18);
    m_limits->minLabel()->setGeometry(x, y + 18, 50, 24);
    m_limits->maxLabel()->setGeometry(x + 60, y + 18, 50, 24);
    m_limits->randomiseLabel()->setGeometry(x, y + 44, 110, 24);
    connect(m_limits, &RandomLimitLabels::randomiseClicked, this, [this] { stRandomiseRClick(); });

    MakeLabel(this, QStringLiteral("stRhyRoll"), QString::fromLatin1(pp::RollCaption),
              QRect(x, y + 80, 40, 20));
    auto* roll = new StepUpDown(QStringLiteral("udRhyRoll"), Qt::Horizontal, this);
    roll->setGeometry(x + 44, y + 80, 40, 20);
    // Takes over the hook set on the bars above, so that assignment has to come first.
    roll->Divisor = m_bars->hooks.Divisor;
    roll->setToolTip(QString::fromLatin1(pp::RollHint));
    connect(roll, &StepUpDown::clicked, this, [this](bool right) { udRhyRollClick(right); });

    MakeLabel(this, QStringLiteral("stRhyIncDec"), QString::fromLatin1(pp::IncDecCaption),
              QRect(x, y + 108, 150, 18));
    auto* incDec = new StepUpDown(QStringLiteral("udRhyIncDec"), Qt::Vertical, this);
    incDec->setGeometry(x + 44, y + 126, 20, 36);
    incDec->Divisor = m_bars->hooks.Divisor;
    incDec->setToolTip(QString::fromLatin1(pp::IncDecHint));
    connect(incDec, &StepUpDown::clicked, this, [this](bool up) { udRhyIncDecClick(up); });

    m_maxVal = MakeLabel(this, QStringLiteral("lRhyMaxVal"), QString(), QRect(x + 80, y + 126, 90, 36));
    m_maxVal->setWordWrap(true);
    SetTextColour(m_maxVal, rhythmcolours::NoteInfo);
    m_maxVal->hide();

    auto* reverse = new QPushButton(QString::fromLatin1(pp::Reverse), this);
    reverse->setObjectName(QStringLiteral("bRhyRetrograde"));
    reverse->setToolTip(QString::fromLatin1(pp::ReverseHint));
    reverse->setGeometry(x, y + 170, 80, 26);
    connect(reverse, &QPushButton::clicked, this, [this] { bRhyRetro(); });
    auto* equal = new QPushButton(QString::fromLatin1(tx::EqualVel1), this);
    equal->setObjectName(QStringLiteral("bEqualToBeat1"));
    equal->setGeometry(x + 90, y + 170, 80, 26);
    connect(equal, &QPushButton::clicked, this, [this] { bEqualToBeat1Click(); });

    auto* outCaption =
        new ClickLabel(QStringLiteral("lRhyOutNum2"), QString::fromLatin1(tx::OutRhythm), this);
    outCaption->setGeometry(x, y + 210, 80, 20);
    auto* outNum =
        new ClickLabel(QStringLiteral("lRhyOutNum"), QString::fromLatin1(steptexts::Selected), this);
    outNum->setGeometry(x + 84, y + 210, 90, 20);
    m_outNum = outNum;
    m_outNum2 = outCaption;
    // The caption and the number act as one control: a click on either goes back to the selected
    // rhythm.
    for (ClickLabel* c : {outCaption, outNum})
        connect(c, &ClickLabel::clicked, this, [this] { lOutNumClick(); });

    auto* send = new ClickLabel(QStringLiteral("lRhySend"), QString::fromLatin1(steptexts::Send), this);
    send->setFont(bold);
    SetTextColour(send, stepcolours::SendRed);
    send->setGeometry(x, y + 236, 60, 20);
    send->hide();
    connect(send, &ClickLabel::clicked, this, [this] { lRhySendClick(); });
    m_send = send;
}

// The device's rhythm, even while a resource rhythm is on show. DeviceSession must be set and
// CurrentRhythm must be a valid slot; editing handlers test ResourceShown before they call this.
TRhythm& RhythmPage::current() const {
    return *m_state.DeviceSession->Rhythms[size_t(m_state.CurrentRhythm)];
}

void RhythmPage::refreshSend() {
    // "SEND" belongs to the device's current rhythm only, and only while that is what the page
    // shows. The test also guards the next line, which calls current() only when a device session
    // exists.
    const bool device = m_state.DeviceSession && m_shownSession == m_state.DeviceSession &&
                        m_shownSlot == m_state.CurrentRhythm && !m_state.ResourceShown;
    m_send->setVisible(device && m_state.RhythmsSent.Unsent(m_shownSlot, current().StrLine.Line));
}

// The slot need not be the one on show: its mark is recorded either way, and the label is then
// judged again for the shown rhythm.
void RhythmPage::MarkUnsent(int slot) {
    m_state.RhythmsSent.Changed(slot);
    refreshSend();
}

// Ends a pending note-length entry on the rhythm it was started on. It uses NoteLength.Slot, not
// CurrentRhythm, because the user may already have moved to another one.
void RhythmPage::endNoteLength() {
    const int slot = NoteLength.Slot;
    if (slot < 0 || slot >= RhythmSlots || !m_state.DeviceSession) {
        NoteLength.NoteLengthState = 0;
        return;
    }
    TRhythm& r = *m_state.DeviceSession->Rhythms[size_t(slot)];
    const LabelOutcome out = EndNoteLength(NoteLength, r.Beats);
    m_noteInfo->hide();
    // An entry that ends without touching the beats leaves the line, the sent state and the change
    // report alone.
    if (!out.BeatsChanged) return;
    r.BuildLine();
    m_state.RhythmsSent.Changed(slot);
    if (m_state.ElementChanged)
        m_state.ElementChanged(ElementKind::Rhythm, slot, QString::fromLatin1(tx::WhatNoteLength));
}

void RhythmPage::ShowRhythm(int slot, TSession& session) {
    // A resource session with no file loaded, or a slot out of range, leaves the page as it was.
    if (&session == m_state.ResourceSession && !m_state.ResourceFileLoaded) return;
    if (slot < 0 || slot >= RhythmSlots) return;
    const bool other = slot != m_shownSlot || &session != m_shownSession;
    // An entry started on one rhythm never finishes on another.
    if (NoteLength.NoteLengthState != 0 && (&session != m_state.DeviceSession || slot != NoteLength.Slot))
        endNoteLength();
    // A refused press's warning belongs to the rhythm it was refused on.
    if (other) m_maxVal->hide();
    // Recorded before refreshSend runs at the end, which compares both with the device's current
    // rhythm.
    m_shownSlot = slot;
    m_shownSession = &session;
    const RhythmView view = ViewOf(session.Rhythms[size_t(slot)]->Beats);
    for (int n = 1; n <= RhythmBeatCount; ++n) {
        const size_t i = size_t(n - 1);
        ValueBar* bar = m_bars->bar(n);
        // Only notes and ties set a colour; a beat with another look gets its height and label but
        // no new colour here.
        if (view.Looks[i] == BeatLook::Note)
            bar->setColour(rhythmcolours::Note);
        else if (view.Looks[i] == BeatLook::Tie)
            bar->setColour(rhythmcolours::Tie);
        bar->setValue(view.Heights[i]);
        m_vel[i]->setText(QString::fromStdString(view.Labels[i]));
    }
    VelocityLabel* first = m_vel[0];
    // Normally label 1 spans x 10 to 46. When the tie wraps round from beat 32 it spans 1 to 53
    // for the longer text. Both branches set geometry and alignment, because the rhythm shown
    // before may have left the other form.
    if (view.FirstTieWraps) {
        first->setGeometry(Vel1WrapLeft, VelTop, Vel1WrapWidth, VelHeight);
        first->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        first->setGeometry(BarCentre(1) - VelWidth / 2, VelTop, VelWidth, VelHeight);
        first->setAlignment(Qt::AlignCenter);
    }
    // A limit left over from elsewhere never writes a beat above a tie.
    m_limits->clampTo(BeatLimitUpper);
    ShowOutNumber();
    refreshSend();
}

// Makes the current beats the new base for contrast steps. The copy and the zeroed RhythmContrast
// belong together, as the contrast is counted from the backup.
void RhythmPage::TakeRhythmBackup() {
    TSession& s = *m_state.DeviceSession;
    try {
        TSession::CopyRhythm(*s.Rhythms[size_t(m_state.CurrentRhythm)], *s.RhythmBackup);
    } catch (const ConvertError&) {
        // A line that does not convert was reported where it came in (the file that was opened).
    }
    RhythmContrast = 0;
}

// Switching editing back on does not bring "SEND" back; the next refreshSend, for example from
// ShowRhythm, decides that.
void RhythmPage::SetEditable(bool editable) {
    m_outNum->setVisible(editable);
    m_outNum2->setVisible(editable);
    // A resource rhythm is only looked at: no warning, no prompt and no "SEND" of the device's.
    if (!editable) {
        m_maxVal->hide();
        m_send->hide();
    }
}

// RhyOutNum 0 means that no number was picked, so the caption for the selected rhythm is shown
// instead of a 0.
void RhythmPage::ShowOutNumber() {
    m_outNum->setText(m_state.RhyOutNum == 0 ? QString::fromLatin1(steptexts::Selected)
                                             : QString::number(m_state.RhyOutNum));
}

void RhythmPage::lOutNumClick() {
    m_state.RhyOutNum = 0;
    ShowOutNumber();
}

void RhythmPage::lRhySendClick() {
    if (m_state.ResourceShown) return; // the rhythm on show is not the device's
    TRhythm& r = current();
    if (m_state.SendLine) m_state.SendLine(AddressedLine(r, m_state.RhyOutNum));
    // The number is recorded with the line, so the same beats under another number do not count as
    // already sent.
    m_state.RhythmsSent.Sent(m_state.CurrentRhythm, m_state.RhyOutNum, r.StrLine.Line);
    refreshSend();
}

// The common last step of the tools. Callers change current().Beats first and call this
// afterwards; the lambda lets ApplyStepChange redraw the page from the device session.
void RhythmPage::ApplyRhythmChange(bool send, const QString& what) {
    ApplyStepChange(
        m_state, ElementKind::Rhythm, m_state.CurrentRhythm, current(), m_state.RhyOutNum,
        [this] { ShowRhythm(m_state.CurrentRhythm, *m_state.DeviceSession); }, m_send, m_state.RhythmsSent,
        send, what);
}

// ---- transforms ----

void RhythmPage::udRhyRollClick(bool right) {
    if (m_state.ResourceShown) return;
    // StepView works on the rhythm's own beats, so the roll happens in place and nothing has to be
    // copied back.
    RollSteps(StepView(current().Beats), right, m_state.CtrlDown);
    ApplyRhythmChange(true, QString::fromLatin1(pp::RollAction));
    TakeRhythmBackup();
}

// With Shift the buttons change the contrast, otherwise they raise or lower the beats. Shift wins
// over Ctrl, since the contrast branch does not look at CtrlDown, nor at the beat selection.
void RhythmPage::udRhyIncDecClick(bool up) {
    if (m_state.ResourceShown) return;
    m_maxVal->hide();
    TRhythm& r = current();
    StepOutcome out;
    const bool contrast = m_state.ShiftDown;
    if (contrast) {
        // Works from the backup's beats and Center together with the running RhythmContrast, not
        // from the result of the last click alone.
        const TRhythm& backup = *m_state.DeviceSession->RhythmBackup;
        out = ContrastSteps(StepView(r.Beats), BeatRules(), up, backup.Beats.data(), backup.Center,
                            RhythmContrast);
    } else {
        out = IncDecSteps(StepView(r.Beats), BeatRules(), up, m_state.CtrlDown, m_selection->every());
    }
    // A refused step shows its reason and stops before anything is sent, reported or backed up.
    // The text stays until the next click here, another rhythm or a resource hides it.
    if (out.Refused) {
        m_maxVal->setText(QString::fromStdString(out.Message));
        m_maxVal->show();
        return;
    }
    if (contrast) {
        // No backup is taken on this path: it would zero RhythmContrast and make the altered beats
        // the new base, so stepping back would no longer start from the original.
        ApplyRhythmChange(true, QString::fromLatin1(pp::ContrastAction)); // from the same backup next time
    } else {
        ApplyRhythmChange(true, QString::fromLatin1(pp::IncAction));
        TakeRhythmBackup();
    }
}

void RhythmPage::bRhyRetro() {
    if (m_state.ResourceShown) return;
    ReverseSteps(StepView(current().Beats));
    ApplyRhythmChange(true, QString::fromLatin1(pp::ReverseAction));
    TakeRhythmBackup();
}

// Applies beat 1 to the beats picked by the selection labels, then goes the same way as the other
// tools: change, apply, back up.
void RhythmPage::bEqualToBeat1Click() {
    if (m_state.ResourceShown) return;
    EqualFirstSteps(StepView(current().Beats), m_selection->every());
    ApplyRhythmChange(true, QString::fromLatin1(tx::WhatEqualVel1));
    TakeRhythmBackup();
}

void RhythmPage::stRandomiseRClick() {
    // Without a random source in the state the click does nothing.
    if (m_state.ResourceShown || !m_state.Random) return;
    RandomiseBeats(StepView(current().Beats), m_limits->limits(), m_selection->every(), *m_state.Random,
                   RhythmRest, RhythmTie);
    ApplyRhythmChange(true, QString::fromLatin1(pp::RandomiseAction));
}

// Turns the gate position into ties in the current rhythm. With no note to work on it stops before
// the line is rebuilt, so nothing is sent or redrawn.
void RhythmPage::sbRhyGateChange(int position) {
    if (m_state.ResourceShown) return;
    TRhythm& r = current();
    // Kept for the comparison at the end, because GateRhythm changes the beats in place.
    const RhythmBeats before = r.Beats;
    RhythmBeats unused{}; // the page keeps what was sent per rhythm itself
    if (GateRhythm(r.Beats, position, unused) == GateOutcome::NoNote) return;
    r.BuildLine();
    // Sent unless the device was last sent exactly these beats for this rhythm, under this number:
    // moving back and forth between positions with the same ties sends once.
    const int slot = m_state.CurrentRhythm;
    if (!m_state.RhythmsSent.SentAlready(slot, m_state.RhyOutNum, r.StrLine.Line)) {
        if (m_state.SendLine) m_state.SendLine(AddressedLine(r, m_state.RhyOutNum));
        m_state.RhythmsSent.Sent(slot, m_state.RhyOutNum, r.StrLine.Line);
    }
    ShowRhythm(slot, *m_state.DeviceSession);
    // Reporting is separate from sending. If the position moves but the ties stay the same, no
    // change is reported; if only the output number differs, the line is sent without a report.
    if (r.Beats != before && m_state.ElementChanged)
        m_state.ElementChanged(ElementKind::Rhythm, m_state.CurrentRhythm, QString::fromLatin1(tx::WhatGate));
}

// ---- velocity labels ----

void RhythmPage::beatsEdited(const QString& what, bool changed, bool finished) {
    // An entry that finished without changing a beat still rebuilds and redraws, but the test
    // further down keeps it from being reported as a change.
    if (!changed && !finished) return;
    TRhythm& r = current();
    r.BuildLine();
    m_state.RhythmsSent.Changed(m_state.CurrentRhythm);
    ShowRhythm(m_state.CurrentRhythm, *m_state.DeviceSession);
    if (changed && m_state.ElementChanged)
        m_state.ElementChanged(ElementKind::Rhythm, m_state.CurrentRhythm, what);
}

void RhythmPage::lVelMouseDown(int n) {
    if (m_state.ResourceShown) return;
    // NoteLength carries the entry from one press to the next, and CurrentRhythm is passed along
    // so that the entry can be tied to its rhythm.
    const LabelOutcome out =
        VelocityMouseDown(NoteLength, current().Beats, m_state.CurrentRhythm, n, m_state.CtrlDown);
    // An outcome that is neither Show nor Hide leaves the prompt as it stands.
    if (out.InfoChange == LabelOutcome::Info::Show) {
        m_noteInfo->setText(QString::fromStdString(out.InfoText));
        m_noteInfo->show();
    } else if (out.InfoChange == LabelOutcome::Info::Hide) {
        m_noteInfo->hide();
    }
    beatsEdited(QString::fromLatin1(tx::WhatNoteLength), out.BeatsChanged, out.Finished);
    // The message comes last, so the beats are stored and the page is redrawn before a dialog
    // opens.
    if (!out.Message.empty() && m_state.dialogs)
        m_state.dialogs->message(QString::fromStdString(out.Message));
}

// Runs after lVelMouseDown for the same left click, so VelocityClick sees NoteLength as that press
// left it.
void RhythmPage::lVelClick(int n) {
    if (m_state.ResourceShown) return;
    const LabelOutcome out = VelocityClick(NoteLength, current().Beats, n);
    beatsEdited(QString::fromLatin1(tx::WhatTieRest), out.BeatsChanged, out.Finished);
}

} // namespace zolt
