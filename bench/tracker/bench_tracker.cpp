/*
 * Times the computation of platforms from 50 overlapping windows spread over three screens. One
 * benchmark calls Surfaces::platforms directly. The other refreshes a WindowTracker on the
 * simulated desktop while one window keeps moving. Both draw their rectangles from the same fixed
 * seed, so the input is identical on every run.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "model/SeededRNG.h"
#include "platform/sim/SimPlatform.h"
#include "world/Surfaces.h"
#include "world/WindowTracker.h"

namespace {

// Three screens side by side and 50 overlapping windows scattered over them, y down.
const std::vector<platform::ScreenInfo> screens{
    {{0, 0, 1920, 1080}, {0, 40, 1920, 1040}, 1},
    {{1920, 0, 2560, 1440}, {1920, 0, 2560, 1440}, 1},
    {{-1280, 0, 1280, 1024}, {-1280, 0, 1280, 1024}, 1},
};

std::vector<Rect> usable() {
    std::vector<Rect> out;
    for (const auto& s : screens) out.push_back(s.visible);
    return out;
}

std::vector<Rect> scatter(int count) {
    SeededRNG rng(7);
    // The raw value is shifted right by 11 and scaled by 2^-53, which gives a fraction in [0, 1)
    // for a 64-bit output; that fraction is then mapped onto [lo, hi).
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * double(rng.next() >> 11) * 0x1.0p-53; };
    std::vector<Rect> out;
    for (int i = 0; i < count; ++i)
        out.push_back({uniform(-1280, 4000), uniform(0, 1000), uniform(300, 1400), uniform(200, 900)});
    return out;
}

void BM_SurfacesPlatforms(benchmark::State& state) {
    std::vector<Surfaces::WindowFrame> windows;
    std::uint32_t id = 1;
    // The y axis is flipped against the first screen's height of 1080: a window at y 100 that is
    // 200 tall becomes y 780.
    for (const Rect& r : scatter(50)) windows.emplace_back(id++, Rect{r.x, 1080 - r.maxY(), r.w, r.h});
    const auto rects = usable();
    for (auto _ : state) benchmark::DoNotOptimize(Surfaces::platforms(windows, rects, 70));
}
BENCHMARK(BM_SurfacesPlatforms);

void BM_TrackerRefresh(benchmark::State& state) {
    platform::SimPlatform sim;
    sim.facts.screens = screens;
    std::vector<platform::RawWindow> list;
    std::uint32_t id = 1;
    // A braced list evaluates left to right, so the second number reads id after its increment:
    // the first window gets 1 and 1002.
    for (const Rect& r : scatter(50)) list.push_back({id++, 0, r, 1.0, 1000 + int(id), "Editor"});
    sim.facts.windowList = list;
    WindowTracker tracker(sim);
    const auto rects = usable();
    double shift = 0;
    for (auto _ : state) {
        // One window moves every refresh, as while the user drags it.
        (*sim.facts.windowList)[3].serverBounds->x = 200 + (shift += 1);
        tracker.refresh(rects);
        benchmark::DoNotOptimize(tracker.platforms().data());
    }
}
BENCHMARK(BM_TrackerRefresh);

} // namespace
