/*
 * Times one 60 Hz tick over 40 items in a fake two-screen world, then checks whether the images
 * they hand out are reused. BenchWorld answers the item's world queries with fixed screens, bands
 * and 30 window-top platforms. makeItems scatters toys, food and desk objects over them. The loop
 * re-tosses one item per tick, steps every item against the world and then collects its sprite, in
 * that order.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "OffscreenGui.h"
#include "model/DeskObject.h"
#include "model/Food.h"
#include "model/SystemRandom.h"
#include "model/Toy.h"
#include "sound/Sound.h"
#include "world/ItemWorld.h"
#include "world/Particles.h"
#include "world/Sprite.h"
#include "world/Surfaces.h"
#include "world/WorldItem.h"

namespace {

// Bounces play sounds; here they reach no output.
class SilentSound final : public Sound {
public:
    SilentSound() : Sound(nullptr, [] { return 0.0; }) {}
    // Reports that nothing was played, so a bounce never reaches an audio output.
    bool play(SoundEffect, double) override { return false; }
};

// Two screens and 30 window tops staggered over them.
class BenchWorld : public ItemWorld {
public:
    BenchWorld() {
        screens = {{{0, 0, 1920, 1080}, {0, 40, 1920, 1010}, 1}, {{1920, 0, 1440, 900}, {1920, 0, 1440, 875}, 1}};
        // One band per screen: its frame's left edge and width with its visible top and height,
        // e.g. {0, 40, 1920, 1010} for the first.
        for (const auto& s : screens) bands.push_back({s.frame.minX(), s.visible.minY(), s.frame.w, s.visible.h});
        // 3360 is the two frame widths, 1920 + 1440, side by side.
        bounds = {0, 0, 3360, 1050};
        for (int i = 0; i < 30; ++i) {
            // Each top is 260 wide but starts 105 after the last, so neighbours overlap; the first
            // field cycles every 25, so tops 25 to 29 repeat the values of 0 to 4.
            const double x0 = 40 + 105.0 * i;
            platforms.push_back({200 + 23.0 * (i % 25), x0, x0 + 260, SurfaceRef::window(100 + i)});
        }
    }
    const std::vector<platform::ScreenInfo>& itemScreens() const override { return screens; }
    const std::vector<Platform>& itemPlatforms() const override { return platforms; }
    Rect itemBounds() const override { return bounds; }
    Point confined(Point pos, double radius) const override {
        return Surfaces::confine(pos, radius, 0.8 * radius, bands);
    }
    Particles& itemParticles() override { return particles; }

    std::vector<platform::ScreenInfo> screens;
    std::vector<Rect> bands;
    std::vector<Platform> platforms;
    Rect bounds;
    Particles particles;
};

std::vector<std::shared_ptr<WorldItem>> makeItems() {
    std::vector<std::shared_ptr<WorldItem>> items;
    const char* toys[] = {"yarn", "tennis", "beach", "duck", "ribbon", "mouse", "butterfly", "feather"};
    const char* objects[] = {"box", "bed", "post", "water", "sun", "grass", "goldfish", "mug"};
    // Every fifth item (i % 5 == 4) is a desk object, each of the eight ids once; i % 5 == 3 gives
    // eight foods; the other 24 are toys.
    for (int i = 0; i < 40; ++i) {
        const Point at{60 + 80.0 * i, 300 + 17.0 * (i % 13)};
        std::shared_ptr<WorldItem> item;
        if (i % 5 == 4) {
            const DeskObject o = *DeskObject::byID(objects[(i / 5) % 8]);
            item = std::make_shared<WorldItem>(WorldItem::PlacedDeskObject{o, Uuid::random()}, o.emoji, at, Vec{});
            // At least 22; e.g. a width of 0.5 gives 27.
            item->radius = std::max(22.0, o.width * 54);
            item->bounce = 0.12;
        } else if (i % 5 == 3) {
            const Food f = Food::all()[static_cast<std::size_t>(i) % Food::all().size()];
            item = std::make_shared<WorldItem>(f, f.emoji, at, Vec{});
            item->bounce = 0.2;
            item->life = 1200;
            item->radius = 20;
        } else {
            const Toy t = *Toy::byID(toys[i % 8]);
            // Toys start moving, alternating left and right by the parity of i; objects and food
            // start still.
            item = std::make_shared<WorldItem>(t, t.emoji, at, Vec{(i % 2 ? 1 : -1) * 300.0, 200});
            item->bounce = t.bounce;
            item->gravityScale = t.gravityScale;
            item->drag = t.drag;
            item->radius = t.radius;
        }
        items.push_back(std::move(item));
    }
    return items;
}

// One tick's pass over the items at 60 Hz: step, then sprites. One item a tick is tossed up
// again, so that some are always in the air, some landing and some resting.
void BM_ItemsStepAndSprites(benchmark::State& state) {
    ensureOffscreenGui();
    SharedSoundOverride silent(std::make_unique<SilentSound>());
    SystemRandomOverride fixed(1);
    BenchWorld world;
    auto items = makeItems();
    std::vector<Sprite> sprites;
    sprites.reserve(64);
    std::size_t next = 0;
    for (auto _ : state) {
        // next walks the 40 items in turn, so each is tossed again every 40 ticks.
        WorldItem& kicked = *items[next++ % items.size()];
        // Dropping the surface lets a resting item leave it and fly again.
        kicked.surface.reset();
        kicked.vel.dy = 700;
        sprites.clear();
        for (const auto& item : items) item->step(1.0 / 60, world);
        for (const auto& item : items) item->appendSprite(sprites);
        benchmark::DoNotOptimize(sprites.data());
    }

    // Steady frames hand the very same images: nothing is drawn again.
    std::vector<const void*> first;
    // The last loop frame's image pointers, in item order, are compared with a fresh append that
    // has no step between them; a changed pointer counts as a redraw.
    for (const Sprite& s : sprites) first.push_back(s.image.get());
    sprites.clear();
    for (const auto& item : items) item->appendSprite(sprites);
    int redrawn = 0;
    for (std::size_t i = 0; i < sprites.size() && i < first.size(); ++i)
        if (sprites[i].image.get() != first[i]) ++redrawn;
    state.counters["sprites"] = static_cast<double>(sprites.size());
    state.counters["redrawn"] = redrawn;
}
BENCHMARK(BM_ItemsStepAndSprites);

}  // namespace
