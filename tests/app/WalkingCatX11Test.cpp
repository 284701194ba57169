#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Pictures.h"
#include "RunningProgram.h"
#include "X11TestDisplay.h"
#include "model/DNA.h"
#include "model/GameStore.h"
#include "model/SeededRNG.h"
#include "model/Uuid.h"

// The built program draws the furred cat walking in along the bottom of the screen, as a user
// sees it: judged from screenshots of the root window only.

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The pixels of the screen's lowest quarter that differ from a picture taken before the program
// started. Toasts show in the top-right corner, so what differs here is the cat.
struct CatPixels {
    std::vector<QRgb> colours;
    int minX = 0, maxX = -1, minY = 0, maxY = -1;

    int count() const { return static_cast<int>(colours.size()); }
    double midX() const { return 0.5 * (minX + maxX); }

    // The share of the pixels that the most common colour covers.
    double commonestShare() const {
        if (colours.empty()) return 1.0;
        std::unordered_map<QRgb, int> counts;
        int most = 0;
        for (QRgb c : colours) most = std::max(most, ++counts[c]);
        return static_cast<double>(most) / static_cast<double>(colours.size());
    }
};

CatPixels catPixels(const QImage& before, const QImage& now) {
    CatPixels out;
    if (before.size() != now.size()) return out;
    out.minX = now.width();
    out.minY = now.height();
    for (int y = now.height() * 3 / 4; y < now.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(now.constScanLine(y));
        for (int x = 0; x < now.width(); ++x) {
            if ((a[x] & 0xffffff) == (b[x] & 0xffffff)) continue;
            out.colours.push_back(b[x] & 0xffffff);
            out.minX = std::min(out.minX, x);
            out.maxX = std::max(out.maxX, x);
            out.minY = std::min(out.minY, y);
            out.maxY = std::max(out.maxY, y);
        }
    }
    return out;
}

class WalkingCatX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.error().empty()) << display.error();
        char pattern[] = "/tmp/mewbarrow-walking-XXXXXX";
        home = mkdtemp(pattern);
        const char* old = std::getenv("XDG_DATA_HOME");
        if (old) savedDataHome = old;
        setenv("XDG_DATA_HOME", home.c_str(), 1);  // the store below writes only in here
    }
    void TearDown() override {
        if (savedDataHome)
            setenv("XDG_DATA_HOME", savedDataHome->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    // A cat that already knows the user: it comes back within seconds and walks in from the
    // edge to between 15 and 70 % of the screen's width, a walk of seconds on this wide screen.
    // It brings nothing, so no flat glyph joins its pixels.
    void saveAVisitor() {
        GameStore store;
        store.mutate([](GameState& s) {
            SeededRNG rng(26);
            Cat cat;
            cat.id = Uuid::random();
            cat.metOn = GameStore::systemNow();
            cat.dna = DNA::stray(rng);
            cat.stage = LifeStage::adult;
            cat.trust = 20;
            s.cat = cat;
            s.settings.petScale = 1;
            s.settings.bringsFinds = false;
            s.settings.soundOn = false;
        });
        store.save();
    }

    X11TestDisplay display{X11TestDisplay::Options{.width = 2560, .height = 800}};
    fs::path home;
    std::optional<std::string> savedDataHome;
};

TEST_F(WalkingCatX11Test, TheFurredCatWalksInAlongTheBottomOfTheScreen) {
    saveAVisitor();
    const QImage before = display.screenshot();
    ASSERT_FALSE(before.isNull());

    Program program({"--autostart"}, home, display.display());
    ASSERT_GT(program.pid, 0);

    // Start-up builds the mesh (many seconds in a sanitized build on a loaded machine), then the
    // cat comes within 12 s: generous with the wait, strict with what it shows.
    QImage first;
    CatPixels a;
    const auto until = std::chrono::steady_clock::now() + 150s;
    while (std::chrono::steady_clock::now() < until) {
        ASSERT_TRUE(program.running()) << "the program ended";
        first = display.screenshot();
        a = catPixels(before, first);
        if (a.count() >= 400) break;
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_GE(a.count(), 400) << "no cat on the bottom of the screen";
    // The second picture 1.5 s later. A loaded machine (a sanitized build among other tests)
    // draws fewer images a second and may not have published a newer one yet: look again for a
    // while; a cat that walks is somewhere else by then.
    std::this_thread::sleep_for(1500ms);
    QImage second = display.screenshot();
    CatPixels b = catPixels(before, second);
    const auto patience = std::chrono::steady_clock::now() + 20s;
    while (b.minX == a.minX && b.maxX == a.maxX && std::chrono::steady_clock::now() < patience) {
        std::this_thread::sleep_for(250ms);
        second = display.screenshot();
        b = catPixels(before, second);
    }
    ASSERT_GE(b.count(), 400);

    // Fur: shaded, never one flat colour.
    EXPECT_LE(a.commonestShare(), 0.10) << a.count() << " pixels";
    EXPECT_LE(b.commonestShare(), 0.10) << b.count() << " pixels";
    // A cat, not a smear across the screen.
    EXPECT_LE(b.maxX - b.minX, 600);
    // Walking: its box moved along the floor.
    EXPECT_GE(std::abs(b.midX() - a.midX()), 20.0)
        << "box " << a.minX << ".." << a.maxX << " then " << b.minX << ".." << b.maxX;

    ASSERT_EQ(::kill(program.pid, SIGTERM), 0);
    EXPECT_EQ(program.waitExit(120s), 0);

    // For a reviewer: the bottom quarter around the cat in both pictures.
    const int left = std::max(0, std::min(a.minX, b.minX) - 40);
    const int right = std::min(second.width(), std::max(a.maxX, b.maxX) + 40);
    const QRect band(left, second.height() * 3 / 4, right - left, second.height() / 4);
    first.copy(band).save(QString::fromStdString((Pictures::folder() / "walking_cat_1.png").string()));
    second.copy(band).save(QString::fromStdString((Pictures::folder() / "walking_cat_2.png").string()));
}

} // namespace
