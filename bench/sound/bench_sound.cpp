#include <benchmark/benchmark.h>

#include <cstdlib>

#include "model/StableHash.h"
#include "sound/OpenALBackend.h"
#include "sound/Sound.h"
#include "sound/Synth.h"

namespace {

// Only the loopback device is used; keep OpenAL away from the machine's sound server.
const bool nullDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

void LongMeow(benchmark::State& state) {
    const char* text = "mrrrrrrrrooooooooooooooow?";
    const auto seed = stableHash(text, 0);
    for (auto _ : state) benchmark::DoNotOptimize(Synth::meow(seed, 1.0, Synth::isShortText(text)));
}
BENCHMARK(LongMeow)->Unit(benchmark::kMicrosecond);

void Snore(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Synth::render(SoundEffect::snore, 1.0));
}
BENCHMARK(Snore)->Unit(benchmark::kMicrosecond);

void Purr(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Synth::purr());
}
BENCHMARK(Purr)->Unit(benchmark::kMicrosecond);

void CachedPlayOnLoopback(benchmark::State& state) {
    double now = 1000.0;
    Sound sound([] { return std::make_unique<OpenALBackend>(OpenALBackend::Output::loopback); },
                [&now] { return now; });
    sound.play(SoundEffect::pop, 1.0);  // attached, started and cached
    for (auto _ : state) benchmark::DoNotOptimize(sound.play(SoundEffect::pop, 1.0));
}
BENCHMARK(CachedPlayOnLoopback)->Unit(benchmark::kMicrosecond);

void IdleWhileAttached(benchmark::State& state) {
    double now = 1000.0;
    Sound sound(OpenALBackend::defaultOutput, [&now] { return now; });
    sound.play(SoundEffect::pop, 1.0);
    for (auto _ : state) sound.idle(now);  // within the 5 s: one connection check
}
BENCHMARK(IdleWhileAttached);

// Opening the output happens inside the tick of the first play and of each rebuild.
void FirstPlayOpensTheOutput(benchmark::State& state) {
    for (auto _ : state) {
        double now = 1000.0;
        auto sound = std::make_unique<Sound>(OpenALBackend::defaultOutput, [&now] { return now; });
        sound->play(SoundEffect::pop, 1.0);
        state.PauseTiming();
        sound.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstPlayOpensTheOutput)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
