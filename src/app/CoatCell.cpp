/*
 * Paints a clickable coat cell: a circle, the portrait clipped to it once one is set, an accent
 * ring while the coat is chosen, and the name under it. Every setter repaints only when its value
 * actually changes.
 */
#include "app/CoatCell.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "app/TextStyle.h"

namespace {

// gap is the space between the circle and the name, and ring is the ring's pen width.
constexpr int gap = 4;
constexpr qreal ring = 2.5;

}  // namespace

CoatCell::CoatCell(CatCoats::Named entry, QWidget* parent) : QAbstractButton(parent), entry_(std::move(entry)) {
    setCursor(Qt::PointingHandCursor);
    setFont(TextStyle::font(TextStyle::Font::caption));
    const QString name = QString::fromStdString(entry_.name);
    setAccessibleName(name);
    setToolTip(name);
}

void CoatCell::setPortrait(ImageRef image, std::uint32_t seed) {
    // The seed is kept only alongside an image, and it is updated even when the same image comes
    // again.
    seed_ = image ? std::optional(seed) : std::nullopt;
    if (image == image_) return;
    image_ = std::move(image);
    update();
}

void CoatCell::setChosen(bool chosen) {
    if (chosen_ == chosen) return;
    chosen_ = chosen;
    update();
}

// The height is the 64-point circle, the 4-point gap and one line of the caption font.
QSize CoatCell::sizeHint() const { return {minimumWidth, portrait + gap + fontMetrics().height()}; }

void CoatCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The circle is centred across the top: a cell 92 wide puts it at x = 14.
    const QRectF circle((width() - portrait) / 2.0, 0, portrait, portrait);
    QPainterPath round;
    round.addEllipse(circle);
    painter.fillPath(round, TextStyle::color(TextStyle::Tone::quaternary, palette()));
    if (image_) {
        painter.save();
        painter.setClipPath(round);
        painter.drawImage(circle, *image_);
        painter.restore();
    }
    if (chosen_) {
        // Inside the circle's edge, so the ring is never clipped by the cell.
        painter.setPen(QPen(TextStyle::color(TextStyle::Tone::accent, palette()), ring));
        painter.setBrush(Qt::NoBrush);
        // Insetting by half the pen width (1.25) keeps the 2.5-wide stroke inside the circle.
        painter.drawEllipse(circle.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }
    const QFontMetrics metrics = fontMetrics();
    const QRect line(0, portrait + gap, width(), metrics.height());
    painter.setPen(TextStyle::color(TextStyle::Tone::primary, palette()));
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                     metrics.elidedText(QString::fromStdString(entry_.name), Qt::ElideRight, width()));
}
