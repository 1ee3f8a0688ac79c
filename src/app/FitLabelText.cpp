#include "app/FitLabelText.h"

#include "app/AppTexts.h"

#include <QFontMetrics>
#include <QLabel>

namespace zolt {

QString FittedText(QLabel* label, const QString& text, int width) {
    QFontMetrics fm(label->font());
    if (fm.horizontalAdvance(text) < width)
        return text;
    const QString head = text.left(6) + apptexts::FitEllipsis;
    QString shown = head;
    // Drop one more character of the text after the head each round until it fits with a 5-pixel
    // margin, or nothing of the tail is left.
    for (int n = 10; n < text.size(); ++n) {
        shown = head + text.mid(n);
        if (fm.horizontalAdvance(shown) + 5 <= width)
            return shown;
    }
    return head;
}

void FitLabelText(QLabel* label, const QString& text) {
    if (!label)
        return;
    label->setText(FittedText(label, text, label->width()));
}

} // namespace zolt
