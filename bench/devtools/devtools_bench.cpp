// The developer tools' drawing on whatever driver the machine has (llvmpipe without a GPU):
// one sheet cell, the outline's render and scan, and the scan alone. Run as
// `taskset -c 0,1 env LP_NUM_THREADS=2 build/release/bench/bench_devtools` for the 2-core
// figures. The one-shell cell is the baseline: the same render with the fur shells left out.
// "cpu_ms" is the processor time of every thread of the process per image, which moves less
// than the wall time when other programs share the cores.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

#include <QImage>

#include "devtools/CatSheet.h"
#include "render/gpu/CatRenderer.h"

namespace {

// The shared renderer, prepared once outside every loop and shut down at exit.
bool ready() {
    static const bool isReady = [] {
        CatRenderer::shared().prepare();
        std::atexit([] { CatRenderer::shared().shutdown(); });
        return CatRenderer::shared().isReady();
    }();
    return isReady;
}

// The process's processor time, the rasteriser's threads included.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Reports the process's processor time per iteration, in milliseconds, as "cpu_ms".
class ProcessTime {
public:
    explicit ProcessTime(benchmark::State& state) : state_(state), start_(processSeconds()) {}
    ~ProcessTime() {
        state_.counters["cpu_ms"] = benchmark::Counter(1e3 * (processSeconds() - start_),
                                                       benchmark::Counter::kAvgIterations);
    }
    ProcessTime(const ProcessTime&) = delete;
    ProcessTime& operator=(const ProcessTime&) = delete;

private:
    benchmark::State& state_;
    double start_;
};

CatDrawRequest cell(int shells) {
    CatDrawRequest r = CatSheet::request(CatPose(), 0.55f, 400, 140.0f, {0.5f, 0.17f});
    r.shells = shells;
    return r;
}

// One 400-pixel cell as the sheets draw it; the argument is the number of fur shells.
void BM_SheetCell(benchmark::State& state) {
    if (!ready()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const CatDrawRequest r = cell(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(CatSheet::render(r));  // the targets are made outside the loop
    const ProcessTime time(state);
    for (auto _ : state) benchmark::DoNotOptimize(CatSheet::render(r));
}
BENCHMARK(BM_SheetCell)->Arg(18)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The outline: one 1312-pixel render and its scan.
void BM_Outline(benchmark::State& state) {
    if (!ready()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    benchmark::DoNotOptimize(CatSheet::outline());
    const ProcessTime time(state);
    for (auto _ : state) benchmark::DoNotOptimize(CatSheet::outline());
}
BENCHMARK(BM_Outline)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scan alone, on an opaque-in-the-middle image of the outline's size; a plain copy of the
// same image is the baseline.
QImage scanImage() {
    QImage image(1312, 1312, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 300; y < 1000; ++y)
        for (int x = 200 + y % 50; x < 1100; ++x) image.setPixel(x, y, qRgba(60, 40, 20, 255));
    return image;
}

void BM_OutlineScan(benchmark::State& state) {
    const QImage image = scanImage();
    for (auto _ : state) benchmark::DoNotOptimize(CatSheet::outlineOf(image));
}
BENCHMARK(BM_OutlineScan)->Unit(benchmark::kMillisecond);

void BM_ImageCopy(benchmark::State& state) {
    const QImage image = scanImage();
    for (auto _ : state) benchmark::DoNotOptimize(image.copy());
}
BENCHMARK(BM_ImageCopy)->Unit(benchmark::kMillisecond);

}  // namespace
