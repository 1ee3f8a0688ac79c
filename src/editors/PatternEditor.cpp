/*
 * Builds the pattern page and turns its clicks into changes of the current device pattern. The
 * constructor lays out the controls and wires them to handlers. A transform checks that a device
 * pattern is on show, changes it through the shared step functions and passes it to
 * ApplyPatternChange, which comes back to ShowPattern for the redisplay. Painting a bar takes a
 * separate path, BarChanged, which updates the pattern but leaves sending to the "SEND" label. The
 * session's PatternBackup and m_contrast belong together: they are the starting point for
 * compress/expand and are renewed by TakePatternBackup.
 */
#include "editors/PatternEditor.h"

#include "model/PatternTools.h"

#include <QLabel>
#include <QPushButton>

namespace zolt {

namespace pp = patternpage;

namespace {

constexpr int Left = 8;
constexpr int BarPitch = 34; // pixels from one bar to the next
constexpr int BarWidth = 26;
// The rows above the bars fill the space down to here: the pitch-type texts take 2 to 22, the step
// numbers 26 to 42.
constexpr int BarsTop = 44;
// Right of the bars: sixteen bars at a pitch of 34 from 8 end at 552.
constexpr int ToolsLeft = 600;

QColor ColourOf(const PitchTypeInfo& t) {
    return QColor(t.Red, t.Green, t.Blue);
}

// Pads to two digits for object names: step 3 gives "03", so its note label is "lPitch03".
QString Two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// Order matters in here: the limit labels copy hooks from the bars, so the bars and their hooks
// come first. The lambdas read m_selection, m_limits and the state when they are called, not when
// they are set, which is why the bars' hooks may name m_selection before it is created.
PatternEditor::PatternEditor(EditorState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("PatternEditor"));
    setMinimumSize(940, 300);

    // Pitch-type texts on a silver strip, so that the white ones stay readable.
    for (int t = 1; t <= PitchTypeCount; ++t) {
        const PitchTypeInfo& info = PitchTypeOf(t);
        auto* l = new ClickLabel(QString::fromLatin1(info.ControlName), QString::fromLatin1(info.Text), this);
        QFont f = l->font();
        f.setItalic(true);
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, QColor(150, 150, 150));
        l->setPalette(pal);
        l->setToolTip(QString::fromLatin1(pp::PitchTypeHint));
        // 80 wide at a pitch of 84, so the texts start at 8, 92 and 176 with 4 pixels between
        // them.
        l->setGeometry(Left + (t - 1) * 84, 2, 80, 20);
        // t is captured by value, because the loop variable is gone by the time of the click.
        connect(l, &ClickLabel::clicked, this, [this, t] { stPatternClick(t); });
        m_pitchTexts[size_t(t - 1)] = l;
    }

    // Out number and "SEND".
    auto* outCaption =
        new ClickLabel(QStringLiteral("lPatOutNum2"), QString::fromLatin1(pp::OutCaption), this);
    outCaption->setGeometry(ToolsLeft, 2, 90, 20);
    m_outNum = new ClickLabel(QStringLiteral("lPatOutNum"), QString::fromLatin1(steptexts::Selected), this);
    m_outNum->setGeometry(ToolsLeft + 90, 2, 70, 20);
    m_outCaption = outCaption;
    // Caption and number act as one control: a click on either resets the out number.
    for (ClickLabel* l : {outCaption, m_outNum})
        connect(l, &ClickLabel::clicked, this, [this] { lOutNumClick(); });
    m_send = new ClickLabel(QStringLiteral("lPatSend"), QString::fromLatin1(steptexts::Send), this);
    QFont bold = m_send->font();
    bold.setBold(true);
    m_send->setFont(bold);
    SetTextColour(m_send, stepcolours::SendRed);
    m_send->setGeometry(ToolsLeft + 170, 2, 60, 20);
    m_send->hide();
    connect(m_send, &ClickLabel::clicked, this, [this] { lSendClick(); });

    // Step numbers above the bars.
    auto* numbers = new QWidget(this);
    numbers->setObjectName(QStringLiteral("lPatNoteNum"));
    numbers->setGeometry(Left, 26, 16 * BarPitch, 16);
    for (int n = 1; n <= PatternStepCount; ++n) {
        auto* l = new QLabel(QString::number(n), numbers);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry((n - 1) * BarPitch, 0, BarWidth, 16);
    }

