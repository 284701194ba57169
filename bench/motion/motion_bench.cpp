#include <benchmark/benchmark.h>


#include "AllocationCounter.h"
#include "motion/CatAnimator.h"
#include "motion/CatClips.h"
#include "motion/CatRig.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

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

// A 16 s loop at 60 Hz: walk right, turn, walk left, gallop, stop, sit and be petted.
CatInputs scripted(int frame) {
    CatInputs in;
    const int t = frame % (16 * 60);
    in.facing = t < 4 * 60 ? 1.0f : -1.0f;
    if (t < 8 * 60) {
        in.speed = 1.0f;
        in.moving = true;
    } else if (t < 10 * 60) {
        in.speed = 2.6f;
        in.moving = true;
    } else if (t >= 12 * 60) {
        in.petted = 0.6f;
        in.expression = Expression::happy;
    }
    if (t >= 15 * 60) in.facing = 1.0f;
    return in;
}

void reportAllocations(benchmark::State& state, long before, long frames) {
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCounter::count() - before) / static_cast<double>(frames > 0 ? frames : 1);
}

void BM_AnimatorUpdate(benchmark::State& state) {
    CatAnimator animator(7);
    animator.snap(CatClip::stand, 1.0f);
    int frame = 0;
    const long before = AllocationCounter::count();
    for (auto _ : state) {
        animator.update(kFrame, scripted(frame++));
        benchmark::DoNotOptimize(animator.pose);
    }
    reportAllocations(state, before, frame);
}
BENCHMARK(BM_AnimatorUpdate);

// What the cat costs per drawn frame: one update and one solve of its pose.
void BM_Frame(benchmark::State& state) {
    CatAnimator animator(7);
    animator.snap(CatClip::stand, 1.0f);
    const CatBuild build = CatBuild::adult();
    int frame = 0;
    const long before = AllocationCounter::count();
    for (auto _ : state) {
        animator.update(kFrame, scripted(frame++));
        CatSkeleton skeleton = CatRig::solve(animator.pose, animator.yaw, 0.0f, build);
        benchmark::DoNotOptimize(skeleton);
    }
    reportAllocations(state, before, frame);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
