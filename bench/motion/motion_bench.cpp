#include <benchmark/benchmark.h>

#include "motion/CatClips.h"
#include "motion/CatRig.h"

namespace {

// One rig solve as the cat actor makes it per drawn frame: a walking pose in mid-stride,
// turned partly towards the viewer, adult build.
void BM_RigSolve(benchmark::State& state) {
    const CatPose pose = CatClips::gait(0.3f, 1.0f, 12.5f, 0.0f);
    const CatBuild build = CatBuild::adult();
    float yaw = 0.36f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(yaw);
        CatSkeleton skeleton = CatRig::solve(pose, yaw, 0.0f, build);
        benchmark::DoNotOptimize(skeleton);
    }
}
BENCHMARK(BM_RigSolve);

}  // namespace
