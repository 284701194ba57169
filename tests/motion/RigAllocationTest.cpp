// Its own program: the allocation counter it links replaces the global allocation functions.
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "motion/CatClips.h"
#include "motion/CatRig.h"

namespace {

TEST(RigAllocation, SolveAllocatesNothing) {
    const CatPose walking = CatClips::gait(0.3f, 1.0f, 12.5f, 0.0f);
    const CatPose sitting = CatClips::sit(3.0f);
    // The first solve may set up the rest landmarks and bone lengths.
    CatSkeleton warm = CatRig::solve(walking, 0.36f, 0.0f, CatBuild::adult());
    const long before = AllocationCounter::count();
    CatSkeleton a = CatRig::solve(walking, 0.36f, 0.1f, CatBuild::baby());
    CatSkeleton b = CatRig::solve(sitting, -2.0f, 0.0f, CatBuild::adult());
    EXPECT_EQ(AllocationCounter::count() - before, 0);
    EXPECT_EQ(a.feetCount + b.feetCount + warm.feetCount, 12u);
}

}  // namespace
