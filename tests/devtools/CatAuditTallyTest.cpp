/*
 * Checks the audit's per-frame tally of eight tracked points: each point's sharpest change of
 * velocity, each clip's biggest horizontal slide of a grounded paw, and the longest leg reach.
 * Frames go in through addFrame with clip labels, clock, grounded flag and roll; report sorts the
 * findings, keeping equal values in their first order.
 */
#include <gtest/gtest.h>

#include "devtools/CatAudit.h"

namespace {

using CatAudit::FrameFacts;
using CatAudit::Tally;
using CatAudit::TrackedPoints;

// Feet on the ground, the body points up in the air; everything at x.
TrackedPoints standingAt(float x) {
    TrackedPoints p;
    // The first four points are paws on the ground, the rest at height 0.5, and z = 0.1 k tells
    // them apart; per the tests index 0 is lf, 1 rf, 2 lh, 4 pelvis and 5 chest.
    for (std::size_t k = 0; k < p.size(); ++k) p[k] = glm::vec3(x, k < 4 ? 0.0f : 0.5f, 0.1f * static_cast<float>(k));
    return p;
}

FrameFacts facts(float clock, std::string_view after = "stand", std::string_view before = "stand") {
    // Fields run clip before, clip after, clock, grounded, roll: a grounded, level cat staying in
    // one clip.
    return FrameFacts{before, after, clock, true, 0.0f};
}

TEST(AuditTally, FirstFrameNothingSecondSlidesThirdVelocityChanges) {
    Tally tally;
    tally.addFrame(standingAt(0.0f), facts(0.1f));
    // One frame gives no velocity, so every sharpest entry stays zero with no point named.
    CatAudit::Report r = tally.report();
    ASSERT_EQ(r.sharpest.size(), 8u);
    for (const auto& f : r.sharpest) {
        EXPECT_EQ(f.value, 0.0f);
        EXPECT_EQ(f.point, "");
    }
    EXPECT_TRUE(r.slides.empty());

    tally.addFrame(standingAt(0.01f), facts(0.2f));
    r = tally.report();
    for (const auto& f : r.sharpest) EXPECT_EQ(f.value, 0.0f);
    ASSERT_EQ(r.slides.size(), 1u);
    // The 0.01 velocity has nothing before it to change from, so sharpest stays zero; of four paws
    // sliding 0.01 the clip keeps one finding, lf, the first.
    EXPECT_EQ(r.slides[0].point, "lf");
    EXPECT_EQ(r.slides[0].clip, "stand");
    EXPECT_FLOAT_EQ(r.slides[0].value, 0.01f);
    EXPECT_EQ(r.slides[0].time, 0.2f);
    EXPECT_EQ(r.slides[0].detail, "");

    // Now the velocity jumps from 0.01 to 0.04 per frame; the clip changed from sit to stand.
    tally.addFrame(standingAt(0.05f), facts(0.3f, "stand", "sit"));
    r = tally.report();
    for (const auto& f : r.sharpest) {
        // Velocity rises from 0.01 to 0.04 per frame, a change of 0.03 for every point; a clip
        // change is labelled after<before.
        EXPECT_FLOAT_EQ(f.value, 0.03f) << f.point;
        EXPECT_EQ(f.clip, "stand<sit");
        EXPECT_EQ(f.time, 0.3f);
    }
    // The detail holds the point's previous and current positions, x y z; the larger slide, 0.04,
    // replaces the stand finding.
    EXPECT_EQ(r.sharpest[0].detail, "was 0.010 0.000 0.000 now 0.050 0.000 0.000");
    EXPECT_FLOAT_EQ(r.slides[0].value, 0.04f);
    EXPECT_EQ(r.slides[0].time, 0.3f);
}

TEST(AuditTally, EqualValuesKeepTheirOrder) {
    // Every point changes velocity by the same amount: the tracked order stays.
    Tally tally;
    tally.addFrame(standingAt(0.0f), facts(0.1f));
    tally.addFrame(standingAt(0.0f), facts(0.2f));
    tally.addFrame(standingAt(0.02f), facts(0.3f));
    CatAudit::Report r = tally.report();
    for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(r.sharpest[k].point, CatAudit::kTrackedNames[k]);

    // Two clips that slide equally: first inserted, first listed.
    Tally slides;
    slides.addFrame(standingAt(0.0f), facts(0.1f, "gait"));
    slides.addFrame(standingAt(0.01f), facts(0.2f, "gait"));
    slides.addFrame(standingAt(0.02f), facts(0.3f, "stalk"));
    r = slides.report();
    ASSERT_EQ(r.slides.size(), 2u);
    EXPECT_EQ(r.slides[0].clip, "gait");
    EXPECT_EQ(r.slides[1].clip, "stalk");

    // A bigger slide replaces the clip's finding in place; a smaller one does not.
    slides.addFrame(standingAt(0.05f), facts(0.4f, "stalk"));
    slides.addFrame(standingAt(0.06f), facts(0.5f, "stalk"));
    // The 0.03 slide at 0.4 s replaces stalk's 0.01 and sorts it ahead of gait; the 0.01 slide at
    // 0.5 s changes nothing.
    r = slides.report();
    ASSERT_EQ(r.slides.size(), 2u);
    EXPECT_EQ(r.slides[0].clip, "stalk");
    EXPECT_FLOAT_EQ(r.slides[0].value, 0.03f);
    EXPECT_EQ(r.slides[0].time, 0.4f);
}

TEST(AuditTally, SlideOnlyOnTheGroundWhenGroundedAndLevel) {
    struct Case {
        const char* name;
        float yBefore, yNow;
        bool grounded;
        float roll;
        bool slides;
    };
    // A paw slides only when both frames keep it low (0.002 passes, 0.0025 now or 0.003 before
    // fails), the frame is grounded, and the roll stays small on either side (-0.049 passes, 0.05
    // and -0.06 fail).
    const Case cases[] = {
        {"on the ground", 0.0f, 0.002f, true, 0.0f, true}, {"lifting now", 0.0f, 0.0025f, true, 0.0f, false},
        {"landing now", 0.003f, 0.0f, true, 0.0f, false},  {"airborne", 0.0f, 0.0f, false, 0.0f, false},
        {"rolled", 0.0f, 0.0f, true, 0.05f, false},        {"rolled the other way", 0.0f, 0.0f, true, -0.06f, false},
        {"slight roll", 0.0f, 0.0f, true, -0.049f, true},
    };
    for (const Case& c : cases) {
        TrackedPoints a = standingAt(0.0f), b = standingAt(0.01f);
        for (int k = 0; k < 4; ++k) {
            a[static_cast<std::size_t>(k)].y = c.yBefore;
            b[static_cast<std::size_t>(k)].y = c.yNow;
        }
        Tally tally;
        tally.addFrame(a, facts(0.1f));
        tally.addFrame(b, FrameFacts{"stand", "stand", 0.2f, c.grounded, c.roll});
        EXPECT_EQ(!tally.report().slides.empty(), c.slides) << c.name;
    }
}

TEST(AuditTally, SlideIsHorizontal) {
    TrackedPoints a = standingAt(0.0f), b = standingAt(0.0f);
    b[2] += glm::vec3(0.003f, 0.002f, 0.004f);
    Tally tally;
    tally.addFrame(a, facts(0.1f));
    tally.addFrame(b, facts(0.2f));
    const CatAudit::Report r = tally.report();
    ASSERT_EQ(r.slides.size(), 1u);
    EXPECT_EQ(r.slides[0].point, "lh");
    // Height is left out: a move of (0.003, 0.002, 0.004) slides sqrt(0.003² + 0.004²) = 0.005.
    EXPECT_NEAR(r.slides[0].value, 0.005f, 1e-8f);
}

TEST(AuditTally, LongestLegIsTheLargestReach) {
    TrackedPoints p = standingAt(0.0f);
    p[4] = glm::vec3(-0.3f, 0.5f, 0.0f);   // pelvis
    p[5] = glm::vec3(0.25f, 0.45f, 0.0f);  // chest
    p[0] = glm::vec3(0.25f, 0.0f, 0.0f);   // lf: 0.45 below the chest
    p[1] = glm::vec3(0.25f, 0.05f, 0.0f);
    p[2] = glm::vec3(-0.3f, 0.0f, 0.0f);  // lh: 0.5 below the pelvis
    p[3] = glm::vec3(-0.3f, 0.1f, 0.0f);
    // Front paws are measured from the chest and hind paws from the pelvis: lf 0.45, rf 0.40, lh
    // 0.5, rh 0.4, largest 0.5.
    EXPECT_FLOAT_EQ(CatAudit::legReach(p), 0.5f);
    p[1] = glm::vec3(0.25f, -0.2f, 0.0f);  // rf: 0.65 from the chest
    EXPECT_FLOAT_EQ(CatAudit::legReach(p), 0.65f);

    Tally tally;
    tally.noteReach(0.5f);
    tally.noteReach(0.4f);
    // noteReach keeps the largest reach it has seen.
    EXPECT_EQ(tally.report().longestLeg, 0.5f);
}

}  // namespace
