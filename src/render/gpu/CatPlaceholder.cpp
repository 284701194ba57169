#include "render/gpu/CatPlaceholder.h"

#include <algorithm>
#include <memory>

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPointF>

#include "render/gpu/CatRenderer.h"

namespace {

// Larger canvases than any screen could want are refused rather than allocated.
constexpr int largestSide = 4096;

// Qt's float constructor takes channels in 0...1, so the components are cast to float without
// rescaling.
QColor colorOf(const RGB& c) { return QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)); }

} // namespace

namespace CatPlaceholder {

QImage draw(const CatDrawRequest& request, const CatSkeleton& skeleton) {
    const int side = request.size;
    // A zero, negative or oversized side returns a null QImage, which renderLive treats as nothing
    // to queue or publish.
    if (side <= 0 || side > largestSide) return {};
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    const double ppu = static_cast<double>(request.pixelsPerUnit);
    // The request origin is a fraction of the canvas side: 0.5 on a 200-pixel canvas puts the
    // model origin 100 pixels in.
    const double ox = static_cast<double>(request.origin.x) * side;
    const double oy = static_cast<double>(request.origin.y) * side;
    // Body point to pixel, counted from the bottom-left as the sprite is placed; depth shifts a
    // point down a little, as on screen.
    auto at = [&](const glm::vec3& p) {
        const double x = ox + ppu * static_cast<double>(p.x);
        // A point at z = 1 sits 0.13 units lower than the same point at z = 0.
        const double y = oy + ppu * (static_cast<double>(p.y) - 0.13 * static_cast<double>(p.z));
        // QImage rows run top down, so the bottom-up y is flipped.
        return QPointF(x, side - y);
    };

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = colorOf(request.coat.base);
    // Stroke width follows the scale but never drops below 1.5 px: at 100 pixels per unit it is 6
    // px.
    QPen pen(color, std::max(1.5, 0.06 * ppu), Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);

    const QPointF pelvis = at(skeleton.pelvis);
    const QPointF chest = at(skeleton.chest);
    const QPointF head = at(skeleton.headCenter);
    painter.drawLine(pelvis, chest);
    painter.drawLine(chest, head);
    // The count is capped by the array size, so a larger feetCount cannot index past it.
    const std::size_t feet = std::min<std::size_t>(skeleton.feetCount, skeleton.feet.size());
    // The first two feet hang from the chest, the rest from the pelvis.
    for (std::size_t i = 0; i < feet; ++i) painter.drawLine(i < 2 ? chest : pelvis, at(skeleton.feet[i]));
    painter.drawLine(pelvis, at(skeleton.tailTip));

    painter.setBrush(color);
    const double body = std::max(2.0, 0.11 * ppu);
    painter.drawEllipse(pelvis, body, body);
    painter.drawEllipse(chest, body, body);
    // At 100 pixels per unit and a head scale of 1 the head disc has a 15-pixel radius; 2.5 px is
    // the least.
    const double headRadius = std::max(2.5, 0.15 * ppu * static_cast<double>(request.build.headScale));
    painter.drawEllipse(head, headRadius, headRadius);
    painter.end();
    return image;
}

void renderLive(const CatDrawRequest& request, const CatSkeleton& skeleton, Point frameOrigin, CatRenderSlot& slot) {
    // Read before any pending image is handed on, so only a slot that has never published nor
    // queued anything counts as first.
    const bool first = slot.generation == 0 && !slot.pending;
    if (slot.pending) {
        CatRenderSlot::Pending done = std::move(*slot.pending);
        slot.pending.reset();
        slot.publish(std::move(done.image), done.frameOrigin);
    }
    QImage drawn = draw(request, skeleton);
    if (drawn.isNull()) return;
    auto image = std::make_shared<const QImage>(std::move(drawn));
    if (first)
        slot.publish(std::move(image), frameOrigin);
    else
        slot.pending = CatRenderSlot::Pending{std::move(image), frameOrigin};
}

} // namespace CatPlaceholder

// Until the live renderer draws the furred cat, every renderer shows the figure.
void CatRenderer::renderLive(const CatDrawRequest& request, const CatSkeleton& skeleton, Point frameOrigin,
                             CatRenderSlot& slot) {
    CatPlaceholder::renderLive(request, skeleton, frameOrigin, slot);
}
