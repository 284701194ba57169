#pragma once

#include <optional>

#include "model/TrustStage.h"

// How visits go at each trust stage. Seconds of world time; ranges are closed.
struct VisitRules {
    struct Range {
        double lo;
        double hi;
    };

    std::optional<Range> visitLength;  // none: the cat stays
    Range away;                        // absence after leaving
    double tolerance;                  // base of the arrival's patience, and its cap
    int findsPerDay;
    Range target;                      // arrival point, fraction of the screen width in from the edge

    static const VisitRules& of(TrustStage stage);
};
