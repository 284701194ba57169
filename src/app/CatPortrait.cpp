#include "app/CatPortrait.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "app/Icons.h"
#include "app/PortraitQueue.h"
#include "app/TextStyle.h"
#include "render/gpu/CatPreview.h"

namespace {

std::string keyOf(const std::optional<DNA>& dna, int pixels) { return dna ? CatPreview::key(*dna, pixels) : std::string(); }

}  // namespace

CatPortrait::CatPortrait(const std::optional<DNA>& dna, double size, QWidget* parent, PortraitQueue* later)
    : QWidget(parent), dna_(dna), size_(size), later_(later) {
    const int side = static_cast<int>(size);
    setFixedSize(side, side);
    key_ = keyOf(dna_, pixels());
    fetch();
}

void CatPortrait::setDna(const std::optional<DNA>& dna) {
    std::string key = keyOf(dna, pixels());
    dna_ = dna;
    if (key == key_ && !pixmap_.isNull()) return;
    key_ = std::move(key);
    fetch();
}

QSize CatPortrait::sizeHint() const {
    const int side = static_cast<int>(size_);
    return {side, side};
}

void CatPortrait::fetch() {
    waiting_ = false;
    if (!later_ || !dna_ || !dna_->coat) {
        draw();
        return;
    }
    if (ImageRef image = CatPreview::cached(*dna_, pixels())) {
        show(std::move(image));
        return;
    }
    waiting_ = true;
    // A portrait shown stays until the new one comes: only the paw gives way to the circle.
    if (pixmap_.isNull()) update();
    if (posted_) return;
    posted_ = true;
    // The portrait the user is watching change comes before any other still to come.
    later_->post(this, [this] {
        posted_ = false;
        if (!waiting_) return;
        waiting_ = false;
        draw();
    }, PortraitQueue::Place::front);
}

void CatPortrait::draw() { show(dna_ ? CatPreview::portrait(*dna_, pixels()) : nullptr); }

void CatPortrait::show(ImageRef image) {
    if (image == image_ && (image || pixmap_.isNull())) {
        if (pixmap_.isNull()) update();  // the paw where the circle waited
        return;
    }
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
    if (waiting_) return;
    // The paw at about the title font's size.
    const qreal paw = std::min(size_ * 0.5, QFontInfo(TextStyle::font(TextStyle::Font::title)).pixelSize() * 1.2);
    Icons::paint(painter, Icons::Icon::paw, QRectF(box.center().x() - paw / 2, box.center().y() - paw / 2, paw, paw),
                 TextStyle::color(TextStyle::Tone::secondary, palette()));
}
