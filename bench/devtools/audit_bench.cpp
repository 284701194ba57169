// The audits' hot paths: one measured frame of the skinning audit, and the motion audit's
// scripted run.

#include <benchmark/benchmark.h>

#include <vector>

#include "devtools/CatAudit.h"
#include "motion/CatAnimator.h"
#include "motion/CatRig.h"

namespace {

// One rig solve, the stride-5 sample skinned, and its edges' stretch.
void BM_SkinFrame(benchmark::State& state) {
    const CatMeshData& mesh = CatAudit::skinMesh();
    const CatAudit::SkinSample sample = CatAudit::sampleEdges(mesh, 5);
    CatAnimator animator(1);
    animator.snap(CatClip::sit, 1.0f);
    std::vector<glm::vec3> positions;
    for (auto _ : state) {
        const CatSkeleton skeleton = CatRig::solve(animator.pose, animator.yaw, 0.0f, CatBuild{});
        benchmark::DoNotOptimize(CatAudit::skinSample(skeleton, mesh, sample, positions));
        benchmark::DoNotOptimize(CatAudit::largestStretch(sample, positions));
    }
    state.counters["vertices"] = static_cast<double>(sample.vertices.size());
    state.counters["edges"] = static_cast<double>(sample.edges.size());
}
BENCHMARK(BM_SkinFrame)->Unit(benchmark::kMillisecond);

// The 4109-frame script with its per-frame measures.
void BM_AuditRun(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CatAudit::run(std::nullopt, nullptr));
}
BENCHMARK(BM_AuditRun)->Unit(benchmark::kMillisecond);

}  // namespace
