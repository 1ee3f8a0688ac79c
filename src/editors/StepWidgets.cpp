/*
 * Turns mouse, wheel and key input on the step editors' bars and labels into new values, and
 * carries a finished change on to the element's line and the window. The bar and label widgets
 * mostly just emit signals; the row or limit group that owns them decides whether to accept the
 * edit, gets the new number from the StepTools functions and hands bar values on through hooks set
 * by the page. Hooks may be left empty, in which case a fallback or nothing applies. The shared
 * EditorState tells whether a resource is on show, which blocks bar edits, and whether Ctrl or
 * Shift is down. ApplyStepChange is the last stage: it rebuilds the line before showing, sending
 * or comparing it.
 */
#include "editors/StepWidgets.h"

#include "device/ElementSend.h"
#include "model/Element.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace zolt {

// ---------------------------------------------------------------------------------------------
// ValueBar

ValueBar::ValueBar(const QString& name, int number, QWidget* parent) : QWidget(parent), m_number(number) {
    setObjectName(name);
    setFixedHeight(BarHeight);
    setMouseTracking(true); // Shift painting works without a button held
    setToolTip(QString::fromLatin1(steptexts::BarHint));
}

// A negative maximum counts as 0. Neither this nor setValue emits a signal, so a value pulled down
// here reaches the element only if the caller writes it there; the row reports its own edits
// through changed().
void ValueBar::setMaximum(int32_t max) {
    m_max = std::max<int32_t>(max, 0);
    if (m_value > m_max) m_value = m_max;
    update();
}

// Set the maximum before the value: with the initial maximum of 100, setValue(128) stores 100, and
// raising the maximum afterwards does not bring the 128 back.
void ValueBar::setValue(int32_t v) {
    m_value = std::min(std::max<int32_t>(v, 0), m_max);
    update();
}

void ValueBar::setColour(const QColor& colour) {
    m_colour = colour;
    update();
}

void ValueBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // the frame is shrunk by one to stay inside the widget.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), QColor(230, 230, 230));
    if (m_max > 0 && m_value > 0) {
        const int inner = height() - 2;
        // The product is taken in 64 bits so that a large value cannot overflow, and m_max > 0
        // above keeps the division valid. At height 190, value 64 of 128 gives 188 * 64 / 128 = 94
        // pixels, filled from y = 95 to 188, just above the bottom frame line.
        const int h = int(int64_t(inner) * m_value / m_max);
        p.fillRect(QRect(1, height() - 1 - h, width() - 2, h), m_colour);
    }
    p.setPen(QColor(160, 160, 160));
    p.drawRect(frame);
    if (m_keyMark) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(frame.adjusted(1, 1, -1, -1));
    }
}

void ValueBar::setKeyMark(bool on) {
    // showKeyBar calls this on every bar of the row, so a bar whose mark stays the same is not
    // repainted.
    if (m_keyMark == on) return;
    m_keyMark = on;
    update();
}

void ValueBar::wheelEvent(QWheelEvent* e) {
    emit wheeled(this, e->angleDelta().y());
    // Accepted whether or not the row uses the turn, so the wheel does not also scroll a parent.
    e->accept();
}

void ValueBar::mousePressEvent(QMouseEvent* e) {
    emit pressed(this, e->button());
    e->accept();
}

void ValueBar::mouseMoveEvent(QMouseEvent* e) {
    emit moved(this, e->position().toPoint());
    e->accept();
}

// ---------------------------------------------------------------------------------------------
// ValueBarRow