    // The bars.
    m_bars = new ValueBarRow(QStringLiteral("pbStep"), PatternStepCount, m_state, BarPitch, BarWidth, this);
    m_bars->move(Left, BarsTop);
    // Asked for at each use, so a WheelDivisor set or changed after construction still counts; 120
    // serves while there is none.
    m_bars->hooks.Divisor = [this] { return m_state.WheelDivisor ? m_state.WheelDivisor() : 120; };
    m_bars->hooks.CtrlFactor = [this] { return current() ? PatternBarCtrlFactor(*current()) : 1; };
    // With SelectAdj off all bars can be painted; with it on, just the steps that the selection
    // labels admit.
    m_bars->hooks.MayPaint = [this](int n) {
        return !m_state.SelectAdj || IsSelected(n, m_selection->every());
    };
    m_bars->hooks.BarChanged = [this](int n, int32_t v) { BarChanged(n, v); };
    // BarChanged does not report to ElementChanged; the report for a bar edit goes out from here,
    // with the text the bars supply.
    m_bars->hooks.EditDone = [this](const QString& what) {
        if (m_state.ElementChanged)
            m_state.ElementChanged(ElementKind::Pattern, m_state.CurrentPattern, what);
    };

    // Note names, the seventh-chord row and the legends.
    const int namesTop = BarsTop + ValueBar::BarHeight + 4;
    for (int n = 1; n <= PatternStepCount; ++n) {
        // The name labels are 6 pixels wider than a bar and start 3 to its left, which keeps them
        // centred: bar 1 covers 8 to 34, its label 5 to 37. The next label starts at 39, so
        // neighbours do not overlap.
        const int x = Left + (n - 1) * BarPitch - 3;
        m_pitch[size_t(n - 1)] =
            MakeLabel(this, "lPitch" + Two(n), QString(), QRect(x, namesTop, BarWidth + 6, 16));
        m_pitch7[size_t(n - 1)] =
            MakeLabel(this, "l7Pitch" + Two(n), QString(), QRect(x, namesTop + 18, BarWidth + 6, 16));
        m_pitch[size_t(n - 1)]->setAlignment(Qt::AlignCenter);
        m_pitch7[size_t(n - 1)]->setAlignment(Qt::AlignCenter);
    }
    const int legendLeft = Left + PatternStepCount * BarPitch;
    m_legend = MakeLabel(this, QStringLiteral("stPatNote3"), QString(), QRect(legendLeft, namesTop, 330, 16));
    m_legend7 =
        MakeLabel(this, QStringLiteral("stPatNote4"), QString::fromLatin1(patterntexts::SeventhLegend),
                  QRect(legendLeft, namesTop + 18, 330, 16));
    SetTextColour(m_legend7, ColourOf(PitchTypeOf(1)));
    auto* lowest =
        MakeLabel(this, QStringLiteral("stNoEditP1"), QString::fromLatin1(patterntexts::LowestPosition),
                  QRect(Left, namesTop + 40, 250, 18));
    SetTextColour(lowest, stepcolours::Maroon);

    m_selection = new SelectionLabels(QStringLiteral("lPatStep"), this);
    m_selection->move(Left + 260, namesTop + 40);

    // Randomise limits.
    m_limits = new RandomLimitLabels(QLatin1Char('P'), m_state, QStringLiteral("20"), this);
    m_limits->hooks.Upper = [this] { return current() ? PatternUpper(*current()) : 20; };
    m_limits->hooks.CtrlFactor = [this] { return current() ? PatternLimitCtrlFactor(*current()) : 3; };
    // Copied from Upper, which therefore has to be set first; the same goes for the bars' Divisor
    // in the next line.
    m_limits->hooks.CaptionMax = m_limits->hooks.Upper;
    m_limits->Divisor = m_bars->hooks.Divisor;
    m_limits->minCaption()->setGeometry(ToolsLeft, 40, 34, 22);
    m_limits->minLabel()->setGeometry(ToolsLeft + 36, 40, 50, 22);
    m_limits->maxCaption()->setGeometry(ToolsLeft, 66, 34, 22);
    m_limits->maxLabel()->setGeometry(ToolsLeft + 36, 66, 50, 22);
    m_limits->randomiseLabel()->setGeometry(ToolsLeft + 96, 52, 110, 24);
    connect(m_limits, &RandomLimitLabels::randomiseClicked, this, [this] { stRandomisePClick(); });

