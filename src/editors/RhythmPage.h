#pragma once
// The "Rhythms" editor: one rhythm as 32 value bars with a velocity label under each, and the rhythm
// transforms (roll, inc/dec, compress/expand, reverse, "= Vel 1", "Randomise", the gate), the tie/rest
// click and the three-click note-length entry. The arithmetic is in model/RhythmTools.h and
// model/StepTools.h; this page only routes the user's gestures to it and shows the result.

#include "editors/StepWidgets.h"
#include "model/RhythmTools.h"
#include "model/StepTools.h"
#include "workspace/EditorState.h"

#include <QLabel>
#include <QScrollBar>
#include <QWidget>

#include <array>

class QPushButton;

namespace zolt {

namespace rhythmpagetexts {
inline constexpr const char* Title = "Velocity";
inline constexpr const char* Legend = "Velocity value - Rest = 0 and Tie = 128";
inline constexpr const char* VelocityHint = "Click to change to Rest=0\r\nClick again to Tie=128";
inline constexpr const char* Gate = "Gate";
inline constexpr const char* GateHint = "Insert a mix of ties and rests to create a gating effect";
inline constexpr const char* EqualVel1 = "= Vel 1";
inline constexpr const char* OutRhythm = "Out Rhythm:";
// What the rhythm's own changes are called in the window's change stream (the shared transforms
// go by the pattern page's names).
inline constexpr const char* WhatTieRest = "Tie / rest";
inline constexpr const char* WhatNoteLength = "Note length";
inline constexpr const char* WhatGate = "Gate";
inline constexpr const char* WhatEqualVel1 = "= Vel 1";
} // namespace rhythmpagetexts

// Bar colours of a note and of a tie (a rest keeps the bar's colour: its bar is empty).
namespace rhythmcolours {
inline const QColor Note{62, 205, 20};
inline const QColor Tie{149, 242, 121};
inline const QColor NoteInfo{255, 0, 0};
} // namespace rhythmcolours

// A velocity label: tells its mouse-down (any button) and its click (left press and release on it).
class VelocityLabel : public QLabel {
    Q_OBJECT
public:
    VelocityLabel(int number, QWidget* parent = nullptr);
    int number() const { return m_number; }

signals:
    void pressed(int number);
    void clicked(int number);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int m_number;
    bool m_pressed = false;
};

// The gate bar: one position per wheel notch, away from the user raising it.
class GateScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit GateScrollBar(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    int m_rest = 0; // wheel amount short of a notch, kept for the next event (fine-grained wheels)
};

class RhythmPage : public QWidget {
    Q_OBJECT
public:
    // state must outlive the page and hold both sessions before the first ShowRhythm.
    explicit RhythmPage(EditorState& state, QWidget* parent = nullptr);

    // The element-box side: show a rhythm of either session, refresh the backup of the current device
    // rhythm, switch between editing and viewing a resource.
    void ShowRhythm(int slot, TSession& session);
    void TakeRhythmBackup();
    void SetEditable(bool editable);
    // The out number changed (a number-label click, or back to "Selected").
    void ShowOutNumber();

    // Handlers (also what tests drive).
    void udRhyRollClick(bool right);
    void udRhyIncDecClick(bool up);
    void bRhyRetro();
    void bEqualToBeat1Click();
    void stRandomiseRClick();
    void sbRhyGateChange(int position);
    void lVelClick(int n);
    void lVelMouseDown(int n);
    void lRhySendClick();
    void lOutNumClick();

    // Rebuild, redisplay, send as addressed (when `send`), hide "SEND", report the change.
    void ApplyRhythmChange(bool send, const QString& what);
    // Rhythm slot `slot` of the device session changed without being sent (an undo or a redo):
    // "SEND" shows for it as after a bar edit, now or when it is edited next.
    void MarkUnsent(int slot);

    NoteLengthEntry NoteLength; // the note-length entry (NoteLengthState ...)
    int32_t RhythmContrast = 0; // compress/expand offset from the backup

    ValueBarRow* bars() const { return m_bars; }
    RandomLimitLabels* limits() const { return m_limits; }
    SelectionLabels* selection() const { return m_selection; }
    VelocityLabel* velocityLabel(int n) const { return m_vel.at(size_t(n - 1)); }

private:
    TRhythm& current() const;
    void beatsEdited(const QString& what, bool changed, bool finished);
    // "SEND" shows while the device rhythm on show differs from what was last sent for it.
    void refreshSend();
    // Another rhythm (or a resource rhythm) is about to be shown: a pending note-length entry ends.
    void endNoteLength();

    int m_shownSlot = -1; // what the page shows: slot and session
    const TSession* m_shownSession = nullptr;

    EditorState& m_state;
    ValueBarRow* m_bars = nullptr;
    std::array<VelocityLabel*, RhythmBeatCount> m_vel{};
    RandomLimitLabels* m_limits = nullptr;
    SelectionLabels* m_selection = nullptr;
    QLabel* m_noteInfo = nullptr;
    QLabel* m_maxVal = nullptr;
    QLabel* m_send = nullptr;
    QLabel* m_outNum = nullptr;
    QLabel* m_outNum2 = nullptr;
    GateScrollBar* m_gate = nullptr;
};

} // namespace zolt
