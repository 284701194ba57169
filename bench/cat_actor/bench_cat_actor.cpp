#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "behaviour/Behavior.h"
#include "behaviour/CatActor.h"
#include "model/GameStore.h"
#include "platform/sim/SimPlatform.h"
#include "sound/Sound.h"
#include "world/World.h"

namespace {

// Walks along its window top and turns round at each end.
class PacingB final : public Behavior {
public:
    Kind kind() const override { return Kind::wander; }
    bool step(CatActor& cat, double dt) override {
        if (cat.walk(dir, 108, dt, false) != CatActor::WalkResult::ok) dir = -dir;
        return false;
    }
    double dir = 1;
};

// 100 windows side by side in ten rows of ten, none covering another's top: 100 platforms.
std::vector<platform::RawWindow> grid() {
    std::vector<platform::RawWindow> out;
    for (int i = 0; i < 100; ++i) {
        const double x = 10 + 190 * (i % 10);
        const double y = 100 * (i / 10);
        // The window server counts y down from the top of the 1080-point screen.
        const Rect server{x, 1080 - (y + 95), 180, 95};
        out.push_back({std::uint32_t(i + 1), 0, server, 1.0, 2000 + i, "Editor"});
    }
    return out;
}

struct Scene {
    Scene() {
        char pattern[] = "/tmp/mewbarrow-bench-XXXXXX";
        root = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        Sound::install(std::make_unique<Sound>(nullptr, [] { return 0.0; }));
        sim.facts.screens = {platform::ScreenInfo{{0, 0, 1920, 1080}, {0, 0, 1920, 1050}, 1}};
        sim.facts.windowList = grid();
        store = std::make_unique<GameStore>(root / "save.json");
        store->mutate([](GameState& s) {
            Cat cat;
            cat.id = Uuid::random();
            cat.stage = LifeStage::adult;
            s.cat = cat;
        });
        world = std::make_unique<World>(*store, sim);
        world->rebuildScreens();
        world->tracker.refresh(world->usableScreens());
        const Platform& top = world->tracker.platforms().front();
        cat = std::make_shared<CatActor>(store->state().cat->id, *world, Point{(top.x0 + top.x1) / 2, top.y});
        cat->surface = top.ref;
        cat->run(std::make_shared<PacingB>());
    }
    ~Scene() {
        cat.reset();
        world.reset();
        store.reset();
        Sound::install(nullptr);
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root;
    platform::SimPlatform sim;
    std::unique_ptr<GameStore> store;
    std::unique_ptr<World> world;
    std::shared_ptr<CatActor> cat;
};

// One tick of a cat walking on a window top among 100 platforms, with the desktop's clock
// moving on (no animator step yet).
void BM_CatActorUpdate(benchmark::State& state) {
    Scene scene;
    if (scene.world->tracker.platforms().size() < 100) state.SkipWithError("fewer than 100 platforms");
    const double dt = 1.0 / 60.0;
    for (auto _ : state) {
        scene.sim.advance(dt, dt);
        scene.cat->update(dt);
    }
    if (scene.cat->motion != CatActor::Motion::grounded) state.SkipWithError("the cat fell off");
}
BENCHMARK(BM_CatActorUpdate);

// The two store reads that every part of a tick makes again and again.
void BM_CatActorSizeAndCat(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.cat->size());
        benchmark::DoNotOptimize(&scene.cat->cat());
    }
}
BENCHMARK(BM_CatActorSizeAndCat);

} // namespace