    // Roll and inc/dec.
    auto* rollCaption = MakeLabel(this, QStringLiteral("stPatRoll"), QString::fromLatin1(pp::RollCaption),
                                  QRect(ToolsLeft, 110, 34, 22));
    auto* roll = new StepUpDown(QStringLiteral("udPatRoll"), Qt::Horizontal, this);
    roll->setGeometry(ToolsLeft + 36, 110, 36, 22);
    roll->setToolTip(QString::fromLatin1(pp::RollHint));
    rollCaption->setToolTip(roll->toolTip());
    roll->Divisor = m_bars->hooks.Divisor;
    connect(roll, &StepUpDown::clicked, this, [this](bool right) { udPatRollClick(right); });

    auto* incCaption = MakeLabel(this, QStringLiteral("stPatIncDec"), QString::fromLatin1(pp::IncDecCaption),
                                 QRect(ToolsLeft + 96, 110, 130, 32));
    // The caption is one text with a wide blank between "Inc" and "Dec". The width of its first
    // part, measured in the caption's own font, puts the arrows into that blank.
    const int gap = incCaption->fontMetrics().horizontalAdvance(QStringLiteral("Inc  "));
    auto* incDec = new StepUpDown(QStringLiteral("udPatIncDec"), Qt::Vertical, this);
    incDec->setGeometry(ToolsLeft + 96 + gap, 110, 24, 32);
    incDec->setToolTip(QString::fromLatin1(pp::IncDecHint));
    incCaption->setToolTip(incDec->toolTip());
    incDec->Divisor = m_bars->hooks.Divisor;
    connect(incDec, &StepUpDown::clicked, this, [this](bool up) { udPatIncDecClick(up); });

    m_maxVal = MakeLabel(this, QStringLiteral("lPatMaxVal"), QString(), QRect(ToolsLeft + 236, 104, 96, 40));
    m_maxVal->setWordWrap(true);
    SetTextColour(m_maxVal, stepcolours::SendRed);
    m_maxVal->hide();

    // Makes one button of the bottom row; hint may be nullptr for no tool tip. NoFocus keeps a
    // click from taking the keyboard focus away from where it was.
    auto button = [this](const char* name, const char* text, const char* hint, int x) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        if (hint) b->setToolTip(QString::fromLatin1(hint));
        b->setGeometry(x, 156, 96, 26);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    connect(button("bPatRetrograde", pp::Reverse, pp::ReverseHint, ToolsLeft), &QPushButton::clicked, this,
            [this] { bPatRetrogradeClick(); });
    connect(button("bPatInvert", pp::Invert, pp::InvertHint, ToolsLeft + 104), &QPushButton::clicked, this,
            [this] { bPatInvertClick(); });
    connect(button("bEqualToStep", pp::EqualToStep, nullptr, ToolsLeft + 208), &QPushButton::clicked, this,
            [this] { bEqualToStep1Click(); });
}

// Gives nullptr without a device session, for a slot out of range or for an empty slot. It does
// not look at what is on show: with a resource pattern displayed it still returns the device
// pattern, so the handlers test ResourceShown as well.
TPattern* PatternEditor::current() const {
    if (!m_state.DeviceSession) return nullptr;
    const int slot = m_state.CurrentPattern;
    if (slot < 0 || slot >= PatternSlots) return nullptr;
    return m_state.DeviceSession->Patterns[size_t(slot)].get();
}

// Fills the whole page from one slot and can be repeated at will, as it is after each change. The
// slot must hold a pattern. An unloaded resource file or an index out of range leaves the page as
// it was.
void PatternEditor::ShowPattern(int index, TSession& session) {
    if (&session == m_state.ResourceSession && !m_state.ResourceFileLoaded) return;
    if (index < 0 || index >= PatternSlots) return;
    // A refused press's warning belongs to the pattern it was refused on.
    if (index != m_shownSlot || &session != m_shownSession) m_maxVal->hide();
    // Stored before refreshSend runs at the end, since that compares them with the current device
    // slot.
    m_shownSlot = index;
    m_shownSession = &session;
    const TPattern& p = *session.Patterns[size_t(index)];
    const PitchTypeInfo& type = PitchTypeOf(p.PitchType);
    const QColor colour = ColourOf(type);
    // Lights the text of this pattern's type in its own colour and turns the others white. The
    // entries are compared by address, so PitchTypeOf has to return a reference to the same entry
    // each time.
    for (int t = 1; t <= PitchTypeCount; ++t)
        SetTextColour(m_pitchTexts[size_t(t - 1)],
                      &PitchTypeOf(t) == &type ? ColourOf(PitchTypeOf(t)) : Qt::white);
    // Type 1 is "Chords", the one type with a seventh-chord row and its legend.
    const bool chords = p.PitchType == 1;
    for (int n = 1; n <= PatternStepCount; ++n) {
        const int32_t s = p.Steps[size_t(n - 1)];
        ValueBar* bar = m_bars->bar(n);
        bar->setColour(colour);
        // The maximum goes in before the value, so that a value is not set against the previous
        // pattern's maximum.
        bar->setMaximum(PatternUpper(p));
        // BarChanged redisplays through this method, so a setValue that raised the BarChanged hook
        // itself could loop.
        bar->setValue(s);
        m_pitch[size_t(n - 1)]->setText(QString::fromStdString(NoteName(s, p.PitchType)));
        m_pitch7[size_t(n - 1)]->setText(chords ? QString::fromStdString(SeventhName(s)) : QString());
        m_pitch7[size_t(n - 1)]->setVisible(chords);
    }
    m_legend->setText(QString::fromLatin1(type.Legend));
    SetTextColour(m_legend, colour);
    m_legend7->setVisible(chords);
    // A limit left over from a larger pattern must never write a step above this one's maximum.
    m_limits->clampTo(PatternUpper(p));
    RefreshOutNum();
    refreshSend();
}

