#pragma once
// The "Patterns" editor: one pattern as 16 value bars with its note names, the pitch-type texts and
// the pattern transforms (pitch type, roll, inc/dec, compress/expand, invert, reverse, "= Note 1",
// "Randomise"). Every transform works on the current device pattern through model/PatternTools.h
// and model/StepTools.h and ends in ApplyPatternChange, which sends the line at once.

#include "editors/StepWidgets.h"
#include "workspace/EditorState.h"

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

namespace zolt {

namespace patternpage {
inline constexpr const char* PitchTypeHint = "Select the pitch type";
inline constexpr const char* RollCaption = "Roll";
inline constexpr const char* RollHint = "MouseWheel or left or right buttons\r\n"
                                        "Steps all values 1 position in that direction\r\n"
                                        "with the one pushed out going to the other end.";
inline constexpr const char* IncDecCaption = "Inc               Dec";
inline constexpr const char* IncDecHint = "MouseWheel or click up or down change value\r\n"
                                          "CTRL+ values jump\r\n"
                                          "SHIFT+ low values increase and big values decrease";
inline constexpr const char* Reverse = "Reverse";
inline constexpr const char* ReverseHint = "The first and last swap, \r\n"
                                           "the second and second last swap\r\n"
                                           "the third and third last swap......";
inline constexpr const char* Invert = "Invert";
inline constexpr const char* InvertHint = "Turn the pitch contour upside down.";
inline constexpr const char* EqualToStep = "= Note 1";
inline constexpr const char* OutCaption = "Out Pattern: ";
// What each action is called in the window's change stream.
inline constexpr const char* PitchTypeChange = "Pitch type";
inline constexpr const char* RollAction = "Roll";
inline constexpr const char* IncAction = "Inc/Dec";
inline constexpr const char* ContrastAction = "Compress/Expand";
inline constexpr const char* InvertAction = "Invert";
inline constexpr const char* ReverseAction = "Reverse";
inline constexpr const char* EqualAction = "= Note 1";
inline constexpr const char* RandomiseAction = "Randomise";
} // namespace patternpage

class PatternEditor : public QWidget {
    Q_OBJECT
public:
    explicit PatternEditor(EditorState& state, QWidget* parent = nullptr);

    // Shows pattern slot `index` of `session` (either session); nothing for an unloaded resource file.
    void ShowPattern(int index, TSession& session);
    void TakePatternBackup();
    // Finishes a transform: rebuild, redisplay, re-address to the out number, send, hide "SEND",
    // report the change as `what`.
    void ApplyPatternChange(bool send, const QString& what);
    // Pattern slot `slot` of the device session changed without being sent (an undo or a redo):
    // "SEND" shows for it as after a bar edit, now or when it is edited next.
    void MarkUnsent(int slot);
    // Editing a device pattern (true) or looking at a resource pattern (false): the out number, the
    // warning and "SEND" belong to editing.
    void SetEditable(bool editable);

    // Handlers.
    void stPatternClick(int pitchType); // 1 "Chords", 2 "Scale", 3 "Chromatic"
    void udPatRollClick(bool right);
    void udPatIncDecClick(bool up);
    void bPatInvertClick();
    void bPatRetrogradeClick();
    void bEqualToStep1Click();
    void stRandomisePClick();
    void lSendClick();
    void lOutNumClick();
    // The out number changed elsewhere (a click on a box's number label).
    void RefreshOutNum();

    ValueBarRow* bars() const { return m_bars; }
    RandomLimitLabels* limits() const { return m_limits; }
    SelectionLabels* selection() const { return m_selection; }
    int32_t contrast() const { return m_contrast; }

private:
    TPattern* current() const; // the device pattern being edited
    void BarChanged(int n, int32_t value);
    void showWarning(const std::string& text);
    // "SEND" shows while the device pattern on show differs from what was last sent for it.
    void refreshSend();

    EditorState& m_state;
    ValueBarRow* m_bars = nullptr;
    RandomLimitLabels* m_limits = nullptr;
    SelectionLabels* m_selection = nullptr;
    std::array<ClickLabel*, 3> m_pitchTexts{};
    std::array<QLabel*, 16> m_pitch{};
    std::array<QLabel*, 16> m_pitch7{};
    QLabel* m_legend = nullptr;
    QLabel* m_legend7 = nullptr;
    QLabel* m_maxVal = nullptr;
    ClickLabel* m_send = nullptr;
    ClickLabel* m_outNum = nullptr;
    ClickLabel* m_outCaption = nullptr;
    int32_t m_contrast = 0; // PatternContrast
    int m_shownSlot = -1;   // what the page shows: slot and session
    const TSession* m_shownSession = nullptr;
};

} // namespace zolt
