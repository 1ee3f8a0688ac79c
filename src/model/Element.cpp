/*
 * Moves an element between line text, parsed values and typed fields, leaving the steps that
 * differ by kind to virtual methods.
 */
#include "model/Element.h"

namespace zolt {

std::vector<const TStrLine*> TElement::LineObjects() const {
    std::vector<const TStrLine*> out;
    // The cast selects the non-const virtual overload; without it this function would call itself.
    for (TStrLine* l : const_cast<TElement*>(this)->LineObjects())
        out.push_back(l);
    return out;
}

std::string TElement::LinesText() const {
    std::string text;
    bool first = true;
    for (const TStrLine* l : LineObjects()) {
        if (!first) text += '\n';
        text += l->Line;
        first = false;
    }
    return text;
}

void TElement::ParseLine(bool Quiet) {
    for (TStrLine* l : LineObjects())
        l->Parse();
    if (Validate(Quiet)) BuildAllLines();
    // Runs last so that the fields receive the clamped values.
    ValuesToFields();
}

void TElement::BuildLine() {
    FieldsToValues();
    BuildAllLines();
}

void TElement::BuildAllLines() {
    auto lines = LineObjects();
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i]->Build(Marker(i));
}

void TSingleLineElement::Renumber() {
    const std::string& line = StrLine.Line;
    const size_t dash = line.find('-');
    // In slot 3, "<CSeq1-24,2" becomes "<CSeq3-24,2".
    StrLine.Line = MarkerText() + (dash == std::string::npos ? line : line.substr(dash + 1));
}

} // namespace zolt
