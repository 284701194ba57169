#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <memory>
#include <vector>

#include "ActorFixture.h"
#include "behaviour/CatFrame.h"
#include "behaviour/ItemBehaviors.h"
#include "behaviour/TravelBehaviors.h"
#include "model/CatCoats.h"
#include "motion/CatRig.h"
#include "render/gpu/GpuCatRenderer.h"
#include "support/OffscreenGui.h"

// The actor's animator inputs, its image requests and the sprites it shows, on the simulated
// desktop (one screen at backing scale 2) against renderers that stand in for the real one.

namespace {

// Publishes each request's image on the next call, as the real renderer does, and remembers
// what it was asked. With `holding` set it publishes nothing, as when the GPU is still busy.
class LateRenderer : public CatRenderer {
public:
    struct Asked {
        CatDrawRequest request;
        Point frameOrigin;
        CatSkeleton skeleton;
    };

    struct Finished {
        ImageRef image;
        CatRenderSlot::Pending with;
    };

    int maxCanvas() const override { return 2048; }

    void renderLive(const CatDrawRequest& request, const CatSkeleton& skeleton, Point frameOrigin,
                    CatRenderSlot& slot) override {
        asked.push_back({request, frameOrigin, skeleton});
        if (holding) return;
        if (waiting) {
            slot.pending = waiting->with;
            slot.publish(waiting->image);
        }
        auto image = std::make_shared<QImage>(request.size, request.size, QImage::Format_ARGB32_Premultiplied);
        image->fill(Qt::transparent);
        waiting = Finished{std::move(image), {skeleton, frameOrigin, request.origin}};
    }

    std::vector<Asked> asked;
    std::optional<Finished> waiting;
    bool holding = false;
};

class Appearance : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        makeWorld();
        store->mutate([](GameState& s) { s.cat->dna.coat = CatCoats::all().front().coat; });
    }

    LateRenderer& installLate() {
        auto late = std::make_unique<LateRenderer>();
        LateRenderer& r = *late;
        keep = CatRenderer::install(std::move(late));
        return r;
    }

    // A frame as the world draws it: the cat's sprites only.
    std::vector<Sprite> frame(CatActor& cat) {
        std::vector<Sprite> out;
        cat.appendSprites(out);
        return out;
    }

    static const Sprite* withKey(const std::vector<Sprite>& sprites, std::int64_t key) {
        for (const Sprite& s : sprites)
            if (s.key == key) return &s;
        return nullptr;
    }

    std::unique_ptr<CatRenderer> keep;  // the fixture's renderer while a test's own is installed
};

// ---- inputs ----------------------------------------------------------------------------------

