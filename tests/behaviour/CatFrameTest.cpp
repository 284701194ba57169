#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include "behaviour/CatFrame.h"

namespace {

TEST(CatFrame, CanvasIsThreeBodiesCutToSixteensAndNeverBelowEighty) {
    struct Row {
        double size;
        double scale;
        int maxCanvas;
        std::optional<int> px;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Row rows[] = {
        {108, 2, 2048, 656},     // 669.6 pixels
        {60.48, 1, 2048, 176},   // 187.49
        {108, 1, 2048, 320},     // 334.8
        {26.5, 1, 2048, 80},     // 82.15: exactly 80 stays
        {25, 1, 2048, 64},       // 77.5: 64 is below 80
        {20, 2, 2048, 112},      // 124
        {12, 1, 2048, 64},       // 37.2 -> 32, below 80
        {1e-9, 1, 2048, 64},
        // Held to the renderer's limit, before the conversion to int.
        {1e300, 2, 2048, 2048},
        {108, 2, 600, 592},
        {20, 1, 50, 50},
        // Nothing to draw.
        {-5, 1, 2048, std::nullopt},
        {0, 1, 2048, std::nullopt},
        {std::nan(""), 2, 2048, std::nullopt},
        {inf, 2, 2048, std::nullopt},
        {108, 2, 0, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.size << " at " << row.scale << ", limit " << row.maxCanvas);
        EXPECT_EQ(CatFrame::canvasPixels(row.size, row.scale, row.maxCanvas), row.px);
    }
}

TEST(CatFrame, TheAnchorSitsOnThePixelGridAndPutsTheGroundPointOnThePosition) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coordinate(-3000, 3000);
    std::uniform_real_distribution<float> pitch(-1.6f, 1.6f);
    for (double scale : {1.0, 2.0}) {
        const int px = *CatFrame::canvasPixels(108, scale, 2048);
        for (int i = 0; i < 2000; ++i) {
            const Point pos{coordinate(rng), coordinate(rng)};
            const CatFrame::Anchor a = CatFrame::anchor(pos, px, scale, pitch(rng));
            EXPECT_EQ(a.frameOrigin.x * scale, std::round(a.frameOrigin.x * scale));
            EXPECT_EQ(a.frameOrigin.y * scale, std::round(a.frameOrigin.y * scale));
            // The request's origin is 32-bit: exact only to about 1e-4 pt.
            EXPECT_NEAR(a.frameOrigin.x + a.origin.x * px / scale, pos.x, 1e-3);
            EXPECT_NEAR(a.frameOrigin.y + a.origin.y * px / scale, pos.y, 1e-3);
        }
    }
}

TEST(CatFrame, HalfPixelsRoundAwayFromZeroAndPitchMakesRoomBelow) {
    // Scale 2, canvas 656 px = 328 pt: the image's left edge lies 164 pt left of the position.
    const int px = 656;
    EXPECT_EQ(CatFrame::anchor({164 + 100.25, 0}, px, 2, 0).frameOrigin.x, 100.5);  // 200.5 px up, not to 200
    EXPECT_EQ(CatFrame::anchor({164 + 101.25, 0}, px, 2, 0).frameOrigin.x, 101.5);  // 202.5 px up, not to 202
    EXPECT_EQ(CatFrame::anchor({164 - 100.25, 0}, px, 2, 0).frameOrigin.x, -100.5);  // -200.5 px down

    EXPECT_NEAR(CatFrame::anchor({0, 0}, px, 2, 0).origin.y, 0.17, 0.002);
    // Pitched up fully (1.3 |sin| >= 1): 0.17 + 0.33 of the canvas below the ground point.
    EXPECT_NEAR(CatFrame::anchor({0, 0}, px, 2, 1.2f).origin.y, 0.5, 0.002);
    EXPECT_NEAR(CatFrame::anchor({0, 0}, px, 2, -1.2f).origin.y, 0.5, 0.002);
    EXPECT_NEAR(CatFrame::anchor({0, 0}, px, 2, 0.3f).origin.y, 0.17 + 0.33 * 1.3 * std::sin(0.3), 0.002);
}

} // namespace
