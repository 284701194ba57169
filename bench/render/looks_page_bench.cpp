// Portraits in the program's views on this machine's GL (llvmpipe without a GPU): how long the
// main thread's longest turn of the event loop lasts while the looks page's thirteen portraits
// come, while the fur slider is dragged, and while the panel's portrait comes. Argument 1 draws
// them as the views do, on the render thread; argument 0 is the same-run baseline, every
// portrait drawn on the main thread, waiting for the render thread.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSlider>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "OffscreenWidgets.h"
#include "WalkingCat.h"
#include "app/CatHeader.h"
#include "app/CatPanel.h"
#include "app/CatPortrait.h"
#include "app/LooksPage.h"
#include "app/StoreBridge.h"
#include "app/WindowNavigation.h"
#include "model/GameStore.h"
#include "model/SeededRNG.h"
#include "platform/sim/SimPlatform.h"
#include "render/gpu/CatPreview.h"
#include "render/gpu/CatRenderer.h"
#include "render/gpu/LiveRenderer.h"
#include "world/World.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The shared renderer behind a front that either hands portrait jobs to its thread or runs them
// on the caller's, where each waits for the render thread as a blocking portrait does. Counts
// the portraits drawn.
class PortraitPath final : public CatRenderer {
public:
    PortraitPath(std::unique_ptr<CatRenderer> inner, bool onRenderThread)
        : inner_(std::move(inner)), onRenderThread_(onRenderThread) {}

    std::unique_ptr<CatRenderer> release() { return std::move(inner_); }

    void prepare() override { inner_->prepare(); }
    void startPreparing() override { inner_->startPreparing(); }
    bool isReady() const override { return inner_->isReady(); }
    int maxCanvas() const override { return inner_->maxCanvas(); }
    Targets makeTargets(int size) override { return inner_->makeTargets(size); }
    Targets targetsFor(int size) override { return inner_->targetsFor(size); }
    ImageRef renderNow(const CatDrawRequest& request, const std::optional<CatSkeleton>& skeleton,
                       const Targets& targets) override {
        ++drawn;
        return inner_->renderNow(request, skeleton, targets);
    }
    bool post(std::function<void()> job) override {
        if (onRenderThread_) return inner_->post(std::move(job));
        job();
        return true;
    }
    void renderLive(const CatDrawRequest& request, const CatSkeleton& skeleton, Point frameOrigin,
                    CatRenderSlot& slot) override {
        inner_->renderLive(request, skeleton, frameOrigin, slot);
    }

    std::atomic<int> drawn{0};

private:
    std::unique_ptr<CatRenderer> inner_;
    bool onRenderThread_;
};

// The front in the shared renderer's place for one benchmark, and the renderer back after it.
class ScopedPortraitPath {
public:
    explicit ScopedPortraitPath(bool onRenderThread) {
        CatRenderer::shared().prepare();
        auto front = std::make_unique<PortraitPath>(CatRenderer::install(nullptr), onRenderThread);
        path = front.get();
        CatRenderer::install(std::move(front));
    }
    ~ScopedPortraitPath() {
        std::unique_ptr<CatRenderer> inner = path->release();
        CatRenderer::install(std::move(inner));
    }
    PortraitPath* path;
};

// A stray with a store, a world on the simulated desktop and what the views need, in a
// temporary data folder.
struct Scene {
    Scene() : root(makeRoot()), store(root / "save.json") {
        store.mutate([](GameState& s) {
            Cat cat;
            SeededRNG rng(7);
            cat.dna = DNA::stray(rng);
            s.cat = cat;
        });
        world = std::make_unique<World>(store, sim);
        bridge = std::make_unique<StoreBridge>(store);
    }
    ~Scene() {
        bridge.reset();
        world.reset();
        CatPreview::clearCache();
        LooksPage::forgetCellPortraits();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    static std::filesystem::path makeRoot() {
        ensureOffscreenWidgets();
        char pattern[] = "/tmp/mewbarrow-bench-looks-XXXXXX";
        const std::filesystem::path made = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", made.c_str(), 1);
        return made;
    }
    PageContext context() { return PageContext{*bridge, *world, navigation, {}}; }

    std::filesystem::path root;
    GameStore store;
    platform::SimPlatform sim;
    std::unique_ptr<World> world;
    std::unique_ptr<StoreBridge> bridge;
    WindowNavigation navigation;
};

// Runs turns of the event loop until `done` or `limit`, timing each; waits a millisecond
// between turns that found nothing to do. The longest turn in milliseconds.
template <class Done>
double longestTurnUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    double longest = 0;
    const Clock::time_point until = Clock::now() + limit;
    while (!done() && Clock::now() < until) {
        const Clock::time_point start = Clock::now();
        QCoreApplication::processEvents();
        longest = std::max(longest, millisecondsSince(start));
        QThread::msleep(1);
    }
    return longest;
}

