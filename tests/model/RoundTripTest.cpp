// Random values, in range and out of range, through every kind's lines: Build then Parse gives the
// same values back, a typed round trip rebuilds the same text, and range correction always lands
// inside the limits. The seed is fixed, so a failure repeats.
#include "ModelTestSupport.h"

#include "model/ChordSeq.h"
#include "model/Pattern.h"
#include "model/Preset.h"
#include "model/Rhythm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <utility>

using namespace zolt;
using namespace zolt::test;

// Local to this file, so that the case types of different test files never clash.
namespace {

constexpr int Rounds = 300;
// Each test adds 0, 1 or 2 to this and seeds its own generator, so its values do not depend on
// which tests ran before it.
constexpr uint32_t Seed = 20240615;

using Limits = std::pair<int32_t, int32_t>;

// Ties a way to create an element to the rules its random values follow. Lines and positions count
// from 0. While a line is being filled, only the positions before pos hold their new values, so a
// rule may look back but not ahead.
struct KindCase {
    const char* name;
    std::function<std::unique_ptr<TElement>()> make;
    // The limits of value `pos` (0-based) of line `line`, given the values before it.
    std::function<Limits(size_t line, int pos, const std::vector<int32_t>& values)> limits;
    // A random value that the kind accepts at that place.
    std::function<int32_t(std::mt19937& rng, size_t line, int pos, const std::vector<int32_t>& values)> valid;
};

// Both ends are inclusive. They are 64 bits wide so that a caller can step past a 32-bit limit
// without overflow, but the range must still fit int32_t wherever the cast has to keep the value.
int32_t Uniform(std::mt19937& rng, int64_t lo, int64_t hi) {
    return static_cast<int32_t>(std::uniform_int_distribution<int64_t>(lo, hi)(rng));
}

int32_t Within(std::mt19937& rng, Limits l) {
    return Uniform(rng, l.first, l.second);
}

// Mostly valid values, the rest just outside the limits, anywhere in 32 bits, or at its ends.
int32_t RandomValue(std::mt19937& rng, const KindCase& kind, size_t line, int pos,
                    const std::vector<int32_t>& values) {
    const Limits l = kind.limits(line, pos, values);
    // Ten equal chances: 0 to 3 pick one odd case each and 4 to 9 fall to the default, so six
    // draws in ten are valid by construction. With limits 0 and 128, case 0 gives -10 to -1 and
    // case 1 gives 129 to 138.
    switch (Uniform(rng, 0, 9)) {
    case 0:
        return Uniform(rng, int64_t(l.first) - 10, int64_t(l.first) - 1);
    case 1:
        return Uniform(rng, int64_t(l.second) + 1, int64_t(l.second) + 10);
    case 2:
        return Uniform(rng, INT32_MIN, INT32_MAX);
    case 3:
        return Uniform(rng, 0, 1) ? INT32_MIN : INT32_MAX;
    default:
        return kind.valid(rng, line, pos, values);
    }
}

// Positions are filled from left to right because a pattern's step limits read the type at
// position 0. Only Values changes here: the caller has to build the text before a parse can see
// the new numbers.
void FillRandom(std::mt19937& rng, const KindCase& kind, TElement& e) {
    auto lines = e.LineObjects();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<int32_t>& v = lines[i]->Values;
        for (int p = 0; p < lines[i]->Count; ++p)
            v[p] = RandomValue(rng, kind, i, p, v);
    }
}

Limits PresetLimits(size_t line, int pos, const std::vector<int32_t>&) {
    const TLayerParam& row = LayerParams[line][pos];
    return {row.Min, row.Max};
}

Limits PatternLimits(size_t, int pos, const std::vector<int32_t>& values) {
    if (pos == 0) return {20, 60};
    const int32_t type = values[0];
    // A step may go up to its pattern's type, and an unknown type counts as 20. So type 40 allows
    // 0 to 40, while type 45 allows 0 to 20.
    return {0, (type == 20 || type == 40 || type == 60) ? type : 20};
}

// The limits 20 to 60 also contain numbers that are no pitch type, so the type is drawn as 20
// times 1, 2 or 3 instead of from its limits.
int32_t PatternValid(std::mt19937& rng, size_t line, int pos, const std::vector<int32_t>& values) {
    return pos == 0 ? 20 * Uniform(rng, 1, 3) : Within(rng, PatternLimits(line, pos, values));
}

const KindCase Kinds[] = {
    {"Preset", [] { return std::make_unique<TPreset>(3); }, PresetLimits,
     [](std::mt19937& rng, size_t l, int p, const std::vector<int32_t>& v) {
         return Within(rng, PresetLimits(l, p, v));
     }},
    {"Pattern", [] { return std::make_unique<TPattern>(7); }, PatternLimits, PatternValid},
    {"Rhythm", [] { return std::make_unique<TRhythm>(11); },
     [](size_t, int, const std::vector<int32_t>&) {
         return Limits{0, 128};
     },
     [](std::mt19937& rng, size_t, int, const std::vector<int32_t>&) { return Uniform(rng, 0, 128); }},
    {"ChordSeq", [] { return std::make_unique<TChordSeq>(2); },
     [](size_t, int p, const std::vector<int32_t>&) {
         // PositionMin and PositionMax count from 1, while p counts from 0.
         return Limits{TChordSeq::PositionMin(p + 1), TChordSeq::PositionMax(p + 1)};
     },
     [](std::mt19937& rng, size_t, int p, const std::vector<int32_t>&) {
         return Uniform(rng, TChordSeq::PositionMin(p + 1), TChordSeq::PositionMax(p + 1));
     }},
};

