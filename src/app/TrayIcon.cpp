/*
 * Renders an icon at each size by handing the same drawing function a fresh transparent square,
 * then gathers the pixmaps into one QIcon.
 */
#include "app/TrayIcon.h"

#include <QPainter>
#include <QPixmap>

#include "app/Icons.h"

namespace TrayIcon {
namespace {

constexpr int sizes[] = {22, 44, 66};

template <class Draw>
QIcon make(double opacity, Draw draw) {
    QIcon icon;
    for (const int side : sizes) {
        QPixmap pixmap(side, side);
        // A new QPixmap holds undefined pixels; clearing it keeps the area around the drawing
        // see-through.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(opacity);
        draw(painter, QRectF(0, 0, side, side));
        // The painter is finished before the pixmap is added, so the icon gets the completed
        // drawing.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon fromPortrait(const QImage& portrait, double opacity) {
    return make(opacity, [&](QPainter& painter, const QRectF& box) { painter.drawImage(box, portrait); });
}

QIcon paw(double opacity) {
    // A mid grey reads on light and dark panels alike.
    return make(opacity, [](QPainter& painter, const QRectF& box) {
        // Inset by 1 pixel on each side: on the 22-pixel image the paw fills 20 by 20.
        Icons::paint(painter, Icons::Icon::paw, box.adjusted(1, 1, -1, -1), QColor(150, 150, 150));
    });
}

}  // namespace TrayIcon
