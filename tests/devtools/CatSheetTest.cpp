// The sheet framework and catalogue against a stand-in renderer: the grid's layout, every
// kind's size, what the cells ask the renderer for, and the animated sheets' input scripts.

#include "devtools/CatSheet.h"

#include <cmath>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "OffscreenGui.h"
#include "StubRenderer.h"
#include "model/CatCoats.h"
#include "motion/CatBind.h"
#include "motion/CatRig.h"
#include "render/CatCamera.h"

namespace {

// The sheet's background, used to recognise areas no cell image covers.
const QRgb background = QColor::fromRgbF(0.62f, 0.65f, 0.70f).rgb();

std::vector<std::string> numbered(int n) {
    std::vector<std::string> labels;
    for (int i = 0; i < n; ++i) labels.push_back("cell " + std::to_string(i));
    return labels;
}

// A solid image whose colour names the cell.
ImageRef solid(int size, int index) {
    // Cell i gets (10i, 255 - 10i, 128), so cell 5 is (50, 205, 128); every channel stays within
    // 0-255 up to cell 25.
    auto image = std::make_shared<QImage>(size, size, QImage::Format_ARGB32_Premultiplied);
    image->fill(QColor(10 * index, 255 - 10 * index, 128));
    return image;
}

// Both corners of the area are inclusive, as QRect's right() and bottom() are.
bool uniform(const QImage& image, QRect area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != colour) return false;
    return true;
}

// A pixel with grey value below 100 is taken as label text on the light background.
bool anyDark(const QImage& image, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) return true;
    return false;
}

TEST(CatSheetGrid, PlacesCellsTopDownWithLabelsBelow) {
    // 24 cells of 400 in four columns make six rows; each row is the 400-pixel image plus a
    // 20-pixel label strip, so the sheet is 4 × 400 = 1600 by 6 × 420 = 2520.
    const ImageRef sheet = CatSheet::grid(numbered(24), 400, 4, [](int i) { return solid(400, i); });
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->size(), QSize(1600, 2520));
    const QRgb five = QColor(50, 205, 128).rgb();
    // Cell 5: column 1 of the second row; its image on top of its band...
    EXPECT_TRUE(uniform(*sheet, QRect(QPoint(400, 420), QPoint(799, 819)), five));
    EXPECT_NE(sheet->pixel(400, 419), five);
    EXPECT_NE(sheet->pixel(400, 820), five);
    // ...and its label in the strip just below, starting 4 pixels in.
    EXPECT_TRUE(anyDark(*sheet, QRect(QPoint(404, 821), QPoint(795, 836))));
    EXPECT_FALSE(anyDark(*sheet, QRect(QPoint(400, 821), QPoint(403, 839))));
    // Cell 0 at the top left.
    EXPECT_EQ(sheet->pixel(0, 0), QColor(0, 255, 128).rgb());
}

TEST(CatSheetGrid, EmptyPartialAndMissingCells) {
    const ImageRef none = CatSheet::grid({}, 400, 4, [](int i) { return solid(400, i); });
    ASSERT_TRUE(none);
    // An empty list still gives a sheet four columns wide and one row of background pixels high,
    // not a null image.
    EXPECT_EQ(none->size(), QSize(1600, 1));
    EXPECT_EQ(none->pixel(0, 0), background);

    // Five cells in four columns: the rest of the second row is background; cell 2 has no image
    // but keeps its label.
    const ImageRef partial = CatSheet::grid(numbered(5), 100, 4, [](int i) { return i == 2 ? nullptr : solid(100, i); });
    ASSERT_TRUE(partial);
    ASSERT_EQ(partial->size(), QSize(400, 240));
    EXPECT_TRUE(uniform(*partial, QRect(QPoint(100, 120), QPoint(399, 239)), background));
    EXPECT_TRUE(uniform(*partial, QRect(QPoint(200, 0), QPoint(299, 99)), background));
    EXPECT_TRUE(anyDark(*partial, QRect(QPoint(204, 101), QPoint(295, 116))));
    EXPECT_EQ(partial->pixel(350, 50), QColor(30, 225, 128).rgb());
}

