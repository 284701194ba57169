/*
 * Draws the app's line icons with QPainter. Each icon is a function that paints on a 24-unit grid.
 * paint() turns on antialiasing and maps that grid into the largest square centred in the box,
 * saving and restoring the painter around it. pixmap() renders one icon at a size into a
 * transparent square through paint(), and the two icon() overloads collect pixmaps at fixed sizes
 * into a QIcon.
 */
#include "app/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace Icons {
namespace {

// Shapes are drawn on a 24-unit grid, scaled into the box.
constexpr qreal grid = 24;

// Round caps and joins. The width is in grid units, so the default of 2 is 2 pixels in a 24-pixel
// box and 4 in a 48-pixel one.
QPen stroke(const QColor& color, qreal width = 2) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void paw(QPainter& p, const QColor& color, bool filled) {
    // The same shapes serve both styles: filled uses only a brush, while the outline uses only a
    // thin pen.
    if (filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
    } else {
        p.setPen(stroke(color, 1.6));
        p.setBrush(Qt::NoBrush);
    }
    // The pad: a rounded triangle under four toes on an arc.
    QPainterPath pad;
    // The pad's path starts and ends at (12, 11.5), so it closes on itself.
    pad.moveTo(12, 11.5);
    pad.cubicTo(15.5, 11.5, 19.5, 16.5, 19, 19);
    pad.cubicTo(18.5, 21.5, 15, 20.5, 12, 20.5);
    pad.cubicTo(9, 20.5, 5.5, 21.5, 5, 19);
    pad.cubicTo(4.5, 16.5, 8.5, 11.5, 12, 11.5);
    p.drawPath(pad);
    // The toes mirror about x = 12: the outer ones span 2.2 to 6.4 and 17.6 to 21.8, and the inner
    // ones 6.6 to 11 and 13 to 17.4.
    p.drawEllipse(QRectF(2.2, 8.0, 4.2, 5.2));
    p.drawEllipse(QRectF(6.6, 3.4, 4.4, 5.8));
    p.drawEllipse(QRectF(13.0, 3.4, 4.4, 5.8));
    p.drawEllipse(QRectF(17.6, 8.0, 4.2, 5.2));
}

void house(QPainter& p, const QColor& color) {
    p.setPen(stroke(color));
    p.setBrush(Qt::NoBrush);
    // The roof runs up from the left eave to the peak at (12, 4) and down to the right eave; the
    // walls hang from just inside it.
    p.drawPolyline(QPolygonF({{3, 12}, {12, 4}, {21, 12}}));
    p.drawPolyline(QPolygonF({{5.5, 10}, {5.5, 20}, {18.5, 20}, {18.5, 10}}));
    // The door: an open rectangle standing on the floor line.
    p.drawPolyline(QPolygonF({{10, 20}, {10, 14.5}, {14, 14.5}, {14, 20}}));
}

void fish(QPainter& p, const QColor& color) {
    p.setPen(stroke(color));
    p.setBrush(Qt::NoBrush);
    QPainterPath body;
    body.moveTo(3, 12);
    body.cubicTo(6, 6, 13, 5.5, 17, 12);
    body.cubicTo(13, 18.5, 6, 18, 3, 12);
    p.drawPath(body);
    // The tail's triangle starts at the body's right point (17, 12).
    p.drawPolygon(QPolygonF({{17, 12}, {21.5, 8}, {21.5, 16}}));
    // The eye is filled: the pen is dropped and the brush set for it alone.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(7.5, 11), 1.1, 1.1);
}

// A four-pointed star with curved sides.
void star(QPainter& p, QPointF c, qreal r) {
    // The control points sit `k` from the centre, pulling each side in toward it. For r = 8, k is
    // 1.76.
    const qreal k = r * 0.22;
    QPainterPath s;
    // The path starts at the top point and passes through the right, bottom and left points back
    // to the top.
    s.moveTo(c.x(), c.y() - r);
    s.quadTo(c.x() + k, c.y() - k, c.x() + r, c.y());
    s.quadTo(c.x() + k, c.y() + k, c.x(), c.y() + r);
    s.quadTo(c.x() - k, c.y() + k, c.x() - r, c.y());
    s.quadTo(c.x() - k, c.y() - k, c.x(), c.y() - r);
    p.drawPath(s);
}

void sparkles(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The big star centred at (10, 13) with r = 8 spans x 2 to 18 and y 5 to 21, leaving the
    // top-right and bottom-right corners to the two small ones.
    star(p, {10, 13}, 8);
    star(p, {18.5, 5.5}, 3.5);
    star(p, {19, 18.5}, 2.5);
}

void shippingBox(QPainter& p, const QColor& color) {
    p.setPen(stroke(color));
    p.setBrush(Qt::NoBrush);
    // The box's outline is a hexagon; the lines below add the top faces' edges, the front corner
    // and the strap.
    p.drawPolygon(QPolygonF({{4, 8}, {12, 4}, {20, 8}, {20, 17}, {12, 21}, {4, 17}}));
    p.drawPolyline(QPolygonF({{4, 8}, {12, 12}, {20, 8}}));
    p.drawLine(QPointF(12, 12), QPointF(12, 21));
    p.drawLine(QPointF(8, 6), QPointF(16, 10));
}

void paintbrush(QPainter& p, const QColor& color) {
    p.setPen(stroke(color));
    p.setBrush(Qt::NoBrush);
    // The handle is stroked first, then the pen is dropped so the tip is only filled.
    p.drawLine(QPointF(20, 3.5), QPointF(11.5, 12.5));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath tip;
    tip.moveTo(10, 11);
    tip.cubicTo(13, 12, 14, 15, 11.5, 17);
    tip.cubicTo(9, 19.5, 5, 20.5, 3, 21);
    tip.cubicTo(4, 19, 4.5, 16, 6, 13.5);
    tip.cubicTo(7, 11.5, 8.5, 10.5, 10, 11);
    p.drawPath(tip);
}

void gridIcon(QPainter& p, const QColor& color) {
    p.setPen(stroke(color, 1.8));
    p.setBrush(Qt::NoBrush);
    // Four 7-unit squares at 3.5 and 13.5 leave a 3-unit gap between them, from 10.5 to 13.5.
    for (const QPointF corner : {QPointF(3.5, 3.5), QPointF(13.5, 3.5), QPointF(3.5, 13.5), QPointF(13.5, 13.5)})
        p.drawRoundedRect(QRectF(corner, QSizeF(7, 7)), 1.5, 1.5);
}

void book(QPainter& p, const QColor& color) {
    p.setPen(stroke(color));
    p.setBrush(Qt::NoBrush);
    QPainterPath left;
    left.moveTo(12, 7);
    left.cubicTo(9.5, 5, 6, 5, 3, 5.5);
    left.lineTo(3, 18.5);
    left.cubicTo(6, 18, 9.5, 18, 12, 20);
    QPainterPath right;
    right.moveTo(12, 7);
    right.cubicTo(14.5, 5, 18, 5, 21, 5.5);
    right.lineTo(21, 18.5);
    right.cubicTo(18, 18, 14.5, 18, 12, 20);
    p.drawPath(left);
    p.drawPath(right);
    p.drawLine(QPointF(12, 7), QPointF(12, 20));
}

void sliders(QPainter& p, const QColor& color) {
    // One track per row; each knob sits at its own x on that row.
    const qreal rows[] = {6, 12, 18};
    const qreal knobs[] = {15, 8, 13};
    for (int i = 0; i < 3; ++i) {
        // The pen is reset on every pass because the knob that follows switches to a thinner one.
        p.setPen(stroke(color));
        p.drawLine(QPointF(3, rows[i]), QPointF(21, rows[i]));
        p.setPen(stroke(color, 1.6));
        p.setBrush(color);
        p.drawEllipse(QPointF(knobs[i], rows[i]), 2.2, 2.2);
    }
}

void dottedCircle(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    constexpr int dots = 12;
    for (int i = 0; i < dots; ++i) {
        // Twelve dots, one every 30 degrees, on a radius of 8.5 around the grid's centre (12, 12).
        const double a = 2 * std::numbers::pi * i / dots;
        p.drawEllipse(QPointF(12 + 8.5 * std::cos(a), 12 + 8.5 * std::sin(a)), 1.3, 1.3);
    }
}

void wavingHand(QPainter& p, const QColor& color) {
    // save() and restore() keep the rotation to the hand; the two arcs after restore() are drawn
    // upright.
    p.save();
    // Translate, rotate, translate back: this turns the hand by 18 degrees about (12, 13) rather
    // than about the origin.
    p.translate(12, 13);
    p.rotate(-18);
    p.translate(-12, -13);
    p.setPen(stroke(color, 1.7));
    p.setBrush(Qt::NoBrush);
    // Four fingers and a thumb over the palm.
    QPainterPath hand;
    hand.moveTo(7, 13);
    hand.lineTo(7, 6.5);
    // Starting at 180 degrees with a sweep of -180 runs over the top of the 3-wide box, rounding
    // the end of each finger.
    hand.arcTo(QRectF(7, 5, 3, 3), 180, -180);
    hand.lineTo(10, 11);
    hand.lineTo(10, 4.5);
    hand.arcTo(QRectF(10, 3, 3, 3), 180, -180);
    hand.lineTo(13, 11);
    hand.lineTo(13, 5.5);
    hand.arcTo(QRectF(13, 4, 3, 3), 180, -180);
    hand.lineTo(16, 11.5);
    hand.lineTo(16, 8.5);
    hand.arcTo(QRectF(16, 7, 3, 3), 180, -180);
    hand.lineTo(19, 15);
    hand.cubicTo(19, 19.5, 16, 21.5, 12.5, 21.5);
    hand.cubicTo(9.5, 21.5, 8, 20, 6.5, 18);
    hand.lineTo(4, 14.5);
    hand.cubicTo(3.3, 13.3, 5, 12, 6, 13);
    hand.lineTo(7, 14);
    p.drawPath(hand);
    p.restore();
    p.setPen(stroke(color, 1.4));
    // Arc angles are in sixteenths of a degree. This draws a quarter arc at the top right, and the
    // next one the opposite quarter at the bottom left.
    p.drawArc(QRectF(16.5, 1.5, 6, 6), 0, 90 * 16);
    p.drawArc(QRectF(1.5, 16.5, 6, 6), 180 * 16, 90 * 16);
}

void arrow(QPainter& p, const QColor& color, QPointF tip, qreal scale) {
    // The arrow is given in its own units with its tip at (0, 0).
    QPolygonF shape({{0, 0}, {0, 14}, {3.5, 10.8}, {6, 16}, {8.2, 15}, {5.8, 9.8}, {10.5, 9.8}});
    // Each point is scaled and then moved to the tip. For cursorClick (tip (9, 8), scale 0.95),
    // (0, 14) lands at (9, 21.3).
    for (QPointF& point : shape) point = tip + point * scale;
    p.setPen(stroke(color, 1.4));
    p.setBrush(color);
    p.drawPolygon(shape);
}

void cursorClick(QPainter& p, const QColor& color) {
    arrow(p, color, {9, 8}, 0.95);
    p.setPen(stroke(color, 1.6));
    p.drawLine(QPointF(7, 6), QPointF(4.5, 3.5));
    p.drawLine(QPointF(9, 5), QPointF(9, 2));
    p.drawLine(QPointF(7, 8), QPointF(4, 8));
    p.drawLine(QPointF(11, 6), QPointF(13.5, 3.5));
}

void cursorRays(QPainter& p, const QColor& color) {
    arrow(p, color, {10, 10}, 0.8);
    p.setPen(stroke(color, 1.5));
    constexpr int rays = 8;
    for (int i = 0; i < rays; ++i) {
        // The pi/8 offset puts the rays at 22.5 + 45k degrees, between the axes.
        const double a = 2 * std::numbers::pi * i / rays + std::numbers::pi / 8;
        const QPointF c(10, 10);
        const QPointF d(std::cos(a), std::sin(a));
        // Rays whose direction has both parts above 0.3 point down-right, into the arrow. Those
        // are the rays at 22.5 and 67.5 degrees, so six rays are drawn.
        if (d.x() > 0.3 && d.y() > 0.3) continue;  // where the arrow is
        // Each ray runs from 5.5 to 8.5 units out from (10, 10).
        p.drawLine(c + d * 5.5, c + d * 8.5);
    }
}

}  // namespace

