#include "app/FitLabelText.h"

#include "app/AppTexts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

namespace zolt {

namespace {

const char* const FullTextProperty = "zoltFullText";

// Fits the label's text again whenever its width changes. A label in a layout gets its real width
// only once its page is laid out, which for a page not yet shown comes after the text was set.
class RefitOnResize : public QObject {
public:
    explicit RefitOnResize(QLabel* label) : QObject(label) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            auto* label = static_cast<QLabel*>(watched);
            label->setText(FittedText(label, label->property(FullTextProperty).toString(), label->width()));
        }
        return false;
    }
};

} // namespace

QString FittedText(QLabel* label, const QString& text, int width) {
    QFontMetrics fm(label->font());
    if (fm.horizontalAdvance(text) < width) return text;
    const QString head = text.left(6) + apptexts::FitEllipsis;
    QString shown = head;
    // Drop one more character of the text after the head each round until it fits with a 5-pixel
    // margin, or nothing of the tail is left.
    for (int n = 10; n < text.size(); ++n) {
        shown = head + text.mid(n);
        if (fm.horizontalAdvance(shown) + 5 <= width) return shown;
    }
    return head;
}

void FitLabelText(QLabel* label, const QString& text) {
    if (!label) return;
    if (!label->findChild<RefitOnResize*>(QString(), Qt::FindDirectChildrenOnly))
        label->installEventFilter(new RefitOnResize(label));
    label->setProperty(FullTextProperty, text);
    label->setText(FittedText(label, text, label->width()));
}

} // namespace zolt
