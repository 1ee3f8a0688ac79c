/*
 * Does the arithmetic behind editing steps and beats: bar values, randomise limits, transforms
 * over a run of values, and the record of what was sent. The transforms write through a StepView
 * straight into the caller's values, while StepRules decides which values take part and how far
 * they may go. IncDecSteps and ContrastSteps test the run before writing to it, so a refusal
 * leaves it whole. Sums that could pass 32 bits are mostly made in 64 bits and clamped before they
 * are narrowed.
 */
#include "model/StepTools.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <vector>

namespace zolt {

bool IsSelected(int n, int every) {
    // Testing every <= 1 first also keeps a zero from reaching the modulo. With every = 3,
    // positions 3, 6, 9, 12 and 15 of 16 are selected; callers pass i + 1 because n is 1-based.
    return every <= 1 || n % every == 0;
}

int WheelUnits(int wheelDelta, int divisor) {
    return divisor == 0 ? 0 : wheelDelta / divisor;
}

int32_t StepBarValue(int32_t shown, int units, bool ctrl, int ctrlFactor, int32_t max) {
    // Shown 120, 2 units and a Ctrl factor of 10 give 140, which a max of 127 cuts to 127.
    const int64_t v = int64_t(shown) + int64_t(units) * (ctrl ? ctrlFactor : 1);
    if (v > max) return max;
    if (v < 0) return 0;
    return int32_t(v);
}

namespace {

// num / den rounded to the nearest integer, halves to even (den > 0).
int64_t RoundHalfEven(int64_t num, int64_t den) {
    // Works on the magnitude so that negative numbers round as mirror images. The doubled
    // remainder is compared with den to spot an exact half: 5/2 stays at 2, 7/2 goes to 4 and -7/2
    // to -4.
    const bool negative = num < 0;
    const int64_t a = negative ? -num : num;
    int64_t q = a / den;
    const int64_t r2 = (a % den) * 2;
    if (r2 > den || (r2 == den && (q % 2) == 1)) ++q;
    return negative ? -q : q;
}

int32_t Clamp(int64_t v, int32_t low, int32_t high) {
    return int32_t(std::min<int64_t>(std::max<int64_t>(v, low), high));
}

} // namespace

int32_t ShiftPaintValue(int y, int32_t max) {
    if (max <= 0) return 0;
    // y / (187 / max) worked out exactly as y * max / 187.
    const int64_t r = RoundHalfEven(int64_t(y) * max, PaintSpanPixels);
    return Clamp(int64_t(max) - r, 0, max);
}

RandomLimits AdjustRandomLimit(RandomLimits limits, bool isMin, int units, int factor, int32_t upper) {
    const int32_t own = isMin ? limits.Min : limits.Max;
    int64_t v = std::min<int64_t>(upper, int64_t(own) + int64_t(factor) * units);
    // The other limit acts as a fence and is not pushed along: from 10 and 50, moving Min by +50
    // stops at 50, and moving Max by -50 stops at 10.
    if (isMin) {
        if (v > limits.Max)
            v = limits.Max;
        else if (v < 0)
            v = 0;
        limits.Min = int32_t(v);
    } else {
        if (v > upper)
            v = upper;
        else if (v < limits.Min)
            v = limits.Min;
        limits.Max = int32_t(v);
    }
    return limits;
}

RandomLimits ClampRandomLimits(RandomLimits limits, int32_t upper) {
    upper = std::max<int32_t>(upper, 0);
    // Max goes first because Min is then clamped against the new Max: 80 and 100 with an upper of
    // 60 become 60 and 60.
    limits.Max = Clamp(limits.Max, 0, upper);
    limits.Min = Clamp(limits.Min, 0, limits.Max);
    return limits;
}

std::string LimitText(int32_t value) {
    return " " + std::to_string(value) + " ";
}

int32_t LimitNumber(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    const std::string t = text.substr(b, e - b);
    if (t.empty()) return 0;
    char* end = nullptr;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    // A stop before the end of the text means stray characters, so "12x" gives 0. On overflow
    // strtoll returns its extreme value, which the range test turns into 0 as well.
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) return 0;
    return int32_t(v);
}

uint32_t RandomSource::ClockSeed() {
    std::random_device device;
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return device() ^ static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(uint64_t(ticks) >> 32);
}

int32_t RandomSource::Upto(int32_t n) {
    // Returns without drawing, so a span of 0 does not advance the sequence.
    if (n <= 0) return 0;
    // Rejection keeps every value equally likely; mt19937's output is the same on every platform,
    // unlike the standard distributions'.
    const uint64_t range = uint64_t(n) + 1;
    // The largest multiple of range within 2^32; draws at or above it are repeated. For n = 5 the
    // range is 6 and the limit 4294967292, so the top four outputs are redrawn.
    const uint64_t limit = (uint64_t(1) << 32) / range * range;
    uint64_t x;
    do
        x = m_engine();
    while (x >= limit);
    return int32_t(x % range);
}

namespace {

// With BeatRules this leaves out rests (0) and ties (128), as Low and High serve both as this
// filter and as the bounds for results.
bool TakesPart(int32_t v, const StepRules& rules) {
    return !rules.NotesOnly || (v >= rules.Low && v <= rules.High);
}

// "Min value" when v is below the range, "Max value" when above, empty inside it.
const char* RangeText(int64_t v, const StepRules& rules) {
    if (v < rules.Low) return steptexts::MinValue;
    if (v > rules.High) return steptexts::MaxValue;
    return nullptr;
}

} // namespace

