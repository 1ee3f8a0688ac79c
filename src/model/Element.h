#pragma once
// What the four element kinds (preset, pattern, rhythm, chord sequence) have in common.

#include "model/StrLine.h"

#include <functional>
#include <string>
#include <vector>

namespace zolt {

// Receives one range message at a time (texts with CR LF breaks). The window shows each in a
// modal box; a command-line tool prints them. An empty sink drops them.
using MessageSink = std::function<void(const std::string&)>;

class TElement {
public:
    explicit TElement(int index) : Index(index) {}
    virtual ~TElement() = default;
    TElement(const TElement&) = delete;
    TElement& operator=(const TElement&) = delete;

    int Index;              // 0-based slot within its kind, fixed at creation
    std::string Name;       // display name
    std::string DumpHeader; // header line that introduces the element in the device's dump
    bool RangeCheck = false;
    MessageSink Messages; // set by the owning session

    // Lines -> typed fields: parse every line, validate, rebuild the lines when validation reset a
    // value, then copy the values into the typed fields. May throw ConvertError.
    void ParseLine(bool Quiet);
    // Clamps out-of-range values (only when RangeCheck is on); true when a reported reset happened.
    virtual bool Validate(bool Quiet) = 0;
    // Typed fields -> values -> line text(s) with the element's own marker(s).
    void BuildLine();

    // The element's line objects in order (ten layers for a preset, one otherwise).
    virtual std::vector<TStrLine*> LineObjects() = 0;
    std::vector<const TStrLine*> LineObjects() const;
    // The line texts in order, joined by '\n'.
    std::string LinesText() const;
    // Marker of line i ("<PreL01-", "<Patt21-", ...).
    virtual std::string Marker(size_t i) const = 0;
    // The number users see: preset 1-8, pattern/rhythm 21-40, chord sequence 1-5.
    virtual int Number() const = 0;
    // Name given at creation and to a blank name when saving ("Preset 3", "Chord Seq 2").
    virtual std::string DefaultName() const = 0;
    // Name a fetch gives ("Preset 3", "Chord Sequence 2").
    virtual std::string StandardName() const { return DefaultName(); }

protected:
    virtual void ValuesToFields() = 0;
    virtual void FieldsToValues() = 0;
    void BuildAllLines();
    // Tells Messages the text that text() makes, unless Quiet: a quiet parse (a scan of thousands of
    // files) makes no texts it would not say.
    template <class Text> void Say(bool Quiet, Text&& text) const {
        if (!Quiet && Messages) Messages(text());
    }
};

// Pattern, rhythm and chord sequence: one line whose marker carries the element number.
class TSingleLineElement : public TElement {
public:
    TSingleLineElement(int index, int count, int startPos) : TElement(index), StrLine(count, startPos) {}

    TStrLine StrLine;

    std::vector<TStrLine*> LineObjects() override { return {&StrLine}; }
    std::string Marker(size_t) const override { return MarkerText(); }
    virtual std::string MarkerText() const = 0;
    // Gives the line this slot's marker, keeping everything after the first '-' (the whole line when
    // it has none), so a line copied in from another slot carries this slot's number.
    void Renumber();
};

// Midpoint between the smallest and largest value (walking from -1 and 200), truncated toward
// zero; the pattern and rhythm tools pivot on it. Worked out in 64 bits: with range checking off the
// values may span the whole 32-bit range, and the midpoint of two 32-bit values always fits.
template <class C> int32_t CenterOf(const C& values) {
    int64_t largest = -1, smallest = 200;
    for (int32_t v : values) {
        if (v > largest) largest = v;
        if (v < smallest) smallest = v;
    }
    return static_cast<int32_t>(smallest + (largest - smallest) / 2);
}

} // namespace zolt
