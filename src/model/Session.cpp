/*
 * Owns the elements of a session and does the bulk work on them: wiring, naming, parsing,
 * building, copying, swapping and renumbering. The constructor fills the slots first, because the
 * naming and sink calls that follow dereference them. Those calls walk one of two pointer lists:
 * Elements() for the real slots, AllElements() for these plus the scratch ones. Contents move
 * between slots as line text through CopyContents, and the destination then decodes that text
 * again.
 */
#include "model/Session.h"

namespace zolt {

TSession::TSession(MessageSink messages) {
    for (int i = 0; i < PresetSlots; ++i)
        Presets[i] = std::make_unique<TPreset>(i);
    for (int i = 0; i < PatternSlots; ++i)
        Patterns[i] = std::make_unique<TPattern>(i);
    for (int i = 0; i < RhythmSlots; ++i)
        Rhythms[i] = std::make_unique<TRhythm>(i);
    for (int i = 0; i < ChordSeqSlots; ++i)
        ChordSeqs[i] = std::make_unique<TChordSeq>(i);
    SwapPreset = std::make_unique<TPreset>(0);
    SwapPattern = std::make_unique<TPattern>(0);
    SwapRhythm = std::make_unique<TRhythm>(0);
    SwapChordSeq = std::make_unique<TChordSeq>(0);
    PatternBackup = std::make_unique<TPattern>(0);
    RhythmBackup = std::make_unique<TRhythm>(0);
    SetNames();
    SetMessageSink(std::move(messages));
}

// The order fixes the index: presets take 0 to 7, patterns 8 to 27, rhythms 28 to 47 and chord
// sequences 48 to 52. The pointers are borrowed from the session, so they must not be deleted or
// outlive it.
std::vector<TElement*> TSession::Elements() const {
    std::vector<TElement*> out;
    out.reserve(SessionElementCount);
    for (auto& e : Presets)
        out.push_back(e.get());
    for (auto& e : Patterns)
        out.push_back(e.get());
    for (auto& e : Rhythms)
        out.push_back(e.get());
    for (auto& e : ChordSeqs)
        out.push_back(e.get());
    return out;
}

std::vector<TElement*> TSession::AllElements() const {
    std::vector<TElement*> out = Elements();
    // The list type is spelled out because the six pointers are of four different classes, from
    // which no common type would be deduced.
    for (TElement* e :
         std::initializer_list<TElement*>{SwapPreset.get(), SwapPattern.get(), SwapRhythm.get(),
                                          SwapChordSeq.get(), PatternBackup.get(), RhythmBackup.get()})
        out.push_back(e);
    return out;
}

void TSession::SetMessageSink(MessageSink messages) {
    for (TElement* e : AllElements())
        e->Messages = messages;
}

void TSession::SetNames() {
    for (TElement* e : Elements())
        e->Name = e->StandardName();
}

void TSession::SetRangeCheck(bool On) {
    // Walks Elements(), not AllElements(), which is what leaves the scratch elements' RangeCheck
    // alone.
    for (TElement* e : Elements())
        e->RangeCheck = On;
}

namespace {
// Line text, Count and StartPos travel; Values are rebuilt by the destination's parse.
void CopyContents(const TElement& source, TElement& destination) {
    const auto from = source.LineObjects();
    const auto to = destination.LineObjects();
    // Stops at the shorter list, so surplus line objects of the destination keep their old text.
    for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
        to[i]->Line = from[i]->Line;
        to[i]->Count = from[i]->Count;
        to[i]->StartPos = from[i]->StartPos;
    }
    destination.Name = source.Name;
    destination.DumpHeader = source.DumpHeader;
    // Has to come last: TStrLine::Parse sizes Values from Count and finds the first field from
    // StartPos, so both must be in place along with Line.
    destination.ParseLine(true);
}
} // namespace

void TSession::CopyPreset(const TPreset& Source, TPreset& Destination) {
    CopyContents(Source, Destination);
}

void TSession::CopyPattern(const TPattern& Source, TPattern& Destination) {
    CopyContents(Source, Destination);
    // Runs after the parse in CopyContents; any earlier it would meet the values from before the
    // copy.
    Destination.UpdateCenter();
}