ValueBarRow::ValueBarRow(const QString& prefix, int count, EditorState& state, int pitch, int barWidth,
                         QWidget* parent)
    : QWidget(parent), m_state(state) {
    setMouseTracking(true);
    for (int n = 1; n <= count; ++n) {
        auto* bar = new ValueBar(prefix + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), n, this);
        bar->setGeometry((n - 1) * pitch, 0, barWidth, ValueBar::BarHeight);
        connect(bar, &ValueBar::wheeled, this, [this](ValueBar* b, int d) { pbarMouseWheel(b, d); });
        connect(bar, &ValueBar::pressed, this,
                [this](ValueBar* b, Qt::MouseButton button) { pbMouseDown(b, button); });
        connect(bar, &ValueBar::moved, this, [this](ValueBar* b, QPoint pos) {
            // With a button held the pressed bar keeps the mouse: paint the bar under the pointer.
            ValueBar* target = b;
            const QPoint inRow = b->mapTo(this, pos);
            // childAt gives null in the gap between two bars or outside the row. Nothing is
            // painted there, but the stroke stays open and goes on at the next bar.
            if (!b->rect().contains(pos)) target = qobject_cast<ValueBar*>(childAt(inRow));
            if (target) pbMouseMove(target, target->mapFrom(this, inRow).y());
        });
        m_bars.push_back(bar);
    }
    // The last bar adds its width, not a whole pitch: 32 bars of width 16 at pitch 20 take 31 * 20
    // + 16 = 636 pixels.
    setFixedSize((count - 1) * pitch + barWidth, ValueBar::BarHeight);
    // Reached with Tab; a click on a bar leaves the keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
}

// Asks which widget the window remembers as focused, not whether the row has the focus right now,
// so the mark stays while the window is merely inactive and goes when another widget in it takes
// the focus.
void ValueBarRow::showKeyBar() {
    for (ValueBar* b : m_bars)
        b->setKeyMark(window()->focusWidget() == this && b->number() == m_keyBar);
}

void ValueBarRow::focusInEvent(QFocusEvent* e) {
    showKeyBar();
    QWidget::focusInEvent(e);
}

void ValueBarRow::focusOutEvent(QFocusEvent* e) {
    showKeyBar();
    QWidget::focusOutEvent(e);
}

// Sorts the key into a move between bars or a value step, then carries it out below. Moves are
// computed so that m_keyBar stays within 1 ... count(): Home on bar 5 gives 1 - 5 = -4, and Left
// on bar 1 gives 0.
void ValueBarRow::keyPressEvent(QKeyEvent* e) {
    const int last = count();
    int move = 0, units = 0;
    bool big = false;
    switch (e->key()) {
    case Qt::Key_Left:
        move = m_keyBar > 1 ? -1 : 0;
        break;
    case Qt::Key_Right:
        move = m_keyBar < last ? 1 : 0;
        break;
    case Qt::Key_Home:
        move = 1 - m_keyBar;
        break;
    case Qt::Key_End:
        move = last - m_keyBar;
        break;
    case Qt::Key_Up:
        units = 1;
        break;
    case Qt::Key_Down:
        units = -1;
        break;
    case Qt::Key_PageUp:
        units = 1;
        big = true;
        break;
    case Qt::Key_PageDown:
        units = -1;
        big = true;
        break;
    default:
        // The base class leaves the event unaccepted, so keys this row has no use for still reach
        // the parent.
        QWidget::keyPressEvent(e);
        return;
    }
    // Also accepted when the key changes nothing, such as Left on bar 1, so that it does not go on
    // to a parent.
    e->accept();
    if (move != 0) {
        m_keyBar += move;
        showKeyBar();
    }
    // Moving the mark is allowed while a resource is shown; changing a value is not.
    if (units == 0 || m_state.ResourceShown) return;
    // An open paint stroke is reported first, as an edit of its own, so it does not run together
    // with this step.
    EndStroke();
    ValueBar* b = bar(m_keyBar);
    const int factor = hooks.CtrlFactor ? hooks.CtrlFactor() : 1;
    // `big` gives the Page keys the large step without Ctrl; the arrow keys take it when Ctrl is
    // down.
    b->setValue(StepBarValue(b->value(), units, big || m_state.CtrlDown, factor, b->maximum()));
    changed(b);
    if (hooks.EditDone) hooks.EditDone(QString::fromLatin1(steptexts::BarEdit));
}

void ValueBarRow::pbarMouseWheel(ValueBar* bar, int wheelDelta) {
    if (m_state.ResourceShown) return;
    const int units = WheelUnits(wheelDelta, hooks.Divisor ? hooks.Divisor() : 120);
    if (units == 0) return; // a divisor of 0, or less than a notch: nothing moves (a tie stays a tie)
    // Comes after the test for 0 units, so a wheel turn that moves nothing does not cut a paint
    // stroke short.
    EndStroke();
    StepBar(bar, units);
    if (hooks.EditDone) hooks.EditDone(QString::fromLatin1(steptexts::BarEdit));
}

