#include <benchmark/benchmark.h>

#include <glm/vec3.hpp>

#include "render/CatMarkings.h"
#include "render/CatMeshBuilder.h"
#include "render/CatSculpt.h"

namespace {

// A point on the skin of the flank, where a distance walks all 65 primitives near their joins.
glm::vec3 flankPoint() {
    glm::vec3 inside(-0.05f, 0.43f, 0.0f), outside(-0.05f, 0.43f, 0.3f);
    for (int i = 0; i < 40; ++i) {
        const glm::vec3 mid = 0.5f * (inside + outside);
        (CatSculpt::distance(mid) < 0.0f ? inside : outside) = mid;
    }
    return inside;
}

void BM_SculptDistance(benchmark::State& state) {
    glm::vec3 p = flankPoint();
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(CatSculpt::distance(p));
    }
}
BENCHMARK(BM_SculptDistance);

void BM_BakeVertex(benchmark::State& state) {
    glm::vec3 p = flankPoint();
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(CatMeshBuilder::bakeVertex(p));
    }
}
BENCHMARK(BM_BakeVertex)->Unit(benchmark::kMicrosecond);

// A torso point: the zone, the jitter and the patch field make all seven noises.
void BM_Masks(benchmark::State& state) {
    glm::vec3 p = flankPoint();
    glm::vec3 n(0.0f, 0.0f, 1.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(CatMarkings::masks(p, n, false));
    }
}
BENCHMARK(BM_Masks);

// The whole mesh as the program builds it at start-up, with the time of each phase; argument 1
// builds the lighter live mesh of a software rasteriser, which it builds as well.
void BM_BuildCat(benchmark::State& state) {
    const float cell = state.range(0) == 1 ? CatMeshBuilder::kLightBodyCell : CatMeshBuilder::kBodyCell;
    CatMeshBuilder::detail::BuildPhases sum;
    for (auto _ : state) {
        CatMeshBuilder::detail::BuildPhases phases;
        CatMeshData mesh = CatMeshBuilder::detail::buildCat(&phases, cell);
        benchmark::DoNotOptimize(mesh.vertices.data());
        sum.sampling += phases.sampling;
        sum.nets += phases.nets;
        sum.faces += phases.faces;
        sum.bake += phases.bake;
        sum.relax += phases.relax;
        sum.parts += phases.parts;
    }
    const auto perBuild = benchmark::Counter::kAvgIterations;
    state.counters["sampling_s"] = benchmark::Counter(sum.sampling, perBuild);
    state.counters["nets_s"] = benchmark::Counter(sum.nets, perBuild);
    state.counters["faces_s"] = benchmark::Counter(sum.faces, perBuild);
    state.counters["bake_s"] = benchmark::Counter(sum.bake, perBuild);
    state.counters["relax_s"] = benchmark::Counter(sum.relax, perBuild);
    state.counters["parts_s"] = benchmark::Counter(sum.parts, perBuild);
}
BENCHMARK(BM_BuildCat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
