// The developer tools' drawing on whatever driver the machine has (llvmpipe without a GPU):
// one sheet cell, the outline's render and scan, and the scan alone. Run as
// `taskset -c 0,1 env LP_NUM_THREADS=2 build/release/bench/bench_devtools` for the 2-core
// figures. The one-shell cell is the baseline: the same render with the fur shells left out.

#include <benchmark/benchmark.h>

#include <cstdlib>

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