// googletest finds this overload by argument type and prints the name in its reports instead of
// the raw bytes of the struct.
void PrintTo(const KindCase& k, std::ostream* os) {
    *os << k.name;
}

// Returns copies, so a snapshot taken before a parse stays as it was when the element changes.
std::vector<std::vector<int32_t>> ValuesOf(const TElement& e) {
    std::vector<std::vector<int32_t>> out;
    for (const TStrLine* l : e.LineObjects())
        out.push_back(l->Values);
    return out;
}

std::vector<std::string> LinesOf(const TElement& e) {
    std::vector<std::string> out;
    for (const TStrLine* l : e.LineObjects())
        out.push_back(l->Line);
    return out;
}

class RoundTrip : public ::testing::TestWithParam<KindCase> {};

TEST_P(RoundTrip, BuildThenParseGivesBackTheSameValues) {
    const KindCase& kind = GetParam();
    std::mt19937 rng(Seed);
    auto e = kind.make();
    for (int round = 0; round < Rounds; ++round) {
        FillRandom(rng, kind, *e);
        auto lines = e->LineObjects();
        for (size_t i = 0; i < lines.size(); ++i) {
            TStrLine& l = *lines[i];
            const std::vector<int32_t> before = l.Values;
            l.Build(e->Marker(i));
            // StartPos is where the first number begins, so the text before it has to be the
            // marker and nothing else.
            ASSERT_EQ(l.Line.substr(0, l.StartPos), e->Marker(i));
            ASSERT_EQ(std::count(l.Line.begin(), l.Line.end(), ','), l.Count - 1);
            ASSERT_EQ(l.Line.back(), '>');
            // The filler makes sure that the comparison sees what Parse read from the text, not
            // values left over from before Build.
            l.Values.assign(l.Count, 12345);
            l.Parse();
            ASSERT_EQ(l.Values, before) << "round " << round << ", line " << i << ": " << l.Line;
        }
    }
}

TEST_P(RoundTrip, TypedFieldsRebuildTheSameTextWithoutRangeCheck) {
    const KindCase& kind = GetParam();
    std::mt19937 rng(Seed + 1);
    auto e = kind.make();
    MessageLog log;
    e->Messages = log.sink();
    for (int round = 0; round < Rounds; ++round) {
        FillRandom(rng, kind, *e);
        auto lines = e->LineObjects();
        // Types from -100 to 100 still include ones that range checking would refuse. The steps
        // were drawn for the earlier type, which does not matter here because nothing is checked
        // against limits.
        if (std::string(kind.name) == "Pattern") // the typed pitch type only carries multiples of 20
            lines[0]->Values[0] = 20 * Uniform(rng, -5, 5);
        for (size_t i = 0; i < lines.size(); ++i)
            lines[i]->Build(e->Marker(i));
        const auto text = LinesOf(*e);
        const auto values = ValuesOf(*e);
        // Range checking is off and messages are not silenced, so the empty log at the end also
        // shows that out-of-range values pass without a report.
        e->ParseLine(false);
        e->BuildLine();
        ASSERT_EQ(LinesOf(*e), text) << "round " << round;
        ASSERT_EQ(ValuesOf(*e), values) << "round " << round;
    }
    EXPECT_TRUE(log.texts.empty());
}

TEST_P(RoundTrip, RangeCheckLeavesEveryValueWithinItsLimits) {
    const KindCase& kind = GetParam();
    std::mt19937 rng(Seed + 2);
    auto e = kind.make();
    e->RangeCheck = true;
    MessageLog log;
    e->Messages = log.sink();
    for (int round = 0; round < Rounds; ++round) {
        FillRandom(rng, kind, *e);
        auto lines = e->LineObjects();
        for (size_t i = 0; i < lines.size(); ++i)
            lines[i]->Build(e->Marker(i));
        e->ParseLine(true);
        e->ParseLine(true); // a pattern's steps wait for a second pass after a type correction
        for (size_t i = 0; i < lines.size(); ++i) {
            const TStrLine& l = *lines[i];
            for (int p = 0; p < l.Count; ++p) {
                // The limits come from the corrected values, so a pattern's steps are measured
                // against the type the line ended up with.
                Limits lim = kind.limits(i, p, l.Values);
                // An offset aimed at one of the device's parameters follows that parameter's range.
                if (std::string(kind.name) == "Preset" && (i == 5 || i == 7) && p >= 3 && p <= 6) {
                    // The destination sits at the same position one line earlier, and the loop has
                    // already checked that line. Destinations from ModDestParamCount upwards keep
                    // the limits of the layer table.
                    const int32_t d = lines[i - 1]->Values[p];
                    if (d < ModDestParamCount) lim = {ModDestParams[d].Min, ModDestParams[d].Max};
                }
                // Limits of 20 to 60 alone would accept a type such as 45, so the three real types
                // are checked by name.
                if (std::string(kind.name) == "Pattern" && p == 0) {
                    ASSERT_TRUE(l.Values[0] == 20 || l.Values[0] == 40 || l.Values[0] == 60) << l.Values[0];
                }
                ASSERT_GE(l.Values[p], lim.first) << "round " << round << ", line " << i << ", value " << p;
                ASSERT_LE(l.Values[p], lim.second) << "round " << round << ", line " << i << ", value " << p;
            }
        }
        // Corrected values are a fixed point: one more validation changes nothing.
        const auto values = ValuesOf(*e);
        ASSERT_FALSE(e->Validate(false));
        ASSERT_EQ(ValuesOf(*e), values);
    }
    EXPECT_TRUE(log.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoundTrip, ::testing::ValuesIn(Kinds),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
