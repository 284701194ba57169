#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PointerX11Fixture.h"
#include "behaviour/Behavior.h"
#include "platform/OverlayInput.h"

namespace {

namespace fs = std::filesystem;

constexpr char sniffLine[] = "It sniffed a file you gave it. No comment.";

// Hands every panel call on to the world and notes the drops and the world's answers.
struct DropRecorder : platform::OverlayInput {
    struct Drop {
        std::vector<std::string> paths;
        bool taken = false;
    };

    explicit DropRecorder(World& world) : world(world) {}
    void overlayMouseDown(Point p) override { world.overlayMouseDown(p); }
    void overlayMouseDragged(Point p) override { world.overlayMouseDragged(p); }
    void overlayMouseUp(Point p) override { world.overlayMouseUp(p); }
    void overlayRightClick(Point p) override { world.overlayRightClick(p); }
    void overlayScroll(Point p, double dy) override { world.overlayScroll(p, dy); }
    bool overlayCanDrop(Point p) override {
        const bool yes = world.overlayCanDrop(p);
        if (yes) ++offersTaken;
        return yes;
    }
    bool overlayDrop(const std::vector<std::string>& paths, Point p) override {
        drops.push_back({paths, false});
        const bool taken = world.overlayDrop(paths, p);
        drops.back().taken = taken;
        return taken;
    }

    World& world;
    int offersTaken = 0;
    std::vector<Drop> drops;
};

// Files dragged from another program (a small Qt window that starts a drag when pressed) onto
// the cat over XDND, the pointer driven by XTest in short steps as a hand would. With a
// compositing manager the panel itself takes the drop; without one the panel is cut to the
// shape of its sprites and its InputOnly stand-in takes it.
class DropX11Test : public PointerX11Fixture, public ::testing::WithParamInterface<bool> {
protected:
    enum class Carrying { file, httpOnly };

    void beforeWorld() override {
        if (GetParam()) {
            ASSERT_TRUE(display->startCompositor());
        }
    }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PointerX11Fixture::SetUp());
        recorder = std::make_unique<DropRecorder>(*world);
        world->overlays.setInput(recorder.get());
    }

    void TearDown() override {
        if (world) world->overlays.setInput(world.get());
        PointerX11Fixture::TearDown();
    }

    // Starts the drag source with its window at (60, 400) and waits until it shows.
    void startSource(Carrying what) {
        const fs::path ready = root / "source-ready";
        ended = root / "source-ended";
        std::vector<std::string> args{MEWBARROW_DRAG_SOURCE, "60", "400", ready.string(), ended.string()};
        if (what == Carrying::file) {
            file = root / "a photo; of $(the) cat.png";
            std::ofstream(file) << "not really a picture";
            args.insert(args.end(), {"--file", file.string()});
        } else {
            args.push_back("--http");
        }
        ASSERT_GT(display->start(args), 0);
        ASSERT_TRUE(X11TestDisplay::waitFor([&] { return fs::exists(ready); }, 10));
    }

    // Presses on the source's window, moves to (x, y) in steps of at most 20 px with a tick
    // after each, rests there for a few ticks and releases; then waits until the source's drag
    // is over and the target has had its turn.
    void dragTo(int x, int y) {
        int px = 110, py = 450;
        ASSERT_EQ(moveTo(px, py), 0);
        oneTick();
        ASSERT_EQ(xdo({"mousedown", "1"}), 0);
        oneTick();
        while (px != x || py != y) {
            const double dx = x - px, dy = y - py;
            const double n = std::ceil(std::hypot(dx, dy) / 20);
            px += static_cast<int>(std::lround(dx / n));
            py += static_cast<int>(std::lround(dy / n));
            ASSERT_EQ(moveTo(px, py), 0);
            oneTick();
        }
        // The source picks its target as the pointer moves: once the gate has had its tick to
        // open under the pointer, a small move lets the source find the panel and hear its answer.
        for (int i = 1; i <= 3; ++i) {
            oneTick();
            ASSERT_EQ(moveTo(px + i % 2, py), 0);
        }
        oneTick();
        oneTick();
        ASSERT_EQ(xdo({"mouseup", "1"}), 0);
        ASSERT_TRUE(X11TestDisplay::waitFor([&] { return fs::exists(ended); }, 10));
        wait(0.3);
    }

    bool sniffing() { return cat()->behavior && cat()->behavior->kind() == Behavior::Kind::sniff; }

    int sniffLines() {
        const auto& journal = store->state().journal;
        return static_cast<int>(
            std::count_if(journal.begin(), journal.end(), [](const JournalEntry& e) { return e.text == sniffLine; }));
    }

    std::unique_ptr<DropRecorder> recorder;
    fs::path ended, file;
};

TEST_P(DropX11Test, AFileDroppedOnTheCatIsSniffed) {
    ASSERT_NO_FATAL_FAILURE(startSource(Carrying::file));
    const auto [x, y] = catPixel();
    ASSERT_NO_FATAL_FAILURE(dragTo(x, y));
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return !recorder->drops.empty(); }, 5));
    ASSERT_EQ(recorder->drops.size(), 1u);
    EXPECT_EQ(recorder->drops[0].paths, std::vector<std::string>{file.string()});
    EXPECT_TRUE(recorder->drops[0].taken);
    EXPECT_TRUE(sniffing());
    EXPECT_TRUE(store->state().firsts.contains("sniff"));
    EXPECT_EQ(sniffLines(), 1);
}

TEST_P(DropX11Test, AFileReleasedBesideTheCatIsNotTaken) {
    ASSERT_NO_FATAL_FAILURE(startSource(Carrying::file));
    const auto [x, y] = catPixel();
    ASSERT_NO_FATAL_FAILURE(dragTo(x - 150, y));
    EXPECT_EQ(recorder->offersTaken, 0);
    EXPECT_TRUE(std::none_of(recorder->drops.begin(), recorder->drops.end(), [](const auto& d) { return d.taken; }));
    EXPECT_FALSE(sniffing());
    EXPECT_EQ(sniffLines(), 0);
}

TEST_P(DropX11Test, ADragOfOnlyAWebAddressIsRefused) {
    ASSERT_NO_FATAL_FAILURE(startSource(Carrying::httpOnly));
    const auto [x, y] = catPixel();
    ASSERT_NO_FATAL_FAILURE(dragTo(x, y));
    // It was let go over the cat and handed on, with no local file in it.
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return !recorder->drops.empty(); }, 5));
    ASSERT_EQ(recorder->drops.size(), 1u);
    EXPECT_TRUE(recorder->drops[0].paths.empty());
    EXPECT_FALSE(recorder->drops[0].taken);
    EXPECT_FALSE(sniffing());
    EXPECT_FALSE(store->state().firsts.contains("sniff"));
}

INSTANTIATE_TEST_SUITE_P(Compositing, DropX11Test, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Composited" : "Shaped"; });

}  // namespace