void ValueBarRow::pbMouseDown(ValueBar* bar, Qt::MouseButton button) {
    if (m_state.ResourceShown) return;
    EndStroke();
    // Only the right button steps down; any other button, the middle one included, steps up.
    StepBar(bar, button == Qt::RightButton ? -1 : 1);
    if (hooks.EditDone) hooks.EditDone(QString::fromLatin1(steptexts::BarEdit));
}

// Changes the bar and writes it through, but neither checks ResourceShown nor calls EditDone: both
// are left to the caller, as pbarMouseWheel and pbMouseDown do.
void ValueBarRow::StepBar(ValueBar* bar, int units) {
    if (!bar) return;
    const int factor = hooks.CtrlFactor ? hooks.CtrlFactor() : 1;
    bar->setValue(StepBarValue(bar->value(), units, m_state.CtrlDown, factor, bar->maximum()));
    changed(bar);
}

// Bars track the mouse, so this also runs on plain hovering. Without Shift, or with painting
// switched off, a move only closes a stroke that may still be open.
void ValueBarRow::pbMouseMove(ValueBar* bar, int y) {
    if (m_state.ResourceShown || !m_state.PaintValues || !m_state.ShiftDown) {
        EndStroke();
        return;
    }
    // A bar that may not be painted is skipped without ending the stroke, so a sweep across a
    // selection such as "Every 2nd" remains one edit.
    if (hooks.MayPaint && !hooks.MayPaint(bar->number())) return;
    bar->setValue(ShiftPaintValue(y, bar->maximum()));
    if (!m_stroke) {
        m_stroke = true;
        // The filter sits on the whole application because the Shift release goes to whichever
        // widget has the keyboard focus, and a click may land outside the row. The m_stroke test
        // installs it once per stroke.
        qApp->installEventFilter(this);
    }
    changed(bar);
}

void ValueBarRow::changed(ValueBar* bar) {
    if (hooks.BarChanged) hooks.BarChanged(bar->number(), bar->value());
}

void ValueBarRow::EndStroke() {
    if (!m_stroke) return;
    // Cleared before the hook runs, so a call that comes back here from EditDone returns at once
    // and the stroke is reported only once.
    m_stroke = false;
    qApp->removeEventFilter(this);
    if (hooks.EditDone) hooks.EditDone(QString::fromLatin1(steptexts::PaintStroke));
}

bool ValueBarRow::eventFilter(QObject* watched, QEvent* event) {
    if (m_stroke) {
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift)
            EndStroke();
        else if (event->type() == QEvent::MouseButtonPress)
            EndStroke();
    }
    // The event is never swallowed. A click on a bar therefore first ends the stroke here and then
    // still steps the bar in pbMouseDown, giving two edits: "Paint", then "Bar".
    return QWidget::eventFilter(watched, event);
}