// Compares what the page shows with the device's current slot, so "SEND" stays hidden for a
// resource pattern, for another slot or when there is no pattern. The pattern's line must be up to
// date before this is called.
void PatternEditor::refreshSend() {
    const TPattern* p = current();
    const bool device = p && m_shownSession == m_state.DeviceSession &&
                        m_shownSlot == m_state.CurrentPattern && !m_state.ResourceShown;
    m_send->setVisible(device && m_state.PatternsSent.Unsent(m_shownSlot, p->StrLine.Line));
}

// Turning editing on brings back the out number alone; "SEND" and the warning reappear through
// refreshSend and showWarning when there is cause.
void PatternEditor::SetEditable(bool editable) {
    m_outNum->setVisible(editable);
    m_outCaption->setVisible(editable);
    if (!editable) {
        m_maxVal->hide();
        m_send->hide();
    }
}

// Makes the pattern as it now stands the new starting point for compress/expand. Without a device
// pattern or a backup to copy into, m_contrast is left alone too.
void PatternEditor::TakePatternBackup() {
    TPattern* p = current();
    if (!p || !m_state.DeviceSession->PatternBackup) return;
    try {
        TSession::CopyPattern(*p, *m_state.DeviceSession->PatternBackup);
    } catch (const ConvertError&) {
        // A line that does not convert was reported where it came in (the file that was opened).
    }
    // The contrast counts from the backup, so a new backup starts again at 0.
    m_contrast = 0;
}

// Callers change the steps first and then come here. The redisplay is handed over as a callback
// and shows the device session's current slot.
void PatternEditor::ApplyPatternChange(bool send, const QString& what) {
    TPattern* p = current();
    if (!p) return;
    ApplyStepChange(
        m_state, ElementKind::Pattern, m_state.CurrentPattern, *p, m_state.PatOutNum,
        [this] { ShowPattern(m_state.CurrentPattern, *m_state.DeviceSession); }, m_send, m_state.PatternsSent,
        send, what);
}

// Bars count from 1 and steps from 0, so bar 1 writes Steps[0]. The line is rebuilt and the slot
// marked as changed before ShowPattern, because its refreshSend reads both to decide on "SEND".
void PatternEditor::BarChanged(int n, int32_t value) {
    TPattern* p = current();
    if (!p || n < 1 || n > PatternStepCount) return;
    p->Steps[size_t(n - 1)] = value;
    p->BuildLine();
    m_state.PatternsSent.Changed(m_state.CurrentPattern);
    ShowPattern(m_state.CurrentPattern, *m_state.DeviceSession);
    TakePatternBackup();
}

// For a slot that is not current the mark is just recorded; refreshSend looks at it once that slot
// is shown.
void PatternEditor::MarkUnsent(int slot) {
    m_state.PatternsSent.Changed(slot);
    refreshSend();
}

// The text stays until the next inc/dec press, until another pattern is shown or until editing is
// turned off.
void PatternEditor::showWarning(const std::string& text) {
    m_maxVal->setText(QString::fromStdString(text));
    m_maxVal->show();
}

void PatternEditor::stPatternClick(int pitchType) {
    TPattern* p = current();
    if (m_state.ResourceShown || !p) return;
    // Works on a copy of the limits, which ChangePitchType gets along with the pattern and which
    // is written back to the labels afterwards.
    RandomLimits limits = m_limits->limits();
    ChangePitchType(*p, pitchType, limits);
    p->BuildLine();
    m_limits->setLimits(limits);
    ApplyPatternChange(true, QString::fromLatin1(pp::PitchTypeChange));
    TakePatternBackup();
}

