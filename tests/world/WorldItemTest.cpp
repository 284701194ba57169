/*
 * Checks a WorldItem's physics step and the sprites it hands out, against FakeItemWorld, which
 * supplies screens, floor bands, window tops, bounds, confinement and particles without building a
 * World. The physics tests use a 1/64 s step so a landing speed can be set exactly, then check
 * settling against rebounding, kept speeds, landing sounds, which window top catches a fall,
 * letting go of tops that vanish or move, wall and ceiling bounces, sliding, tipping and the
 * motions of scurrying and fluttering toys. The sprite tests check pop-in scale, food fading, z
 * order, the box's two layers, where drawn objects sit and that images are reused; they skip when
 * no colour emoji font can draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "model/DeskObject.h"
#include "model/Find.h"
#include "model/Food.h"
#include "model/SystemRandom.h"
#include "model/Toy.h"
#include "sound/RecordingSound.h"
#include "support/OffscreenGui.h"
#include "world/ItemWorld.h"
#include "world/ObjectArt.h"
#include "world/Particles.h"
#include "world/Sprite.h"
#include "world/Surfaces.h"
#include "world/WorldItem.h"
#include "CatalogueNamed.h"

namespace {

// A desk of screens and window tops for items to move in, without a world.
class FakeItemWorld : public ItemWorld {
public:
    // One 1440x900 screen whose visible area is 875 pt tall from y 0, so floor and bounds are both
    // {0, 0, 1440, 875}.
    FakeItemWorld() { setScreens({{{0, 0, 1440, 900}, {0, 0, 1440, 875}, 1}}); }

    // Each band spans its screen frame's full width, starting at the visible area's bottom and as
    // tall as the visible area; bounds becomes the union of the bands. For two side-by-side 1000
    // pt screens with visible bottoms at 100 and 0, the bands are {0,100,1000,700} and
    // {1000,0,1000,800} and bounds is {0,0,2000,800}. An empty list leaves bounds as it was.
    void setScreens(std::vector<platform::ScreenInfo> list) {
        screens = std::move(list);
        bands.clear();
        for (const auto& s : screens) bands.push_back({s.frame.minX(), s.visible.minY(), s.frame.w, s.visible.h});
        if (!bands.empty()) {
            bounds = bands.front();
            for (const Rect& b : bands) {
                const double x0 = std::min(bounds.minX(), b.minX()), y0 = std::min(bounds.minY(), b.minY());
                const double x1 = std::max(bounds.maxX(), b.maxX()), y1 = std::max(bounds.maxY(), b.maxY());
                bounds = {x0, y0, x1 - x0, y1 - y0};
            }
        }
    }

    const std::vector<platform::ScreenInfo>& itemScreens() const override { return screens; }
    const std::vector<Platform>& itemPlatforms() const override { return platforms; }
    Rect itemBounds() const override { return bounds; }
    Point confined(Point pos, double radius) const override {
        // Passes 0.8 of the radius as the second margin, and falls back to the whole bounds when
        // there are no bands.
        return Surfaces::confine(pos, radius, 0.8 * radius, bands.empty() ? std::vector<Rect>{bounds} : bands);
    }
    Particles& itemParticles() override { return particles; }

    std::vector<platform::ScreenInfo> screens;
    std::vector<Rect> bands;
    std::vector<Platform> platforms;
    Rect bounds{0, 0, 1000, 800};
    Particles particles;
};


// Copies the toy's own bounce, gravity scale, drag and radius onto the item, so each toy moves by
// its catalogue values.
std::shared_ptr<WorldItem> toyItem(const std::string& id, Point at = {700, 300}, Vec v = {}) {
    const Toy t = toyNamed(id);
    auto item = std::make_shared<WorldItem>(t, t.emoji, at, v);
    item->bounce = t.bounce;
    item->gravityScale = t.gravityScale;
    item->drag = t.drag;
    item->radius = t.radius;
    return item;
}

// The first food, with a fixed bounce of 0.2, radius 20 and a 1200 s life that the fade test
// counts down.
std::shared_ptr<WorldItem> foodItem(Point at = {700, 300}) {
    const Food f = Food::all().front();
    auto item = std::make_shared<WorldItem>(f, f.emoji, at, Vec{});
    item->bounce = 0.2;
    item->life = 1200;
    item->radius = 20;
    return item;
}

// A find keeps WorldItem's default physics.
std::shared_ptr<WorldItem> findItem(Point at = {700, 300}) {
    const Find f = Find::all().front();
    return std::make_shared<WorldItem>(f, f.emoji, at, Vec{});
}

std::shared_ptr<WorldItem> objectItem(const std::string& id, Point at = {700, 300}) {
    const DeskObject o = objectNamed(id);
    auto item = std::make_shared<WorldItem>(WorldItem::PlacedDeskObject{o, Uuid::random()}, o.emoji, at, Vec{});
    // The radius is 54 pt per unit of width but never under 22: a width of 0.5 gives 27.
    item->radius = std::max(22.0, o.width * 54);
    item->bounce = 0.12;
    return item;
}

// A step of 1/64 s adds exactly 1900/64 pt/s of gravity, so a landing speed can be set exactly.
constexpr double dt = 1.0 / 64;
// Gravity is 1900 pt/s², so one step at gravity scale 1 adds 29.6875 pt/s.
constexpr double gravityStep = 1900.0 / 64;

// Puts the item just above a floor at height 0, falling so that this step lands it at `impact`
// pt/s (gravity included).
// Without drag, so that the speed is exactly that.
void dropOntoFloor(WorldItem& item, double impact) {
    item.drag = 0;
    // The bottom starts half a point above the floor, which any landing speed above 32 pt/s covers
    // in one step.
    item.pos.y = item.foot() + 0.5;
    // For impact 110 at scale 1, vel.dy starts at -80.3125; gravity brings it to -110 during the
    // step.
    item.vel.dy = -(impact - gravityStep * item.gravityScale);
}

class ItemPhysics : public ::testing::Test {
protected:
    // The override is built from makeSound so the test keeps a raw pointer to the recorder it
    // owns.
    ItemPhysics() : soundOverride(makeSound()) {}

    std::unique_ptr<Sound> makeSound() {
        auto s = std::make_unique<RecordingSound>();
        sound = s.get();
        return s;
    }

    SystemRandomOverride fixed{42};
    // Declared before soundOverride, so its nullptr is set first and makeSound's pointer is not
    // overwritten afterwards.
    RecordingSound* sound = nullptr;
    SharedSoundOverride soundOverride;
    FakeItemWorld world;
};

// One step onto the floor per case: a settling item comes to rest on the ground with no vertical
// speed; a rebounding one leaves at impact times its bounce and keeps 85 of its 100 pt/s sideways.
// Sounds differ by kind; yarn at bounce 0.35 settles at 110 pt/s but rebounds at 111, a mug thuds
// only above 300, and a 0.05 bounce never rebounds even at 400.
TEST_F(ItemPhysics, BounceAndSettleTable) {
    struct Case {
        const char* name;
        std::shared_ptr<WorldItem> item;
        double impact;
        bool settles;
        std::optional<RecordingSound::Call> sound;
    };
    auto play = [](SoundEffect e, double pitch) { return RecordingSound::Call{"play", e, pitch, {}}; };
    auto withBounce = [](std::shared_ptr<WorldItem> item, double bounce) {
        item->bounce = bounce;
        return item;
    };
    const Case cases[] = {
        {"toy at 110 settles", withBounce(toyItem("yarn"), 0.35), 110, true, std::nullopt},
        {"toy at 111 rebounds", withBounce(toyItem("yarn"), 0.35), 111, false, play(SoundEffect::bubble, 0.7)},
        {"duck boings", toyItem("duck"), 400, false, play(SoundEffect::boing, 1.7)},
        {"tennis ball bubbles", toyItem("tennis"), 400, false, play(SoundEffect::bubble, 0.7)},
        {"food bounces silently", foodItem(), 400, false, std::nullopt},
        {"find bounces silently", findItem(), 400, false, std::nullopt},
        {"desk object at 301 thuds", objectItem("mug"), 301, false, play(SoundEffect::thud, 1)},
        {"desk object at 300 does not", objectItem("mug"), 300, false, std::nullopt},
        {"bounce 0.05 never bounces", withBounce(foodItem(), 0.05), 400, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sound->calls.clear();
        WorldItem& item = *c.item;
        item.vel.dx = 100;
        dropOntoFloor(item, c.impact);
        item.step(dt, world);

        // Every case ends the step with its bottom exactly on the floor, whether it settles or
        // rebounds.
        EXPECT_DOUBLE_EQ(item.pos.y, item.foot());
        if (c.settles) {
            EXPECT_EQ(item.surface, SurfaceRef::ground());
            EXPECT_EQ(item.vel.dy, 0);
        } else {
            EXPECT_FALSE(item.surface);
            EXPECT_DOUBLE_EQ(item.vel.dy, c.impact * item.bounce);
            EXPECT_DOUBLE_EQ(item.vel.dx, 85);
        }
        if (c.sound) {
            ASSERT_EQ(sound->calls.size(), 1u);
            EXPECT_EQ(sound->calls[0], *c.sound);
        } else {
            EXPECT_TRUE(sound->calls.empty());
        }
    }
}

// A thud (500 pt/s is past the mug's 300 threshold) also zeroes the spin.
TEST_F(ItemPhysics, AThuddingObjectStopsSpinning) {
    auto item = objectItem("books");
    item->spin = 6;
    dropOntoFloor(*item, 500);
    item->step(dt, world);
    EXPECT_EQ(item->spin, 0);
}

// A gentle 50 pt/s landing settles every item; a toy keeps all its sideways speed, food and desk
// objects keep 40%.
TEST_F(ItemPhysics, SettlingKeepsAToysSpeedAndTakesMostOfAnyOther) {
    for (auto [item, kept] : {std::pair{toyItem("yarn"), 1.0}, std::pair{foodItem(), 0.4},
                              std::pair{objectItem("mug"), 0.4}}) {
        item->vel.dx = 100;
        dropOntoFloor(*item, 50);
        item->step(dt, world);
        ASSERT_TRUE(item->surface);
        EXPECT_DOUBLE_EQ(item->vel.dx, 100 * kept);
    }
}

// With no gravity, nothing pulls the item down after it reaches the floor, so in 200 steps it
// never settles even though its bottom ends on the floor.
TEST_F(ItemPhysics, WithoutGravityNothingSettles) {
    auto item = foodItem();
    item->gravityScale = 0;
    item->pos.y = 200;
    item->vel = {0, -300};
    for (int i = 0; i < 200; ++i) {
        item->step(dt, world);
        EXPECT_FALSE(item->surface);
    }
    EXPECT_DOUBLE_EQ(item->pos.y, item->foot());
}

// Each window top gives a height, a span and its window. At x 700 the bottom drops from 510 to
// about 410, crossing the tops at 500 and 450; the one at 520 spans only 100..300. The highest
// crossed, window 1, catches it.
TEST_F(ItemPhysics, LandsOnTheHighestTopItCrosses) {
    // Listed low first: the height decides, not the order.
    world.platforms = {{450, 600, 900, SurfaceRef::window(2)}, {500, 600, 900, SurfaceRef::window(1)},
                       {520, 100, 300, SurfaceRef::window(3)}};
    auto item = foodItem({700, 0});
    item->bounce = 0;
    item->pos.y = 510 + item->foot();
    // 6400 pt/s over 1/64 s is 100 pt, plus a little more from gravity.
    item->vel.dy = -6400;  // the bottom falls to about 410 in one step
    item->step(dt, world);
    EXPECT_EQ(item->surface, SurfaceRef::window(1));
    EXPECT_DOUBLE_EQ(item->pos.y, 500 + item->foot());
}

// A top must lie at or below the bottom's old height to be landed on: starting at 499, the top at
// 500 is already above it, so the item falls past.
TEST_F(ItemPhysics, ATopAboveTheOldBottomIsNotLandedOn) {
    world.platforms = {{500, 600, 900, SurfaceRef::window(1)}};
    auto item = foodItem({700, 0});
    item->pos.y = 499 + item->foot();
    item->vel.dy = -50;
    item->step(dt, world);
    EXPECT_FALSE(item->surface);
    EXPECT_LT(item->pos.y, 499 + item->foot());
}

// An item resting on window 1 at x 700 stays while its top still runs within 4 pt of it (ending at
// 696 still counts), and falls when the window closes, when the part under it is covered by a
// higher window, or when the top moves down 30 pt.
TEST_F(ItemPhysics, AWindowItemFallsWhenItsTopIsGoneOrCovered) {
    struct Case {
        const char* name;
        std::vector<Platform> after;
        bool stays;
    };
    const Case cases[] = {
        {"unchanged", {{500, 600, 900, SurfaceRef::window(1)}}, true},
        {"just within 4 pt of the end", {{500, 600, 696, SurfaceRef::window(1)}}, true},
        {"window closed", {}, false},
        {"stretch covered by another window", {{500, 760, 900, SurfaceRef::window(1)}, {560, 600, 760, SurfaceRef::window(2)}}, false},
        {"top 30 pt lower", {{470, 600, 900, SurfaceRef::window(1)}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = foodItem({700, 0});
        item->pos.y = 500 + item->foot();
        item->surface = SurfaceRef::window(1);
        world.platforms = c.after;
        item->step(dt, world);
        EXPECT_EQ(item->surface.has_value(), c.stays);
    }
}

TEST_F(ItemPhysics, AFloorThatDropsMoreThanTwoPointsLetsGo) {
    // The floor starts at 100; dropping to 98 (2 pt) keeps the item resting, 97.5 lets it fall,
    // and rising to 130 keeps it resting on the new height.
    for (auto [floor, stays] : {std::pair{98.0, true}, std::pair{97.5, false}, std::pair{130.0, true}}) {
        SCOPED_TRACE(floor);
        world.setScreens({{{0, 0, 1440, 900}, {0, 100, 1440, 775}, 1}});
        auto item = foodItem({700, 100});
        item->pos.y = 100 + item->foot();
        item->surface = SurfaceRef::ground();
        world.setScreens({{{0, 0, 1440, 900}, {0, floor, 1440, 875 - floor}, 1}});
        item->step(dt, world);
        EXPECT_EQ(item->surface.has_value(), stays);
        // Still resting: it now stands on the new floor.
        if (stays) {
            EXPECT_DOUBLE_EQ(item->pos.y, floor + item->foot());
        }
    }
}

// The item rests on the left screen's floor at y 100; after that screen is removed it must be
// confined onto the right screen and fall to its floor at 0.
TEST_F(ItemPhysics, AnItemOnALostScreenFallsToTheFloorThatIsLeft) {
    world.setScreens({{{0, 0, 1000, 800}, {0, 100, 1000, 700}, 1}, {{1000, 0, 1000, 800}, {1000, 0, 1000, 800}, 1}});
    auto item = foodItem({900, 0});
    item->pos.y = 100 + item->foot();
    item->surface = SurfaceRef::ground();
    world.setScreens({{{1000, 0, 1000, 800}, {1000, 0, 1000, 800}, 1}});
    // Steps until it rests on the ground at floor height, with 200 steps as a limit.
    for (int i = 0; i < 200 && (!item->surface || item->pos.y > item->foot() + 1e-9); ++i) item->step(dt, world);
    EXPECT_EQ(item->surface, SurfaceRef::ground());
    EXPECT_GE(item->pos.x, 1000 + item->radius);  // kept on the screen that is left
    EXPECT_DOUBLE_EQ(item->pos.y, item->foot());
}

// A bubble toy dropped from 60 pt pops on its first landing: it is gone, not resting, leaves
// exactly two particles and makes no sound.
TEST_F(ItemPhysics, BubblesPopOnTheirFirstLandingWithTwoBubbles) {
    auto item = toyItem("bubbles", {700, 60});
    item->vel = {0, -100};
    int steps = 0;
    while (!item->gone && steps < 2000) {
        item->step(dt, world);
        ++steps;
    }
    ASSERT_TRUE(item->gone);
    EXPECT_FALSE(item->surface);
    EXPECT_EQ(world.particles.list.size(), 2u);
    EXPECT_TRUE(sound->calls.empty());
}

TEST_F(ItemPhysics, HittingASideOrTheTopBouncesBackAtLeastSoHard) {
    auto side = foodItem({1440 - 25, 400});
    side->bounce = 0.2;
    side->vel = {500, 0};
    side->step(dt, world);
    // Against the right wall a 0.2 bounce still sends it back at 0.4 of 500, 200 pt/s, with its
    // edge on the wall.
    EXPECT_DOUBLE_EQ(side->vel.dx, -std::abs(500) * 0.4);
    EXPECT_DOUBLE_EQ(side->pos.x, 1440 - side->radius);

    auto top = foodItem({700, 875 - 25});
    top->bounce = 0.2;
    top->vel = {0, 600};
    top->step(dt, world);
    // At the top the speed after gravity, 570.3125, comes back at 0.3 of itself, about 171 pt/s
    // downward.
    EXPECT_DOUBLE_EQ(top->vel.dy, -(600 - gravityStep) * 0.3);
    EXPECT_DOUBLE_EQ(top->pos.y, 875 - top->radius);
}

// Yarn sliding at 300 pt/s from 40 pt short of the right edge turns back within 30 steps, stays
// inside, and keeps losing speed afterwards.
TEST_F(ItemPhysics, SlidingSlowsAndBouncesOffTheScreenEdge) {
    auto item = toyItem("yarn", {1400, 0});
    item->pos.y = item->foot();
    item->surface = SurfaceRef::ground();
    item->vel = {300, 0};
    for (int i = 0; i < 30; ++i) item->step(dt, world);
    EXPECT_LT(item->vel.dx, 0);  // turned back at the right edge
    EXPECT_LE(item->pos.x, 1440 - item->radius);
    const double before = std::abs(item->vel.dx);
    item->step(dt, world);
    EXPECT_LT(std::abs(item->vel.dx), before);
}

// A carried item keeps its place; the step only adds to its age.
TEST_F(ItemPhysics, HeldOrCarriedItemsOnlyAge) {
    auto item = foodItem({700, 400});
    item->isCarried = true;
    item->step(0.5, world);
    EXPECT_EQ(item->pos, (Point{700, 400}));
    EXPECT_DOUBLE_EQ(item->age, 0.5);
}

// A tipped mug resting on the ground turns a full quarter turn within 64 steps, one second.
TEST_F(ItemPhysics, ATippedObjectEasesOntoItsSide) {
    auto item = objectItem("mug", {700, 0});
    item->pos.y = item->foot();
    item->surface = SurfaceRef::ground();
    item->tipped = true;
    item->tipDirection = -1;
    for (int i = 0; i < 64; ++i) item->step(dt, world);
    EXPECT_NEAR(item->rotation, std::numbers::pi / 2, 1e-6);
}

// An unclaimed mouse toy has dashed by 0.8 s and is still over 100 pt/s at 1 s; a claimed one ends
// with no sideways speed. A claimed butterfly stays in the air for 10 s and hovers well clear of
// the floor.
TEST_F(ItemPhysics, AClaimedScurryToyStopsDashingAndAHoveringOneKeepsGoing) {
    auto mouse = toyItem("mouse", {700, 0});
    mouse->pos.y = mouse->foot();
    mouse->surface = SurfaceRef::ground();
    for (int i = 0; i < 64; ++i) mouse->step(dt, world);
    EXPECT_GT(std::abs(mouse->vel.dx), 100);  // dashed at 0.8 s, slowed since

    auto claimed = toyItem("mouse", {700, 0});
    claimed->pos.y = claimed->foot();
    claimed->surface = SurfaceRef::ground();
    claimed->claimedBy = Uuid::random();
    for (int i = 0; i < 200; ++i) claimed->step(dt, world);
    EXPECT_EQ(claimed->vel.dx, 0);

    auto butterfly = toyItem("butterfly", {700, 400});
    butterfly->claimedBy = Uuid::random();
    for (int i = 0; i < 640; ++i) {
        butterfly->step(dt, world);
        ASSERT_FALSE(butterfly->surface);
    }
    // It hovers about 170 pt above the floor.
    EXPECT_GT(butterfly->pos.y, 40);
    EXPECT_LT(butterfly->pos.y, 400);
}

// On a 300 pt wide screen the centring aim is maxX - 200 = 100, so the first step's speed is twice
// (100 - 150) plus the two wave terms; 2000 more steps must leave it finite and on screen.
TEST_F(ItemPhysics, FlutterInBoundsNarrowerThanFourHundredIsPulledToTheUpperEnd) {
    world.setScreens({{{0, 0, 300, 800}, {0, 0, 300, 800}, 1}});
    auto butterfly = toyItem("butterfly", {150, 300});
    butterfly->step(dt, world);
    // The centring term aims at maxX - 200 = 100, whatever the other terms add.
    const double t = butterfly->age + butterfly->wobble;
    const double expected = 2 * (100 - 150) + 170 * std::cos(0.9 * t) + 70 * std::sin(2.9 * t);
    EXPECT_DOUBLE_EQ(butterfly->vel.dx, expected);
    for (int i = 0; i < 2000; ++i) butterfly->step(dt, world);
    EXPECT_TRUE(std::isfinite(butterfly->pos.x));
    EXPECT_GE(butterfly->pos.x, butterfly->radius);
    EXPECT_LE(butterfly->pos.x, 300 - butterfly->radius);
}

// ---- sprites ---------------------------------------------------------------------------------

class ItemSprites : public ::testing::Test {
protected:
    // When the food emoji yields no sprite, no emoji font can draw and every sprite test is
    // skipped.
    void SetUp() override {
        if (!emojiDrawable()) GTEST_SKIP() << "no colour emoji font";
    }
    static bool emojiDrawable() {
        std::vector<Sprite> out;
        foodItem()->appendSprite(out);
        return !out.empty();
    }

    std::vector<Sprite> spritesOf(const WorldItem& item) {
        std::vector<Sprite> out;
        item.appendSprite(out);
        return out;
    }

    SystemRandomOverride fixed{7};
};

// Pop-in scales the sprite's side against 2.3 radii: 0.6 at birth, an overshoot of about 1.083 at
// 0.12 s, exactly 1 from 0.18 s on, always centred on the item.
TEST_F(ItemSprites, PopInTable) {
    struct Case {
        double age;
        double scale;
        double tolerance;
    };
    for (const Case& c : {Case{0, 0.6, 1e-12}, Case{0.12, 1.08317, 1e-5}, Case{0.18, 1, 1e-12}, Case{5, 1, 1e-12}}) {
        SCOPED_TRACE(c.age);
        auto item = toyItem("yarn");
        item->age = c.age;
        const auto out = spritesOf(*item);
        ASSERT_EQ(out.size(), 1u);
        const double side = 2 * item->radius * 1.15;
        EXPECT_NEAR(out[0].frame.w / side, c.scale, c.tolerance);
        EXPECT_NEAR(out[0].frame.midX(), item->pos.x, 1e-9);
        EXPECT_NEAR(out[0].frame.midY(), item->pos.y, 1e-9);
    }
}

// With a 1200 s life, opacity holds at 1 until the last second, is 0.5 halfway through it and 0
// from 1200 s on.
TEST_F(ItemSprites, FoodFadesOverItsLastSecond) {
    auto item = foodItem();
    for (auto [age, opacity] : {std::pair{0.0, 1.0f}, std::pair{1199.0, 1.0f}, std::pair{1199.5, 0.5f},
                                std::pair{1200.0, 0.0f}, std::pair{1300.0, 0.0f}}) {
        item->age = age;
        const auto out = spritesOf(*item);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_FLOAT_EQ(out[0].opacity, opacity) << age;
    }
}

// Resting toys draw at z 10 and desk objects at 15; anything held draws at 50, in front, under the
// item's own key.
TEST_F(ItemSprites, ZByKindAndHolding) {
    auto toy = toyItem("yarn");
    auto grass = objectItem("grass");
    EXPECT_EQ(spritesOf(*toy)[0].z, 10);
    EXPECT_EQ(spritesOf(*grass)[0].z, 15);
    toy->isHeld = true;
    grass->isHeld = true;
    EXPECT_EQ(spritesOf(*toy)[0].z, 50);
    EXPECT_EQ(spritesOf(*grass)[0].z, 50);
    EXPECT_EQ(spritesOf(*toy)[0].key, toy->key);
    EXPECT_EQ(spritesOf(*toy)[0].target, SpriteTarget::front);
}

TEST_F(ItemSprites, ACarriedItemMakesNoSprite) {
    auto item = toyItem("yarn");
    item->isCarried = true;
    EXPECT_TRUE(spritesOf(*item).empty());
}

// The box gives a back layer at z 15 and a front at 25 with different images but the same frame,
// rotation and opacity, so the cat can sit between them; held, the layers move to 50 and 51.
TEST_F(ItemSprites, TheBoxHasABackAndAFrontAroundTheCat) {
    auto box = objectItem("box", {700, 300});
    box->rotation = 0.25;
    box->age = 0;  // drawn objects do not pop in
    auto out = spritesOf(*box);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].key, box->key);
    EXPECT_EQ(out[0].z, 15);
    EXPECT_EQ(out[1].key, box->frontKey);
    EXPECT_EQ(out[1].z, 25);
    for (const Sprite& s : out) {
        EXPECT_EQ(s.rotation, 0.25);
        EXPECT_EQ(s.opacity, 1);
        EXPECT_EQ(s.frame, out[0].frame);
    }
    EXPECT_NE(out[0].image, out[1].image);

    box->isHeld = true;
    out = spritesOf(*box);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].z, 50);
    EXPECT_EQ(out[1].z, 51);
}

// Drawn objects are 2 radii wide and as tall as their art's aspect makes them; the frame is set
// from the item's foot, then lowered by a share of its height (0.09 for the box, 0.3 for the sun,
// none for the bed and post).
TEST_F(ItemSprites, DrawnObjectsSitOnTheirFootLoweredByUse) {
    struct Case {
        const char* id;
        double lowered;  // share of the art's height
        std::size_t layers;
    };
    for (const Case& c : {Case{"box", 0.09, 2}, Case{"sun", 0.3, 1}, Case{"bed", 0, 1}, Case{"post", 0, 1}}) {
        SCOPED_TRACE(c.id);
        auto item = objectItem(c.id, {500, 200});
        const auto out = spritesOf(*item);
        ASSERT_EQ(out.size(), c.layers);
        const double w = 2 * item->radius;
        const double h = w * ObjectArt::aspect(c.id);
        EXPECT_DOUBLE_EQ(out[0].frame.w, w);
        EXPECT_DOUBLE_EQ(out[0].frame.h, h);
        EXPECT_DOUBLE_EQ(out[0].frame.x, 500 - item->radius);
        EXPECT_NEAR(out[0].frame.y, 200 - item->foot() - c.lowered * h, 1e-9);
    }
}

// Two frames 1/30 s apart must hand out the very same image objects, not equal copies, for toys,
// boxes and drawn objects alike.
TEST_F(ItemSprites, EveryFrameHandsTheSameImageObject) {
    for (auto item : {toyItem("yarn"), objectItem("box"), objectItem("grass")}) {
        const auto first = spritesOf(*item);
        item->age += 1.0 / 30;
        const auto second = spritesOf(*item);
        ASSERT_EQ(first.size(), second.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            ASSERT_TRUE(first[i].image);
            EXPECT_EQ(first[i].image.get(), second[i].image.get());
        }
    }
}

}  // namespace
