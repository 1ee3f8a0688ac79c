/*
 * Paints the button icons as simple shapes on transparent pixmaps and returns them as QIcon
 * objects. The functions share no state: a call makes a new pixmap, paints its shapes from back to
 * front, so that later ones cover earlier ones, and wraps the result. Coordinates are pixels with
 * y growing downwards, on a 56 by 56 area for the page buttons and 32 by 32 for the heart.
 */
#include "app/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

namespace zolt {

QIcon PictureIcon(Picture picture) {
    QPixmap pm(56, 56);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor blue(0x1E, 0x50, 0xA0);
    switch (picture) {
    case Picture::Fetch:
    case Picture::Send: {
        p.setBrush(blue);
        QPainterPath arrow;
        arrow.addRect(21, 6, 14, 24);
        arrow.moveTo(8, 28);
        arrow.lineTo(48, 28);
        arrow.lineTo(28, 50);
        arrow.closeSubpath();
        // Send is the Fetch arrow mirrored top to bottom by y' = 56 - y: the tip at y 50 moves to
        // y 6.
        if (picture == Picture::Send) arrow = QTransform(1, 0, 0, -1, 0, 56).map(arrow);
        // The shaft ends at y 30 and the head starts at y 28. The default odd-even rule would
        // leave that band of the shaft unpainted.
        arrow.setFillRule(Qt::WindingFill); // the shaft and the head overlap
        p.drawPath(arrow);
        break;
    }
    case Picture::Save:
        p.setBrush(blue);
        p.drawRoundedRect(QRectF(8, 8, 40, 40), 4, 4);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(15, 10, 26, 15));
        p.setBrush(QColor(0xC8, 0xC8, 0xC8));
        p.drawRect(QRectF(17, 33, 22, 15));
        break;
    case Picture::Open:
        p.setBrush(QColor(0xC8, 0x8A, 0x20));
        p.drawRoundedRect(QRectF(6, 12, 20, 10), 2, 2);
        p.drawRoundedRect(QRectF(6, 16, 44, 30), 3, 3);
        p.setBrush(QColor(0xF0, 0xC0, 0x50));
        // A local without braces compiles here because this is the last case; a case added below
        // would jump past its initialisation.
        QPainterPath front;
        front.moveTo(12, 24);
        front.lineTo(52, 24);
        front.lineTo(46, 46);
        front.lineTo(6, 46);
        front.closeSubpath();
        p.drawPath(front);
        break;
    }
    return QIcon(pm);
}

// The donate button's picture: a red heart.
QIcon HeartIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath heart;
    // The right half mirrors the left about x 16 (x 9 pairs with 23, x 2 with 30), so points must
    // be changed in pairs.
    heart.moveTo(16, 28);
    heart.cubicTo(2, 18, 2, 6, 9, 5);
    heart.cubicTo(13, 4.5, 15, 7, 16, 10);
    heart.cubicTo(17, 7, 19, 4.5, 23, 5);
    heart.cubicTo(30, 6, 30, 18, 16, 28);
    p.fillPath(heart, QColor(0xD0, 0x10, 0x30));
    return QIcon(pm);
}

// Pictures of the Share page's buttons: an envelope, a clipboard and a speech bubble.
QIcon ShareIcon(int which) {
    QPixmap pm(56, 56);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x30, 0x60), 2.5));
    // Values other than 0 and 1 end in the last branch and give the speech bubble.
    if (which == 0) {
        p.setBrush(QColor(0xF4, 0xF0, 0xE0));
        p.drawRect(QRectF(6, 14, 44, 30));
        p.drawPolyline(QPolygonF({QPointF(6, 14), QPointF(28, 32), QPointF(50, 14)}));
    } else if (which == 1) {
        p.setBrush(QColor(0xC8, 0x96, 0x5A));
        p.drawRoundedRect(QRectF(10, 8, 36, 44), 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(15, 15, 26, 32));
        p.setBrush(QColor(0x90, 0x90, 0x90));
        p.drawRoundedRect(QRectF(20, 4, 16, 8), 2, 2);
        for (int y = 22; y <= 40; y += 6)
            p.drawLine(QPointF(19, y), QPointF(37, y));
    } else {
        p.setBrush(QColor(0xD8, 0xE8, 0xFF));
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(4, 8, 48, 30), 8, 8);
        bubble.moveTo(16, 37);
        bubble.lineTo(12, 50);
        bubble.lineTo(28, 37);
        // The tail starts at y 37, inside the body that ends at y 38; simplified() merges the two
        // outlines, so no line is drawn between them.
        p.drawPath(bubble.simplified());
        for (int x = 18; x <= 38; x += 10)
            p.drawEllipse(QPointF(x, 23), 2.5, 2.5);
    }
    return QIcon(pm);
}

} // namespace zolt
