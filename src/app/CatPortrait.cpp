/*
 * Shows a cached or requested portrait in a circle. The PortraitRequest calls show when an image
 * arrives. The key, made from the DNA and the pixel size, decides whether setDna must ask again.
 * Painting falls back to the paw, or to an empty circle while a request is pending.
 */
#include "app/CatPortrait.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "app/Icons.h"
#include "app/TextStyle.h"
#include "render/gpu/CatPreview.h"

namespace {

// With no cat the key is empty, so two calls without a cat compare equal.
std::string keyOf(const std::optional<DNA>& dna, int pixels) { return dna ? CatPreview::key(*dna, pixels) : std::string(); }

}  // namespace

CatPortrait::CatPortrait(const std::optional<DNA>& dna, double size, QWidget* parent)
    : QWidget(parent), size_(size), request_([this](const ImageRef& image) { show(image); },
                                             PortraitRequest::Order::first) {
    // Fractional sizes are truncated: 72.5 gives a side of 72 and 144 pixels.
    const int side = static_cast<int>(size);
    setFixedSize(side, side);
    key_ = keyOf(dna, pixels());
    request_.ask(dna, pixels());
}

void CatPortrait::setDna(const std::optional<DNA>& dna) {
    std::string key = keyOf(dna, pixels());
    // A null pixmap means the last request failed or is still pending, so the same key is asked
    // for again.
    if (key == key_ && !pixmap_.isNull()) return;
    key_ = std::move(key);
    const bool wasWaiting = waiting();
    request_.ask(dna, pixels());
    // Only the paw gives way to the empty circle while a portrait comes.
    if (waiting() != wasWaiting && pixmap_.isNull()) update();
}

QSize CatPortrait::sizeHint() const {
    const int side = static_cast<int>(size_);
    return {side, side};
}

void CatPortrait::show(const ImageRef& image) {
    if (image == image_) {
        // An equal image can still end a wait, so the paw may now need drawing in place of the
        // empty circle.
        if (pixmap_.isNull()) update();  // the paw where the circle waited
        return;
    }
    image_ = image;
    pixmap_ = image_ ? QPixmap::fromImage(*image_) : QPixmap();
    // A device pixel ratio of 2 makes the double-size image fill `size` points.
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
        // The whole pixmap is scaled into the box and clipped to the circle.
        painter.drawPixmap(box, pixmap_, QRectF(pixmap_.rect()));
        return;
    }
    if (waiting()) return;
    // The paw at about the title font's size.
    const qreal paw = std::min(size_ * 0.5, QFontInfo(TextStyle::font(TextStyle::Font::title)).pixelSize() * 1.2);
    Icons::paint(painter, Icons::Icon::paw, QRectF(box.center().x() - paw / 2, box.center().y() - paw / 2, paw, paw),
                 TextStyle::color(TextStyle::Tone::secondary, palette()));
}
