#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "X11TestDisplay.h"
#include "model/GameStore.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/X11Session.h"
#include "render/gpu/CatRenderer.h"
#include "sound/RecordingSound.h"
#include "world/World.h"

// Draws no image: these tests need the cat's body (its hit rectangle), not its fur, and the GPU
// renderer would spend a sanitized build's seconds on shaders and mesh in every test.
class NoImageRenderer : public CatRenderer {
public:
    void renderLive(const CatDrawRequest&, const CatSkeleton&, Point, CatRenderSlot&) override {}
};

// A world on the real X11 desktop of a private X server: Qt widgets for the panels and menus,
// a recording sound engine, a renderer that draws no image, the store in a temporary folder
// that goes with the test. A fixture
// calls startDesktop() and then makeWorld() from its SetUp (in between it may set what the
// desktop reads as it is made, such as PULSE_SERVER); the base tears everything down in order.
class X11WorldFixture : public ::testing::Test {
protected:
    void startDesktop(X11TestDisplay::Options options = {}) {
        char pattern[] = "/tmp/mewbarrow-x11-world-XXXXXX";
        root = mkdtemp(pattern);
        display = std::make_unique<X11TestDisplay>(options);
        ASSERT_EQ(display->error(), "");
        ASSERT_TRUE(platform::X11Session::prepare(std::cerr));
        app = std::make_unique<QApplication>(argc, argv);
        auto recording = std::make_unique<RecordingSound>();
        sound = recording.get();
        soundOverride = std::make_unique<SharedSoundOverride>(std::move(recording));
        previousRenderer = CatRenderer::install(std::make_unique<NoImageRenderer>());
        rendererInstalled = true;
    }

    void makeWorld() {
        // No system bus: the test never reaches the machine's logind.
        desktop = platform::X11Platform::create(QString("unix:path=/nonexistent/mewbarrow-test-bus"));
        ASSERT_TRUE(desktop);
        store = std::make_unique<GameStore>(root / "save.json");
        world = std::make_unique<World>(*store, *desktop);
    }

    void TearDown() override {
        if (world) world->stop();
        world.reset();
        store.reset();
        soundOverride.reset();
        sound = nullptr;
        if (rendererInstalled) CatRenderer::install(std::move(previousRenderer));
        rendererInstalled = false;
        desktop.reset();  // off the server before it ends
        app.reset();
        display.reset();
        if (!root.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    }

    // Lets Qt and the world run for a while.
    static void wait(double seconds) { X11TestDisplay::waitFor([] { return false; }, seconds); }

    static inline int argc = 1;
    static inline char arg0[] = "mewbarrow-test";
    static inline char* argv[] = {arg0, nullptr};

    std::filesystem::path root;
    std::unique_ptr<X11TestDisplay> display;
    std::unique_ptr<QApplication> app;
    RecordingSound* sound = nullptr;
    std::unique_ptr<SharedSoundOverride> soundOverride;
    std::unique_ptr<CatRenderer> previousRenderer;
    bool rendererInstalled = false;
    std::unique_ptr<platform::X11Platform> desktop;
    std::unique_ptr<GameStore> store;
    std::unique_ptr<World> world;
};