struct KindCase {
    const char* kind;
    QSize size;
};

// Twenty words but nineteen kinds: "anything" is no kind and falls back to the views sheet of 1680
// by 1160. Each word runs under its own StubScope, so the requests seen belong to that sheet
// alone.
TEST(CatSheetKinds, EveryKindMakesItsSheet) {
    const KindCase cases[] = {
        {"catclay", {1240, 1280}},     {"catface", {1680, 580}},      {"cattail", {1840, 960}},
        {"catturn", {1600, 1680}},     {"catmoves", {1600, 2520}},    {"catbig", {1840, 960}},
        {"catbigwalk", {1840, 960}},   {"catbiggallop", {1840, 960}}, {"catwalk", {1600, 1260}},
        {"cattrot", {1600, 1260}},     {"catgallop", {1600, 1260}},   {"catjump", {1600, 1260}},
        {"catposes", {1600, 1680}},    {"catcoats", {1440, 1140}},    {"catclimb", {920, 480}},
        {"catlivewalk", {1600, 1260}}, {"catlivestop", {1600, 1260}}, {"catlivesit", {1600, 1260}},
        {"catlivejump", {1600, 1680}}, {"anything", {1680, 1160}},
    };
    ASSERT_EQ(CatSheet::kinds().size(), 19u);
    for (const KindCase& c : cases) {
        const StubScope scope;
        const ImageRef sheet = CatSheet::builder(c.kind)();
        ASSERT_TRUE(sheet) << c.kind;
        EXPECT_EQ(sheet->size(), c.size) << c.kind;
        EXPECT_FALSE(scope.stub->requests.empty()) << c.kind;
        // No sheet asks for a lean or a collar.
        for (const CatDrawRequest& r : scope.stub->requests) {
            EXPECT_EQ(r.lean, 0.0f);
            EXPECT_FALSE(r.collar);
        }
    }
    // Kind words are exact.
    EXPECT_EQ(CatSheet::builder("CATCLAY"), CatSheet::builder("zzz"));
    EXPECT_EQ(CatSheet::builder("zzz"), &CatSheet::views);
    EXPECT_EQ(CatSheet::builder("catclay"), &CatSheet::clay);
}

TEST(CatSheetKinds, CellsAskForTheirFraming) {
    {
        const StubScope scope;
        // Four requests for the 1240 by 1280 sheet, two columns of 620 and two rows of 620 + 20;
        // the first draws a single shell with the tabby coat.
        CatSheet::clay();
        ASSERT_EQ(scope.stub->requests.size(), 4u);
        EXPECT_EQ(scope.stub->requests[0].shells, 1);
        EXPECT_EQ(scope.stub->requests[0].size, 620);
        EXPECT_EQ(scope.stub->requests[1].yaw, 2.7415924f);
        EXPECT_EQ(scope.stub->requests[0].coat, CatSheet::tabby());
    }
    {
        const StubScope scope;
        CatSheet::faces();
        ASSERT_EQ(scope.stub->requests.size(), 3u);
        for (const CatDrawRequest& r : scope.stub->requests) {
            EXPECT_EQ(r.shadow, 0.0f);
            EXPECT_EQ(r.shells, 18);
            // Solves the skeleton from the request's own pose and yaw with the default build, then
            // projects the head centre through the same framing; every face cell must put it in
            // the middle of the image.
            const CatSkeleton k = CatRig::solve(r.pose, r.yaw, 0.0f, CatBuild{});
            const glm::vec2 at = CatCamera::frame(r.size, r.pixelsPerUnit, r.origin).landing(k.headCenter);
            EXPECT_NEAR(at.x, 0.5f, 1e-4f);
            EXPECT_NEAR(at.y, 0.5f, 1e-4f);
        }
    }
    {
        const StubScope scope;
        CatSheet::climb();
        ASSERT_EQ(scope.stub->requests.size(), 2u);
        // The two climb cells mirror their horizontal origin, 0.8 and 0.2, at the same height.
        EXPECT_EQ(scope.stub->requests[0].origin, glm::vec2(0.8f, 0.17f));
        EXPECT_EQ(scope.stub->requests[1].origin, glm::vec2(0.2f, 0.17f));
        EXPECT_EQ(scope.stub->requests[1].yaw, 3.1415925f);
    }
    {
        const StubScope scope;
        CatSheet::coats();
        // One request per coat, in the order CatCoats::all lists them.
        ASSERT_EQ(scope.stub->requests.size(), CatCoats::all().size());
        for (std::size_t i = 0; i < CatCoats::all().size(); ++i)
            EXPECT_EQ(scope.stub->requests[i].coat, CatCoats::all()[i].coat);
    }
    {
        const StubScope scope;
        CatSheet::liveJump();
        const CatSheet::Leap leap = CatSheet::leap();
        ASSERT_EQ(scope.stub->requests.size(), leap.frames.size());
        for (std::size_t k = 0; k < leap.frames.size(); ++k) {
            const CatDrawRequest& r = scope.stub->requests[k];
            // Frames at least 0.02 above the ground are drawn without a shadow and framed higher;
            // grounded ones keep the full shadow. All use 125 pixels per unit.
            if (leap.frames[k].height >= 0.02f) {
                EXPECT_EQ(r.shadow, 0.0f) << k;
                EXPECT_GT(r.origin.y, 0.1f) << k;
            } else {
                EXPECT_EQ(r.shadow, 1.0f) << k;
            }
            EXPECT_EQ(r.pixelsPerUnit, 125.0f);
        }
    }
}

