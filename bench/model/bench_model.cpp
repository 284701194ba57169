/*
 * Times four small model routines with Google Benchmark, one call per iteration: the seeded
 * generator's next value, a closed-range draw, a stable hash of a 30-byte identifier and a keyword
 * classification that finds no match.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "model/AppCategory.h"
#include "model/Draw.h"
#include "model/SeededRNG.h"
#include "model/StableHash.h"

static void SeededRNGNext(benchmark::State& state) {
    // The generator is built once outside the loop, so only each call is timed.
    SeededRNG rng(42);
    for (auto _ : state) benchmark::DoNotOptimize(rng.next());
}
BENCHMARK(SeededRNGNext);

static void ClosedFloatDraw(benchmark::State& state) {
    SeededRNG rng(42);
    for (auto _ : state) benchmark::DoNotOptimize(Draw::closed(rng, 0.85, 1.2));
}
BENCHMARK(ClosedFloatDraw);

static void StableHash30Bytes(benchmark::State& state) {
    std::string id = "catalogue_entry_identifier_30b";
    for (auto _ : state) {
        // Passing the buffer to DoNotOptimize stops the compiler from folding the hash of a
        // constant string.
        benchmark::DoNotOptimize(id.data());
        benchmark::DoNotOptimize(stableHash(id, 7));
    }
}
BENCHMARK(StableHash30Bytes);

static void ClassifyNoMatch(benchmark::State& state) {
    // 40 characters that match no keyword: every keyword is tried.
    const std::string id = "org.example.plainapplication.helper.xyzq";
    for (auto _ : state) {
        benchmark::DoNotOptimize(id.data());
        benchmark::DoNotOptimize(AppClassifier::classify(id));
    }
}
BENCHMARK(ClassifyNoMatch);
