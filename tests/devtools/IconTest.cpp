// The icon without a portrait: the rounded square's gradient and the transparent corners.

#include "devtools/SheetRenderer.h"

#include <cstdlib>

#include <QImage>
#include <gtest/gtest.h>

#include "StubRenderer.h"
#include "devtools/DevImages.h"
#include "render/gpu/CatPreview.h"

namespace {

bool near(QRgb pixel, int r, int g, int b) {
    return qAlpha(pixel) == 255 && std::abs(qRed(pixel) - r) <= 1 && std::abs(qGreen(pixel) - g) <= 1 &&
           std::abs(qBlue(pixel) - b) <= 1;
}

TEST(IconTest, TheSquareAloneWithoutAPortrait) {
    const StubScope scope;
    scope.stub->ready = false;
    CatPreview::clearCache();
    const ImageRef icon = SheetRenderer::iconImage();
    ASSERT_TRUE(icon);
    ASSERT_EQ(icon->size(), QSize(1024, 1024));
    EXPECT_EQ(qAlpha(icon->pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon->pixel(1023, 1023)), 0);
    EXPECT_EQ(qAlpha(icon->pixel(110, 110)), 0);  // beyond the rounded corner
    // The lighter colour along the bottom edge of the square, the darker along its top.
    EXPECT_TRUE(near(icon->pixel(512, 922), 74, 70, 86)) << std::hex << icon->pixel(512, 922);
    EXPECT_TRUE(near(icon->pixel(512, 101), 43, 42, 51)) << std::hex << icon->pixel(512, 101);
    EXPECT_EQ(qAlpha(icon->pixel(512, 99)), 0);
    EXPECT_EQ(qAlpha(icon->pixel(512, 924)), 0);
    // The same bytes every time.
    EXPECT_EQ(DevImages::encodePng(*icon), DevImages::encodePng(*SheetRenderer::iconImage()));
}

// With a renderer, the portrait is asked for at 824 pixels and drawn into the square.
TEST(IconTest, DrawsThePortraitInTheSquare) {
    const StubScope scope;
    CatPreview::clearCache();
    const ImageRef icon = SheetRenderer::iconImage();
    CatPreview::clearCache();
    ASSERT_TRUE(icon);
    ASSERT_EQ(scope.stub->requests.size(), 1u);
    EXPECT_EQ(scope.stub->requests[0].size, 824);
    EXPECT_TRUE(near(icon->pixel(512, 512), 200, 40, 40));
    EXPECT_EQ(qAlpha(icon->pixel(0, 0)), 0);
}

}  // namespace
