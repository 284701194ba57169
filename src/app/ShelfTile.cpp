/*
 * A clickable square tile for one find. It is faded with a "?" until setFound marks it found, then
 * drawn at full opacity with the find's emoji. Its accessible name follows the same rule: "?"
 * until found, the find's name after.
 */
#include "app/ShelfTile.h"

#include <QImage>
#include <QPainter>

#include "app/TextStyle.h"
#include "world/Glyphs.h"

ShelfTile::ShelfTile(Find find, QWidget* parent) : QAbstractButton(parent), find_(std::move(find)) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("?"));
}

void ShelfTile::setFound(bool found) {
    // An unchanged state returns early and skips the repaint.
    if (found_ == found) return;
    found_ = found;
    setAccessibleName(found_ ? QString::fromStdString(find_.name) : QStringLiteral("?"));
    update();
}

void ShelfTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The cell may be wider than the tile: the tile keeps its square, centred.
    const QRectF box(QPointF((width() - side) / 2.0, (height() - side) / 2.0), QSizeF(side, side));
    painter.setPen(Qt::NoPen);
    painter.setOpacity(found_ ? 1.0 : 0.3);
    painter.setBrush(TextStyle::color(TextStyle::Tone::quaternary, palette()));
    painter.drawRoundedRect(box, 8, 8);
    painter.setOpacity(1.0);

    if (found_) {
        // The 28-pixel emoji is centred by offsetting 14 each way; a null glyph leaves only the
        // bare tile.
        if (const ImageRef glyph = Glyphs::emoji(find_.emoji, 28)) {
            const QRectF target(box.center() - QPointF(14, 14), QSizeF(28, 28));
            painter.drawImage(target, *glyph);
        }
        return;
    }
    QFont font = TextStyle::font(TextStyle::Font::body);
    font.setPointSizeF(15);
    painter.setFont(font);
    painter.setPen(TextStyle::color(TextStyle::Tone::tertiary, palette()));
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
}
