#pragma once
// Every text the session model shows, in one place. Line breaks are CR LF.

#include <cstdint>
#include <string>
#include <vector>

namespace zolt::texts {

inline constexpr const char* CRLF = "\r\n";

std::string InvalidInteger(const std::string& field);

std::string PresetTooHigh(int preset, int layer, int pos, const std::string& label, int32_t max,
                          int32_t value);
std::string PresetTooLow(int preset, int layer, int pos, const std::string& label, int32_t min,
                         int32_t value);
std::string BadModNum(int modNum);

std::string PatternType(int slot, int32_t type);
std::string PatternStepTooHigh(int slot, int step, int32_t max, int32_t value);
std::string PatternStepTooLow(int slot, int step, int32_t value);

std::string RhythmBeatTooHigh(int slot, int beat, int32_t value);
std::string RhythmBeatTooLow(int slot, int beat, int32_t value);

std::string SeqTooHigh(int seq, int pos, int32_t max, int32_t value);
std::string SeqTooLow(int seq, int pos, int32_t min, int32_t value);

// The preset and chord sequence grids.
std::string SharedVelocityLow(); // motif row 2, " Low"
std::string SharedHumanise();    // motif row 2, "Vari" (humanise)
std::string LFO3Probability();   // LFO row 3, "Probability"
// A typed text that is not in the column's pick list: names the texts the column takes.
std::string NotInPickList(const std::string& text, const std::string& title,
                          const std::vector<std::string>& list);
std::string NoSuchCell();

} // namespace zolt::texts
