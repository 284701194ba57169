/*
 * Measures the per-frame cost of the sprite overlay on a 1920 x 1080 screen with one fixed busy
 * scene. Each benchmark builds a Scene and syncs it into a SpriteHost before its loop. Each
 * iteration then steps the scene and syncs again, and the returned damage rectangles feed the
 * timed work: the sync itself, painting their pixel region onto a QImage panel, or hardening the
 * shape mask from it. The set-up paints the full panel once so that later frames repaint only the
 * damage.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>

#include "platform/LayerPainter.h"
#include "platform/ShapeMask.h"
#include "world/SpriteHost.h"

namespace {

// Returns a shared premultiplied ARGB image of the given size holding one antialiased filled
// ellipse in the colour, on a transparent background.
ImageRef disc(QColor colour, QSize size) {
    auto image = std::make_shared<QImage>(size, QImage::Format_ARGB32_Premultiplied);
    image->fill(Qt::transparent);
    QPainter p(image.get());
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(QPoint(0, 0), size));
    return image;
}

// A busy frame on a 1920 x 1080 screen: the cat, 220 particles around it, 5 toasts and 24
// items, of which the cat, the particles and a third of the items move every frame.
struct Scene {
    ImageRef cat = disc(QColor(200, 120, 40), {256, 256});
    ImageRef spark = disc(QColor(255, 80, 120, 220), {32, 32});
    ImageRef toast = disc(QColor(42, 33, 64), {240, 48});
    ImageRef item = disc(QColor(90, 160, 60), {64, 64});
    std::vector<Sprite> sprites;

    Scene() {
        std::int64_t key = 1;
        // Keys start at 1 and rise by one per sprite. Index 0 is the cat, 1 to 220 are particles,
        // 221 to 225 are toasts and 226 to 249 are items; step relies on this layout.
        sprites.push_back({key++, cat, {800, 40, 160, 160}, 0, 1, 20});
        for (int i = 0; i < 220; ++i) {
            // 2.399963 radians is close to the golden angle, so successive particles spread round
            // the cat. r cycles through 37 radii, from 40 up to 40 + 36 * 6 = 256.
            const double a = i * 2.399963, r = 40 + (i % 37) * 6.0;
            sprites.push_back({key++, spark, {880 + r * std::cos(a), 200 + 0.6 * r * std::sin(a), 14, 14},
                               a, 0.8f, 40});
        }
        for (int i = 0; i < 5; ++i) sprites.push_back({key++, toast, {60, 900 - 56.0 * i, 240, 48}, 0, 1, 90});
        for (int i = 0; i < 24; ++i) sprites.push_back({key++, item, {100 + 70.0 * i, 30, 40, 40}, 0, 1, 10});
    }

    // The next frame: everything that moves steps a little (back and forth, so the scene stays put).
    void step(int frame) {
        // The sign alternates, so each odd frame undoes the previous even frame's move and
        // positions swing by 2.5 px without drifting. Rotation still grows by 0.05 every frame.
        const double d = (frame % 2 == 0) ? 2.5 : -2.5;
        sprites[0].frame.x += d;
        for (int i = 1; i <= 220; ++i) {
            sprites[i].frame.y += d;
            sprites[i].rotation += 0.05;
            sprites[i].opacity = (frame % 2 == 0) ? 0.8f : 0.75f;
        }
        // Stride 3 from 226 moves items 226, 229 and so on up to 247: eight of the 24.
        for (int i = 226; i < 250; i += 3) sprites[i].frame.y += d;
    }
};

const Rect screen{0, 0, 1920, 1080};

void BM_SpriteHostSync(benchmark::State& state) {
    Scene scene;
    SpriteHost host;
    // The sync before the loop brings every sprite in, so the timed syncs report only what step
    // changed.
    host.sync(scene.sprites, screen.origin(), screen);
    int frame = 0;
    std::size_t damaged = 0;
    for (auto _ : state) {
        scene.step(frame++);
        auto damage = host.sync(scene.sprites, screen.origin(), screen);
        damaged += damage.size();
        benchmark::DoNotOptimize(damage);
    }
    // kAvgIterations divides the total by the iteration count, which gives damage rectangles per
    // frame.
    state.counters["damage_rects"] = benchmark::Counter(static_cast<double>(damaged), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SpriteHostSync)->Unit(benchmark::kMicrosecond);

// One frame's damage on a 1920 x 1080 panel: region, clear and redraw.
void BM_PaintDamage(benchmark::State& state) {
    Scene scene;
    SpriteHost host;
    QImage panel(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    panel.fill(Qt::transparent);
    QPainter painter(&panel);
    platform::LayerPainter::paint(painter, host.layers(), QRegion(), 1, panel.size());
    auto first = host.sync(scene.sprites, screen.origin(), screen);
    // The full-panel paint after the first sync brings the panel up to date, so each timed repaint
    // covers only the damage.
    platform::LayerPainter::paint(painter, host.layers(), QRegion(panel.rect()), 1, panel.size());

    int frame = 0;
    double painted = 0, damagedArea = 0;
    for (auto _ : state) {
        // Stepping and syncing are left out of the timing; only building the region and painting
        // are measured.
        state.PauseTiming();
        scene.step(frame++);
        const auto damage = host.sync(scene.sprites, screen.origin(), screen);
        // Rectangle areas are summed as they are, so overlapping rectangles are counted more than
        // once.
        for (const Rect& r : damage) damagedArea += r.w * r.h;
        state.ResumeTiming();
        const QRegion region = platform::LayerPainter::pixelRegion(damage, 1, panel.size());
        painted += platform::LayerPainter::paint(painter, host.layers(), region, 1, panel.size()).regionPixels;
    }
    state.counters["painted_px"] = benchmark::Counter(painted, benchmark::Counter::kAvgIterations);
    state.counters["damage_rect_px"] = benchmark::Counter(damagedArea, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PaintDamage)->Unit(benchmark::kMicrosecond);

// Shape mode: the frame's damaged pixels made opaque or cut, and their rectangles.
void BM_ShapeFromDamage(benchmark::State& state) {
    Scene scene;
    SpriteHost host;
    QImage panel(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    panel.fill(Qt::transparent);
    QPainter painter(&panel);
    host.sync(scene.sprites, screen.origin(), screen);
    platform::LayerPainter::paint(painter, host.layers(), QRegion(panel.rect()), 1, panel.size());
    // Hardening the whole panel once before the loop means each iteration handles only its damaged
    // region.
    platform::ShapeMask::harden(panel, QRegion(panel.rect()));

    int frame = 0;
    double rects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.step(frame++);
        const auto damage = host.sync(scene.sprites, screen.origin(), screen);
        const QRegion region = platform::LayerPainter::pixelRegion(damage, 1, panel.size());
        platform::LayerPainter::paint(painter, host.layers(), region, 1, panel.size());
        state.ResumeTiming();
        // Only the hardening is timed. The count of rectangles it returns is averaged per frame as
        // shape_rects.
        rects += static_cast<double>(platform::ShapeMask::harden(panel, region).size());
    }
    state.counters["shape_rects"] = benchmark::Counter(rects, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShapeFromDamage)->Unit(benchmark::kMicrosecond);

}  // namespace
