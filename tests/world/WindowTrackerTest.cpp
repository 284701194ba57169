/*
 * Checks WindowTracker against a SimPlatform fed with hand-made window lists. The fixture's first
 * screen is 900 high, so a server rectangle, whose y runs down from the top, flips to y-up as 900
 * − y − h. show replaces the list and runs one refresh, so two calls in a row give one pair of
 * snapshots to compare. The cases cover which raw windows are accepted, how a failed list keeps
 * the last snapshot while an empty one clears it, how deltas follow the top-left corner, and how
 * liveFrame converts or rejects a single window's live bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/sim/SimPlatform.h"
#include "world/WindowTracker.h"

using platform::RawLiveWindow;
using platform::RawWindow;

namespace {

// Primary screen 1440 x 900; server rectangles are y down from its top.
class TrackerTest : public ::testing::Test {
protected:
    TrackerTest() {
        sim.facts.screens = {{{0, 0, 1440, 900}, {0, 0, 1440, 875}, 2}};
    }

    // A window that passes every acceptance rule, given only its id and server rectangle.
    static RawWindow window(std::uint32_t id, Rect server) { return {id, 0, server, std::nullopt, 100, "Editor"}; }

    void show(std::vector<RawWindow> list) {
        sim.facts.windowList = std::move(list);
        // Every show is exactly one refresh, which is what the delta tests count on.
        tracker.refresh(usable);
    }

    platform::SimPlatform sim;
    WindowTracker tracker{sim};
    std::vector<Rect> usable{{0, 0, 1440, 875}};
};

TEST_F(TrackerTest, AcceptanceRules) {
    struct Case {
        const char* name;
        RawWindow raw;
        bool accepted;
    };
    // Starts from a window that is accepted and applies one change, so each row differs from the
    // baseline in a single field.
    auto w = [](auto change) {
        RawWindow r{1, 0, Rect{100, 100, 400, 300}, std::nullopt, 100, "Editor"};
        change(r);
        return r;
    };
    // The boundaries: 160×90 is accepted but 159 wide or 89 high is not, and alpha must be above
    // 0.1. Two owners are refused, and only layer 0 is accepted. An id, a layer and finite bounds
    // are required; the owner and pid may be missing.
    const Case cases[] = {
        {"plain", w([](RawWindow&) {}), true},
        {"159 wide", w([](RawWindow& r) { r.serverBounds->w = 159; }), false},
        {"89 high", w([](RawWindow& r) { r.serverBounds->h = 89; }), false},
        {"160 x 90", w([](RawWindow& r) { r.serverBounds = Rect{100, 100, 160, 90}; }), true},
        {"alpha 0.1", w([](RawWindow& r) { r.alpha = 0.1; }), false},
        {"alpha 0.11", w([](RawWindow& r) { r.alpha = 0.11; }), true},
        {"owner Dock", w([](RawWindow& r) { r.owner = "Dock"; }), false},
        {"owner screencaptureui", w([](RawWindow& r) { r.owner = "screencaptureui"; }), false},
        {"no owner", w([](RawWindow& r) { r.owner.reset(); }), true},
        {"layer 1", w([](RawWindow& r) { r.layer = 1; }), false},
        {"no layer", w([](RawWindow& r) { r.layer.reset(); }), false},
        {"no id", w([](RawWindow& r) { r.id.reset(); }), false},
        {"no bounds", w([](RawWindow& r) { r.serverBounds.reset(); }), false},
        {"non-finite bounds", w([](RawWindow& r) { r.serverBounds->x = std::nan(""); }), false},
        {"no pid", w([](RawWindow& r) { r.pid.reset(); }), true},
    };
    // Each show replaces the list, so the count reflects only that case.
    for (const Case& c : cases) {
        show({c.raw});
        EXPECT_EQ(tracker.windows().size(), c.accepted ? 1u : 0u) << c.name;
    }
    show({w([](RawWindow& r) { r.pid.reset(); })});
    ASSERT_EQ(tracker.windows().size(), 1u);
    // A missing pid is reported as 0.
    EXPECT_EQ(tracker.windows()[0].pid, 0);
    // 900 − 100 − 300 = 500.
    EXPECT_EQ(tracker.windows()[0].frame, (Rect{100, 500, 400, 300}));  // flipped: 900 - 400
}

TEST_F(TrackerTest, SnapshotAfterFailedAndEmptyLists) {
    show({window(1, {100, 100, 400, 300}), window(2, {600, 200, 400, 300})});
    ASSERT_EQ(tracker.windows().size(), 2u);
    ASSERT_EQ(tracker.platforms().size(), 2u);
    // A platform lies along each window's top edge. For window 1 that edge is at 900 − 100 = 800.
    EXPECT_EQ(tracker.platforms()[0].y, 800);

    // A reset list stands for a failed query. The tracker keeps its windows, platforms and
    // previous frames unchanged.
    sim.facts.windowList.reset();
    tracker.refresh(usable);
    EXPECT_EQ(tracker.windows().size(), 2u);
    EXPECT_EQ(tracker.platforms().size(), 2u);
    EXPECT_EQ(tracker.previous().size(), 2u);

    // An empty but successful list clears everything, including the previous frames.
    show({});
    EXPECT_TRUE(tracker.windows().empty());
    EXPECT_TRUE(tracker.platforms().empty());
    EXPECT_TRUE(tracker.previous().empty());
}

TEST_F(TrackerTest, DeltasFollowTheTopLeftCorner) {
    const Rect start{100, 100, 400, 300};
    struct Case {
        const char* name;
        Rect next;
        std::optional<Vec> delta;
    };
    // A delta is the move of the left edge and of the top edge in y-up terms. Resizing the top
    // edge by 30 raises the top from 800 to 830, giving (0, 30). Resizing the bottom moves only
    // the lower y, from 500 to 470, and gives no delta.
    const Case cases[] = {
        {"dragged 5 left", {95, 100, 400, 300}, Vec{-5, 0}},
        {"dragged 10 down", {100, 110, 400, 300}, Vec{0, -10}},
        {"right edge resized", {100, 100, 450, 300}, std::nullopt},
        {"bottom edge resized by 30", {100, 100, 400, 330}, std::nullopt},
        {"top edge resized by 30", {100, 70, 400, 330}, Vec{0, 30}},
        {"unchanged", start, std::nullopt},
    };
    for (const Case& c : cases) {
        show({window(1, start)});
        // Media time moves between the two refreshes, so lastMotion can be checked against the
        // time of the second one.
        sim.advance(0.05);
        show({window(1, c.next)});
        const auto it = tracker.deltas().find(1);
        if (c.delta) {
            ASSERT_NE(it, tracker.deltas().end()) << c.name;
            EXPECT_EQ(it->second, *c.delta) << c.name;
            EXPECT_EQ(tracker.lastMotion(), sim.mediaTime()) << c.name;
        } else {
            EXPECT_EQ(it, tracker.deltas().end()) << c.name;
        }
        // Clears the list between cases, so each case starts with no previous frame.
        show({});
    }
}

TEST_F(TrackerTest, NewAndVanishedWindowsHaveNoDelta) {
    show({window(1, {100, 100, 400, 300})});
    // A different id yields no delta even at a nearby spot, and window 1 drops out of previous.
    show({window(2, {95, 100, 400, 300})});  // a new window where the old one was
    EXPECT_TRUE(tracker.deltas().empty());
    EXPECT_FALSE(tracker.previous().contains(1));
    // lastMotion stays 0 when no move has been seen.
    EXPECT_EQ(tracker.lastMotion(), 0.0);
}

TEST_F(TrackerTest, AFailedRefreshAfterAMoveForgetsTheDelta) {
    show({window(1, {100, 100, 400, 300})});
    show({window(1, {95, 100, 400, 300})});
    ASSERT_EQ(tracker.deltas().size(), 1u);
    const double motion = tracker.lastMotion();
    // After a move, a failed refresh clears the deltas but keeps the previous frame and
    // lastMotion.
    sim.facts.windowList.reset();
    sim.advance(1);
    tracker.refresh(usable);
    EXPECT_TRUE(tracker.deltas().empty());
    // 900 − 100 − 300 = 500, the frame from the last good refresh.
    EXPECT_EQ(tracker.previous().at(1), (Rect{95, 500, 400, 300}));
    EXPECT_EQ(tracker.lastMotion(), motion);
    // The next good refresh compares with the last good one.
    show({window(1, {90, 100, 400, 300})});
    // 95 → 90 gives −5, compared against the last good snapshot rather than the failed one.
    EXPECT_EQ(tracker.deltas().at(1), (Vec{-5, 0}));
}

TEST_F(TrackerTest, LiveFrame) {
    struct Case {
        const char* name;
        std::optional<RawLiveWindow> live;
        std::optional<Rect> expected;
    };
    // A missing on-screen flag counts as on screen. An off-screen window, missing bounds or a gone
    // window gives no frame. The y flips as 900 − 20 − 200 = 680.
    const Case cases[] = {
        {"on screen", RawLiveWindow{true, Rect{10, 20, 300, 200}}, Rect{10, 680, 300, 200}},
        {"off screen", RawLiveWindow{false, Rect{10, 20, 300, 200}}, std::nullopt},
        {"flag missing", RawLiveWindow{std::nullopt, Rect{10, 20, 300, 200}}, Rect{10, 680, 300, 200}},
        {"bounds missing", RawLiveWindow{true, std::nullopt}, std::nullopt},
        {"gone", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        sim.facts.liveWindows[7] = c.live;
        EXPECT_EQ(tracker.liveFrame(7), c.expected) << c.name;
    }
}

TEST_F(TrackerTest, FlipsWithTheFirstScreensHeight) {
    sim.facts.screens = {{{0, 0, 1440, 900}, {0, 0, 1440, 875}, 2}, {{1440, 0, 1920, 1200}, {1440, 0, 1920, 1200}, 1}};
    sim.facts.liveWindows[7] = RawLiveWindow{true, Rect{1500, 100, 300, 200}};
    // The flip uses the first screen's height even for a window on the second screen: 900 − 100 −
    // 200 = 600.
    EXPECT_EQ(tracker.liveFrame(7), (Rect{1500, 600, 300, 200}));
    sim.facts.screens.clear();
    // With no screens the flip height is 0, so 0 − 20 − 200 = −220.
    EXPECT_EQ(tracker.appKitRect({10, 20, 300, 200}), (Rect{10, -220, 300, 200}));
}

} // namespace