// Moves all the steps, whatever the selection. The backup follows ApplyPatternChange, so that it
// copies the finished pattern with its rebuilt line.
void PatternEditor::udPatRollClick(bool right) {
    TPattern* p = current();
    if (m_state.ResourceShown || !p) return;
    RollSteps(p->Steps, right, m_state.CtrlDown);
    ApplyPatternChange(true, QString::fromLatin1(pp::RollAction));
    TakePatternBackup();
}

void PatternEditor::udPatIncDecClick(bool up) {
    TPattern* p = current();
    if (m_state.ResourceShown || !p) return;
    // Clears the last press's warning first, so that a press without one leaves none standing.
    m_maxVal->hide();
    if (m_state.ShiftDown) {
        // Compress/expand is worked out with the backup's steps and centre and the contrast so
        // far, not from the current steps alone.
        const TPattern& backup = *m_state.DeviceSession->PatternBackup;
        const StepOutcome out =
            ContrastSteps(p->Steps, PatternRules(*p), up, backup.Steps.data(), backup.Center, m_contrast);
        if (!out.Message.empty())
            showWarning(out.Message); // a warning only: the pattern changes all the same
        // Returns without TakePatternBackup on purpose: a new backup would zero m_contrast and
        // make each press its own starting point. Two Shift presses thus share one backup, and a
        // plain press after them renews it.
        ApplyPatternChange(true, QString::fromLatin1(pp::ContrastAction));
        return;
    }
    const StepOutcome out =
        IncDecSteps(p->Steps, PatternRules(*p), up, m_state.CtrlDown, m_selection->every());
    // A refused press ends here: nothing is sent or reported, and backup and contrast stay as they
    // were.
    if (out.Refused) {
        showWarning(out.Message);
        return;
    }
    ApplyPatternChange(true, QString::fromLatin1(pp::IncAction));
    TakePatternBackup();
}

void PatternEditor::bPatInvertClick() {
    TPattern* p = current();
    if (m_state.ResourceShown || !p) return;
    InvertSteps(*p, m_selection->every());
    ApplyPatternChange(true, QString::fromLatin1(pp::InvertAction));
    TakePatternBackup();
}

// Takes the steps alone: the selection, which invert and "= Note 1" respect, plays no part.
void PatternEditor::bPatRetrogradeClick() {
    TPattern* p = current();
    if (m_state.ResourceShown || !p) return;
    ReverseSteps(p->Steps);
    ApplyPatternChange(true, QString::fromLatin1(pp::ReverseAction));
    TakePatternBackup();
}

void PatternEditor::bEqualToStep1Click() {
    TPattern* p = current();
    if (m_state.ResourceShown || !p) return;
    EqualFirstSteps(p->Steps, m_selection->every());
    ApplyPatternChange(true, QString::fromLatin1(pp::EqualAction));
    TakePatternBackup();
}

void PatternEditor::stRandomisePClick() {
    TPattern* p = current();
    if (m_state.ResourceShown || !p || !m_state.Random) return;
    // The limits are brought within this pattern's maximum before they are read: with a maximum of
    // 20, an upper limit of 30 would count as 20.
    m_limits->clampTo(PatternUpper(*p));
    RandomiseSteps(p->Steps, m_limits->limits(), m_selection->every(), *m_state.Random);
    ApplyPatternChange(true, QString::fromLatin1(pp::RandomiseAction));
}

void PatternEditor::lSendClick() {
    TPattern* p = current();
    if (!p || m_state.ResourceShown) return; // the pattern on show is not the device's
    if (m_state.SendLine) m_state.SendLine(AddressedLine(*p, m_state.PatOutNum));
    // Records the pattern's own line, not the addressed one that went out, because refreshSend
    // compares that same line. Recording comes first, so that the refresh can hide "SEND".
    m_state.PatternsSent.Sent(m_state.CurrentPattern, m_state.PatOutNum, p->StrLine.Line);
    refreshSend();
}

// 0 stands for no fixed out number; the label then shows the steptexts::Selected text.
void PatternEditor::lOutNumClick() {
    m_state.PatOutNum = 0;
    RefreshOutNum();
}

// PatOutNum lives in the shared state and can change outside this page, so the label is filled
// from it anew: 12 shows as "12", 0 as the Selected text.
void PatternEditor::RefreshOutNum() {
    m_outNum->setText(m_state.PatOutNum == 0 ? QString::fromLatin1(steptexts::Selected)
                                             : QString::number(m_state.PatOutNum));
}

} // namespace zolt
