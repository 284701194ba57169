#include <gtest/gtest.h>

#include "MemoryStream.h"
#include "devtools/CatAudit.h"

namespace {

TEST(AuditMeasures, StrideIsClamped) {
    const struct {
        float speed, stride;
    } cases[] = {{1.4f, 1.1f}, {0.5f, 0.66f}, {0.0f, 0.4f}, {-2.0f, 0.4f}, {1.0f, 0.92f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(CatAudit::strideFor(c.speed), c.stride) << c.speed;
}

TEST(AuditMeasures, LegAngleSign) {
    EXPECT_EQ(CatAudit::legAngle({0.1f, 0.5f, 0.0f}, {0.1f, 0.2f, 0.0f}), 0.0f);            // straight above
    EXPECT_NEAR(CatAudit::legAngle({0.2f, 0.5f, 0.0f}, {0.1f, 0.4f, 0.0f}), 45.0f, 1e-4f);  // ahead
    EXPECT_NEAR(CatAudit::legAngle({0.0f, 0.5f, 0.0f}, {0.1f, 0.4f, 0.0f}), -45.0f, 1e-4f);
    // z plays no part.
    EXPECT_EQ(CatAudit::legAngle({0.1f, 0.5f, 0.3f}, {0.1f, 0.2f, -0.1f}), 0.0f);
}

TEST(AuditMeasures, UnmeasuredRangesAreZero) {
    EXPECT_EQ(CatAudit::Range{}.span(), 0.0f);
    EXPECT_EQ(CatAudit::Range::angle().span(), 0.0f);
    CatAudit::Range r;
    r.widen(0.25f);
    EXPECT_EQ(r.span(), 0.0f);
    EXPECT_TRUE(r.measured());
    r.widen(0.5f);
    r.widen(std::nanf(""));  // leaves it as it was
    EXPECT_EQ(r.span(), 0.25f);
}

// Both on the built mesh, which each test process builds once.
TEST(AuditMeasures, Outline) {
    const CatAudit::Outline o = CatAudit::outline(CatClip::stand, 0.0f, 0.0f);
    EXPECT_EQ(o.back, 0.0f);
    EXPECT_EQ(o.flank, 0.0f);
    EXPECT_EQ(o.spineLength, 0.0f);
    EXPECT_EQ(o.arch, 0.0f);
    EXPECT_EQ(o.chestRoll, 0.0f);
    EXPECT_EQ(o.hipRoll, 0.0f);
    EXPECT_EQ(CatAudit::outline(std::nullopt, 1.0f, -3.0f).back, 0.0f);

    MemoryStream out;
    CatAudit::printOutlineRow(out.file(), "stand", o);
    EXPECT_EQ(out.text(),
              "  stand: back 0.000  flank 0.000  spine length 0.000  arch 0.000  chest roll 0 deg  hip roll 0 deg\n");

    // A standing cat breathes (the flank moves) but its back line and rolls hold still.
    const CatAudit::Outline stand = CatAudit::outline(CatClip::stand, 0.0f, 2.0f);
    EXPECT_LT(stand.back, 0.002f);
    EXPECT_GT(stand.flank, 0.0f);
    EXPECT_LT(stand.chestRoll, 0.01f);
    // Walking moves the back and rolls the body.
    const CatAudit::Outline walk = CatAudit::outline(std::nullopt, 1.0f, 2.0f);
    EXPECT_GT(walk.back, stand.back);
    EXPECT_GT(walk.chestRoll, 0.01f);
}

TEST(AuditMeasures, WalkingLegsSwingAndStayInReach) {
    const CatAudit::LegRanges r = CatAudit::legRanges(1.0f);
    for (const CatAudit::Range* angle : {&r.forearm, &r.upperArm, &r.thigh, &r.shin}) {
        EXPECT_TRUE(angle->measured());
        EXPECT_GT(angle->span(), 10.0f);
        EXPECT_GT(angle->smallest, -180.0f);
        EXPECT_LT(angle->largest, 180.0f);
    }
    EXPECT_GT(r.foreStretch, 0.8f);
    EXPECT_LE(r.foreStretch, 1.01f);  // the leg chain never lengthens its bones
    EXPECT_GT(r.chestY.span(), 0.0f);

    const CatAudit::BodyTravel walk = CatAudit::bodyTravel(0.7f);
    EXPECT_GT(walk.chest.y, 0.0f);
    EXPECT_GT(walk.pelvis.y, 0.0f);
    EXPECT_GT(walk.roll, 0.0f);
    EXPECT_LT(walk.chest.x, 0.1f);  // the pose stays in place; the actor carries the travel
}

}  // namespace
