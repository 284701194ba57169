// The looks page's first visit on this machine's GL (llvmpipe without a GPU): how long the
// longest turn of the event loop lasts while its thirteen portraits come, one a turn, against
// the same thirteen drawn in one go, as a page drawing them when it is made would take.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "OffscreenWidgets.h"
#include "app/CoatCell.h"
#include "app/LooksPage.h"
#include "app/PortraitQueue.h"
#include "app/StoreBridge.h"
#include "app/WindowNavigation.h"
#include "model/CatCoats.h"
#include "model/GameStore.h"
#include "model/SeededRNG.h"
#include "platform/sim/SimPlatform.h"
#include "render/gpu/CatPreview.h"
#include "render/gpu/CatRenderer.h"
#include "world/World.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_LooksFirstVisitTurns(benchmark::State& state) {
    CatRenderer& renderer = CatRenderer::shared();
    renderer.prepare();
    if (!renderer.isReady()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    ensureOffscreenWidgets();
    char pattern[] = "/tmp/mewbarrow-bench-looks-XXXXXX";
    const std::filesystem::path root = mkdtemp(pattern);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    double longest = 0;
    double allAtOnce = 0;
    double build = 0;
    int turns = 0;
    {
        GameStore store(root / "save.json");
        store.mutate([](GameState& s) {
            Cat cat;
            SeededRNG rng(7);
            cat.dna = DNA::stray(rng);
            s.cat = cat;
        });
        platform::SimPlatform sim;
        World world(store, sim);
        StoreBridge bridge(store);
        WindowNavigation navigation;
        const PageContext context{bridge, world, navigation, {}};
        const DNA dna = store.state().cat->dna;
        for (auto _ : state) {
            CatPreview::clearCache();
            LooksPage::forgetCellPortraits();
            const Clock::time_point made = Clock::now();
            auto page = std::make_unique<LooksPage>(context);
            build = std::max(build, millisecondsSince(made));
            turns = 0;
            while (page->portraitQueue()->pending() > 0) {
                const Clock::time_point start = Clock::now();
                QCoreApplication::processEvents();
                longest = std::max(longest, millisecondsSince(start));
                ++turns;
            }
            page.reset();

            // The same portraits in one turn.
            CatPreview::clearCache();
            const Clock::time_point start = Clock::now();
            benchmark::DoNotOptimize(CatPreview::portrait(dna, 264));
            for (const CatCoats::Named& entry : CatCoats::all()) {
                DNA inCoat = dna;
                inCoat.coat = entry.coat;
                benchmark::DoNotOptimize(CatPreview::portrait(inCoat, CoatCell::pixels));
            }
            allAtOnce = std::max(allAtOnce, millisecondsSince(start));
        }
    }
    CatPreview::clearCache();
    LooksPage::forgetCellPortraits();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    state.counters["build_ms"] = build;
    state.counters["longest_turn_ms"] = longest;
    state.counters["turns"] = turns;
    state.counters["one_turn_ms"] = allAtOnce;
}
BENCHMARK(BM_LooksFirstVisitTurns)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
