/*
 * Builds the message texts of the model as plain strings, with CRLF between the lines of the
 * longer ones. The functions keep no state and alter nothing: where a text announces a reset, the
 * caller has to carry it out. Numbers are printed exactly as passed, with no shift from 0-based to
 * 1-based.
 */
#include "model/Texts.h"

namespace zolt::texts {
namespace {
// Takes 64 bits so that slot numbers, 32-bit values and list sizes all go through one function.
std::string n(int64_t v) {
    return std::to_string(v);
}
} // namespace

// The quotes keep blanks visible, and an empty field shows as a bare pair of quotes. ConvertError
// uses this as its what() text.
std::string InvalidInteger(const std::string& field) {
    return "\"" + field + "\" is an invalid integer";
}

// The value must be the one found, so it has to be read before the reset overwrites it; otherwise
// the text would show the corrected number. For example, max 127 and value 130 give "The maximum
// allowed is 127, but the value is 130".
std::string PresetTooHigh(int preset, int layer, int pos, const std::string& label, int32_t max,
                          int32_t value) {
    return "Error in Preset " + n(preset) + ", Layer " + n(layer) + ", Data offset: " + n(pos) + CRLF +
           label + " parameter is too high!" + CRLF + "The maximum allowed is " + n(max) +
           ", but the value is " + n(value) + CRLF + "Reseting the value to the maximum allowed.";
}

std::string PresetTooLow(int preset, int layer, int pos, const std::string& label, int32_t min,
                         int32_t value) {
    return "Error in Preset " + n(preset) + ", Layer " + n(layer) + ", Data offset: " + n(pos) + CRLF +
           label + " parameter is too low!" + CRLF + "The minimum allowed is " + n(min) +
           ", but the value is " + n(value) + CRLF + "Reseting the value to the minimum allowed.";
}

// Unlike the range messages, this one names no preset and announces no reset.
std::string BadModNum(int modNum) {
    return "The Mod num should be between 1 and 8 this value is " + n(modNum);
}

std::string PatternType(int slot, int32_t type) {
    return "Error in Pattern " + n(slot) + ", Data " + CRLF +
           "Type should be one of 20, 40 or 60, but Type is " + n(type) + CRLF +
           "Reseting the value to \"Chords\" (20), the most common value.";
}

// The maximum is a parameter because a pattern's upper limit depends on its pitch type, while the
// lower limit of 0 is written into PatternStepTooLow.
std::string PatternStepTooHigh(int slot, int step, int32_t max, int32_t value) {
    return "Error in Pattern " + n(slot) + ", Step:" + n(step) + CRLF + "The maximum value allowed is " +
           n(max) + ", but the value is " + n(value) + CRLF + "Reseting the value to the maximum allowed.";
}

std::string PatternStepTooLow(int slot, int step, int32_t value) {
    return "Error in Pattern " + n(slot) + ", Step:" + n(step) + CRLF +
           "The minimum value allowed is 0, but the value is " + n(value) + CRLF +
           "Reseting the value to the minimum allowed.";
}

// The 128 is part of the text and stands for a tie, the highest beat value. Should the beat range
// change, this sentence has to be edited with it.
std::string RhythmBeatTooHigh(int slot, int beat, int32_t value) {
    return "Error in Rhythm " + n(slot) + ", Beat:" + n(beat) + CRLF +
           "The maximum velocity allowed is 128, but the value is " + n(value) + CRLF +
           "Reseting the value to the maximum allowed.";
}

std::string RhythmBeatTooLow(int slot, int beat, int32_t value) {
    return "Error in Rhythm " + n(slot) + ", Beat:" + n(beat) + CRLF +
           "The minimum value allowed is 0, but the value is " + n(value) + CRLF +
           "Reseting the value to the minimum allowed.";
}

// Both bounds of a sequence value come from the caller, here and in SeqTooLow, so the texts stay
// right whatever range applies at that position.
std::string SeqTooHigh(int seq, int pos, int32_t max, int32_t value) {
    return "Error in Seq " + n(seq) + ", Data: " + n(pos) + CRLF + "The maximum allowed is " + n(max) +
           ", but the value is " + n(value) + CRLF + "Reseting the value to the maximum allowed.";
}

std::string SeqTooLow(int seq, int pos, int32_t min, int32_t value) {
    return "Error in Seq " + n(seq) + ", Data: " + n(pos) + CRLF + "The minimum allowed is " + n(min) +
           ", but the value is " + n(value) + CRLF + "Reseting the value to the minimum allowed.";
}

std::string SharedVelocityLow() {
    return "Velocity-Low has a single value for both Motifs..";
}
std::string SharedHumanise() {
    return "Accent Humanize has a single value for both Motifs..";
}
std::string LFO3Probability() {
    return "LFO 3 Probability is always 100%.";
}

std::string NotInPickList(const std::string& text, const std::string& title,
                          const std::vector<std::string>& list) {
    auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
    std::string takes;
    // The empty case must come first, since front() and back() are undefined on an empty vector.
    if (list.empty()) {
        takes = "no entry for this row";
    } else if (list.size() <= 16) {
        for (size_t i = 0; i < list.size(); ++i)
            takes += (i ? ", " : "") + quoted(list[i]);
    } else {
        takes = quoted(list.front()) + ", " + quoted(list[1]) + " ... " + quoted(list.back()) + " (" +
                n(int64_t(list.size())) + " entries)";
    }
    return quoted(text) + " is not in the list of " + quoted(title) + "; it takes " + takes + ".";
}

std::string NoSuchCell() {
    return "There is no such cell.";
}

} // namespace zolt::texts
