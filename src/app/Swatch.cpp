/*
 * Paints a colour disc and, while selected, a 2-pixel ring in the primary text colour around it;
 * setSelected() repaints only on a real change.
 */
#include "app/Swatch.h"

#include <QPainter>

#include "app/TextStyle.h"

Swatch::Swatch(const RGB& color, const QString& name, QWidget* parent) : QAbstractButton(parent), color_(color) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(name);
    // 30 by 30: the ring's radius is 11 + 3 = 14, and half its 2-pixel pen reaches 15, exactly
    // half the side.
    setFixedSize(side, side);
}

void Swatch::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

void Swatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(static_cast<float>(color_.r), static_cast<float>(color_.g),
                                      static_cast<float>(color_.b)));
    painter.drawEllipse(centre, disc / 2.0, disc / 2.0);
    // An unselected swatch is just the disc.
    if (!selected_) return;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(TextStyle::color(TextStyle::Tone::primary, palette()), 2));
    painter.drawEllipse(centre, disc / 2.0 + 3, disc / 2.0 + 3);
}
