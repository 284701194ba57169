#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "PoseFields.h"
#include "motion/CatPose.h"

// Component-wise near-equality with a message naming the failing point.
inline void expectNear(glm::vec3 actual, glm::vec3 expected, float tol, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

inline void expectTailNear(const CatTail& actual, const CatTail& expected, float tol) {
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tol) << "segment " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tol) << "segment " << i;
    }
}

// Expects every number of actual within tol of expected, naming the field that is not.
inline void expectPoseNear(const CatPose& actual, const CatPose& expected, float tol) {
    std::vector<float> want;
    visitPoseFields(expected, [&](const std::string&, float v) { want.push_back(v); });
    std::size_t i = 0;
    visitPoseFields(actual, [&](const std::string& name, float v) { EXPECT_NEAR(v, want[i++], tol) << name; });
}
