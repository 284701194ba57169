// The outline scan on small synthetic alpha images: which pixels count as inside, and how a
// row's crossings become text.

#include "devtools/CatSheet.h"

#include <string>

#include <QImage>
#include <gtest/gtest.h>

#include "StubRenderer.h"

namespace {

// A transparent image of the outline's size, with the pixels of `row` set to `alpha` from
// x0 to x1 inclusive.
QImage withSpan(int row, int x0, int x1, int alpha) {
    QImage image(1312, 1312, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int x = x0; x <= x1; ++x) image.setPixel(x, row, qRgba(0, 0, 0, alpha));
    return image;
}

// The y value of memory row 0 is trunc(452 - (1311 - 131.2)) = -727; each scanned row is 7 on.
TEST(CatOutlineScan, RowsAndCrossings) {
    struct Case {
        const char* name;
        QImage image;
        std::string text;
    };
    const Case cases[] = {
        {"nothing inside", withSpan(0, 10, 20, 0), "[]"},
        {"alpha 110 is outside", withSpan(0, 10, 20, 110), "[]"},
        {"alpha 111 is inside", withSpan(0, 10, 20, 111), "[[-727,1177,1166]]"},
        {"a row that starts inside", withSpan(7, 0, 5, 255), "[[-720,1187,1181]]"},
        {"a row that ends inside", withSpan(14, 1300, 1311, 255), "[[-713,-112]]"},
        {"columns 1187 and 1188 both give 0", withSpan(0, 1187, 1187, 255), "[[-727,0,0]]"},
        {"rows between the scanned ones are not read", withSpan(3, 10, 20, 255), "[]"},
        {"a row near the ground", withSpan(1176, 400, 401, 255), "[[448,787,785]]"},
        {"a null image", QImage(), "[]"},
    };
    for (const Case& c : cases) EXPECT_EQ(CatSheet::outlineOf(c.image), c.text) << c.name;
}

TEST(CatOutlineScan, JoinsRowsInOrder) {
    QImage image = withSpan(0, 10, 11, 255);
    for (int x = 30; x <= 40; ++x) image.setPixel(x, 0, qRgba(0, 0, 0, 255));
    for (int x = 100; x <= 101; ++x) image.setPixel(x, 700, qRgba(0, 0, 0, 255));
    EXPECT_EQ(CatSheet::outlineOf(image), "[[-727,1177,1175,1157,1146],[-27,1087,1085]]");
}

// Any pixel format is read by its alpha, not by a byte position.
TEST(CatOutlineScan, ReadsAlphaWhateverTheFormat) {
    const QImage rgba = withSpan(0, 10, 20, 200).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(CatSheet::outlineOf(rgba), "[[-727,1177,1166]]");
}

TEST(CatOutlineScan, RendersThePhotoStance) {
    {
        const StubScope scope;
        scope.stub->ready = false;
        EXPECT_EQ(CatSheet::outline(), "[]");
    }
    const StubScope scope;
    const std::string text = CatSheet::outline();
    ASSERT_EQ(scope.stub->requests.size(), 1u);
    const CatDrawRequest& r = scope.stub->requests[0];
    EXPECT_EQ(r.size, 1312);
    EXPECT_EQ(r.pixelsPerUnit, 583.0f);
    EXPECT_EQ(r.origin, glm::vec2(0.6f, 0.1f));
    EXPECT_EQ(r.shadow, 0.0f);
    EXPECT_EQ(r.shells, 18);
    EXPECT_EQ(r.pose, CatSheet::photoPose());
    // The stub's image is opaque everywhere: every scanned row enters at the left edge.
    EXPECT_EQ(text.substr(0, 14), "[[-727,1187],[");
}

}  // namespace