TEST_F(Appearance, RenderRateFollowsWhatTheCatDoes) {
    auto idle = [](CatActor& c) { c.run(std::make_shared<IdleB>(100, IdleB::Flavor::sit)); };
    auto desk = [](bool sleeping, UseObjectB::Phase phase) {
        return [sleeping, phase](CatActor& c) {
            DeskObject box;
            box.id = "box";
            box.emoji = "\U0001F4E6";
            auto item = std::make_shared<WorldItem>(WorldItem::PlacedDeskObject{box, Uuid::random()}, box.emoji, c.pos, Vec{});
            auto use = UseObjectB::make(item, 60, sleeping);
            use->phase = phase;
            c.run(use);
        };
    };
    // A GPU draws at the full rates; the software profile's ceiling of 6 caps the moving rate
    // and keeps the ratios below it.
    struct Row {
        const char* name;
        std::function<void(CatActor&)> setUp;
        int fps;
        int software;
    };
    const Row rows[] = {
        {"idle", idle, 30, 3},
        {"asleep", [](CatActor& c) { c.run(std::make_shared<SleepB>(100, 0, 8)); }, 10, 1},
        {"sleeping on an object", desk(true, UseObjectB::Phase::using_), 10, 1},
        {"going to sleep on an object", desk(true, UseObjectB::Phase::going), 30, 3},
        {"using an object awake", desk(false, UseObjectB::Phase::using_), 30, 3},
        {"walking", [](CatActor& c) { c.groundSpeed = 0.4f; }, 60, 6},
        {"riding", [](CatActor& c) { c.isRiding = true; }, 60, 6},
        {"about to jump", [](CatActor& c) { c.jump({1000, 0}); }, 60, 6},
        {"in the air", [](CatActor& c) { c.motion = CatActor::Motion::airborne; }, 60, 6},
        {"asleep but carried by a window", [](CatActor& c) {
             c.run(std::make_shared<SleepB>(100, 0, 8));
             c.isRiding = true;
         }, 60, 6},
    };
    // The renderer of a machine without a GPU (no device: nothing is drawn, only its profile read).
    GpuCatRenderer::Options noGpu;
    noGpu.noDevice = true;
    auto made = std::make_unique<GpuCatRenderer>(noGpu);
    made->setLiveProfile(LiveProfile::softwareProfile("llvmpipe"));
    ASSERT_EQ(made->liveProfile().ceiling, 6);
    std::unique_ptr<CatRenderer> software = std::move(made);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto cat = spawn({700, 0});
        ASSERT_FALSE(cat->anim.isBusy());
        row.setUp(*cat);
        EXPECT_EQ(cat->renderFPS(), row.fps);
        software = CatRenderer::install(std::move(software));  // in
        EXPECT_EQ(cat->renderFPS(), row.software);
        software = CatRenderer::install(std::move(software));  // and out again
    }
    software->shutdown();

    // A turn keeps the animator busy: full rate although the cat stands still.
    auto cat = spawn({700, 0});
    cat->run(std::make_shared<IdleB>(100, IdleB::Flavor::look));
    cat->facing = -1;
    tick(*cat);
    ASSERT_TRUE(cat->anim.isBusy());
    EXPECT_EQ(cat->groundSpeed, 0);
    EXPECT_EQ(cat->renderFPS(), 60);
}

