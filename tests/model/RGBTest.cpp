#include <gtest/gtest.h>

#include <cmath>

#include "model/RGB.h"

namespace {

TEST(RGB, FromHSV) {
    struct Row {
        double h, s, v;
        RGB expected;
    };
    const Row rows[] = {
        {1.0, 1, 1, {1, 0, 0}},          // hue 1 wraps to red
        {0.0, 1, 1, {1, 0, 0}},
        {0.5, 0, 0.4, {0.4, 0.4, 0.4}},  // grey
        {-0.25, 1, 1, RGB::fromHSV(0.75, 1, 1)},
        {1.0 / 3, 1, 1, {0, 1, 0}},
        {2.0 / 3, 1, 1, {0, 0, 1}},
    };
    for (const Row& row : rows) {
        const RGB c = RGB::fromHSV(row.h, row.s, row.v);
        EXPECT_NEAR(c.r, row.expected.r, 1e-15) << row.h;
        EXPECT_NEAR(c.g, row.expected.g, 1e-15) << row.h;
        EXPECT_NEAR(c.b, row.expected.b, 1e-15) << row.h;
    }
    // A hue just below 0 rounds h' to 6 and takes the last case: (v, p, v) for s = 1.
    EXPECT_EQ(RGB::fromHSV(-0x1p-60, 1, 1), (RGB{1, 0, 1}));
}

TEST(RGB, ToHSV) {
    EXPECT_EQ((RGB{0, 0, 0}).hsv(), (RGB::HSV{0, 0, 0}));
    EXPECT_EQ((RGB{0.3, 0.3, 0.3}).hsv(), (RGB::HSV{0, 0, 0.3}));
    // A tie between red and blue counts as red: (g - b) / d = -1, fmod keeps the sign,
    // so h = -1/6 + 1.
    EXPECT_DOUBLE_EQ((RGB{1, 0, 1}).hsv().h, 5.0 / 6);
}

TEST(RGB, RoundTripsThroughHSV) {
    const RGB colours[] = {
        {0.9, 0.1, 0.2},   {0.1, 0.9, 0.2}, {0.2, 0.1, 0.9},     {0.5, 0.5, 0.1},  {0.1, 0.5, 0.5},
        {0.5, 0.1, 0.5},   {1, 1, 1},       {0.05, 0.02, 0.01},  {0.83, 0.6, 0.37}, {0.2, 0.2, 0.21},
        {0.99, 0.98, 0.0}, {0.3, 0.7, 0.7},
    };
    for (const RGB& c : colours) {
        const RGB::HSV hsv = c.hsv();
        EXPECT_GE(hsv.h, 0);
        EXPECT_LT(hsv.h, 1);
        const RGB back = RGB::fromHSV(hsv.h, hsv.s, hsv.v);
        EXPECT_NEAR(back.r, c.r, 1e-12);
        EXPECT_NEAR(back.g, c.g, 1e-12);
        EXPECT_NEAR(back.b, c.b, 1e-12);
    }
}

TEST(RGB, HashAgreesWithEquality) {
    EXPECT_EQ(std::hash<RGB>{}(RGB{-0.0, 0.5, 1}), std::hash<RGB>{}(RGB{0.0, 0.5, 1}));
}

}  // namespace
