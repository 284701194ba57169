#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "OffscreenGui.h"
#include "world/Glyphs.h"
#include "world/Particles.h"

namespace {

// A full budget: hearts, dust and sparkles as a busy scene would have them, stepped at 60 Hz.
// Particles that die are replaced, so the list stays full.
void BM_ParticlesUpdateAndSprites(benchmark::State& state) {
    ensureOffscreenGui();
    Particles particles;
    std::vector<Sprite> sprites;
    sprites.reserve(Particles::defaultBudget);
    for (auto _ : state) {
        state.PauseTiming();
        while (particles.list.size() < 220) {
            particles.hearts({500, 300}, 40);
            particles.dust({800, 100}, 40);
            particles.sparkles({300, 600}, 40);
        }
        sprites.clear();
        state.ResumeTiming();
        particles.update(1.0 / 60);
        particles.appendSprites(sprites);
        benchmark::DoNotOptimize(sprites.data());
    }
    state.counters["particles"] = static_cast<double>(particles.list.size());
}
BENCHMARK(BM_ParticlesUpdateAndSprites);

void BM_GlyphHit(benchmark::State& state) {
    ensureOffscreenGui();
    Glyphs::emoji("\U0001F496", 64);
    for (auto _ : state) benchmark::DoNotOptimize(Glyphs::emoji("\U0001F496", 64));
}
BENCHMARK(BM_GlyphHit);

// A miss: the draw and the ink scan. 512 keys (256 animal and object emoji at 64 and 65 points)
// cycle through a cache emptied every 401 entries, so no request ever finds its key.
void BM_GlyphMiss(benchmark::State& state) {
    ensureOffscreenGui();
    int i = 0;
    for (auto _ : state) {
        const char32_t code = U'\U0001F400' + static_cast<char32_t>(i % 256);
        const std::string text = QString::fromUcs4(&code, 1).toStdString();
        benchmark::DoNotOptimize(Glyphs::emoji(text, 64 + (i / 256) % 2));
        ++i;
    }
}
BENCHMARK(BM_GlyphMiss)->Unit(benchmark::kMillisecond);

}  // namespace
