#pragma once
// The input tools the pattern and rhythm pages share: a row of value bars (wheel, left/right clicks,
// Shift painting), the randomise limit labels with their "Min"/"Max" captions and the "Randomise"
// label, the step/beat selection labels, and the apply step that rebuilds, re-addresses and sends an
// element's line. The arithmetic is in model/StepTools.h; these only route the user's gestures to it.

#include "model/StepTools.h"
#include "workspace/EditorState.h"

#include <QColor>
#include <QLabel>
#include <QWidget>

#include <functional>
#include <vector>

class QWheelEvent;

namespace zolt {

class TSingleLineElement;

namespace steptexts {
inline constexpr const char* BarHint = "Change value: use Mouse wheel - jump with CTRL or\r\n"
                                       "Left or Right click to increase or decrease - jump with CTRL.\r\n"
                                       "With SHIFT down the value tracks the mouse movement.";
inline constexpr const char* LimitHintPattern = " Mousewheel or Left and Right buttons\r\n"
                                                "With CTRL to jump values\r\n"
                                                "SHIFT + left click to reset to default";
inline constexpr const char* LimitHintRhythm = "Mousewheel or Left and Right buttons\r\n"
                                               "With CTRL to jump values\r\n"
                                               "SHIFT + left click to reset to default";
inline constexpr const char* Min = "Min";
inline constexpr const char* Max = "Max";
inline constexpr const char* Randomise = "Randomise";
inline constexpr const char* SelectionTexts[SelectionCount] = {"All", "Every 2nd", "3rd", "4th",
                                                               "5th", "6th",       "7th"};
inline constexpr const char* Send = "SEND";
inline constexpr const char* Selected = "Selected";
// What a bar edit and a paint stroke are called in the window's change stream.
inline constexpr const char* BarEdit = "Bar";
inline constexpr const char* PaintStroke = "Paint";
} // namespace steptexts

// Colours the tools use.
namespace stepcolours {
inline const QColor Maroon{128, 0, 0};
inline const QColor Blue{0, 0, 255};
inline const QColor SendRed{255, 0, 0};
} // namespace stepcolours

// A widget's text colour.
void SetTextColour(QWidget* w, const QColor& colour);
// A label with its control name, placed at geometry in parent.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);

// One vertical value bar, filled from the bottom in its own colour: 190 pixels high, minimum 0.
class ValueBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int BarHeight = 190;

    ValueBar(const QString& name, int number, QWidget* parent = nullptr);

    int number() const { return m_number; } // 1-based position in its row
    int32_t value() const { return m_value; }
    int32_t maximum() const { return m_max; }
    QColor colour() const { return m_colour; }
    void setMaximum(int32_t max); // the value is clamped into the new range
    void setValue(int32_t v);     // clamped to 0 ... maximum
    void setColour(const QColor& colour);
    // The bar the keyboard works on while its row has the focus: drawn with a dotted frame.
    void setKeyMark(bool on);
    bool keyMark() const { return m_keyMark; }

    QSize sizeHint() const override { return {16, BarHeight}; }

signals:
    void wheeled(ValueBar* bar, int delta);
    void pressed(ValueBar* bar, Qt::MouseButton button);
    void moved(ValueBar* bar, QPoint pos);

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    int m_number;
    int32_t m_value = 0, m_max = 100;
    QColor m_colour{0, 0, 128};
    bool m_keyMark = false;
};

// A row of value bars named prefix + two digits ("pbStep01" ... "pbStep16", "pbBeat01" ...).
// Every accepted edit writes through BarChanged; the page reports the edit to the window through
// EditDone once per wheel turn or click, and once at the end of a Shift-paint stroke.
class ValueBarRow : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<int()> Divisor;        // the mouse-wheel divisor setting
        std::function<int()> CtrlFactor;     // bar step factor with Ctrl (octave / 10)
        std::function<bool(int n)> MayPaint; // painting allowed on bar n (settings, selection, entry idle)
        std::function<void(int n, int32_t value)>
            BarChanged; // copy into the element, rebuild, show, backup, SEND
        std::function<void(const QString& what)> EditDone; // report the finished edit
    };

    // Bars stand `pitch` pixels apart, each `barWidth` wide.
    ValueBarRow(const QString& prefix, int count, EditorState& state, int pitch, int barWidth,
                QWidget* parent = nullptr);

    Hooks hooks;

    int count() const { return int(m_bars.size()); }
    ValueBar* bar(int n) const { return m_bars.at(size_t(n - 1)); } // 1-based

    // Handlers (also what tests drive).
    void pbarMouseWheel(ValueBar* bar, int wheelDelta);
    void pbMouseDown(ValueBar* bar, Qt::MouseButton button);
    void pbMouseMove(ValueBar* bar, int y);
    void StepBar(ValueBar* bar, int units);
    // Ends a Shift-paint stroke (Shift released, the pointer left the row, or a click): reports it once.
    void EndStroke();
    bool StrokeActive() const { return m_stroke; }
    // The bar the keyboard works on (1-based). Tab brings the focus to the row; Left, Right, Home and
    // End move between its bars; Up and Down change the value by one, as a wheel notch does (the
    // divisor aside), Page Up and Page Down by the big step Ctrl gives. Each change is one edit.
    int keyBar() const { return m_keyBar; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void changed(ValueBar* bar);
    EditorState& m_state;
    void showKeyBar();
    std::vector<ValueBar*> m_bars;
    bool m_stroke = false;
    int m_keyBar = 1;
};

