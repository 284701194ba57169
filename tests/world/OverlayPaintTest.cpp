/*
 * These tests check the manager's damage-based repainting against a full repaint, on one 400 x 300
 * pt screen painted at scale 2. That gives an 800 x 600 pixel canvas in the simulator record.
 * syncAndCheck snapshots the canvas, runs a sync, then requires two things: every pixel outside
 * the reported damage is unchanged, and the whole canvas equals a fresh paint of the record's
 * layer table. Sprites move, spin, fade, vanish, restack and cross the screen corner between
 * checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>

#include "platform/LayerPainter.h"
#include "platform/sim/SimPlatform.h"
#include "world/OverlayManager.h"

using platform::LayerPainter::pixelRegion;

namespace {

ImageRef disc(QColor colour, int size) {
    auto image = std::make_shared<QImage>(size, size, QImage::Format_ARGB32_Premultiplied);
    image->fill(Qt::transparent);
    QPainter p(image.get());
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(0, 0, size, size);
    return image;
}

// A panel that paints what it is committed, compared with a full repaint from its table.
class OverlayPaintTest : public ::testing::Test {
protected:
    OverlayPaintTest() {
        sim.facts.screens = {{{0, 0, 400, 300}, {0, 0, 400, 300}, 2}};
        overlays.rebuild({});
        record = sim.liveOverlays().at(0);
        record->paintScale = 2;
    }

    // The 800 x 600 size matches the record's canvas only because the screen is 400 x 300 pt at
    // paint scale 2.
    QImage fullRepaint() const {
        QImage full(800, 600, QImage::Format_ARGB32_Premultiplied);
        full.fill(Qt::transparent);
        QPainter p(&full);
        platform::LayerPainter::paint(p, record->layers, QRegion(full.rect()), 2, full.size());
        return full;
    }

    // Every pixel outside the damage is as before; the whole canvas equals a full repaint.
    void syncAndCheck(const std::vector<Sprite>& sprites) {
        const QImage before = record->canvas.copy();
        const int commits = record->commits;
        overlays.sync(sprites);
        // Without a new commit nothing may be painted, so the canvas must be identical.
        if (record->commits == commits) {
            EXPECT_EQ(record->canvas, before);
            return;
        }
        // The damage rectangles are in points. pixelRegion scales them by 2 into canvas pixels,
        // limited to the canvas size.
        const QRegion damage = pixelRegion(record->lastDamage, 2, record->canvas.size());
        // Before the first commit the canvas is null, so there is nothing outside the damage to
        // compare.
        if (!before.isNull()) {
            int changedOutside = 0;
            for (int y = 0; y < before.height(); ++y)
                for (int x = 0; x < before.width(); ++x)
                    if (!damage.contains(QPoint(x, y)) && before.pixel(x, y) != record->canvas.pixel(x, y))
                        ++changedOutside;
            EXPECT_EQ(changedOutside, 0);
        }
        EXPECT_EQ(record->canvas, fullRepaint());
    }

    platform::SimPlatform sim;
    OverlayManager overlays{sim};
    std::shared_ptr<platform::SimOverlayRecord> record;
    ImageRef cat = disc(QColor(200, 120, 40), 64);
    ImageRef spark = disc(QColor(255, 240, 120, 200), 12);
    ImageRef toast = disc(QColor(42, 33, 64), 40);
};

TEST_F(OverlayPaintTest, DamageRepaintMatchesAFullRepaint) {
    std::vector<Sprite> scene{
        {1, cat, {100, 40, 80, 60}, 0, 1, 20},
        {2, toast, {150, 200, 120, 40}, 0, 1, 90},
        {3, spark, {120, 80, 10, 10}, 0, 1, 40},
        {4, spark, {140, 90, 10, 10}, 0.3, 0.8f, 40},
    };
    syncAndCheck(scene);
    for (int step = 1; step <= 12; ++step) {
        SCOPED_TRACE(step);
        // Steps of 7.25 pt become 14.5 px, so damage edges fall between pixels, where antialiased
        // edges could leak past.
        scene[0].frame.x += 7.25;                    // the cat walks, crossing the sparks
        scene[2].frame.y += 3.5;
        scene[3].rotation += 0.4;
        scene[3].opacity = 1.0f - 0.05f * static_cast<float>(step);
        if (step == 4) scene.erase(scene.begin() + 1);  // the toast goes
        // The spark runs 5 pt past the screen's top-right corner, so its damage must be clipped to
        // the canvas.
        if (step == 6) scene.push_back({5, spark, {395, 295, 10, 10}, 0, 1, 40});  // over a corner
        if (step == 8) scene[0].z = 50;             // picked up: now above the sparks
        syncAndCheck(scene);
    }
}

TEST_F(OverlayPaintTest, AMovedSpriteLeavesNothingBehind) {
    syncAndCheck({{1, cat, {100, 100, 40, 40}, 0, 1, 20}});
    syncAndCheck({{1, cat, {300, 100, 40, 40}, 0, 1, 20}});
    // The old spot, 100..140 pt, is pixels 200..280. Scanning x 0..499 covers it but stops short
    // of the new one at 600..680 px.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 500; ++x) ASSERT_EQ(qAlpha(record->canvas.pixel(x, y)), 0) << x << "," << y;
    syncAndCheck({{1, cat, {300, 100, 40, 40}, 0, 1, 20}});  // unchanged: no commit, no paint
}

TEST_F(OverlayPaintTest, EqualZDrawsInCreationOrderAndARecreatedLayerGoesOnTop) {
    ImageRef red = disc(Qt::red, 32), blue = disc(Qt::blue, 32);
    const Sprite a{1, red, {100, 100, 40, 40}, 0, 1, 10};
    const Sprite b{2, blue, {110, 100, 40, 40}, 0, 1, 10};
    // y is flipped: 120 pt up is 600 - 240 = 360 px down. Point (125, 120) lies inside both a and
    // b.
    const QPoint overlap(2 * 125, 600 - 2 * 120);
    syncAndCheck({a, b});
    EXPECT_EQ(record->canvas.pixel(overlap), QColor(Qt::blue).rgba());
    syncAndCheck({b, a});  // list order does not restack
    EXPECT_EQ(record->canvas.pixel(overlap), QColor(Qt::blue).rgba());
    syncAndCheck({b});
    syncAndCheck({b, a});  // a is made again, after b
    // Removing a and syncing it again makes a new layer. Among equal z, the newer layer draws on
    // top, so red now covers blue.
    EXPECT_EQ(record->canvas.pixel(overlap), QColor(Qt::red).rgba());
}

}  // namespace