TEST_F(Appearance, ThePointerIsWatchedOnlyNearbyAndWhileItIsFresh) {
    auto cat = spawn({700, 0});
    tick(*cat);
    ASSERT_TRUE(cat->skeleton);
    const double s = cat->size();
    struct Row {
        const char* name;
        double dx, dy;
        float quiet;
        bool looks;
    };
    const Row rows[] = {
        {"10 units right, still 2.1 s", 10, 0, 2.1f, true},
        {"10 units above, still 2.1 s", 0, 10, 2.1f, true},
        {"11 units right", 11, 0, 0, false},
        {"11 units below", 0, -11, 0, false},
        {"still for 2.2 s", 10, 0, 2.2f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Point h = cat->head();
        world->mouse = {h.x + row.dx * s, h.y + row.dy * s};
        cat->mouseQuietTime = row.quiet;
        const CatInputs in = cat->animatorInputs();
        ASSERT_EQ(in.lookTarget.has_value(), row.looks);
        if (row.looks) {
            EXPECT_NEAR(in.lookTarget->x, row.dx, 1e-4);
            EXPECT_NEAR(in.lookTarget->y, row.dy, 1e-4);
            EXPECT_EQ(in.lookTarget->z, 1.3f);
        }
        EXPECT_FALSE(in.steadyGaze);
    }

    // The quiet time runs while the pointer is slow and starts again when it moves.
    world->mouseSpeed = 5;
    cat->mouseQuietTime = 1;
    tick(*cat);
    EXPECT_NEAR(cat->mouseQuietTime, 1 + tick60, 1e-6);
    world->mouseSpeed = 7;
    tick(*cat);
    EXPECT_EQ(cat->mouseQuietTime, 0);

    // A behaviour's focus wins over the pointer, however far; one that ignores the cursor
    // keeps a steady gaze.
    world->mouse = cat->head();
    auto food = std::make_shared<WorldItem>(Food{}, "\U0001F41F", Point{cat->head().x + 30 * s, cat->head().y}, Vec{});
    cat->run(std::make_shared<EatB>(food));
    CatInputs in = cat->animatorInputs();
    ASSERT_TRUE(in.lookTarget);
    EXPECT_NEAR(in.lookTarget->x, 30, 1e-4);
    EXPECT_EQ(in.lookTarget->z, 0.2f);
    cat->run(std::make_shared<IdleB>(10, IdleB::Flavor::groom));
    in = cat->animatorInputs();
    EXPECT_FALSE(in.lookTarget);
    EXPECT_TRUE(in.steadyGaze);
}

TEST_F(Appearance, MoodComesFromAnnoyanceLonelinessThenTrust) {
    struct Row {
        const char* name;
        std::optional<Mind> mind;
        double trust;
        Mood mood;
    };
    auto mind = [](double annoyance, double loneliness) {
        Mind m;
        m.annoyance = annoyance;
        m.loneliness = loneliness;
        return m;
    };
    const Row rows[] = {
        {"annoyed and lonely", mind(0.6, 0.9), 100, Mood::sad},
        {"lonely", mind(0.5, 0.9), 100, Mood::meh},
        {"annoyance at the line", mind(0.55, 0.8), 100, Mood::ecstatic},
        {"stranger", std::nullopt, 0, Mood::meh},
        {"visitor", std::nullopt, 12, Mood::content},
        {"regular", std::nullopt, 35, Mood::happy},
        {"friend", std::nullopt, 65, Mood::happy},
        {"shadow", std::nullopt, 100, Mood::ecstatic},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Cat cat;
        cat.mind = row.mind;
        cat.trust = row.trust;
        EXPECT_EQ(CatActor::moodOf(cat), row.mood);
    }
}

// ---- images and sprites ----------------------------------------------------------------------

TEST_F(Appearance, NothingShowsBeforeTheFirstImageThenTheImageStandsWhereItWasAskedFor) {
    LateRenderer& late = installLate();
    store->mutate([](GameState& s) { s.cat->collar = Collar{RGB{0.8, 0.1, 0.1}, Collar::Charm::bell}; });
    auto cat = spawn({700, 0});
    cat->carrying = std::make_shared<WorldItem>(Food{}, "\U0001F41F", cat->pos, Vec{});
    tick(*cat);
    EXPECT_TRUE(frame(*cat).empty());  // asked, but nothing is back yet: not even the collar
    ASSERT_EQ(late.asked.size(), 1u);
    EXPECT_FALSE(cat->image);

    cat->pos.x = 760;  // the next request is made for another place
    tick(*cat);
    const std::vector<Sprite> first = frame(*cat);
    ASSERT_EQ(late.asked.size(), 2u);
    const Sprite* body = withKey(first, cat->petKey);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->z, 20);
    EXPECT_EQ(body->target, SpriteTarget::front);
    // The image's own request, moved on by as far as the cat has walked since.
    EXPECT_EQ(body->frame.origin(), (late.asked[0].frameOrigin + Vec{60, 0}));
    EXPECT_NE(late.asked[0].frameOrigin, late.asked[1].frameOrigin);
    EXPECT_EQ(body->frame.w, late.asked[0].request.size / 2.0);
    EXPECT_EQ(body->frame.h, body->frame.w);
    EXPECT_EQ(cat->catSlotSeen, 1u);

    // The same object on every frame until a newer image is published.
    const ImageRef shown = body->image;
    for (int i = 0; i < 3; ++i) {
        const std::vector<Sprite> again = frame(*cat);  // no image due within the tick
        ASSERT_TRUE(withKey(again, cat->petKey));
        EXPECT_EQ(withKey(again, cat->petKey)->image.get(), shown.get());
    }
    late.holding = true;  // asked, but nothing new comes back
    cat->lastRender = -100;
    const std::vector<Sprite> held = frame(*cat);
    ASSERT_EQ(late.asked.size(), 3u);
    ASSERT_TRUE(withKey(held, cat->petKey));
    EXPECT_EQ(withKey(held, cat->petKey)->image.get(), shown.get());
    late.holding = false;
    cat->lastRender = -100;
    const std::vector<Sprite> next = frame(*cat);
    ASSERT_TRUE(withKey(next, cat->petKey));
    EXPECT_NE(withKey(next, cat->petKey)->image.get(), shown.get());
    EXPECT_EQ(withKey(next, cat->petKey)->frame.origin(), late.asked[1].frameOrigin);
    EXPECT_EQ(cat->catSlotSeen, 2u);
}

