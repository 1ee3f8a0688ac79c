#pragma once

#include <QString>

class QLabel;

namespace zolt {

// Shows text in label. A text wider than the label is shortened to its first six characters, "..." and
// as much of its end as fits (a path keeps its file name).
void FitLabelText(QLabel* label, const QString& text);
// The same for a width given in pixels, measured in the label's font.
QString FittedText(QLabel* label, const QString& text, int width);

} // namespace zolt