TEST(CatSheetKinds, NotReadyLeavesLabelledEmptyCells) {
    const StubScope scope;
    // With the renderer not ready, clay still lays out its full grid: no requests, background
    // where the images would be, and the labels in their strips from y 621.
    scope.stub->ready = false;
    const ImageRef sheet = CatSheet::clay();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->size(), QSize(1240, 1280));
    EXPECT_TRUE(scope.stub->requests.empty());
    EXPECT_EQ(sheet->pixel(310, 310), background);
    EXPECT_TRUE(anyDark(*sheet, QRect(QPoint(4, 621), QPoint(615, 636))));
}

TEST(CatSheetKinds, BigGallopLabelsKeepAPoint) {
    // Each label keeps a decimal point and at least one digit after it, so 0 prints as "0.0".
    const std::vector<std::string> expected{"gallop 0.0",  "gallop 0.2",  "gallop 0.35", "gallop 0.5",
                                            "gallop 0.68", "gallop 0.78", "gallop 0.86", "gallop 0.94"};
    EXPECT_EQ(CatSheet::bigGallopLabels(), expected);
}

TEST(CatSheetScripts, SimulatedStepsEveryUpdateInOrder) {
    std::vector<int> seen;
    // A last argument of 110 with 12 frames of 8 updates gives 110 + 12 × 8 = 206 input calls,
    // numbered 0 to 205 and made in order.
    const std::vector<CatSheet::Frame> frames = CatSheet::simulate(
        12, 8,
        [&](int u) {
            seen.push_back(u);
            return CatInputs{};
        },
        110);
    EXPECT_EQ(frames.size(), 12u);
    ASSERT_EQ(seen.size(), 206u);
    for (int u = 0; u < 206; ++u) EXPECT_EQ(seen[static_cast<std::size_t>(u)], u);
}