StepRules BeatRules() {
    StepRules r;
    r.Low = 1;
    r.High = 127;
    r.CtrlJump = BeatCtrlFactor;
    r.NotesOnly = true;
    r.RefuseContrast = true;
    return r;
}

void RollSteps(StepView values, bool right, bool ctrl) {
    const int n = values.size();
    if (n == 0) return;
    const int k = ctrl ? 4 : 1;
    const int shift = right ? -k : k;
    // The copy is needed because writing in place would overwrite values still to be read. The
    // shift points at the source: rolling 16 values right by 1, index 0 reads -1, which the double
    // modulo wraps to 15.
    const std::vector<int32_t> old(values.begin(), values.end());
    for (int j = 0; j < n; ++j)
        values[j] = old[((j + shift) % n + n) % n];
}

StepOutcome IncDecSteps(StepView values, const StepRules& rules, bool up, bool ctrl, int every) {
    StepOutcome out;
    const int e = (ctrl ? rules.CtrlJump : 1) * (up ? 1 : -1);
    // First pass, test only: a single value that would leave the range refuses the whole edit.
    // With beat rules, 120 plus a Ctrl jump of 10 is refused, while a tie at 128 is passed over.
    for (int i = 0; i < values.size(); ++i) {
        const int32_t v = values[i];
        if (!IsSelected(i + 1, every) || !TakesPart(v, rules)) continue;
        if (const char* text = RangeText(int64_t(v) + e, rules)) {
            out.Refused = true;
            out.Message = text;
            return out;
        }
    }
    for (int i = 0; i < values.size(); ++i)
        if (IsSelected(i + 1, every) && TakesPart(values[i], rules)) values[i] += e;
    out.Changed = true;
    return out;
}

StepOutcome ContrastSteps(StepView values, const StepRules& rules, bool up, const int32_t* backup,
                          int32_t backupCenter, int32_t& contrast) {
    StepOutcome out;
    const int d = up ? 1 : -1;
    for (int32_t v : values) {
        if (!TakesPart(v, rules)) continue;
        if (const char* text = RangeText(int64_t(v) + d, rules)) {
            out.Message = text; // the last value out of range decides the text
            if (rules.RefuseContrast) {
                out.Refused = true;
                return out;
            }
        }
    }
    contrast += d;
    // Recomputed from the backup each time, so clamping loses nothing for later calls. With centre
    // 60 and contrast 1, backups 50, 60 and 70 give 49, 59 and 71. The backup needs at least as
    // many entries as values. For beats the clamp to 1 ... 127 also keeps a note from becoming a
    // rest or tie.
    for (int i = 0; i < values.size(); ++i) {
        if (!TakesPart(values[i], rules)) continue;
        const int64_t b = backup[i];
        const int64_t v = b > backupCenter ? b + contrast : b - contrast;
        values[i] = Clamp(v, rules.Low, rules.High);
    }
    out.Changed = true;
    return out;
}

void ReverseSteps(StepView values) {
    std::reverse(values.begin(), values.end());
}

void EqualFirstSteps(StepView values, int every) {
    if (values.size() == 0) return;
    // The first value is the source even when position 1 is not selected itself, as with every =
    // 2.
    const int32_t first = values[0];
    for (int i = 0; i < values.size(); ++i)
        if (IsSelected(i + 1, every)) values[i] = first;
}

void RandomiseSteps(StepView values, RandomLimits limits, int every, RandomSource& random) {
    const int32_t span = std::max<int32_t>(0, limits.Max - limits.Min);
    for (int i = 0; i < values.size(); ++i)
        if (IsSelected(i + 1, every)) values[i] = limits.Min + random.Upto(span);
}

void RandomiseBeats(StepView values, RandomLimits limits, int every, RandomSource& random, int32_t rest,
                    int32_t tie) {
    const int32_t span = std::max<int32_t>(0, limits.Max - limits.Min);
    for (int i = 0; i < values.size(); ++i) {
        if (!IsSelected(i + 1, every)) continue;
        const int32_t r = limits.Min + random.Upto(span);
        // Max is tested before Min, which is why equal limits give ties. With limits 0 and 127 a
        // tie and a rest each come up once in 128 draws on this first draw.
        if (r == limits.Max)
            values[i] = tie;
        else if (r == limits.Min)
            values[i] = rest;
        else
            values[i] = limits.Min + random.Upto(span);
    }
}

// ---- what the device was sent ----

void SentLines::Sent(int slot, int outNum, const std::string& line) {
    if (!inRange(slot)) return;
    m_sent[size_t(slot)] = Entry{outNum, line};
    m_changed[size_t(slot)] = false;
}

void SentLines::Changed(int slot) {
    if (inRange(slot)) m_changed[size_t(slot)] = true;
}

bool SentLines::Unsent(int slot, const std::string& line) const {
    if (!inRange(slot)) return false;
    // Once a line was sent, the text comparison alone decides and m_changed is ignored, so editing
    // back to the sent text removes the mark.
    if (const std::optional<Entry>& sent = m_sent[size_t(slot)]) return sent->Line != line;
    return m_changed[size_t(slot)];
}

bool SentLines::SentAlready(int slot, int outNum, const std::string& line) const {
    if (!inRange(slot)) return false;
    const std::optional<Entry>& sent = m_sent[size_t(slot)];
    // Numbers are compared as passed: a line sent under 0 does not match a query with the
    // element's own number.
    return sent && sent->OutNum == outNum && sent->Line == line;
}

} // namespace zolt
