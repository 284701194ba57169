// The GL renderer on whatever driver the machine has (llvmpipe without a GPU): portraits and
// one live-sized image, each reported as wall time and as processor time of all threads
// (the software rasteriser draws on threads of its own).

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "model/CatCoats.h"
#include "render/gpu/CatPreview.h"
#include "motion/CatRig.h"
#include "render/gpu/GpuCatRenderer.h"

namespace {

double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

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
    const double cpu = processSeconds();
    for (auto _ : state) benchmark::DoNotOptimize(CatPreview::renderPortrait(dna, pixels));
    state.counters["cpu_s_per_image"] = (processSeconds() - cpu) / static_cast<double>(state.iterations());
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
    const double cpu = processSeconds();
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
    state.counters["cpu_s_per_image"] = (processSeconds() - cpu) / n;
    state.counters["draw_ms"] = 1000.0 * drawSeconds / n;
    state.counters["read_ms"] = 1000.0 * readSeconds / n;
}
BENCHMARK(BM_ImagePartProfile)->Arg(120)->Arg(160)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