void paint(QPainter& painter, Icon icon, const QRectF& box, const QColor& color) {
    // Icons are square. A 40 by 24 box gives a side of 24, and the icon is centred with 8 units
    // free on each side.
    const qreal side = std::min(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    // Scales the 24-unit grid to the side: a 48-pixel side doubles every coordinate and pen width.
    painter.scale(side / grid, side / grid);
    switch (icon) {
        case Icon::paw: paw(painter, color, true); break;
        case Icon::pawOutline: paw(painter, color, false); break;
        case Icon::house: house(painter, color); break;
        case Icon::fish: fish(painter, color); break;
        case Icon::sparkles: sparkles(painter, color); break;
        case Icon::box: shippingBox(painter, color); break;
        case Icon::paintbrush: paintbrush(painter, color); break;
        case Icon::grid: gridIcon(painter, color); break;
        case Icon::book: book(painter, color); break;
        case Icon::sliders: sliders(painter, color); break;
        case Icon::dottedCircle: dottedCircle(painter, color); break;
        case Icon::wavingHand: wavingHand(painter, color); break;
        case Icon::cursorClick: cursorClick(painter, color); break;
        case Icon::cursorRays: cursorRays(painter, color); break;
    }
    painter.restore();
}

QPixmap pixmap(Icon icon, int points, const QColor& color, qreal devicePixelRatio) {
    // Rounded up, with at least one pixel. For example, 18 points at a ratio of 1.5 gives 27
    // pixels, and 0 points gives 1.
    const int pixels = std::max(1, static_cast<int>(std::ceil(points * devicePixelRatio)));
    // A new QPixmap's contents are undefined, so it is cleared to transparent before painting.
    QPixmap image(pixels, pixels);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paint(painter, icon, QRectF(0, 0, pixels, pixels), color);
    }
    // The ratio is set after painting so drawing happens in device pixels while the pixmap reports
    // its size in points.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QIcon icon(Icon which, const QColor& color) {
    QIcon result;
    // Five sizes at a ratio of 1; QIcon chooses among them by the size asked for.
    for (const int size : {16, 22, 32, 48, 64}) result.addPixmap(pixmap(which, size, color, 1));
    return result;
}

QIcon icon(Icon which, const QColor& color, const QColor& selectedColor) {
    QIcon result = icon(which, color);
    for (const int size : {16, 22, 32, 48, 64})
        result.addPixmap(pixmap(which, size, selectedColor, 1), QIcon::Selected);
    return result;
}

}  // namespace Icons