bool ready(benchmark::State& state) {
    CatRenderer& renderer = CatRenderer::shared();
    renderer.prepare();
    if (renderer.isReady()) return true;
    state.SkipWithError("no OpenGL context");
    return false;
}

// The looks page's first visit: built, then its thirteen portraits coming.
void BM_LooksFirstVisit(benchmark::State& state) {
    if (!ready(state)) return;
    const ScopedPortraitPath front(state.range(0) != 0);
    Scene scene;
    double longest = 0, build = 0, filled = 0;
    for (auto _ : state) {
        CatPreview::clearCache();
        LooksPage::forgetCellPortraits();
        const Clock::time_point made = Clock::now();
        auto page = std::make_unique<LooksPage>(scene.context());
        build = std::max(build, millisecondsSince(made));
        longest = std::max({longest, build, longestTurnUntil([&] { return !page->portraitsPending(); })});
        filled = std::max(filled, millisecondsSince(made));
        page.reset();
    }
    state.counters["longest_turn_ms"] = longest;
    state.counters["build_ms"] = build;
    state.counters["filled_ms"] = filled;
}
BENCHMARK(BM_LooksFirstVisit)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A drag of the fur slider over 40 steps at 60 a second, the page's portraits drawn before, with
// a walking cat on the desktop ticking at 60 Hz meanwhile. Reports the longest gap between two
// ticks, how long after the last step the header shows the last length, and the headers drawn.
void BM_LooksFurDrag(benchmark::State& state) {
    if (!ready(state)) return;
    const ScopedPortraitPath front(state.range(0) != 0);
    Scene scene;
    auto page = std::make_unique<LooksPage>(scene.context());
    longestTurnUntil([&] { return !page->portraitsPending(); });

    WalkingCat cat(320);

    double longestGap = 0, finalHeader = 0;
    int headers = 0;
    int sweep = 0;
    for (auto _ : state) {
        CatPreview::clearCache();
        CatRenderSlot slot;
        const int drawnBefore = front.path->drawn;
        std::optional<Clock::time_point> lastTick, lastStep;
        int step = 0;
        QSlider* fur = page->furSlider();
        const int from = sweep++ % 2 == 0 ? 50 : 950;
        QTimer ticks, steps;
        ticks.setTimerType(Qt::PreciseTimer);
        steps.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            if (lastTick) longestGap = std::max(longestGap, std::chrono::duration<double, std::milli>(now - *lastTick).count());
            lastTick = now;
            CatRenderer::shared().renderLive(cat.request, cat.step(), {0.0, 0.0}, slot);
        });
        QObject::connect(&steps, &QTimer::timeout, [&] {
            fur->setValue(from + (from < 500 ? 1 : -1) * 22 * step);
            if (++step == 40) {
                steps.stop();
                lastStep = Clock::now();
            }
        });
        ticks.start(16);
        steps.start(17);
        const auto headerFinal = [&] {
            if (!lastStep) return false;
            const ImageRef shown = page->portrait()->image();
            return shown && shown == CatPreview::cached(scene.store.state().cat->dna, 264);
        };
        longestTurnUntil(headerFinal);
        finalHeader = std::max(finalHeader, lastStep ? millisecondsSince(*lastStep) : 0.0);
        ticks.stop();
        headers = front.path->drawn - drawnBefore;
        LiveRenderer::waitIdle(slot);
    }
    page.reset();
    state.counters["longest_tick_gap_ms"] = longestGap;
    state.counters["final_header_ms"] = finalHeader;
    state.counters["headers_drawn"] = headers;
}
BENCHMARK(BM_LooksFurDrag)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The panel opened for the first time, its portrait not yet drawn.
void BM_PanelFirstOpen(benchmark::State& state) {
    if (!ready(state)) return;
    const ScopedPortraitPath front(state.range(0) != 0);
    Scene scene;
    double longest = 0;
    for (auto _ : state) {
        CatPreview::clearCache();
        const Clock::time_point made = Clock::now();
        auto panel = std::make_unique<CatPanel>(*scene.bridge, *scene.world);
        panel->adjustSize();
        const double build = millisecondsSince(made);
        CatPortrait* face = panel->header()->portrait();
        longest = std::max({longest, build, longestTurnUntil([&] { return face->showsPortrait(); })});
        panel.reset();
    }
    state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(BM_PanelFirstOpen)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