// Images come far slower than ticks on a software rasteriser: the body still glides every tick
// by the distance walked, and the collar stays on the neck of the image shown.
TEST_F(Appearance, AWalkingCatGlidesBetweenImagesAndItsCollarStaysOnTheImagesNeck) {
    LateRenderer& late = installLate();
    store->mutate([](GameState& s) { s.cat->collar = Collar{RGB{0.8, 0.1, 0.1}, Collar::Charm::none}; });
    auto cat = spawn({300, 0});
    auto walker = std::make_shared<SpyB>();
    walker->onStep = [](CatActor& c) { c.walk(1, 90, tick60, false); };
    cat->run(walker);
    const double scale = world->renderScale();
    ASSERT_EQ(scale, 2);
    for (int i = 0; i < 60; ++i) {  // up to its pace
        tick(*cat);
        frame(*cat);
    }

    std::optional<Point> lastPos, lastGround;
    int images = 0, steps = 0;
    for (int i = 0; i < 120; ++i) {
        late.holding = i % 10 != 0;  // an image only every 10 ticks
        tick(*cat);
        const std::uint64_t seen = cat->catSlotSeen;
        const std::vector<Sprite> sprites = frame(*cat);
        if (cat->catSlotSeen != seen) ++images;
        const Sprite* body = withKey(sprites, cat->petKey);
        const Sprite* band = withKey(sprites, cat->collarKey);
        if (!body) continue;
        ASSERT_TRUE(band);
        const Point at = body->frame.origin();

        // The collar sits where the shown image's own skeleton has its neck.
        const auto shown = std::find_if(late.asked.begin(), late.asked.end(),
                                        [&](const LateRenderer::Asked& a) { return a.frameOrigin == cat->catFrameOrigin; });
        ASSERT_NE(shown, late.asked.end());
        const double canvas = shown->request.size / scale;
        const Point ground{at.x + shown->request.origin.x * canvas, at.y + shown->request.origin.y * canvas};
        const Point head = cat->screenPoint(shown->skeleton.headCenter) + (ground - cat->pos);
        const Point neck = cat->screenPoint(shown->skeleton.neck) + (ground - cat->pos);
        EXPECT_NEAR(band->frame.midX(), (head.x + neck.x) / 2, 1e-6);
        EXPECT_NEAR(band->frame.midY(), (head.y + neck.y) / 2, 1e-6);
        // The image's ground point stays within half a device pixel of the cat's.
        EXPECT_NEAR(ground.x, cat->pos.x, 0.5 / scale + 1e-6);

        if (lastPos && lastGround) {
            const double walked = cat->pos.x - lastPos->x;
            ASSERT_GT(walked, 1.0 / scale) << "tick " << i;
            // The cat in the image moves every tick by the walked distance, to the nearest device
            // pixel: no steps, also when a new image comes.
            EXPECT_NEAR(ground.x - lastGround->x, walked, 1.0 / scale + 1e-6) << "tick " << i;
            ++steps;
        }
        lastPos = cat->pos;
        lastGround = ground;
    }
    EXPECT_GE(images, 10);
    EXPECT_GE(steps, 100);
}

