// The frame dump's PNG encoding of one live cat image (656 pixels, an adult at scale 2), which
// runs on the main thread up to 60 times a second while a dump is armed; the goal is 10 ms. The
// baseline is the same image through the developer tools' PNG writer (Qt's default settings).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QByteArray>
#include <QImage>

#include "behaviour/CatActor.h"
#include "devtools/CatSheet.h"
#include "devtools/DevImages.h"
#include "render/gpu/CatRenderer.h"

namespace {

// A drawn cat when the machine can draw one, else none.
const QImage& catImage() {
    static const QImage image = [] {
        CatRenderer::shared().prepare();
        std::atexit([] { CatRenderer::shared().shutdown(); });
        if (!CatRenderer::shared().isReady()) return QImage();
        const ImageRef drawn = CatSheet::render(CatSheet::request(CatPose(), 0.55f, 656, 216.0f, {0.5f, 0.17f}));
        return drawn ? *drawn : QImage();
    }();
    return image;
}

void BM_DumpEncode(benchmark::State& state) {
    const QImage& image = catImage();
    if (image.isNull()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    std::int64_t bytes = 0;
    for (auto _ : state) bytes = CatActor::dumpPng(image).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DumpEncode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DumpEncodeDefaultSettings(benchmark::State& state) {
    const QImage& image = catImage();
    if (image.isNull()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    std::int64_t bytes = 0;
    for (auto _ : state) bytes = DevImages::encodePng(image).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DumpEncodeDefaultSettings)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
