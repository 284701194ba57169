/*
 * Measures how long the save format takes to write and to read back a heavily filled game state.
 * fullState builds that state once per benchmark. The encode benchmark serialises it to indented
 * JSON on every iteration. The decode benchmark serialises it once, outside the timed loop, and
 * then times only the lenient decoder on those bytes.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "model/CatCoats.h"
#include "model/Find.h"
#include "model/Food.h"
#include "model/GameStore.h"

namespace {

using namespace std::chrono;

// A full state: a cat with mind, collar and stray coat, 80 journal entries, 28 shelf
// entries, 12 tastes, 10 placed objects and 20 firsts.
GameState fullState() {
    // A fixed date and the fixed seed 9 make every run build the same cat and the same entries, so
    // timings stay comparable.
    const Date now = sys_days{2026y / March / 5} + 12h;
    GameState s(now);
    Cat cat;
    cat.id = Uuid::random();
    cat.name = "Biscuit";
    SeededRNG rng(9);
    cat.dna = DNA::stray(rng);
    cat.trust = 57.5;
    cat.metOn = now - days{40};
    cat.collar = Collar{Collar::colors()[1], Collar::Charm::bell};
    cat.strayCoat = CatCoats::all()[2].coat;
    cat.straySpecies = "cat_silver";
    cat.mind = Mind();
    s.cat = cat;
    for (int i = 0; i < 80; ++i) s.note("It brought you something, line " + std::to_string(i) + ".", now);
    // Every find gets a count of 2 and every food its taste from the cat's DNA seed, so both maps
    // are as full as the catalogues allow.
    for (const Find& find : Find::all()) s.shelf[find.id] = 2;
    for (const Food& food : Food::all()) s.tastes[food.id] = Food::taste(food, cat.dna.seed);
    for (int i = 0; i < 10; ++i) s.placed.push_back({Uuid::random(), "box", 100.0 * i, 0, i % 2 == 0});
    for (int i = 0; i < 20; ++i) s.firsts.insert("first_" + std::to_string(i));
    return s;
}

void EncodeFullState(benchmark::State& state) {
    const GameState s = fullState();
    for (auto _ : state) {
        // Indent of 2 with strict error handling. DoNotOptimize on the buffer keeps the result
        // from being dropped as unused.
        std::string bytes = s.toJson().dump(2, ' ', false, Json::Value::error_handler_t::strict);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(EncodeFullState)->Unit(benchmark::kMicrosecond);

void DecodeFullStateLeniently(benchmark::State& state) {
    const GameState s = fullState();
    const std::string bytes = s.toJson().dump(2);
    for (auto _ : state) {
        // The bytes are made once above, so the loop times decoding alone.
        auto decoded = GameStore::decodeLeniently(bytes, s.lastSeen);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(DecodeFullStateLeniently)->Unit(benchmark::kMicrosecond);

}  // namespace