TEST_F(Appearance, TheRequestCarriesTheCatsBuildCoatCanvasAndAnchor) {
    LateRenderer& late = installLate();
    store->mutate([](GameState& s) {
        s.cat->stage = LifeStage::baby;
        s.cat->dna.chubby = 1.2;
    });
    auto cat = spawn({700.3, 0});
    tick(*cat);
    frame(*cat);
    ASSERT_EQ(late.asked.size(), 1u);
    const CatDrawRequest& r = late.asked[0].request;
    const double s = 60.48;
    EXPECT_EQ(r.size, CatFrame::canvasPixels(s, 2, late.maxCanvas()));
    EXPECT_EQ(cat->catCanvas, r.size / 2.0);
    EXPECT_FLOAT_EQ(r.pixelsPerUnit, static_cast<float>(2 * s));
    EXPECT_EQ(r.build.headScale, 1.42f);
    EXPECT_EQ(r.build.tailScale, 0.62f);
    EXPECT_FLOAT_EQ(r.build.girth, 1.08f * 1.2f);
    EXPECT_EQ(r.coat, CatCoats::all().front().coat);
    EXPECT_EQ(r.shadow, 1.0f);
    EXPECT_EQ(r.shells, 13);  // 2 x 60.48 is below 170
    EXPECT_FALSE(r.collar);
    EXPECT_EQ(r.lean, 0);
    const Point o = late.asked[0].frameOrigin;
    EXPECT_NEAR(o.x + r.origin.x * r.size / 2, cat->pos.x, 1e-3);
    EXPECT_NEAR(o.y + r.origin.y * r.size / 2, cat->pos.y, 1e-3);
    EXPECT_GE(cat->topHeight, 0.5);

    // Bigger, on battery with the saver on, thrown.
    store->mutate([](GameState& s) { s.cat->stage = LifeStage::adult; });
    cat->lastRender = -100;
    frame(*cat);
    EXPECT_EQ(late.asked.back().request.shells, 18);
    world->sensors.onBattery = true;
    cat->motion = CatActor::Motion::airborne;
    cat->vel = {216, -108};
    cat->lastRender = -100;
    frame(*cat);
    const CatDrawRequest& thrown = late.asked.back().request;
    EXPECT_EQ(thrown.shells, 8);
    EXPECT_EQ(thrown.shadow, 0);
    EXPECT_NEAR(thrown.wind.x, -0.55 * 2, 1e-6);  // against the motion
    EXPECT_NEAR(thrown.wind.y, 0.3, 1e-6);
}

// The canvas side comes from the pet scale, which a hand-edited save may set to anything: it is
// read within 0.6 to 1.8 (1 when not a number), so the canvas stays a sensible size.
TEST_F(Appearance, TheCanvasFollowsThePetScaleReadWithinItsRange) {
    LateRenderer& late = installLate();
    sim.facts.screens[0].backingScale = 1;
    world->rebuildScreens();
    ASSERT_EQ(world->renderScale(), 1);
    auto cat = spawn({700, 0});
    struct Row {
        double petScale;
        int px;
    };
    const Row rows[] = {
        {std::nan(""), 320},
        {std::numeric_limits<double>::infinity(), 320},
        {0, 192},   // 0.6: 64.8 pt, 200.88 pixels
        {-1, 192},
        {1e9, 592},  // 1.8: 194.4 pt, 602.64 pixels
        {1, 320},  // an adult of 108 pt: 334.8 pixels, cut to sixteens
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "pet scale " << row.petScale);
        store->mutate([&row](GameState& s) { s.settings.petScale = row.petScale; });
        late.asked.clear();
        cat->lastRender = -100;
        frame(*cat);
        ASSERT_EQ(late.asked.size(), 1u);
        EXPECT_EQ(late.asked[0].request.size, row.px);
        EXPECT_EQ(cat->catCanvas, row.px);
    }
}

TEST_F(Appearance, ACoatlessCatIsNeverDrawn) {
    LateRenderer& late = installLate();
    store->mutate([](GameState& s) { s.cat->dna.coat.reset(); });
    auto cat = spawn({700, 0});
    for (int i = 0; i < 5; ++i) {
        tick(*cat);
        EXPECT_TRUE(frame(*cat).empty());
    }
    EXPECT_TRUE(late.asked.empty());
    EXPECT_TRUE(cat->skeleton);  // the body points exist all the same
}

