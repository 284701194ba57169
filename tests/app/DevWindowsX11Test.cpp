/*
 * Tests the developer channel's window reports and window and layer captures against the real
 * overlay panel on a private X server. The fixture turns on the debug hooks and gives them a
 * DevWindows that reads the live X11 mapping. It then installs the channel on a fresh data folder.
 * Tests run channel commands directly and read the files written under data/out.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "PointerX11Fixture.h"
#include "app/DevWindows.h"
#include "devtools/DebugChannel.h"
#include "devtools/DebugHooks.h"
#include "model/Food.h"
#include "world/WorldItem.h"
#include "Pictures.h"

// The developer channel's window reports and captures of the real overlay panels, on a private
// X server of one 1280 x 800 screen.

namespace {

namespace fs = std::filesystem;

class DevWindowsX11Test : public PointerX11Fixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PointerX11Fixture::SetUp());
        // The global switch is saved here and restored in TearDown, so tests that expect the hooks
        // off are not affected.
        debugWas = DebugHooks::enabled;
        DebugHooks::enabled = true;
        data = root / "data";
        fs::create_directory(data);
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace);
        DebugHooks::Hooks hooks;
        platform::X11Platform* x11 = desktop.get();
        // The lambda reads the mapping through the raw platform pointer on every call, so the
        // channel holding it must be reset before the fixture tears the desktop down.
        hooks.windows = std::make_shared<DevWindows>([x11] { return x11->mapping(); });
        channel = DebugHooks::install(*world, data, std::move(hooks), log);
        // Install gives no channel on failure, and the reason is in the log.
        ASSERT_TRUE(channel) << log.str();
    }

    void TearDown() override {
        // The channel goes first, before the platform its hooks point into is torn down.
        channel.reset();
        DebugHooks::enabled = debugWas;
        PointerX11Fixture::TearDown();
    }

    fs::path out(const std::string& name) const { return data / "out" / name; }

    // Runs the windows command and reads its file back. Only the overlay widget's lines are kept,
    // so other windows on the display do not change the comparison.
    std::vector<std::string> panelLines() {
        channel->run("windows w.txt");
        std::ifstream in(out("w.txt"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("X11OverlayWidget ")) lines.push_back(line);
        return lines;
    }

    // A missing file gives a null image, whose size then fails the size checks.
    QImage png(const std::string& name) const { return QImage(QString::fromStdString(out(name).string())); }

    bool debugWas = false;
    fs::path data;
    std::ostringstream log;
    std::unique_ptr<DebugChannel> channel;
};

TEST_F(DevWindowsX11Test, ThePanelIsListedAndIgnoresTheMouseUntilTheGateOpens) {
    // The pointer is set far from the cat, so after a short wait the gate should still be closed
    // and the panel should let the mouse through.
    world->debugMouse = Point{50, 700};
    wait(0.3);
    ASSERT_FALSE(gateOpen());
    EXPECT_EQ(panelLines(), (std::vector<std::string>{"X11OverlayWidget visible=true level=25 frame=(0.0, 0.0, "
                                                      "1280.0, 800.0) ignoresMouse=true"}));

    const Rect cat = world->actor->hitRect();
    world->debugMouse = Point{cat.midX(), cat.midY()};
    // With the pointer over the middle of the cat's hit rectangle, the gate should open within 2 s
    // and the panel should then take the mouse.
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return gateOpen(); }, 2));
    EXPECT_EQ(panelLines(), (std::vector<std::string>{"X11OverlayWidget visible=true level=25 frame=(0.0, 0.0, "
                                                      "1280.0, 800.0) ignoresMouse=false"}));
    EXPECT_EQ(log.str(), "");
}

TEST_F(DevWindowsX11Test, TheLevelTableAndTheClassNames) {
    QWidget plain;
    QWidget onTop(nullptr, Qt::WindowStaysOnTopHint);
    QWidget popUp(nullptr, Qt::Popup);
    QWidget tip(nullptr, Qt::ToolTip);
    // WindowTransparentForInput is the flag that makes ignoresMouse report true.
    QWidget glass(nullptr, Qt::Window | Qt::WindowTransparentForInput);
    EXPECT_EQ(DevWindows::level(plain), 0);
    EXPECT_EQ(DevWindows::level(onTop), 3);
    EXPECT_EQ(DevWindows::level(popUp), 101);
    EXPECT_EQ(DevWindows::level(tip), 101);
    EXPECT_FALSE(DevWindows::ignoresMouse(plain));
    EXPECT_TRUE(DevWindows::ignoresMouse(glass));
    EXPECT_EQ(DevWindows::className(plain), "QWidget");
}

TEST_F(DevWindowsX11Test, ThePanelIsCapturedAtItsSizeAndAFilterThatMatchesNothingWritesNoFile) {
    channel->run("windowsnap w.png X11OverlayWidget");
    // The filter matches the title as well as the class name, so both captures should cover the
    // full panel.
    channel->run("windowsnap t.png overlay");  // the panel's title
    channel->run("windowsnap n.png Nothing");
    EXPECT_EQ(png("w.png").size(), QSize(1280, 800));
    EXPECT_EQ(png("t.png").size(), QSize(1280, 800));
    EXPECT_FALSE(fs::exists(out("n.png")));
}

TEST_F(DevWindowsX11Test, TheLayerCaptureShowsTheBackgroundWhereNoSpriteIs) {
    world->putOut(*Food::byID("fish"), Point{640, 400});
    wait(0.5);
    channel->run("layersnap l.png");
    const QImage picture = png("l.png");
    ASSERT_EQ(picture.size(), QSize(1280, 800));
    // The capture is also saved to the pictures folder so it can be looked at by hand.
    picture.save(QString::fromStdString((Pictures::folder() / "devchannel-layersnap.png").string()));
    const QRgb background = QColor::fromRgbF(0.15f, 0.16f, 0.20f).rgb();
    EXPECT_EQ(picture.pixel(0, 0), background);
    EXPECT_EQ(picture.pixel(1279, 0), background);
    // The fish is drawn where it lies.
    const WorldItem& fish = *world->items.back();
    const int r = static_cast<int>(fish.radius);
    // The world's y grows upward while image rows grow downward, so rows are flipped on the
    // 800-pixel screen; a fish at (640, 400) maps to pixel (640, 400).
    const int cx = static_cast<int>(fish.pos.x), cy = static_cast<int>(800 - fish.pos.y);
    int drawn = 0;
    // This scans the 2r square around the fish. valid() skips pixels off the image, and more than
    // 100 pixels differing from the background count as the fish being drawn.
    for (int y = cy - r; y < cy + r; ++y)
        for (int x = cx - r; x < cx + r; ++x)
            if (picture.valid(x, y) && picture.pixel(x, y) != background) ++drawn;
    EXPECT_GT(drawn, 100);
}

}  // namespace