// Crossing from one bar to another is no leave for the row, since Qt counts its children as inside
// it; only moving out of the row ends the stroke here.
void ValueBarRow::leaveEvent(QEvent* e) {
    EndStroke();
    QWidget::leaveEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Labels

namespace {

// Bold and italic are cleared as well, so the hover look does not depend on the font the label
// inherited.
void SetLook(QLabel* label, int points, const QColor& colour) {
    QFont f = label->font();
    f.setPointSize(points);
    f.setBold(false);
    f.setItalic(false);
    label->setFont(f);
    SetTextColour(label, colour);
}

} // namespace

void SetTextColour(QWidget* w, const QColor& colour) {
    // Works on a copy of the widget's own palette, so its other colours stay. WindowText is the
    // role a QLabel draws its text in.
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}

HoverLabel::HoverLabel(const QString& name, const QString& text, QWidget* parent) : QLabel(text, parent) {
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setHoverLook(false);
}

void HoverLabel::setHoverLook(bool over) {
    if (over)
        SetLook(this, 13, Qt::black);
    else
        SetLook(this, 11, stepcolours::Maroon);
}

void HoverLabel::enterEvent(QEnterEvent* e) {
    setHoverLook(true);
    QLabel::enterEvent(e);
}

void HoverLabel::leaveEvent(QEvent* e) {
    setHoverLook(false);
    QLabel::leaveEvent(e);
}

void HoverLabel::mousePressEvent(QMouseEvent* e) {
    // Pressing another button while the left one is held clears the flag, so releasing the left
    // button then gives no click.
    m_pressed = e->button() == Qt::LeftButton;
    emit pressed(e->button(), e->modifiers() & Qt::ShiftModifier);
    e->accept();
}

void HoverLabel::mouseReleaseEvent(QMouseEvent* e) {
    // The pressed label keeps the mouse until the release, so the position can lie outside it;
    // dragging off before letting go cancels the click.
    const bool click = m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_pressed = false;
    if (click) emit clicked();
}

void HoverLabel::wheelEvent(QWheelEvent* e) {
    emit wheeled(e->angleDelta().y());
    e->accept();
}

ClickLabel::ClickLabel(const QString& name, const QString& text, QWidget* parent) : QLabel(text, parent) {
    setObjectName(name);
}

void ClickLabel::mousePressEvent(QMouseEvent* e) {
    m_pressed = e->button() == Qt::LeftButton;
    // The press is handled here and not passed to QLabel, so the matching release comes to this
    // label and not to its parent.
    e->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* e) {
    const bool click = m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_pressed = false;
    if (click) emit clicked();
}

// ---------------------------------------------------------------------------------------------
// RandomLimitLabels

RandomLimitLabels::RandomLimitLabels(QChar suffix, EditorState& state, const QString& initialMax,
                                     QWidget* parent)
    : QObject(parent), m_state(state) {
    const QString s(suffix);
    // The suffix picks the hint as well as the names; any suffix other than 'P' gets the rhythm
    // text.
    const QString hint = QString::fromLatin1(suffix == QLatin1Char('P') ? steptexts::LimitHintPattern
                                                                        : steptexts::LimitHintRhythm);
    m_stMin = new ClickLabel(QStringLiteral("stMin") + s, QString::fromLatin1(steptexts::Min), parent);
    m_stMax = new ClickLabel(QStringLiteral("stMax") + s, QString::fromLatin1(steptexts::Max), parent);
    for (ClickLabel* c : {m_stMin, m_stMax}) {
        SetTextColour(c, stepcolours::Maroon);
        c->setAlignment(Qt::AlignCenter);
        connect(c, &ClickLabel::clicked, this, [this, c] { stMaxMinClick(c); });
    }
    m_stRandMin = new HoverLabel(QStringLiteral("stRandMin") + s, QStringLiteral("0"), parent);
    m_stRandMax = new HoverLabel(QStringLiteral("stRandMax") + s, initialMax, parent);
    for (HoverLabel* l : {m_stRandMin, m_stRandMax}) {
        l->setToolTip(hint);
        connect(l, &HoverLabel::pressed, this,
                [this, l](Qt::MouseButton b, bool shift) { stRandMouseDown(l, b, shift); });
        connect(l, &HoverLabel::wheeled, this,
                [this, l](int d) { lRandMouseWheel(l, d, Divisor ? Divisor() : 120); });
    }
    m_stRandomise =
        new HoverLabel(QStringLiteral("stRandomise") + s, QString::fromLatin1(steptexts::Randomise), parent);
    connect(m_stRandomise, &HoverLabel::clicked, this, &RandomLimitLabels::randomiseClicked);
}

std::vector<QWidget*> RandomLimitLabels::widgets() const {
    return {m_stMin, m_stMax, m_stRandMin, m_stRandMax, m_stRandomise};
}

// The label texts are the only place the limits are kept, so whatever sets a text changes the
// limit, and each text must be one that LimitNumber can read.
RandomLimits RandomLimitLabels::limits() const {
    return {LimitNumber(m_stRandMin->text().toStdString()), LimitNumber(m_stRandMax->text().toStdString())};
}

void RandomLimitLabels::setLimits(RandomLimits limits) {
    m_stRandMin->setText(QString::fromStdString(LimitText(limits.Min)));
    m_stRandMax->setText(QString::fromStdString(LimitText(limits.Max)));
}

void RandomLimitLabels::clampTo(int32_t upper) {
    // Numbers are compared, not texts, so a label showing "0" is not rewritten with blanks when
    // its limit already fits.
    const RandomLimits now = limits();
    const RandomLimits clamped = ClampRandomLimits(now, upper);
    if (clamped.Min != now.Min) m_stRandMin->setText(QString::fromStdString(LimitText(clamped.Min)));
    if (clamped.Max != now.Max) m_stRandMax->setText(QString::fromStdString(LimitText(clamped.Max)));
}

void RandomLimitLabels::stRandMouseDown(HoverLabel* label, Qt::MouseButton button, bool shift) {
    if (m_state.ResourceShown) return;
    // Tested before the button, so Shift with any button resets. The maximum goes back to
    // hooks.Upper here, while the "Max" caption uses hooks.CaptionMax; for rhythms these are 128
    // and 127.
    if (shift) {
        // The mouse event's own Shift: reset to the default without blanks.
        if (label == m_stRandMin)
            label->setText(QStringLiteral("0"));
        else
            label->setText(QString::number(hooks.Upper ? hooks.Upper() : 0));
        return;
    }
    AdjustRandomLimit(label, button == Qt::RightButton ? -1 : 1);
}

void RandomLimitLabels::lRandMouseWheel(HoverLabel* label, int wheelDelta, int divisor) {
    if (m_state.ResourceShown) return;
    const int units = WheelUnits(wheelDelta, divisor);
    if (units != 0) AdjustRandomLimit(label, units);
}

void RandomLimitLabels::AdjustRandomLimit(HoverLabel* label, int units) {
    const int32_t upper = hooks.Upper ? hooks.Upper() : 0;
    const int factor = m_state.CtrlDown && hooks.CtrlFactor ? hooks.CtrlFactor() : 1;
    const bool isMin = label == m_stRandMin;
    // Both limits go in, but only the adjusted one is written back to its label. The zolt:: prefix
    // is needed because this method's own name hides the free function.
    const RandomLimits r = zolt::AdjustRandomLimit(limits(), isMin, units, factor, upper);
    label->setText(QString::fromStdString(LimitText(isMin ? r.Min : r.Max)));
}

void RandomLimitLabels::stMaxMinClick(ClickLabel* caption) {
    if (caption == m_stMax)
        m_stRandMax->setText(QString::fromStdString(LimitText(hooks.CaptionMax ? hooks.CaptionMax() : 0)));
    else
        m_stRandMin->setText(QString::fromStdString(LimitText(0)));
}

// ---------------------------------------------------------------------------------------------
// SelectionLabels

SelectionLabels::SelectionLabels(const QString& prefix, QWidget* parent) : QWidget(parent) {
    setObjectName(prefix + QLatin1Char('s')); // "lPatSteps", "lRhyBeats": the settings chain shows the row
    int x = 0;
    for (int k = 1; k <= SelectionCount; ++k) {
        auto* l = new ClickLabel(prefix + QString::number(k),
                                 QString::fromLatin1(steptexts::SelectionTexts[k - 1]), this);
        QFont f = l->font();
        // Set before the width is measured below, since bold text is wider. A text 20 pixels wide
        // gives a 32-pixel label, and the next one starts 36 pixels further on.
        f.setBold(true);
        l->setFont(f);
        SetTextColour(l, k == 1 ? stepcolours::Maroon : stepcolours::Blue);
        const int w = l->fontMetrics().horizontalAdvance(l->text()) + 12;
        l->setGeometry(x, 0, w, 20);
        x += w + 4;
        connect(l, &ClickLabel::clicked, this, [this, k] { Select(k); });
        m_labels.push_back(l);
    }
    setFixedSize(x, 20);
}

// A number out of range is ignored. Choosing the current label again still emits selectionChanged,
// and because blue is set before maroon that label ends up maroon.
void SelectionLabels::Select(int k) {
    if (k < 1 || k > SelectionCount) return;
    SetTextColour(label(m_every), stepcolours::Blue);
    m_every = k;
    SetTextColour(label(k), stepcolours::Maroon);
    emit selectionChanged(k);
}

// ---------------------------------------------------------------------------------------------
// StepUpDown

StepUpDown::StepUpDown(const QString& name, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_orientation(orientation) {
    setObjectName(name);
    const bool horizontal = orientation == Qt::Horizontal;
    // The cast gives both branches of the conditional a common pointer type, which two sibling
    // layout classes lack.
    QBoxLayout* box = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* first = new QToolButton(this);  // left or up
    auto* second = new QToolButton(this); // right or down
    first->setArrowType(horizontal ? Qt::LeftArrow : Qt::UpArrow);
    second->setArrowType(horizontal ? Qt::RightArrow : Qt::DownArrow);
    first->setObjectName(horizontal ? QStringLiteral("left") : QStringLiteral("up"));
    second->setObjectName(horizontal ? QStringLiteral("right") : QStringLiteral("down"));
    for (auto* b : {first, second}) {
        b->setFixedSize(horizontal ? QSize(18, 22) : QSize(24, 16));
        // A click on an arrow leaves the keyboard focus where it was, for example on the bar row.
        b->setFocusPolicy(Qt::NoFocus);
        box->addWidget(b);
    }
    // Horizontal: the right button is "up" (next), the left one "down" (previous).
    connect(first, &QToolButton::clicked, this, [this, horizontal] { press(!horizontal); });
    connect(second, &QToolButton::clicked, this, [this, horizontal] { press(horizontal); });
}

void StepUpDown::wheelEvent(QWheelEvent* e) {
    e->accept();
    if (Divisor && Divisor() == 0) return; // the wheel is switched off everywhere at divisor 0
    // One press per notch, whatever the divisor: a press is one roll or one increment.
    const int notches = e->angleDelta().y() / WheelNotch;
    // The division drops part notches: a delta of 300 gives two presses up, -120 one press down,
    // and 60 none.
    for (int i = 0; i < std::abs(notches); ++i)
        press(notches > 0);
}

// ---------------------------------------------------------------------------------------------
// Apply and send

QString AddressedLine(const TSingleLineElement& element, int outNum) {
    // Uses the line as last built, so BuildLine must have run after the latest change to the
    // element.
    const QString line = QString::fromStdString(element.StrLine.Line);
    return outNum == 0 ? line : ElementSend::Readdress(line, QString::number(outNum));
}

void ApplyStepChange(EditorState& state, ElementKind kind, int slot, TSingleLineElement& element, int outNum,
                     const std::function<void()>& show, QWidget* sendLabel, SentLines& sent, bool send,
                     const QString& what) {
    // Must come first: the sending, the SentLines record and the "SEND" test below all read
    // StrLine.Line.
    element.BuildLine();
    if (show) show();
    if (send) {
        if (state.SendLine) state.SendLine(AddressedLine(element, outNum));
        // Records the element's own line with the out number beside it, not the re-addressed text,
        // because Unsent is asked with the element's own line below.
        sent.Sent(slot, outNum, element.StrLine.Line);
    } else {
        sent.Changed(slot);
    }
    // Asked only after Sent or Changed has run, so the label reflects this very change.
    if (sendLabel) sendLabel->setVisible(sent.Unsent(slot, element.StrLine.Line));
    // Reported last, when the line, the display and the sent record already agree.
    if (state.ElementChanged) state.ElementChanged(kind, slot, what);
}

void ShowToolLevels(QWidget* editor, bool level2, bool level3, bool level4) {
    // Rows with fewer than 13 names are filled up with null pointers, which the `if (name)` test
    // skips. Tools are found by object name, so renaming a widget without changing this table
    // silently leaves it out of the level settings.
    static const char* const levelControls[3][13] = {
        {"stMinP", "stMaxP", "stRandMinP", "stRandMaxP", "stRandomiseP", "stMinR", "stMaxR", "stRandMinR",
         "stRandMaxR", "stRandomiseR"},
        {"bPatRetrograde", "bPatInvert", "udPatRoll", "stPatRoll", "udPatIncDec", "stPatIncDec", "sbRhyGate",
         "stRhyGate", "udRhyRoll", "stRhyRoll", "udRhyIncDec", "stRhyIncDec", "bRhyRetrograde"},
        {"lPatSteps", "lRhyBeats", "bEqualToStep", "bEqualToBeat1"}};
    const bool levels[3] = {level2, level3, level4};
    for (int level = 0; level < 3; ++level)
        for (const char* name : levelControls[level])
            if (name)
                if (QWidget* w = editor->findChild<QWidget*>(QString::fromLatin1(name)))
                    w->setVisible(levels[level]);
    // Otherwise a row hidden at "Every 2nd" would keep that selection with no label left to click.
    // Select also emits selectionChanged, so a connected page hears of the reset.
    for (SelectionLabels* selection : editor->findChildren<SelectionLabels*>())
        selection->Select(1);
}

} // namespace zolt