TEST(CatSheetScripts, InputsSwitchOnTheirUpdate) {
    // Each script switches at an exact update. Facing flips at 30, and the moves go stretch, then
    // arch from 300, sprawl from 400 and roll from 460 through 527. The live stop halts at 150 and
    // the sit begins at 20.
    EXPECT_EQ(CatSheet::turnInputs(29).facing, 1.0f);
    EXPECT_EQ(CatSheet::turnInputs(30).facing, -1.0f);

    EXPECT_EQ(CatSheet::movesInputs(299).requestedClip, CatClip::stretch);
    EXPECT_EQ(CatSheet::movesInputs(300).requestedClip, CatClip::arch);
    EXPECT_EQ(CatSheet::movesInputs(399).requestedClip, CatClip::arch);
    EXPECT_EQ(CatSheet::movesInputs(400).requestedClip, CatClip::sprawl);
    EXPECT_EQ(CatSheet::movesInputs(459).requestedClip, CatClip::sprawl);
    EXPECT_EQ(CatSheet::movesInputs(460).requestedClip, CatClip::roll);
    EXPECT_EQ(CatSheet::movesInputs(527).requestedClip, CatClip::roll);

    EXPECT_EQ(CatSheet::liveStopInputs(149).speed, 1.0f);
    EXPECT_EQ(CatSheet::liveStopInputs(150).speed, 0.0f);
    EXPECT_EQ(CatSheet::liveSitInputs(19).requestedClip, CatClip::stand);
    EXPECT_EQ(CatSheet::liveSitInputs(20).requestedClip, CatClip::sit);
    EXPECT_EQ(CatSheet::liveWalkInputs(0).speed, 1.0f);
    EXPECT_EQ(CatSheet::bigWalkInputs(0).speed, 0.7f);
    // Everything else keeps the standard values.
    CatInputs expected;
    expected.facing = -1.0f;
    const CatInputs turned = CatSheet::turnInputs(31);
    EXPECT_EQ(turned.motion, expected.motion);
    EXPECT_EQ(turned.speed, 0.0f);
    EXPECT_FALSE(turned.requestedClip);
}

TEST(CatSheetScripts, TheLeapRisesAndTouchesDown) {
    const CatSheet::Leap leap = CatSheet::leap();
    // Fourteen frames from step 28 to 132, eight steps apart: (132 - 28) / 8 + 1 = 14, so frame k
    // is step 28 + 8k and frame 6 is the touchdown step 76.
    EXPECT_EQ(leap.touchdown, 76);
    ASSERT_EQ(leap.frames.size(), 14u);
    EXPECT_EQ(leap.frames.front().step, 28);
    EXPECT_EQ(leap.frames.back().step, 132);
    const float heights[] = {0.58f, 0.92f, 0.92f, 0.59f};  // steps 44, 52, 60, 68
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(leap.frames[static_cast<std::size_t>(k + 2)].height, heights[k], 0.01f);
    EXPECT_EQ(leap.frames[1].height, 0.0f);  // step 36, still crouched
    EXPECT_EQ(leap.frames[6].step, 76);
    EXPECT_EQ(leap.frames[6].height, 0.0f);  // landed before this step's capture
}

// Two runs of an animated sheet give the same frames: the animator is seeded.
TEST(CatSheetScripts, AnimatedFramesRepeat) {
    const auto a = CatSheet::simulate(4, 6, CatSheet::turnInputs, 0);
    const auto b = CatSheet::simulate(4, 6, CatSheet::turnInputs, 0);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].pose, b[i].pose);
        EXPECT_EQ(a[i].yaw, b[i].yaw);
    }
}

TEST(CatSheetFramework, PhotoPoseAndOrigin) {
    const CatPose p = CatSheet::photoPose();
    EXPECT_EQ(p.head, CatBind::headJoint);
    EXPECT_EQ(p.rh.foot, glm::vec3(-0.574f, 0.0f, 0.056f));
    EXPECT_EQ(p.rf.pawPitch, -1.0f);
    EXPECT_EQ(p.lh.fold, 0.31f);
    EXPECT_EQ(p.tail, CatPose::carriedTail(0.0f, 0.0f, 0.0f));
    // The placed point lands on its target.
    const glm::vec3 point(0.3f, 0.4f, 0.05f);
    // origin works backwards from a wanted image position: it finds the framing origin that puts
    // the 3D point at (0.3, 0.6) in a 500-pixel frame at 300 pixels per unit, and landing checks
    // the round trip.
    const glm::vec2 o = CatSheet::origin(point, {0.3f, 0.6f}, 500, 300.0f);
    const glm::vec2 at = CatCamera::frame(500, 300.0f, o).landing(point);
    EXPECT_NEAR(at.x, 0.3f, 1e-5f);
    EXPECT_NEAR(at.y, 0.6f, 1e-5f);
}

}  // namespace
