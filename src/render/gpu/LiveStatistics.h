#pragma once

#include <cstdint>

// Timing of the live images, for the developer tools.
struct LiveStatistics {
    double frameMilliseconds = 0.0;      // main-thread time in renderLive, smoothed
    double gpuMilliseconds = 0.0;        // GPU time per image from the timer queries, smoothed
    double worstGPUMilliseconds = 0.0;
    std::uint64_t published = 0;         // images collected and published after a slot's first
    std::uint64_t skipped = 0;           // requests dropped while the slot's job ran
    std::uint64_t capped = 0;            // requests dropped because the profile's limit said too soon
    std::uint64_t firstImageWaits = 0;   // calls that waited for a slot's first image
    std::uint64_t firstImageMisses = 0;  // of those, waits that ended without an image
    double worstCallMilliseconds = 0.0;  // longest call on a slot that already had an image
};
