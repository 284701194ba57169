#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "support/ScopedEnvironment.h"
#include "devtools/DebugHooks.h"
#include "model/GameStore.h"
#include "model/SystemRandom.h"
#include "platform/sim/SimPlatform.h"
#include "render/gpu/CatRenderer.h"
#include "sound/RecordingSound.h"
#include "world/World.h"

// Stands in for the GPU: counts preparations instead of making shaders, and answers every live
// request at once with a transparent image of the request's size (one image per size, kept).
class CountingRenderer : public CatRenderer {
public:
    void prepare() override { ++prepared; }
    bool isReady() const override { return true; }
    bool preparing() const override { return stillPreparing; }
    int maxCanvas() const override { return 2048; }

    void renderLive(const CatDrawRequest& request, const CatSkeleton& skeleton, Point frameOrigin,
                    CatRenderSlot& slot) override {
        ++liveCalls;
        lastRequest = request;
        if (request.size <= 0 || request.size > maxCanvas()) return;
        if (!blank || blank->width() != request.size) {
            auto image = std::make_shared<QImage>(request.size, request.size, QImage::Format_ARGB32_Premultiplied);
            image->fill(Qt::transparent);
            blank = std::move(image);
        }
        slot.pending = CatRenderSlot::Pending{skeleton, frameOrigin, request.origin};
        slot.publish(blank);
    }

    int prepared = 0;
    bool stillPreparing = false;  // as a GPU renderer building the mesh on its thread
    int liveCalls = 0;
    std::optional<CatDrawRequest> lastRequest;
    ImageRef blank;
};

// A world on the simulated desktop with a store in a temporary data folder, a recording sound
// engine, a counting renderer and a fixed system generator. Nothing touches the real home.
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mewbarrow-world-XXXXXX";
        root = mkdtemp(pattern);
        environment.set("XDG_DATA_HOME", (root / "data").string());
        environment.set("HOME", (root / "home").string());
        auto recording = std::make_unique<RecordingSound>();
        sound = recording.get();
        soundOverride = std::make_unique<SharedSoundOverride>(std::move(recording));
        auto counting = std::make_unique<CountingRenderer>();
        renderer = counting.get();
        previousRenderer = CatRenderer::install(std::move(counting));
        debugWas = DebugHooks::enabled;
    }

    void TearDown() override {
        world.reset();
        store.reset();
        CatRenderer::install(std::move(previousRenderer));
        soundOverride.reset();
        DebugHooks::enabled = debugWas;
        environment.restore();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    Date wallNow() { return std::chrono::floor<std::chrono::microseconds>(sim.now()); }

    std::filesystem::path savePath() const { return root / "data" / "save.json"; }

    // The store, then the world; start() is up to the test.
    void make() {
        if (!store) store = std::make_unique<GameStore>(savePath(), [this] { return wallNow(); });
        world = std::make_unique<World>(*store, sim);
    }

    void makeAndStart() {
        make();
        world->start();
    }

    void giveCat(double trust = 0) {
        if (!store) store = std::make_unique<GameStore>(savePath(), [this] { return wallNow(); });
        store->mutate([this, trust](GameState& s) {
            Cat cat;
            cat.id = Uuid::random();
            cat.metOn = wallNow();
            cat.trust = trust;
            s.cat = cat;
        });
    }

    // Runs the desktop until the cat has arrived (it first comes within 12 s).
    void waitForCat() {
        for (int i = 0; i < 200 && !world->actor; ++i) sim.advance(0.1);
        ASSERT_TRUE(world->actor);
    }

    // A cat with this much trust in the save, the world started and the cat arrived, with no
    // end set to its visit.
    void startWithCat(double trust) {
        giveCat(trust);
        makeAndStart();
        ASSERT_NO_FATAL_FAILURE(waitForCat());
        world->leaveAt.reset();
    }

    std::filesystem::path root;
    ScopedEnvironment environment;
    SystemRandomOverride fixedRandom{0x5eed};
    platform::SimPlatform sim;
    RecordingSound* sound = nullptr;
    std::unique_ptr<SharedSoundOverride> soundOverride;
    CountingRenderer* renderer = nullptr;
    std::unique_ptr<CatRenderer> previousRenderer;
    bool debugWas = false;
    std::unique_ptr<GameStore> store;
    std::unique_ptr<World> world;
};
