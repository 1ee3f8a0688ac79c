#pragma once

#include <QString>

class QLabel;

namespace zolt {

// Shows text in label. A text wider than the label is shortened to its first six characters, "..." and
// as much of its end as fits (a path keeps its file name). The label keeps the whole text and fits it
// again whenever its width changes, so a label laid out later shows what it would have shown then.
void FitLabelText(QLabel* label, const QString& text);
// The same for a width given in pixels, measured in the label's font.
QString FittedText(QLabel* label, const QString& text, int width);

} // namespace zolt
