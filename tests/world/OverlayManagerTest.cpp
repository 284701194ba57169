/*
 * These tests drive OverlayManager through the simulated platform. The fixture sets up two
 * screens, attaches a RecordingInput and rebuilds, so each test starts with one live panel per
 * screen and no sprites. The tests then call sync with sprite lists, setInteractive with a pointer
 * position, or rebuild and apply with new settings. After each call they read the SimOverlayRecord
 * the simulator keeps for every live panel, such as its layers, commit count, last damage and
 * click-through writes, and sometimes the manager's own front()[i] host and surface.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include <QImage>

#include "platform/sim/SimPlatform.h"
#include "world/Keys.h"
#include "world/OverlayManager.h"

using platform::SimOverlayRecord;

// gtest finds this overload, so a failing Rect comparison prints as {x, y, w, h} instead of raw
// bytes.
void PrintTo(const Rect& r, std::ostream* os) { *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}"; }

namespace {

// Each call makes a new image object. The manager tests count image sets by object, so two solid
// images of the same colour still count as different content.
ImageRef solid(QColor colour, QSize size = {8, 8}) {
    auto image = std::make_shared<QImage>(size, QImage::Format_ARGB32_Premultiplied);
    image->fill(colour);
    return image;
}

// Only mouse-down points are recorded. Every other event is ignored, and drops are always refused.
struct RecordingInput : platform::OverlayInput {
    std::vector<Point> downs;
    void overlayMouseDown(Point p) override { downs.push_back(p); }
    void overlayMouseDragged(Point) override {}
    void overlayMouseUp(Point) override {}
    void overlayRightClick(Point) override {}
    void overlayScroll(Point, double) override {}
    bool overlayCanDrop(Point) override { return false; }
    bool overlayDrop(const std::vector<std::string>&, Point) override { return false; }
};

// Two screens side by side: the primary 1440 x 900 and a second 1920 x 1080 to its right.
class OverlayTest : public ::testing::Test {
protected:
    OverlayTest() {
        // The second screen's origin is x 1440. Its panel's local frames are the global frames
        // minus 1440 in x.
        sim.facts.screens = {{{0, 0, 1440, 900}, {0, 0, 1440, 875}, 2},
                             {{1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}, 1}};
        overlays.setInput(&input);
        // Rebuild creates the panels for the current screens and settings. No layers exist until
        // the first sync.
        overlays.rebuild({});
    }

    std::vector<std::shared_ptr<SimOverlayRecord>> live() const { return sim.liveOverlays(); }
    // This reads the manager-side host's layer table, not the simulator record. It shows what the
    // manager itself still tracks for a panel.
    const platform::LayerTable& layersOf(std::size_t panel) const { return overlays.front()[panel].host.layers(); }

    // Every fixture sprite shares the one red image object, with rotation 0 and opacity 1, so only
    // key, frame and z vary.
    Sprite sprite(std::int64_t key, Rect frame, double z = 10) const { return {key, image, frame, 0, 1, z}; }

    platform::SimPlatform sim;
    RecordingInput input;
    OverlayManager overlays{sim};
    ImageRef image = solid(Qt::red);
};

TEST_F(OverlayTest, RebuildMakesOneShownClickThroughPanelPerScreen) {
    auto panels = live();
    ASSERT_EQ(panels.size(), 2u);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        EXPECT_EQ(panels[i]->screen, i);
        EXPECT_EQ(panels[i]->level, 4);
        EXPECT_TRUE(panels[i]->shown);
        EXPECT_TRUE(panels[i]->clickThrough);
        EXPECT_TRUE(panels[i]->clickThroughWrites.empty());
        EXPECT_EQ(panels[i]->input, &input);
        EXPECT_EQ(panels[i]->settingsApplied, 1);
    }
    EXPECT_TRUE(overlays.behind().empty());

    overlays.sync({sprite(1, {100, 100, 50, 50})});
    const auto old = panels;
    sim.facts.screens.pop_back();
    // The rebuild uses the settings that later read back as overFullScreen and hideFromCapture. It
    // runs with one screen fewer, so the old panels must be closed and lose their input.
    overlays.rebuild({true, true});
    for (const auto& r : old) {
        EXPECT_TRUE(r->closed);
        EXPECT_FALSE(r->alive);
        EXPECT_EQ(r->input, nullptr);
    }
    panels = live();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_TRUE(panels[0]->overFullScreen);
    EXPECT_TRUE(panels[0]->hideFromCapture);
    EXPECT_TRUE(layersOf(0).empty());  // layers went with the old panels
    // The sprite synced before the rebuild is not replayed onto the new panel. The panel stays
    // uncommitted until the next sync.
    EXPECT_EQ(panels[0]->commits, 0);

    overlays.apply({false, true});
    EXPECT_FALSE(panels[0]->overFullScreen);
    EXPECT_EQ(panels[0]->settingsApplied, 2);
    EXPECT_EQ(overlays.settings(), (OverlaySettings{false, true}));
}

// The expectations amount to this rule: a sprite gets a layer on a panel when its frame meets that
// panel grown by the sprite's own width and height. Sprite 3 spans x -25..5, inside the primary
// grown by 30. Sprite 4 spans -65..-35 and misses it. Sprite 5 spans y 905..925, which reaches 900
// + 20. Sprite 6 starts at 941 and does not.
TEST_F(OverlayTest, SpritesAreMirroredPerScreenRelativeToItsOrigin) {
    overlays.sync({
        sprite(1, {1400, 500, 80, 40}),      // half on each screen
        sprite(2, {-70, 300, 30, 30}),       // more than its width left of everything
        sprite(3, {-25, 100, 30, 30}),       // off the primary's left edge, within its width
        sprite(4, {-65, 100, 30, 30}),       // beyond one width: no layer
        sprite(5, {700, 905, 20, 20}),       // above the primary by less than its height
        sprite(6, {700, 941, 20, 20}),       // above by more than its height
    });
    auto panels = live();
    const auto& primary = panels[0]->layers;
    const auto& second = panels[1]->layers;

    ASSERT_TRUE(primary.contains(1));
    ASSERT_TRUE(second.contains(1));
    EXPECT_EQ(primary.at(1).localFrame, (Rect{1400, 500, 80, 40}));
    // 1400 - 1440 = -40, so half of the 80-wide sprite hangs off the second panel's left edge.
    EXPECT_EQ(second.at(1).localFrame, (Rect{-40, 500, 80, 40}));
    EXPECT_TRUE(primary.contains(3));
    EXPECT_FALSE(primary.contains(4));
    EXPECT_TRUE(primary.contains(5));
    EXPECT_FALSE(primary.contains(6));
    EXPECT_FALSE(second.contains(3));
    EXPECT_FALSE(primary.contains(2));
    EXPECT_FALSE(second.contains(2));
    EXPECT_EQ(primary.size(), 3u);
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(OverlayTest, MissingKeysGoAndUnchangedImagesAreNotSetAgain) {
    const Rect a{1400, 500, 80, 40};
    overlays.sync({sprite(1, a), sprite(2, {100, 100, 20, 20})});
    const auto panels = live();
    // Both sprites touch the primary, so its host set two images. Sprite 1 also touches the second
    // panel, which is why that panel commits once too.
    EXPECT_EQ(overlays.front()[0].host.contentSets(), 2u);
    EXPECT_EQ(panels[0]->commits, 1);

    // Same list again: nothing to do, no commit.
    overlays.sync({sprite(1, a), sprite(2, {100, 100, 20, 20})});
    EXPECT_EQ(panels[0]->commits, 1);
    EXPECT_EQ(panels[1]->commits, 1);

    // Moving keeps the image: no new content, but damage where it was and where it is.
    overlays.sync({sprite(1, {a.x + 5, a.y, a.w, a.h}), sprite(2, {100, 100, 20, 20})});
    EXPECT_EQ(overlays.front()[0].host.contentSets(), 2u);
    EXPECT_EQ(panels[0]->commits, 2);
    ASSERT_EQ(panels[0]->lastDamage.size(), 2u);
    // The old frame, x 1400..1480, is clipped to the 1440-wide primary: 1400..1440, width 40. The
    // new frame, 1405..1485, clips to 1405..1440, width 35.
    EXPECT_EQ(panels[0]->lastDamage[0], (Rect{1400, 500, 40, 40}));  // clipped to the panel
    EXPECT_EQ(panels[0]->lastDamage[1], (Rect{1405, 500, 35, 40}));

    // A new image object is set once.
    ImageRef other = solid(Qt::blue);
    Sprite changed = sprite(2, {100, 100, 20, 20});
    changed.image = other;
    overlays.sync({sprite(1, {a.x + 5, a.y, a.w, a.h}), changed});
    // Same size, same key, but a different image object, so the host gets one more content set.
    EXPECT_EQ(overlays.front()[0].host.contentSets(), 3u);
    EXPECT_EQ(panels[0]->layers.at(2).image, other);

    // Key 1 missing: gone from both panels, its old place damaged.
    overlays.sync({changed});
    EXPECT_FALSE(panels[0]->layers.contains(1));
    EXPECT_FALSE(panels[1]->layers.contains(1));
    EXPECT_TRUE(panels[0]->layers.contains(2));
    ASSERT_EQ(panels[1]->lastDamage.size(), 1u);
    // On the second panel the removed sprite sat at local x -35..45. Clipped to the panel, that
    // leaves {0, 500, 45, 40}.
    EXPECT_EQ(panels[1]->lastDamage[0], (Rect{0, 500, 45, 40}));

    overlays.sync({});
    EXPECT_TRUE(panels[0]->layers.empty());
}

// Both copies of key 1 yield a single layer, with the frame and z of the later one. The sprite
// with target behind gets no layer on any front panel.
TEST_F(OverlayTest, DuplicateKeysLastWinsAndBehindReachesNoPanel) {
    Sprite first = sprite(1, {100, 100, 20, 20}, 10);
    Sprite last = sprite(1, {300, 100, 20, 20}, 30);
    Sprite hidden = sprite(2, {500, 100, 20, 20});
    hidden.target = SpriteTarget::behind;
    overlays.sync({first, last, hidden});
    const auto& layers = live()[0]->layers;
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers.at(1).localFrame, last.frame);
    EXPECT_EQ(layers.at(1).z, 30);
}

// A NaN position, a zero width and an infinite rotation are each rejected. Only sprite 4 reaches
// the panel.
TEST_F(OverlayTest, BadSpritesGetNoLayer) {
    Sprite nan = sprite(1, {std::nan(""), 100, 20, 20});
    Sprite empty = sprite(2, {100, 100, 0, 20});
    Sprite spin = sprite(3, {100, 100, 20, 20});
    spin.rotation = std::numeric_limits<double>::infinity();
    overlays.sync({nan, empty, spin, sprite(4, {10, 10, 5, 5})});
    const auto& layers = live()[0]->layers;
    EXPECT_EQ(layers.size(), 1u);
    EXPECT_TRUE(layers.contains(4));
}

// The steps show the rule for opening panels. Interactive opens only the panel whose screen holds
// the pointer, and a pointer off every screen opens none. captureAll opens every panel whatever
// the pointer.
TEST_F(OverlayTest, GateOpensWherePointerIsOrEverywhereWhileCapturing) {
    struct Step {
        const char* name;
        bool interactive;
        Point at;
        bool captureAll;
        bool clickThrough0, clickThrough1;
    };
    const Step steps[] = {
        {"neither", false, {100, 100}, false, true, true},
        {"interactive on primary", true, {100, 100}, false, false, true},
        {"interactive on second", true, {2000, 100}, false, true, false},
        {"interactive off every screen", true, {-5, 100}, false, true, true},
        {"capture all", false, {100, 100}, true, false, false},
        {"capture all and interactive", true, {2000, 100}, true, false, false},
        {"released", false, {2000, 100}, false, true, true},
    };
    const auto panels = live();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        overlays.setInteractive(s.interactive, s.at, s.captureAll);
        EXPECT_EQ(panels[0]->clickThrough, s.clickThrough0);
        EXPECT_EQ(panels[1]->clickThrough, s.clickThrough1);
    }
    // Only changes were written: the primary went 1 -> 0 -> 1 -> 0 -> 1, the second likewise.
    EXPECT_EQ(panels[0]->clickThroughWrites, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(panels[1]->clickThroughWrites, (std::vector<bool>{false, true, false, true}));

    // Asking for the same again writes nothing.
    overlays.setInteractive(false, {0, 0}, false);
    EXPECT_EQ(panels[0]->clickThroughWrites.size(), 4u);
}

// The manager compares against the panel's actual click-through state, not one it cached. So after
// the surface is switched behind its back, the same request is written again.
TEST_F(OverlayTest, GateFollowsThePanelsOwnStateAfterAHidingPath) {
    const auto panels = live();
    overlays.setInteractive(true, {100, 100}, false);
    ASSERT_FALSE(panels[0]->clickThrough);
    // Hiding the cat makes the panel click-through directly, past the manager.
    overlays.front()[0].surface->setClickThrough(true);
    overlays.setInteractive(true, {100, 100}, false);
    EXPECT_FALSE(panels[0]->clickThrough);
    EXPECT_EQ(panels[0]->clickThroughWrites, (std::vector<bool>{false, true, false}));

    // And the events reach the input only while the gate is open.
    EXPECT_TRUE(sim.mouseDown({100, 100}));
    overlays.setInteractive(false, {100, 100}, false);
    EXPECT_FALSE(sim.mouseDown({100, 100}));
    ASSERT_EQ(input.downs.size(), 1u);
    EXPECT_EQ(input.downs[0], (Point{100, 100}));
}

// setInput reaches the panels that already exist, including a nullptr detach. It also reaches
// panels made by a later rebuild.
TEST_F(OverlayTest, InputFollowsToExistingAndLaterPanels) {
    overlays.setInput(nullptr);
    for (const auto& r : live()) EXPECT_EQ(r->input, nullptr);
    overlays.setInput(&input);
    for (const auto& r : live()) EXPECT_EQ(r->input, &input);
    overlays.rebuild({});
    for (const auto& r : live()) EXPECT_EQ(r->input, &input);
}

// Keys::next starts at 1 or above and hands out consecutive values.
TEST(Keys, StartAboveZeroAndOnlyGrow) {
    const std::int64_t a = Keys::next();
    const std::int64_t b = Keys::next();
    EXPECT_GE(a, 1);
    EXPECT_EQ(b, a + 1);
}

}  // namespace
