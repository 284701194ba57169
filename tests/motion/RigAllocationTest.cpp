// Its own program: it replaces the global allocation functions to count calls.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "motion/CatClips.h"
#include "motion/CatRig.h"

namespace {
std::atomic<long> allocations{0};
}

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

TEST(RigAllocation, SolveAllocatesNothing) {
    const CatPose walking = CatClips::gait(0.3f, 1.0f, 12.5f, 0.0f);
    const CatPose sitting = CatClips::sit(3.0f);
    // The first solve may set up the rest landmarks and bone lengths.
    CatSkeleton warm = CatRig::solve(walking, 0.36f, 0.0f, CatBuild::adult());
    const long before = allocations.load();
    CatSkeleton a = CatRig::solve(walking, 0.36f, 0.1f, CatBuild::baby());
    CatSkeleton b = CatRig::solve(sitting, -2.0f, 0.0f, CatBuild::adult());
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(a.feetCount + b.feetCount + warm.feetCount, 12u);
}

}  // namespace
