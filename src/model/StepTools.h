#pragma once
// The tools the pattern page (16 steps) and the rhythm page (32 beats) share: the step selection,
// the value-bar arithmetic (wheel, clicks, Shift painting), the randomise limits, the random source
// and the transforms that work the same way on steps and beats. No widgets here: the pages and
// `zoltctl edit` both call these.

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace zolt {

// A run of step or beat values (a pattern's Steps or a rhythm's Beats), not owned.
class StepView {
public:
    StepView(int32_t* data, int size) : m_data(data), m_size(size) {}
    template <size_t N> StepView(std::array<int32_t, N>& values) : m_data(values.data()), m_size(int(N)) {}

    int size() const { return m_size; }
    int32_t& operator[](int i) const { return m_data[i]; }
    int32_t* begin() const { return m_data; }
    int32_t* end() const { return m_data + m_size; }

private:
    int32_t* m_data;
    int m_size;
};

// Texts the tools show (the warning label of each page).
namespace steptexts {
inline constexpr const char* MinValue = "Min value";
inline constexpr const char* MaxValue = "Max value";
} // namespace steptexts

// ---- selection ----

constexpr int SelectionCount = 7; // "All", "Every 2nd", "3rd" ... "7th"
// Position n (1-based) is selected by selection value `every` (1 = all) when n is a multiple of it.
bool IsSelected(int n, int every);

// ---- value bars ----

// Units a wheel event moves a bar or a limit by: the wheel amount divided by the divisor, truncated
// toward zero. A divisor of 0 (selectable in the settings) moves nothing.
int WheelUnits(int wheelDelta, int divisor);

// The value a bar showing `shown` takes when stepped by `units`, times `ctrlFactor` when Ctrl is held,
// clamped to 0 ... max.
int32_t StepBarValue(int32_t shown, int units, bool ctrl, int ctrlFactor, int32_t max);

// Height of a bar used when painting: 187 of the bar's pixels span 0 ... max.
constexpr int PaintSpanPixels = 187;
// Shift painting: the pointer at pixel y (0 = top of the bar) sets the bar to max - R, R being
// y / (187 / max) rounded to the nearest integer with halves to even, clamped to 0 ... max.
int32_t ShiftPaintValue(int y, int32_t max);

// ---- randomise limits ----

// The pair of limit labels of one page, as numbers: 0 <= Min <= Max <= the page's upper value.
struct RandomLimits {
    int32_t Min = 0;
    int32_t Max = 0;
};

// Moves one limit (isMin: the minimum label) by factor x units: not above upper, the minimum not
// above the maximum nor below 0, the maximum not below the minimum. `factor` is the Ctrl factor when
// Ctrl is held (pattern PitchType x 3, rhythm 10), else 1.
RandomLimits AdjustRandomLimit(RandomLimits limits, bool isMin, int units, int factor, int32_t upper);
// Pulls both limits into 0 ... upper (a limit left over from a larger element never writes a value
// above the shown element's range), keeping Min <= Max.
RandomLimits ClampRandomLimits(RandomLimits limits, int32_t upper);
// A limit label's text as the arrows write it (" 12 ").
std::string LimitText(int32_t value);
// A limit label's number: the text trimmed and read as a decimal integer; 0 when it is not one.
int32_t LimitNumber(const std::string& text);

// One random generator for a whole run (the window) or a whole command (zoltctl, tests): seeded
// once, every "Randomise" draws on from where the last one stopped.
class RandomSource {
public:
    explicit RandomSource(uint32_t seed) : m_engine(seed) {}
    // A seed from the clock and the system's entropy source, for the window.
    static uint32_t ClockSeed();
    // A uniformly drawn integer from 0 to n inclusive (n >= 0); the same sequence for a seed on any
    // platform.
    int32_t Upto(int32_t n);

private:
    std::mt19937 m_engine;
};

// ---- transforms over a run of values ----

// What a page's values allow. A pattern: every step counts, 0 ... PitchType x 20. A rhythm: only
// notes (1 ... 127) take part in inc/dec and compress/expand; ties and rests stay as they are.
struct StepRules {
    int32_t Low = 0;             // smallest value inc/dec and compress/expand may produce
    int32_t High = 0;            // largest
    int CtrlJump = 1;            // inc/dec step with Ctrl held
    bool NotesOnly = false;      // only values within Low ... High take part (rhythm)
    bool RefuseContrast = false; // compress/expand that would leave the range: refuse (rhythm) or
                                 // warn and go on (pattern)
};

// The rhythm's numbers for the shared tools: notes 1 ... 127 take part (ties 128 and rests 0 stay),
// Ctrl jumps by 10, compress/expand refuses; beat bars show 0 ... 127; the limit labels reach 128
// (a Shift-click), the "Max" caption resets to 127.
StepRules BeatRules();
constexpr int BeatCtrlFactor = 10;
constexpr int32_t BeatBarMaximum = 127;
constexpr int32_t BeatLimitUpper = 128;
constexpr int32_t BeatCaptionMax = 127;

// The outcome of a transform.
struct StepOutcome {
    bool Changed = false; // the values were changed: rebuild and send
    bool Refused = false; // nothing changed; Message says why
    std::string Message;  // "Min value" / "Max value" (a refusal or, pattern compress/expand, a warning)
};

// Roll: right moves every value k places to the right (the last k wrap to the front), left to the
// left; k = 4 with Ctrl, else 1. The selection is not used.
void RollSteps(StepView values, bool right, bool ctrl);

// Increment (up) or decrement by 1, or CtrlJump with Ctrl, of every selected value that takes part.
// Refused with "Min value" / "Max value" when any of them would leave Low ... High.
StepOutcome IncDecSteps(StepView values, const StepRules& rules, bool up, bool ctrl, int every);

// Compress (down) / expand (up) from the backup: contrast moves by one, then every value that takes
// part becomes its backup value moved away from the backup's centre by contrast (values at or below
// the centre move down), clamped to Low ... High. The selection is not used. Whether a value of the
// current run would leave the range is checked first: with RefuseContrast nothing changes
// (contrast included); otherwise the message is a warning (the last such value decides) and the
// change goes ahead.
StepOutcome ContrastSteps(StepView values, const StepRules& rules, bool up, const int32_t* backup,
                          int32_t backupCenter, int32_t& contrast);

// Reverse: the first and last swap, the second and second last, ... The selection is not used.
void ReverseSteps(StepView values);

// "= Note 1" / "= Vel 1": every selected value becomes the first value.
void EqualFirstSteps(StepView values, int every);

// Pattern "Randomise": every selected value := Min + a draw from 0 to Max - Min.
void RandomiseSteps(StepView values, RandomLimits limits, int every, RandomSource& random);

// Rhythm "Randomise": for every selected value a first draw r := Min + (0 ... Max - Min) decides:
// r = Max gives a tie, else r = Min a rest, else the value is Min + a second, independent draw
// (stored as drawn, so limits 0 and 128 can still give a rest or a tie). Equal limits tie every
// selected value.
void RandomiseBeats(StepView values, RandomLimits limits, int every, RandomSource& random, int32_t rest,
                    int32_t tie);

// ---- what the device was sent ----

// What this run last sent of each pattern or rhythm (its line, and the number it was sent under) and
// which elements changed since without being sent: the pages' "SEND" marks. An element once sent
// shows its mark while its line differs from the line sent; one never sent shows it once it changed.
class SentLines {
public:
    explicit SentLines(int count) : m_sent(size_t(count)), m_changed(size_t(count), false) {}
    // The element's line went to the device under outNum (0: its own number).
    void Sent(int slot, int outNum, const std::string& line);
    // The element changed without being sent.
    void Changed(int slot);
    // Whether the element, whose line is now `line`, shows its mark.
    bool Unsent(int slot, const std::string& line) const;
    // Whether exactly this line was the last one sent for the element, under the same number.
    bool SentAlready(int slot, int outNum, const std::string& line) const;

private:
    struct Entry {
        int OutNum;
        std::string Line;
    };
    bool inRange(int slot) const { return slot >= 0 && size_t(slot) < m_sent.size(); }
    std::vector<std::optional<Entry>> m_sent;
    std::vector<bool> m_changed;
};

} // namespace zolt
