#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/QtContextMenu.h"
#include "behaviour/Behaviors.h"
#include "behaviour/CatActor.h"
#include "support/X11WorldFixture.h"

// A friend-stage cat standing still on the real X11 desktop (1280 x 800, one pixel a point, no
// compositing manager), with the right-click menus of the program, and the pointer moved by
// XTest through xdotool.
class PointerX11Fixture : public X11WorldFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startDesktop());
        ASSERT_NO_FATAL_FAILURE(beforeWorld());
        ASSERT_NO_FATAL_FAILURE(makeWorld());
        store->mutate([](GameState& s) {
            Cat cat;
            cat.id = Uuid::random();
            cat.trust = 70;
            s.cat = cat;
        });
        world->makeContextMenu = [](World& w) { return std::make_unique<QtContextMenu>(w); };
        world->start();
        world->returnAt = 0;
        ASSERT_TRUE(X11TestDisplay::waitFor([&] { return world->actor != nullptr; }, 10));
        world->leaveAt.reset();
        // It walks in from beyond an edge and may bring a find: stand it well inside, alone.
        cat()->stopBehavior();
        cat()->carrying.reset();
        world->items.clear();
        const Rect area = world->usableScreens().front();
        cat()->pos = {area.minX() + 400, area.minY()};
        cat()->vel = {};
        cat()->motion = CatActor::Motion::grounded;
        cat()->surface = SurfaceRef::ground();
        cat()->tolerance = 100;
        sitStill();
        wait(0.3);
    }

    // Windows made here lie under the panels, which the world maps as it starts.
    virtual void beforeWorld() {}

    std::shared_ptr<CatActor> cat() { return world->actor; }

    // The brain would otherwise send the cat wandering off from under the pointer.
    void sitStill() { cat()->run(std::make_shared<IdleB>(600, IdleB::Flavor::sit)); }

    // The middle of the cat's hit rectangle in root pixels (y down from the top).
    std::pair<int, int> catPixel() {
        const Rect r = cat()->hitRect();
        return {static_cast<int>(std::lround(r.midX())), static_cast<int>(std::lround(800 - r.midY()))};
    }

    // Waits for one tick of the world (its clock moves once a tick).
    void oneTick() {
        const double t = world->time;
        X11TestDisplay::waitFor([&] { return world->time > t; }, 1);
    }

    int xdo(const std::vector<std::string>& args) {
        std::vector<std::string> all{"xdotool"};
        all.insert(all.end(), args.begin(), args.end());
        return display->run(all);
    }

    int moveTo(int x, int y) { return xdo({"mousemove", std::to_string(x), std::to_string(y)}); }

    // Whether the front panel takes clicks (the gate is open).
    bool gateOpen() {
        return !world->overlays.front().empty() && !world->overlays.front().front().surface->clickThrough();
    }
};
