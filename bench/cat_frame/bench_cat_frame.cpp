#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "behaviour/Behavior.h"
#include "behaviour/CatActor.h"
#include "model/CatCoats.h"
#include "model/GameStore.h"
#include "AllocationCounter.h"
#include "platform/sim/SimPlatform.h"
#include "FixedRenderer.h"
#include "render/gpu/CatRenderer.h"
#include "sound/Sound.h"
#include "world/World.h"

namespace {

// Walks back and forth on the floor: the animator runs its gait and the frame rate is 60.
class PacingB final : public Behavior {
public:
    Kind kind() const override { return Kind::wander; }
    bool step(CatActor& cat, double dt) override {
        if (cat.walk(dir, 108, dt, false) != CatActor::WalkResult::ok) dir = -dir;
        return false;
    }
    double dir = 1;
};

struct Scene {
    Scene() {
        char pattern[] = "/tmp/mewbarrow-bench-XXXXXX";
        root = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        Sound::install(std::make_unique<Sound>(nullptr, [] { return 0.0; }));
        sim.facts.screens = {platform::ScreenInfo{{0, 0, 1920, 1080}, {0, 0, 1920, 1050}, 2}};
        store = std::make_unique<GameStore>(root / "save.json");
        store->mutate([](GameState& s) {
            Cat cat;
            cat.id = Uuid::random();
            cat.stage = LifeStage::adult;
            cat.dna.coat = CatCoats::all().front().coat;
            s.cat = cat;
        });
        world = std::make_unique<World>(*store, sim);
        world->rebuildScreens();
        cat = std::make_shared<CatActor>(store->state().cat->id, *world, Point{960, 0});
        cat->run(std::make_shared<PacingB>());
        world->actor = cat;
    }
    ~Scene() {
        world->actor.reset();
        cat.reset();
        world.reset();
        store.reset();
        Sound::install(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path root;
    platform::SimPlatform sim;
    std::unique_ptr<GameStore> store;
    std::unique_ptr<World> world;
    std::shared_ptr<CatActor> cat;
};

// One frame at 60 fps: the tick's update (behaviour, physics, animator) and the sprites with an
// image due (skeleton solve, request, pick-up). Compare with the animator's and the rig's own
// benchmarks for the actor's share.
void BM_CatFrame(benchmark::State& state) {
    auto previous = CatRenderer::install(std::make_unique<FixedRenderer>());
    {
        Scene scene;
        std::vector<Sprite> sprites;
        sprites.reserve(8);
        for (int i = 0; i < 120; ++i) scene.cat->update(1.0 / 60);
        long frames = 0;
        const long before = AllocationCounter::count();
        for (auto _ : state) {
            scene.cat->update(1.0 / 60);
            scene.cat->lastRender = -100;
            sprites.clear();
            scene.cat->appendSprites(sprites);
            benchmark::DoNotOptimize(sprites.data());
            ++frames;
        }
        state.counters["allocs_per_frame"] = static_cast<double>(AllocationCounter::count() - before) / static_cast<double>(frames > 0 ? frames : 1);
    }
    CatRenderer::install(std::move(previous));
}
BENCHMARK(BM_CatFrame);

} // namespace
