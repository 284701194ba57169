#include "app/CatPortrait.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "app/Icons.h"
#include "app/TextStyle.h"
#include "render/gpu/CatPreview.h"

CatPortrait::CatPortrait(const std::optional<DNA>& dna, double size, QWidget* parent)
    : QWidget(parent), dna_(dna), size_(size) {
    const int side = static_cast<int>(size);
    setFixedSize(side, side);
    fetch();
}

void CatPortrait::setDna(const std::optional<DNA>& dna) {
    if (dna == dna_ && !pixmap_.isNull()) return;
    dna_ = dna;
    fetch();
}

QSize CatPortrait::sizeHint() const {
    const int side = static_cast<int>(size_);
    return {side, side};
}

void CatPortrait::fetch() {
    ImageRef image = dna_ ? CatPreview::portrait(*dna_, 2 * static_cast<int>(size_)) : nullptr;
    if (image == image_ && (image || pixmap_.isNull())) return;
    image_ = std::move(image);
    pixmap_ = image_ ? QPixmap::fromImage(*image_) : QPixmap();
    if (!pixmap_.isNull()) pixmap_.setDevicePixelRatio(2);
    update();
}

void CatPortrait::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, size_, size_);
    QPainterPath circle;
    circle.addEllipse(box);
    painter.fillPath(circle, TextStyle::color(TextStyle::Tone::quaternary, palette()));
    if (!pixmap_.isNull()) {
        painter.setClipPath(circle);
        painter.drawPixmap(box, pixmap_, QRectF(pixmap_.rect()));
        return;
    }
    // The paw at about the title font's size.
    const qreal paw = std::min(size_ * 0.5, QFontInfo(TextStyle::font(TextStyle::Font::title)).pixelSize() * 1.2);
    Icons::paint(painter, Icons::Icon::paw, QRectF(box.center().x() - paw / 2, box.center().y() - paw / 2, paw, paw),
                 TextStyle::color(TextStyle::Tone::secondary, palette()));
}
