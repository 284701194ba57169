#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Platform.h"
#include "world/Platform.h"
#include "world/TrackedWindow.h"

// Turns the desktop's list of on-screen windows into walkable geography: the accepted windows,
// which of them moved since the last look, and the walkable spans on their tops. Its fields
// change only in refresh(), so every reader between two refreshes sees the same snapshot.
class WindowTracker {
public:
    explicit WindowTracker(platform::Platform& desktop);

    // Rebuilds everything from one window-list query. usableScreens: each screen's visible
    // frame, in screen order. A failed query keeps the snapshot but forgets the deltas, which
    // were already acted on.
    void refresh(const std::vector<Rect>& usableScreens);

    // The window's current frame straight from the desktop; absent when it is gone, off screen
    // or unreadable.
    std::optional<Rect> liveFrame(std::uint32_t id);

    // Server rectangle (y down from the primary screen's top) to global points (y up), flipped
    // with the height of the primary screen as it is now (0 with no screens).
    Rect appKitRect(const Rect& server);

    const std::vector<TrackedWindow>& windows() const { return windows_; }
    const std::vector<Platform>& platforms() const { return platforms_; }
    const std::unordered_map<std::uint32_t, Rect>& previous() const { return previous_; }
    // Movement of the top-left corner between the last two refreshes; only windows that moved.
    const std::unordered_map<std::uint32_t, Vec>& deltas() const { return deltas_; }
    // Media time of the last refresh that saw a window move; 0 = never.
    double lastMotion() const { return lastMotion_; }

    // Owner names never tracked.
    static const std::set<std::string>& ignoredOwners();

    static constexpr double minWidth = 160;
    static constexpr double minHeight = 90;
    static constexpr double minAlpha = 0.1;
    static constexpr double minPlatformWidth = 70;

private:
    std::optional<TrackedWindow> accept(const platform::RawWindow&, double flipHeight) const;

    platform::Platform& desktop;
    std::vector<TrackedWindow> windows_;
    std::vector<Platform> platforms_;
    std::unordered_map<std::uint32_t, Rect> previous_;
    std::unordered_map<std::uint32_t, Vec> deltas_;
    double lastMotion_ = 0;
};
