#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <iostream>
#include <vector>

#include "devtools/CatAudit.h"

// The skinning audit on the real mesh, a subset of its clips: the whole report runs under the
// `long` label.
namespace {

constexpr CatClip kSubset[] = {CatClip::stand, CatClip::gait, CatClip::sit};

// The first reviewed run's lowest points of these transitions: stand > sit -0.0345, sit > gait
// -0.0284, sit > stand -0.0270, gait > sit -0.0263 (the paw pads press a little into the
// ground). A skin that sinks further than this goes through it.
constexpr float kFloor = -0.05f;

std::vector<CatAudit::SkinFinding> skinned(int threads, bool heldOnly) {
    omp_set_num_threads(threads);
    return CatAudit::skinTransitions(2, 5, std::span<const CatClip>(kSubset), true, heldOnly);
}

void expectSound(const std::vector<CatAudit::SkinFinding>& findings) {
    for (const CatAudit::SkinFinding& f : findings) {
        SCOPED_TRACE(f.from + " > " + f.to);
        std::cout << f.from << " > " << f.to << ": stretch " << f.stretch << " at " << f.when << "s, lowest "
                  << f.lowest << ", jump " << f.jump << "\n";
        EXPECT_TRUE(std::isfinite(f.stretch));
        EXPECT_TRUE(std::isfinite(f.lowest));
        EXPECT_TRUE(std::isfinite(f.jump));
        EXPECT_GE(f.stretch, 1.0f);  // the rest pose already stretches a little
        EXPECT_GT(f.lowest, kFloor);
        EXPECT_LT(f.lowest, 0.1f);  // a paw stands near the ground
        EXPECT_GE(f.jump, 0.0f);
    }
}

TEST(AuditSkinMesh, HeldPosesAlikeOnOneAndTwoThreads) {
    const std::vector<CatAudit::SkinFinding> one = skinned(1, true);
    const std::vector<CatAudit::SkinFinding> two = skinned(2, true);
    ASSERT_EQ(one.size(), 3u);
    EXPECT_EQ(one, two);
    expectSound(one);
    for (const CatAudit::SkinFinding& f : one) {
        EXPECT_EQ(f.from, f.to);
        EXPECT_GT(f.when, 91.0f * CatAudit::kFrame);  // measured from frame 92
    }
}

TEST(AuditSkinMesh, TransitionsOfTheSubset) {
    const std::vector<CatAudit::SkinFinding> found = skinned(2, false);
    ASSERT_EQ(found.size(), 6u);
    const char* pairs[6][2] = {{"stand", "gait"}, {"stand", "sit"}, {"gait", "stand"},
                               {"gait", "sit"},   {"sit", "stand"}, {"sit", "gait"}};
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].from, pairs[i][0]);
        EXPECT_EQ(found[i].to, pairs[i][1]);
    }
    expectSound(found);
}

}  // namespace
