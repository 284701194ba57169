#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "behaviour/Behavior.h"
#include "behaviour/CatActor.h"
#include "model/CatCoats.h"
#include "model/GameStore.h"
#include "platform/sim/SimPlatform.h"
#include "sound/Sound.h"
#include "world/World.h"

// Walks back and forth on whatever it stands on, turning round at each end: the animator runs its
// gait and the frame rate is 60.
class PacingB final : public Behavior {
public:
    Kind kind() const override { return Kind::wander; }
    bool step(CatActor& cat, double dt) override {
        if (cat.walk(dir, 108, dt, false) != CatActor::WalkResult::ok) dir = -dir;
        return false;
    }
    double dir = 1;
};

// A world that is not started, on the simulated desktop (one 1920 x 1080 screen), with an adult
// coated cat in a store in a temporary data folder and no sound output. The benchmark places
// the cat and steps it by hand.
struct ActorScene {
    ActorScene(double backingScale, std::vector<platform::RawWindow> windows) {
        char pattern[] = "/tmp/mewbarrow-bench-XXXXXX";
        root = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        Sound::install(std::make_unique<Sound>(nullptr, [] { return 0.0; }));
        sim.facts.screens = {platform::ScreenInfo{{0, 0, 1920, 1080}, {0, 0, 1920, 1050}, backingScale}};
        sim.facts.windowList = std::move(windows);
        store = std::make_unique<GameStore>(root / "save.json");
        store->mutate([](GameState& s) {
            Cat cat;
            cat.id = Uuid::random();
            cat.stage = LifeStage::adult;
            cat.dna.coat = CatCoats::all().front().coat;
            s.cat = cat;
        });
        world = std::make_unique<World>(*store, sim);
        world->rebuildScreens();
        world->tracker.refresh(world->usableScreens());
    }
    ~ActorScene() {
        world->actor.reset();
        cat.reset();
        world.reset();
        store.reset();
        Sound::install(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ActorScene(const ActorScene&) = delete;
    ActorScene& operator=(const ActorScene&) = delete;

    // The world's cat, made at `at` and pacing.
    CatActor& placePacingCat(Point at) {
        cat = std::make_shared<CatActor>(store->state().cat->id, *world, at);
        cat->run(std::make_shared<PacingB>());
        world->actor = cat;
        return *cat;
    }

    std::filesystem::path root;
    platform::SimPlatform sim;
    std::unique_ptr<GameStore> store;
    std::unique_ptr<World> world;
    std::shared_ptr<CatActor> cat;
};