TEST_F(Appearance, TheCollarBandSitsAcrossTheNeckWithItsCharmBelow) {
    installLate();
    auto cat = spawn({700, 0});
    store->mutate([](GameState& s) { s.cat->collar = Collar{RGB{0.2, 0.4, 0.9}, Collar::Charm::none}; });
    tick(*cat);
    frame(*cat);
    tick(*cat);
    std::vector<Sprite> sprites = frame(*cat);
    ASSERT_EQ(sprites.size(), 2u);  // the cat and the band; a charm of none draws nothing
    const Sprite* band = withKey(sprites, cat->collarKey);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->z, 21);
    const double s = cat->size();
    EXPECT_NEAR(band->frame.w, 0.075 * s, 1e-9);
    EXPECT_NEAR(band->frame.h, 0.27 * s, 1e-9);
    // On the neck of the image shown, which stands where the cat stands.
    ASSERT_TRUE(cat->catSlot.skeleton);
    const Point head = cat->screenPoint(cat->catSlot.skeleton->headCenter);
    const Point neck = cat->screenPoint(cat->catSlot.skeleton->neck);
    // Within the float precision of the image's ground point.
    EXPECT_NEAR(band->frame.midX(), (head.x + neck.x) / 2, 1e-4);
    EXPECT_NEAR(band->frame.midY(), (head.y + neck.y) / 2, 1e-4);
    EXPECT_NEAR(band->rotation, std::atan2(head.y - neck.y, head.x - neck.x), 1e-9);

    for (Collar::Charm charm : {Collar::Charm::bell, Collar::Charm::star, Collar::Charm::heart}) {
        SCOPED_TRACE(rawValue(charm));
        store->mutate([charm](GameState& s) { s.cat->collar->charm = charm; });
        sprites = frame(*cat);
        const Sprite* bauble = withKey(sprites, cat->charmKey);
        ASSERT_TRUE(bauble);
        EXPECT_EQ(bauble->z, 22);
        EXPECT_NEAR(bauble->frame.w, 0.15 * s, 1e-9);
        EXPECT_LT(bauble->frame.midY(), (head.y + neck.y) / 2);  // hangs lower than the band's middle
    }
}

TEST_F(Appearance, TheCarriedItemIsDrawnCentredOnItself) {
    installLate();
    auto cat = spawn({700, 0});
    auto mouse = std::make_shared<WorldItem>(Food{}, "\U0001F41F", cat->pos, Vec{});
    mouse->radius = 14;
    cat->carrying = mouse;
    tick(*cat);
    frame(*cat);
    tick(*cat);
    const std::vector<Sprite> sprites = frame(*cat);
    const Sprite* item = withKey(sprites, cat->carryKey);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->z, 21);
    EXPECT_NEAR(item->frame.w, 30.8, 1e-9);
    EXPECT_NEAR(item->frame.midX(), mouse->pos.x, 1e-9);
    EXPECT_NEAR(item->frame.midY(), mouse->pos.y, 1e-9);
}

TEST_F(Appearance, TheImageReachesTheFrontPanelWithItsCollar) {
    store->mutate([](GameState& s) { s.cat->collar = Collar{RGB{0.9, 0.2, 0.3}, Collar::Charm::none}; });
    world->start();
    world->returnAt = 1e9;
    world->actor = spawn({700, 0});
    sim.advance(0.2);
    const std::shared_ptr<CatActor> cat = world->actor;
    ASSERT_TRUE(cat);
    auto panels = sim.liveOverlays();
    ASSERT_EQ(panels.size(), 1u);
    const auto& layers = panels[0]->layers;
    const auto body = layers.find(cat->petKey);
    ASSERT_NE(body, layers.end());
    EXPECT_EQ(body->second.z, 20);
    ASSERT_TRUE(body->second.image);
    EXPECT_EQ(body->second.image->width(), CatFrame::canvasPixels(cat->size(), 2, renderer->maxCanvas()));
    const auto band = layers.find(cat->collarKey);
    ASSERT_NE(band, layers.end());
    EXPECT_EQ(band->second.z, 21);
}

} // namespace