// A label with the limit labels' hover look: 13 points black while the pointer is over it, 11 points
// maroon otherwise; tells presses (with their own Shift state), clicks and wheel turns.
class HoverLabel : public QLabel {
    Q_OBJECT
public:
    HoverLabel(const QString& name, const QString& text, QWidget* parent = nullptr);
    void setHoverLook(bool over);

signals:
    void pressed(Qt::MouseButton button, bool shift);
    void clicked();
    void wheeled(int delta);

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    bool m_pressed = false;
};

// A plain label that reports clicks (captions, selection labels, pitch-type texts, "SEND").
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    ClickLabel(const QString& name, const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool m_pressed = false;
};

// The randomise limits of one page: captions "Min"/"Max" (stMinP/stMaxP or stMinR/stMaxR), the limit
// labels (stRandMinP/stRandMaxP, stRandMinR/stRandMaxR) and the "Randomise" label. Suffix 'P' or 'R'.
// The widgets are children of `parent`; the page places them.
class RandomLimitLabels : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<int32_t()> Upper;      // the largest limit (pattern PitchType x 20, rhythm 128)
        std::function<int()> CtrlFactor;     // the limit step with Ctrl (pattern PitchType x 3, rhythm 10)
        std::function<int32_t()> CaptionMax; // what the "Max" caption resets to (pattern upper, rhythm 127)
    };

    RandomLimitLabels(QChar suffix, EditorState& state, const QString& initialMax, QWidget* parent);

    Hooks hooks;

    ClickLabel* minCaption() const { return m_stMin; }
    ClickLabel* maxCaption() const { return m_stMax; }
    HoverLabel* minLabel() const { return m_stRandMin; }
    HoverLabel* maxLabel() const { return m_stRandMax; }
    HoverLabel* randomiseLabel() const { return m_stRandomise; }
    std::vector<QWidget*> widgets() const;

    RandomLimits limits() const;
    // Writes both numbers as " n ".
    void setLimits(RandomLimits limits);
    // Pulls both into 0 ... upper; a label already inside keeps its text.
    void clampTo(int32_t upper);

    // Handlers.
    void stRandMouseDown(HoverLabel* label, Qt::MouseButton button, bool shift);
    void lRandMouseWheel(HoverLabel* label, int wheelDelta, int divisor);
    void stMaxMinClick(ClickLabel* caption);
    void AdjustRandomLimit(HoverLabel* label, int units);

signals:
    void randomiseClicked();

private:
    EditorState& m_state;
    ClickLabel* m_stMin;
    ClickLabel* m_stMax;
    HoverLabel* m_stRandMin;
    HoverLabel* m_stRandMax;
    HoverLabel* m_stRandomise;

public:
    std::function<int()> Divisor; // the mouse-wheel divisor setting, read at each wheel event
};

// The seven selection labels "All" ... "7th" named prefix + 1 ... 7 ("lPatStep1", "lRhyBeat1"), bold,
// the selected one maroon, the others blue, standing in a row. The row itself is named prefix + "s"
// ("lPatSteps", "lRhyBeats"); the settings chain shows and hides it and resets it to "All".
class SelectionLabels : public QWidget {
    Q_OBJECT
public:
    SelectionLabels(const QString& prefix, QWidget* parent = nullptr);

    int every() const { return m_every; }
    ClickLabel* label(int k) const { return m_labels.at(size_t(k - 1)); }
    // A click on the k-th label (1 "All" ... 7 "7th").
    void Select(int k);

signals:
    void selectionChanged(int every);

private:
    std::vector<ClickLabel*> m_labels;
    int m_every = 1;
};

// The roll and inc/dec up-downs: two arrow buttons side by side (horizontal: left and right, the roll)
// or stacked (vertical: up and down, inc/dec). `clicked(up)` tells which was pressed: up is the right
// button of a horizontal one. A wheel notch acts as one press in its direction (away from the user:
// up / right), as their hints say; with a divisor of 0 or less than a notch nothing happens.
constexpr int WheelNotch = 120; // the toolkit's wheel amount of one notch
class StepUpDown : public QWidget {
    Q_OBJECT
public:
    StepUpDown(const QString& name, Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    std::function<int()> Divisor; // the mouse-wheel divisor setting

    void press(bool up) { emit clicked(up); }

signals:
    void clicked(bool up);

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    Qt::Orientation m_orientation;
};

// The line an element is sent as: its present line, re-addressed to the out number when one is set
// (0 means "Selected": the element's own number).
QString AddressedLine(const TSingleLineElement& element, int outNum);

// The last part of every pattern and rhythm transform: rebuild the element's line, redisplay
// (`show`), send the line as addressed (only when `send`, and only through the window's sender,
// which sends nothing while no device is connected) and note it in `sent`, show or hide "SEND" as
// `sent` has it, and report the change.
void ApplyStepChange(EditorState& state, ElementKind kind, int slot, TSingleLineElement& element, int outNum,
                     const std::function<void()>& show, QWidget* sendLabel, SentLines& sent, bool send,
                     const QString& what);

// The levels of tools an editor shows (levels 2 to 4 of the settings: randomise and paint, the
// extras, step selection): each of editor's own tools by level, skipping those it does not have; and
// its step or beat selection starts at "All" again.
void ShowToolLevels(QWidget* editor, bool level2, bool level3, bool level4);

} // namespace zolt
