#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

#include "RunningProgram.h"
#include "X11TestDisplay.h"
#include "X11Windows.h"
#include "model/CatCoats.h"
#include "model/GameStore.h"
#include "model/SeededRNG.h"
#include "support/ScopedEnvironment.h"

// The looks page in the built program on a desktop without a tray: a coat cell clicked through
// XTest becomes the cat's coat, and closing the window saves it.

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using X11Windows::Frame;

bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The accent colour as the program paints it: the fill of the sidebar's selected row, the most
// common strongly coloured pixel of the sidebar.
std::optional<QRgb> accentOf(const QImage& screen, const Frame& window) {
    std::map<QRgb, int> counts;
    for (int y = window.y; y < window.y + window.height; ++y)
        for (int x = window.x; x < window.x + 170; ++x) {
            const QRgb p = screen.pixel(x, y) & 0xffffff;
            if (QColor(p).saturation() > 120) ++counts[p];
        }
    std::optional<QRgb> best;
    int most = 200;  // a row of the sidebar, not an icon
    for (const auto& [colour, count] : counts)
        if (count > most) {
            best = colour;
            most = count;
        }
    return best;
}

// The ring of the cat's coat cell: the first patch of the accent colour in the page, from the
// top, about as wide and tall as a cell's 64-point circle.
std::optional<QRect> ringOf(const QImage& screen, const Frame& window, QRgb accent) {
    const int left = window.x + 200;
    const int right = window.x + window.width;
    for (int top = window.y; top < window.y + window.height;) {
        std::optional<QPoint> first;
        for (int y = top; y < window.y + window.height && !first; ++y)
            for (int x = left; x < right && !first; ++x)
                if (near(screen.pixel(x, y), accent, 24)) first = QPoint(x, y);
        if (!first) return std::nullopt;
        QRect box(*first, QSize(1, 1));
        for (int y = first->y(); y < std::min(first->y() + 72, window.y + window.height); ++y)
            for (int x = std::max(left, first->x() - 72); x < std::min(right, first->x() + 72); ++x)
                if (near(screen.pixel(x, y), accent, 24)) box |= QRect(x, y, 1, 1);
        if (std::abs(box.width() - 64) <= 6 && std::abs(box.height() - 64) <= 6) return box;
        top = box.bottom() + 1;
    }
    return std::nullopt;
}

// The centre of the next cell's circle to the right of the ring, along its middle: the first
// pixel past the gap that differs from the card.
std::optional<QPoint> nextCell(const QImage& screen, const QRect& ring) {
    const int y = ring.center().y();
    const QRgb card = screen.pixel(ring.right() + 3, y);
    for (int x = ring.right() + 3; x < screen.width() - 40; ++x)
        if (!near(screen.pixel(x, y), card, 3)) return QPoint(x + 24, y);
    return std::nullopt;
}

std::optional<std::string> savedSpecies(const fs::path& file) {
    std::ifstream in(file);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<GameState> state = GameStore::decodeLeniently(text, GameStore::systemNow());
    if (!state || !state->cat) return std::nullopt;
    return state->cat->dna.speciesID;
}

class LooksX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(display.error(), "");
        char pattern[] = "/tmp/mewbarrow-looks-XXXXXX";
        home = mkdtemp(pattern);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    // A regular in a ginger coat, saved where the program will look.
    void saveARegular() {
        ScopedEnvironment environment;
        environment.set("XDG_DATA_HOME", home.string());
        GameStore store;
        store.mutate([](GameState& s) {
            SeededRNG rng(7);
            Cat cat;
            cat.id = Uuid::random();
            cat.metOn = GameStore::systemNow();
            cat.trust = 40;
            cat.name = "Biscuit";
            cat.dna = DNA::stray(rng);
            cat.dna.speciesID = CatCoats::all().front().id;
            cat.dna.coat = CatCoats::all().front().coat;
            s.cat = cat;
        });
        store.save();
    }

    void key(const std::string& keys) { display.run({"xdotool", "key", "--delay", "150", keys}); }

    X11TestDisplay display{X11TestDisplay::Options{.windowManager = true}};
    fs::path home;
};

TEST_F(LooksX11Test, ACoatClickedIsTheCatsCoatInTheSaveOnceTheWindowCloses) {
    saveARegular();
    const fs::path save = home / "Mewbarrow" / "save.json";
    ASSERT_EQ(savedSpecies(save), CatCoats::all()[0].id);

    Program program({}, home, display.display());
    ASSERT_GT(program.pid, 0);
    std::vector<xcb_window_t> ours;
    ASSERT_TRUE(X11Windows::waitUntil([&] { return !(ours = X11Windows::managedWindowsOf(display, program.pid)).empty(); }, 180s));
    ASSERT_TRUE(X11Windows::waitUntil([&] { return X11Windows::activeWindow(display) == ours.front(); }, 30s));
    std::this_thread::sleep_for(1s);
    key("ctrl+5");

    // The page shows at once with the ring on the cat's coat; the portraits come later.
    std::optional<QPoint> target;
    QImage screen;
    ASSERT_TRUE(X11Windows::waitUntil([&] {
        const std::optional<Frame> window = X11Windows::frameOf(display, ours.front());
        if (!window) return false;
        screen = display.screenshot();
        const std::optional<QRgb> accent = accentOf(screen, *window);
        const std::optional<QRect> ring = accent ? ringOf(screen, *window, *accent) : std::nullopt;
        if (ring) target = nextCell(screen, *ring);
        return target.has_value();
    }, 120s)) << "no ringed coat cell on the page";

    display.run({"xdotool", "mousemove", std::to_string(target->x()), std::to_string(target->y()), "click", "1"});
    std::this_thread::sleep_for(1s);
    key("ctrl+w");
    EXPECT_TRUE(X11Windows::waitUntil([&] { return savedSpecies(save) == CatCoats::all()[1].id; }, 60s))
        << "saved: " << savedSpecies(save).value_or("nothing");
    ASSERT_EQ(::kill(program.pid, SIGTERM), 0);
    EXPECT_EQ(program.waitExit(60s), 0);
}

}  // namespace
