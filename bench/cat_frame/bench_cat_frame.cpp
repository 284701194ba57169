#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ActorScene.h"
#include "AllocationCounter.h"
#include "FixedRenderer.h"
#include "render/gpu/CatRenderer.h"

namespace {

// One frame at 60 fps: the tick's update (behaviour, physics, animator) and the sprites with an
// image due (skeleton solve, request, pick-up). Compare with the animator's and the rig's own
// benchmarks for the actor's share.
void BM_CatFrame(benchmark::State& state) {
    auto previous = CatRenderer::install(std::make_unique<FixedRenderer>());
    {
        ActorScene scene(2, {});
        scene.placePacingCat({960, 0});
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
