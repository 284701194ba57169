#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "behaviour/Behavior.h"
#include "behaviour/CatActor.h"
#include "world/WorldFixture.h"
#include "world/WorldItem.h"

// A world on the simulated desktop that is not started: nothing ticks unless the test says so.
// The test places windows, makes an actor and steps it by hand, moving the desktop's clock
// along with it.
class ActorFixture : public WorldFixture {
protected:
    static constexpr double tick60 = 1.0 / 60.0;

    // An adult of the base size (108 pt at pet scale 1) unless the test changes it.
    void makeWorld(LifeStage stage = LifeStage::adult) {
        giveCat();
        store->mutate([stage](GameState& s) {
            s.cat->stage = stage;
            s.settings.petScale = 1;
        });
        make();
        world->rebuildScreens();
        refresh();
    }

    void refresh() { world->tracker.refresh(world->usableScreens()); }

    std::shared_ptr<CatActor> spawn(Point at) {
        return std::make_shared<CatActor>(store->state().cat->id, *world, at);
    }

    // One tick of the cat alone, the desktop's clock moving with it.
    void tick(CatActor& cat, double dt = tick60) {
        sim.advance(dt, dt);
        cat.update(dt);
    }

    void ticks(CatActor& cat, int count, double dt = tick60) {
        for (int i = 0; i < count; ++i) tick(cat, dt);
    }

    // A window with the frame `r` in global points (y up); the window server counts y down.
    static platform::RawWindow rawWindow(std::uint32_t id, Rect r, double primaryHeight = 900) {
        return {id, 0, Rect{r.x, primaryHeight - r.maxY(), r.w, r.h}, 1.0, 100 + static_cast<int>(id), "Editor"};
    }

    void setWindows(const std::vector<std::pair<std::uint32_t, Rect>>& frames) {
        std::vector<platform::RawWindow> list;
        for (const auto& [id, r] : frames) list.push_back(rawWindow(id, r));
        sim.facts.windowList = list;
    }

    // Puts the cat on the top of window `id` (which must be listed) at x.
    void standOn(CatActor& cat, std::uint32_t id, double x) {
        for (const Platform& p : world->tracker.platforms()) {
            if (p.ref.windowId == id) {
                cat.pos = {x, p.y};
                cat.lastX = x;
                cat.surface = SurfaceRef::window(id);
                cat.motion = CatActor::Motion::grounded;
                return;
            }
        }
        ADD_FAILURE() << "no platform for window " << id;
    }

    int countPlays(SoundEffect effect) const {
        int n = 0;
        for (const auto& call : sound->calls)
            if (call.what == "play" && call.effect == effect) ++n;
        return n;
    }
};

// A behaviour that records what the actor asks of it and runs a test's hooks.
class SpyB : public Behavior {
public:
    Kind kind() const override { return Kind::sniff; }
    void begin(CatActor&) override { ++begun; }
    bool step(CatActor& cat, double) override {
        ++steps;
        if (onStep) onStep(cat);
        return finishes;
    }
    void end(CatActor&) override { ++ended; }
    void landed(CatActor&, double impact) override { impacts.push_back(impact); }

    std::function<void(CatActor&)> onStep;
    bool finishes = false;
    int begun = 0;
    int steps = 0;
    int ended = 0;
    std::vector<double> impacts;
};
