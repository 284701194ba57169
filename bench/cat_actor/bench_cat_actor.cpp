#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ActorScene.h"

namespace {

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

// A cat pacing along the lowest window top of the grid.
struct Scene : ActorScene {
    Scene() : ActorScene(1, grid()) {
        const Platform& top = world->tracker.platforms().front();
        placePacingCat(Point{(top.x0 + top.x1) / 2, top.y}).surface = top.ref;
    }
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
