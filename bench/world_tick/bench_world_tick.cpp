#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "FixedRenderer.h"
#include "behaviour/CatActor.h"
#include "model/GameStore.h"
#include "model/SeededRNG.h"
#include "platform/sim/SimPlatform.h"
#include "sound/Sound.h"
#include "world/World.h"

namespace {

std::vector<platform::RawWindow> scatter(int count) {
    SeededRNG rng(11);
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * double(rng.next() >> 11) * 0x1.0p-53; };
    std::vector<platform::RawWindow> out;
    for (int i = 0; i < count; ++i) {
        const Rect r{uniform(0, 1200), uniform(30, 600), uniform(300, 900), uniform(200, 600)};
        out.push_back({std::uint32_t(i + 1), 0, r, 1.0, 2000 + i, "Editor"});
    }
    return out;
}

// One tick of a started world on the simulated desktop: 20 windows, the cat on screen with a
// stand-in renderer (bench_render measures the real one), the overlay mirror and the sensors included; the periodic save left out (the store's
// own benchmark measures encoding).
void BM_WorldTick(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_world_tick";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);  // the emoji glyph needs a GUI application

    char pattern[] = "/tmp/mewbarrow-bench-XXXXXX";
    const std::filesystem::path root = mkdtemp(pattern);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    Sound::install(std::make_unique<Sound>(nullptr, [] { return 0.0; }));
    auto previous = CatRenderer::install(std::make_unique<FixedRenderer>());
    {
        platform::SimPlatform sim;
        sim.facts.windowList = scatter(20);
        GameStore store(root / "save.json");
        World world(store, sim);
        world.start();
        world.returnAt = 0;
        sim.advance(1.5);
        if (!world.actor) state.SkipWithError("the cat did not arrive");
        const double step = 1.0 / 30.0;
        for (auto _ : state) {
            world.lastSaveMedia = sim.mediaTime();
            sim.advance(step, step);
        }
    }
    CatRenderer::install(std::move(previous));
    Sound::install(nullptr);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_WorldTick);

} // namespace
