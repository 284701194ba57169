/*
 * Draws and caches object art. On a miss, image sizes a 2× bitmap from aspect, with a long side of
 * 200 points, and drawArt picks the routine for the id; only box draws a front layer. collarBand
 * caches under a key built from its colour's components. laser and wandString are made once and
 * kept in function-local statics. image and collarBand cache only images that were made, so a
 * failed make is tried again on the next call.
 */
#include "world/ObjectArt.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <unordered_map>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include "model/HashCombine.h"
#include "world/Bitmap.h"

namespace ObjectArt {
namespace {

// Art colours are 8-bit components, some of them fractional.
RGB rgb8(double r, double g, double b) { return {r / 255, g / 255, b / 255}; }

// Radii are absolute points; each caller here caps them at half the rectangle's side so corners
// never overlap.
void fillRoundedRect(QPainter& p, const QRectF& rect, double rx, double ry, const QColor& color) {
    QPainterPath path;
    path.addRoundedRect(rect, rx, ry, Qt::AbsoluteSize);
    p.fillPath(path, color);
}

void fillEllipse(QPainter& p, const QRectF& rect, const QColor& color) {
    QPainterPath path;
    path.addEllipse(rect);
    p.fillPath(path, color);
}

void fillPolygon(QPainter& p, const QPolygonF& polygon, const QColor& color) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(polygon);
    path.closeSubpath();
    p.fillPath(path, color);
}

void drawBoxBack(QPainter& p, double w, double h) {
    // In y-up points, the dark wall runs from 8 points up to 78 % of the height, and two
    // quadrilaterals rise from its top edge, the left one lighter than the right.
    fillRoundedRect(p, {10, 8, w - 20, 0.78 * h - 8}, std::min((w - 20) / 2, 4.0), std::min((0.78 * h - 8) / 2, 4.0),
                    Bitmap::color(cardDark));
    fillPolygon(p, QPolygonF({{10, 0.78 * h}, {0, h - 8}, {0.44 * w, h - 2}, {0.5 * w, 0.78 * h}}), Bitmap::color(cardLight));
    fillPolygon(p, QPolygonF({{w - 10, 0.78 * h}, {w, h - 8}, {0.56 * w, h - 2}, {0.5 * w, 0.78 * h}}), Bitmap::color(card));
}

void drawBoxFront(QPainter& p, double w, double h) {
    // The front layer covers only the lower 24 % of the height, with a light strip in the middle
    // and a darker band along its top edge.
    fillRoundedRect(p, {6, 0, w - 12, 0.24 * h}, std::min((w - 12) / 2, 5.0), std::min(0.24 * h / 2, 5.0), Bitmap::color(card));
    p.fillRect(QRectF(0.44 * w, 0, 0.12 * w, 0.24 * h), Bitmap::color(cardLight, 0.75));
    p.fillRect(QRectF(6, 0.24 * h - 7, w - 12, 7), Bitmap::color(cardDark, 0.55));
}

void drawBed(QPainter& p, double w, double h) {
    // Three nested ellipses, drawn dark to light from the outside in.
    fillEllipse(p, {4, 0, w - 8, 0.9 * h}, Bitmap::color(rgb8(81, 58.5, 91.5)));
    fillEllipse(p, {12, 0.16 * h, w - 24, 0.76 * h}, Bitmap::color(rgb8(108, 78, 122)));
    fillEllipse(p, {0.2 * w, 0.42 * h, 0.6 * w, 0.42 * h}, Bitmap::color(rgb8(140.34, 116.94, 151.26)));
}

void drawPost(QPainter& p, double w, double h) {
    const QColor wood = Bitmap::color(rgb8(123, 91, 69));
    fillRoundedRect(p, {0, 0, w, 0.08 * h}, std::min(w / 2, 6.0), std::min(0.04 * h, 6.0), wood);
    fillRoundedRect(p, {0, 0.93 * h, w, 0.07 * h}, std::min(w / 2, 6.0), std::min(0.035 * h, 6.0), wood);
    p.fillRect(QRectF(0.22 * w, 0.06 * h, 0.56 * w, 0.88 * h), Bitmap::color(rgb8(200, 167, 114)));
    const QColor turn = Bitmap::color(rgb8(156, 126, 80), 0.7);
    // Stripes every 9 points from 8 % of the height while below 92 %: a 200-point-high post gets
    // 19 of them, at 16, 25, …, 178.
    for (double y = 0.08 * h; y < 0.92 * h; y += 9) p.fillRect(QRectF(0.22 * w, y, 0.56 * w, 3), turn);
}

void drawWater(QPainter& p, double w, double h) {
    // A trapezoid narrowing from 72 % of the height down to the bottom, with two lighter ellipses
    // on top.
    fillPolygon(p, QPolygonF({{2, 0.72 * h}, {0.14 * w, 0}, {0.86 * w, 0}, {w - 2, 0.72 * h}}), Bitmap::color(rgb8(93, 136, 181)));
    fillEllipse(p, {2, 0.5 * h, w - 4, 0.46 * h}, Bitmap::color(rgb8(133.5, 165.75, 199.5)));
    fillEllipse(p, {16, 0.56 * h, w - 32, 0.34 * h}, Bitmap::color(rgb8(191, 227, 242)));
}

// A round glow squashed to the art's height; past its radius the last stop (alpha 0) pads
// outwards, so nothing shows beyond it.
void drawSun(QPainter& p, double w, double h) {
    p.save();
    p.translate(w / 2, h / 2);
    p.scale(1, h / w);
    QRadialGradient glow(QPointF(0, 0), w / 2);
    glow.setColorAt(0, Bitmap::color(rgb8(255, 233, 168), 0.75));
    glow.setColorAt(1, Bitmap::color(rgb8(255, 217, 120), 0));
    // After the squash, a square of side w covers exactly the w × h art, so the gradient reaches
    // every pixel.
    p.fillRect(QRectF(-w / 2, -w / 2, w, w), glow);
    p.restore();
}

// An unknown id draws nothing and gives a transparent bitmap.
void drawArt(QPainter& p, std::string_view id, Layer layer, double w, double h) {
    if (layer == Layer::front) {
        if (id == "box") drawBoxFront(p, w, h);
        return;
    }
    if (id == "box") drawBoxBack(p, w, h);
    else if (id == "bed") drawBed(p, w, h);
    else if (id == "post") drawPost(p, w, h);
    else if (id == "water") drawWater(p, w, h);
    else if (id == "sun") drawSun(p, w, h);
}

std::unordered_map<Key, ImageRef, KeyHash>& cache() {
    static std::unordered_map<Key, ImageRef, KeyHash> entries;
    return entries;
}

void appendNumber(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace

// The layer is mixed into the hash, so one id has separate entries per layer.
std::size_t KeyHash::operator()(const Key& key) const noexcept {
    std::size_t seed = std::hash<std::string>{}(key.id);
    HashCombine::mix(seed, static_cast<std::size_t>(key.layer));
    return seed;
}

double aspect(std::string_view id) {
    if (id == "box") return 0.6;
    if (id == "bed") return 0.4;
    if (id == "post") return 2.1;
    if (id == "water") return 0.44;
    if (id == "sun") return 0.22;
    return 1;
}

ImageRef image(std::string_view id, Layer layer) {
    Key key{std::string(id), layer};
    auto& entries = cache();
    if (const auto hit = entries.find(key); hit != entries.end()) return hit->second;

    const double a = aspect(id);
    // The long side is always 200 points: box at 0.6 gives 200 × 120, and post at 2.1 gives about
    // 95.2 × 200.
    const Size size = a <= 1 ? Size{200, 200 * a} : Size{200 / a, 200};
    ImageRef made = Bitmap::make(size, 2, [&](QPainter& p) { drawArt(p, id, layer, size.width, size.height); });
    if (made) entries.emplace(std::move(key), made);
    return made;
}

ImageRef laser() {
    // Built on the first call and shared afterwards: white at the centre, red by 22 % of the
    // radius, transparent at the edge. If that make fails, every later call returns the same empty
    // result.
    static const ImageRef dot = Bitmap::make({40, 40}, 2, [](QPainter& p) {
        QRadialGradient glow(QPointF(20, 20), 20);
        const RGB red = rgb8(255, 42, 31);
        glow.setColorAt(0, Bitmap::color(rgb8(255, 224, 220)));
        glow.setColorAt(0.22, Bitmap::color(red, 0.95));
        glow.setColorAt(1, Bitmap::color(red, 0));
        p.fillRect(QRectF(0, 0, 40, 40), glow);
    });
    return dot;
}

ImageRef wandString() {
    static const ImageRef string = Bitmap::make({4, 70}, 2, [](QPainter& p) {
        // A 1.2-point line centred across the 4-point width, from 1.4 to 2.6.
        p.fillRect(QRectF(1.4, 0, 1.2, 70), Bitmap::color(rgb8(237, 230, 216), 0.9));
    });
    return string;
}

ImageRef collarBand(const RGB& color) {
    // Each component is written in the shortest form that reads back exactly, so any two distinct
    // colours get distinct keys, for example "collar 1 0.5 0".
    std::string id = "collar";
    for (const double component : {color.r, color.g, color.b}) {
        id += ' ';
        appendNumber(id, component);
    }
    Key key{std::move(id), Layer::back};
    auto& entries = cache();
    if (const auto hit = entries.find(key); hit != entries.end()) return hit->second;

    ImageRef made = Bitmap::make({16, 80}, 2, [&](QPainter& p) {
        // The outline is each component at 72 %, drawn 10 points wide behind a 7-point band of the
        // colour itself.
        const RGB outline{color.r * 0.72, color.g * 0.72, color.b * 0.72};
        fillRoundedRect(p, {3, 0, 10, 80}, 5, 5, Bitmap::color(outline));
        fillRoundedRect(p, {4.5, 1, 7, 78}, 3.5, 3.5, Bitmap::color(color));
    });
    if (made) entries.emplace(std::move(key), made);
    return made;
}

}  // namespace ObjectArt