void TSession::CopyRhythm(const TRhythm& Source, TRhythm& Destination) {
    CopyContents(Source, Destination);
    Destination.UpdateCenter();
}

void TSession::CopyChordSeq(const TChordSeq& Source, TChordSeq& Destination) {
    CopyContents(Source, Destination);
}

// The scratch copy comes first because the second step overwrites A. An index out of range makes
// at() throw before either slot is altered: a bad A stops the first step, a bad B the second.
void TSession::SwapPresets(int A, int B) {
    CopyPreset(*Presets.at(A), *SwapPreset);
    CopyPreset(*Presets.at(B), *Presets.at(A));
    CopyPreset(*SwapPreset, *Presets.at(B));
}

void TSession::SwapPatterns(int A, int B) {
    CopyPattern(*Patterns.at(A), *SwapPattern);
    CopyPattern(*Patterns.at(B), *Patterns.at(A));
    CopyPattern(*SwapPattern, *Patterns.at(B));
}

void TSession::SwapRhythms(int A, int B) {
    CopyRhythm(*Rhythms.at(A), *SwapRhythm);
    CopyRhythm(*Rhythms.at(B), *Rhythms.at(A));
    CopyRhythm(*SwapRhythm, *Rhythms.at(B));
}

void TSession::SwapChordSeqs(int A, int B) {
    CopyChordSeq(*ChordSeqs.at(A), *SwapChordSeq);
    CopyChordSeq(*ChordSeqs.at(B), *ChordSeqs.at(A));
    CopyChordSeq(*SwapChordSeq, *ChordSeqs.at(B));
}

void TSession::ParsePresets(bool Quiet) {
    for (auto& e : Presets)
        e->ParseLine(Quiet);
}

void TSession::ParsePatterns(bool Quiet) {
    for (auto& e : Patterns)
        e->ParseLine(Quiet);
}

void TSession::ParseRhythms(bool Quiet) {
    for (auto& e : Rhythms)
        e->ParseLine(Quiet);
}

void TSession::ParseChordSeqs(bool Quiet) {
    for (auto& e : ChordSeqs)
        e->ParseLine(Quiet);
}

// Nothing here catches, so an exception from one element, such as the ConvertError of a malformed
// field, leaves the elements after it unparsed.
void TSession::ParseAll(bool Quiet) {
    ParsePresets(Quiet);
    ParsePatterns(Quiet);
    ParseRhythms(Quiet);
    ParseChordSeqs(Quiet);
}

void TSession::BuildAll() {
    for (TElement* e : Elements())
        e->BuildLine();
}

// A negative slot becomes a huge size_t, so at() throws std::out_of_range for it just as for a
// slot past the end.
TElement& TSession::Element(ElementKind kind, int slot) const {
    switch (kind) {
    case ElementKind::Preset:
        return *Presets.at(size_t(slot));
    case ElementKind::Pattern:
        return *Patterns.at(size_t(slot));
    case ElementKind::Rhythm:
        return *Rhythms.at(size_t(slot));
    case ElementKind::ChordSeq:
        break;
    }
    return *ChordSeqs.at(size_t(slot));
}

// There is no default case: a new ElementKind would be skipped silently until it gets a case here
// and a place in the list in RenumberAll.
void TSession::Renumber(ElementKind kind) {
    switch (kind) {
    case ElementKind::Preset:
        for (auto& p : Presets)
            p->ResetDumpHeader();
        break;
    case ElementKind::Pattern:
        for (auto& p : Patterns)
            p->Renumber();
        break;
    case ElementKind::Rhythm:
        for (auto& r : Rhythms)
            r->Renumber();
        break;
    case ElementKind::ChordSeq:
        for (auto& c : ChordSeqs)
            c->Renumber();
        break;
    }
}

void TSession::RenumberAll() {
    for (ElementKind kind :
         {ElementKind::Preset, ElementKind::Pattern, ElementKind::Rhythm, ElementKind::ChordSeq})
        Renumber(kind);
}

} // namespace zolt
