#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "motion/CatAnimator.h"
#include "motion/CatClips.h"
#include "motion/CatRig.h"

namespace {
std::atomic<long> allocations{0};
}

// Counts every heap allocation, so the frame benchmarks can report that they make none.
// These replacements pair malloc with free by design; GCC cannot see that they belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
        static_cast<double>(allocations.load() - before) / static_cast<double>(frames > 0 ? frames : 1);
}

void BM_AnimatorUpdate(benchmark::State& state) {
    CatAnimator animator(7);
    animator.snap(CatClip::stand, 1.0f);
    int frame = 0;
    const long before = allocations.load();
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
    const long before = allocations.load();
    for (auto _ : state) {
        animator.update(kFrame, scripted(frame++));
        CatSkeleton skeleton = CatRig::solve(animator.pose, animator.yaw, 0.0f, build);
        benchmark::DoNotOptimize(skeleton);
    }
    reportAllocations(state, before, frame);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
