// The GL renderer on whatever driver the machine has (llvmpipe without a GPU): portraits and
// one live-sized image, each reported as wall time and as processor time of all threads
// (the software rasteriser draws on threads of its own).

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "model/CatCoats.h"
#include "render/gpu/CatPreview.h"
#include "motion/CatRig.h"
#include "render/gpu/GpuCatRenderer.h"

#include "WalkingCat.h"

namespace {

// The shared renderer, prepared once and shut down before the process ends.
GpuCatRenderer* renderer() {
    static GpuCatRenderer* gpu = [] {
        auto made = std::make_unique<GpuCatRenderer>();
        GpuCatRenderer* raw = made.get();
        CatRenderer::install(std::move(made));
        std::atexit([] { CatRenderer::shared().shutdown(); });
        raw->prepare();
        return raw;
    }();
    return gpu->isReady() ? gpu : nullptr;
}

// Reports the set-up steps of the renderer made above.
void BM_SetUp(benchmark::State& state) {
    GpuCatRenderer* gpu = renderer();
    if (!gpu) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(gpu->isReady());
    const GpuCatRenderer::SetUpTimes t = gpu->setUpTimes();
    state.counters["context_ms"] = 1000.0 * t.context;
    state.counters["compile_ms"] = 1000.0 * t.compile;
    state.counters["mesh_ms"] = 1000.0 * t.mesh;
    state.counters["upload_ms"] = 1000.0 * t.upload;
    state.counters["warmup_ms"] = 1000.0 * t.warmUp;
}
BENCHMARK(BM_SetUp)->Iterations(1);

// A new set of targets: 640 x 640 for a 320 px canvas.
void BM_MakeTargets(benchmark::State& state) {
    GpuCatRenderer* gpu = renderer();
    if (!gpu) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(gpu->makeTargets(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_MakeTargets)->Arg(320)->Unit(benchmark::kMillisecond)->UseRealTime();

// A portrait drawn without the cache: solve, post, draw, read back.
void BM_Portrait(benchmark::State& state) {
    if (!renderer()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const int pixels = static_cast<int>(state.range(0));
    DNA dna;
    dna.coat = CatCoats::all().front().coat;
    benchmark::DoNotOptimize(CatPreview::renderPortrait(dna, pixels));  // targets made outside the loop
    const double cpu = LiveRenderer::processCpuSeconds();
    for (auto _ : state) benchmark::DoNotOptimize(CatPreview::renderPortrait(dna, pixels));
    state.counters["cpu_s_per_image"] =
        (LiveRenderer::processCpuSeconds() - cpu) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Portrait)->Arg(66)->Arg(144)->Arg(264)->Unit(benchmark::kMillisecond)->UseRealTime();

// One live-sized image (320 px canvas, 13 shells, yaw 0.42) at the argument's pixels per unit,
// split into the draw (encode and finish) and the read-back.
void BM_ImagePartProfile(benchmark::State& state) {
    GpuCatRenderer* gpu = renderer();
    if (!gpu) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    CatDrawRequest request;
    request.coat = CatCoats::all().front().coat;
    request.size = 320;
    request.pixelsPerUnit = static_cast<float>(state.range(0));
    request.origin = {0.5f, 0.17f};
    request.yaw = 0.42f;
    request.shadow = 1.0f;
    request.shells = 13;
    request.collar = RGB{0.78, 0.22, 0.18};
    const CatSkeleton skeleton = CatRig::solve(request.pose, request.yaw, request.lean, request.build);
    const CatRenderer::Targets targets = gpu->makeTargets(request.size);
    double drawSeconds = 0.0, readSeconds = 0.0;
    const double cpu = LiveRenderer::processCpuSeconds();
    for (auto _ : state) {
        gpu->runOnRenderThread([&] {
            const auto start = std::chrono::steady_clock::now();
            gpu->encode(request, skeleton, *targets);
            glFinish();
            const auto drawn = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(gpu->readBack(*targets, request.size));
            drawSeconds += std::chrono::duration<double>(drawn - start).count();
            readSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - drawn).count();
        });
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["cpu_s_per_image"] = (LiveRenderer::processCpuSeconds() - cpu) / n;
    state.counters["draw_ms"] = 1000.0 * drawSeconds / n;
    state.counters["read_ms"] = 1000.0 * readSeconds / n;
}
BENCHMARK(BM_ImagePartProfile)->Arg(120)->Arg(160)->Unit(benchmark::kMillisecond)->UseRealTime();

// A walking cat as the program draws it: the animator stepped at 60 Hz for 10 s of real time and
// renderLive called at every step, as the cat actor does while it walks. Arguments: canvas side
// in pixels (320 is an adult at render scale 1, 656 on a scale-2 screen), the shells cap of the
// live profile, its CPU budget in hundredths of a core and where the mesh is skinned (1 on the
// processor, 0 in the shaders; the machine's own profile, only these changed). Reports the
// process's CPU-seconds per second and per image (all threads), images published per second and
// the longest call.
void BM_WalkingCatSoftware(benchmark::State& state) {
    GpuCatRenderer* gpu = renderer();
    if (!gpu) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    LiveProfile profile = gpu->liveProfile();
    profile.maxShells = static_cast<int>(state.range(1));
    profile.budget = static_cast<double>(state.range(2)) / 100.0;
    profile.skinning = state.range(3) != 0 && gpu->skinsOnCpu() ? CatSkinning::cpu : CatSkinning::shader;
    gpu->setLiveProfile(profile);
    const int size = static_cast<int>(state.range(0));

    WalkingCat cat(size);

    double cpuPerSecond = 0.0, cpuPerImage = 0.0, imagesPerSecond = 0.0, worstCall = 0.0;
    for (auto _ : state) {
        CatRenderSlot slot;
        gpu->resetLiveStatistics();
        const auto start = std::chrono::steady_clock::now();
        const double cpu = LiveRenderer::processCpuSeconds();
        auto next = start;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            const CatSkeleton k = cat.step();
            gpu->renderLive(cat.request, k, {0.0, 0.0}, slot);
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuPerSecond = (LiveRenderer::processCpuSeconds() - cpu) / seconds;
        const LiveStatistics s = gpu->liveStatistics();
        imagesPerSecond = static_cast<double>(s.published) / seconds;
        cpuPerImage = s.published > 0 ? cpuPerSecond / imagesPerSecond : 0.0;
        worstCall = s.worstCallMilliseconds;
        LiveRenderer::waitIdle(slot);
    }
    state.counters["cpu_s_per_s"] = cpuPerSecond;
    state.counters["cpu_s_per_image"] = cpuPerImage;
    state.counters["images_per_s"] = imagesPerSecond;
    state.counters["worst_call_ms"] = worstCall;
    state.counters["software"] = profile.software ? 1.0 : 0.0;
    state.SetLabel(profile.describe());
}
BENCHMARK(BM_WalkingCatSoftware)
    ->Args({320, 3, 70, 1})
    ->Args({320, 3, 70, 0})
    ->Args({656, 3, 70, 1})
    ->Args({656, 3, 70, 0})
    ->Args({320, 4, 70, 1})
    ->Args({320, 6, 70, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
