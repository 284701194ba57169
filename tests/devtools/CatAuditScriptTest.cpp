/*
 * Checks the audit's scripted run: how step durations become whole frames, how a step's vertical
 * velocity is swept over its frames, how walking speed eases toward a target, and that chosen rows
 * of the step table hold their values. The tests call the CatAudit functions directly on the
 * shared script table.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "devtools/CatAudit.h"

namespace {

using CatAudit::script;

TEST(AuditScript, FrameCountsOfTheStepsAndTheFinalClock) {
    const int expected[36] = {119, 179, 89,  209, 119, 179, 149, 72,  20, 51,  89, 96, 144, 215, 132, 149, 149, 132,
                              149, 179, 209, 96,  179, 59,  72,  119, 96, 119, 89, 72, 18,  41,  89,  83,  29,  119};
    int total = 0;
    float clock = 0.0f;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const int n = CatAudit::frameCount(script[i].seconds);
        EXPECT_EQ(n, expected[i]) << "step " << i + 1;
        total += n;
        // The clock adds one frame at a time in float, so 4109 frames end near 68.483 s, about
        // 0.0167 s each, with the rounding of every addition included.
        for (int j = 0; j < n; ++j) clock += CatAudit::kFrame;
    }
    EXPECT_EQ(total, 4109);
    EXPECT_NEAR(clock, 68.483f, 1e-3f);
}

// Durations become whole frames by truncation, so 2.0 s gives 119, not 120; zero and negative
// durations give no frames.
TEST(AuditScript, FrameCountTruncatesInFloat) {
    EXPECT_EQ(CatAudit::frameCount(2.0f), 119);
    EXPECT_EQ(CatAudit::frameCount(1.2f), 72);
    EXPECT_EQ(CatAudit::frameCount(0.0f), 0);
    EXPECT_EQ(CatAudit::frameCount(-1.0f), 0);
}

TEST(AuditScript, VerticalSweepHandsOverFromFirstAndToLast) {
    const CatAudit::Step& leap = script[9];  // 3.4 to -3.6 over 51 frames
    ASSERT_TRUE(leap.velY);
    const int n = CatAudit::frameCount(leap.seconds);
    EXPECT_EQ(CatAudit::verticalVelocity(leap, 0, n), 3.4f);
    EXPECT_NEAR(CatAudit::verticalVelocity(leap, n - 1, n), -3.6f, 1e-6f);
    // The sweep is linear over n - 1 intervals: frame 25 of 51 gives 3.4 + (-3.6 - 3.4) * 25 / 50
    // = -0.1.
    EXPECT_NEAR(CatAudit::verticalVelocity(leap, 25, n), -0.1f, 1e-5f);

    // Steps of one or two frames divide by 1.
    CatAudit::Step shortStep;
    shortStep.velY = CatAudit::VelocitySweep{2.0f, -1.0f};
    EXPECT_EQ(CatAudit::verticalVelocity(shortStep, 0, 1), 2.0f);
    EXPECT_EQ(CatAudit::verticalVelocity(shortStep, 0, 2), 2.0f);
    EXPECT_EQ(CatAudit::verticalVelocity(shortStep, 1, 2), -1.0f);

    // The first step yields zero vertical velocity at any frame.
    EXPECT_EQ(CatAudit::verticalVelocity(script[0], 5, 119), 0.0f);
}

TEST(AuditScript, EasedSpeedFallsFasterThanItRisesAndSnapsToZero) {
    // Rising closes a fifth of the gap per call (0 toward 1 gives 0.2); falling closes about 0.367
    // of it (1 toward 0 gives 0.633). A result below 0.02 snaps to zero.
    EXPECT_FLOAT_EQ(CatAudit::easeSpeed(0.0f, 1.0f), 0.20000002f);
    EXPECT_FLOAT_EQ(CatAudit::easeSpeed(1.0f, 0.0f), 1.0f - 0.36666667f);
    EXPECT_EQ(CatAudit::easeSpeed(0.03f, 0.0f), 0.0f);  // 0.019 is below 0.02
    EXPECT_EQ(CatAudit::easeSpeed(0.0f, 0.05f), 0.0f);  // 0.01 is below 0.02
    EXPECT_EQ(CatAudit::easeSpeed(0.7f, 0.7f), 0.7f);
}

TEST(AuditScript, TheStepsAsWritten) {
    // The airborne, held and landing steps, which a slip in the table would move.
    EXPECT_EQ(script[9].motion, Motion::airborne);
    EXPECT_EQ(script[10].impact, 0.7f);
    EXPECT_EQ(script[31].motion, Motion::airborne);
    EXPECT_EQ(script[32].impact, 0.5f);
    EXPECT_EQ(script[33].motion, Motion::held);
    EXPECT_FALSE(script[34].leaping);
    EXPECT_EQ(script[35].impact, 1.0f);
    EXPECT_TRUE(script[8].crouch);
    EXPECT_TRUE(script[30].crouch);
    EXPECT_EQ(script[28].clip, CatClip::stalk);
    EXPECT_EQ(script[28].speed, 0.3f);
    EXPECT_EQ(script[6].speed, 2.6f);
    EXPECT_EQ(script[6].facing, -1.0f);
}

}  // namespace
