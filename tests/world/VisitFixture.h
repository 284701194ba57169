#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "behaviour/CatActor.h"
#include "model/Food.h"
#include "model/TrustStage.h"
#include "world/WorldFixture.h"
#include "world/WorldItem.h"

// A world that is not started, with a cat of a chosen trust and, when asked, its actor on the
// floor of the first screen; the test drives the world's operations by hand.
class VisitFixture : public WorldFixture {
protected:
    void makeWorld(double trust = 0) {
        giveCat();
        store->mutate([trust](GameState& s) {
            s.cat->trust = trust;
            s.settings.petScale = 1;
        });
        make();
        world->rebuildScreens();
    }

    CatActor& putCatOnScreen(double x = 700) {
        world->actor = std::make_shared<CatActor>(store->state().cat->id, *world, Point{x, floorY()});
        return *world->actor;
    }

    double floorY() const { return world->screens.front().visible.minY(); }

    void setTrust(double trust) {
        store->mutate([trust](GameState& s) { s.cat->trust = trust; });
    }

    Mind needs() const { return store->state().cat->mind.value_or(Mind()); }

    std::vector<std::string> journalTexts() const {
        std::vector<std::string> out;
        for (const JournalEntry& e : store->state().journal) out.push_back(e.text);
        return out;
    }

    std::vector<std::string> toastTexts() const {
        std::vector<std::string> out;
        for (const Toasts::Toast& t : world->toasts.list) out.push_back(t.text);
        return out;
    }

    int purrs() const {
        int n = 0;
        for (const auto& call : sound->calls) n += call.what == "purr";
        return n;
    }

    // The first catalogue food (never the fish) with this taste for the cat's seed.
    Food foodTasting(Taste taste) const {
        const std::uint32_t seed = store->state().cat->dna.seed;
        for (const Food& f : Food::all())
            if (f.id != Food::all().front().id && Food::taste(f, seed) == taste) return f;
        ADD_FAILURE() << "no food with that taste";
        return Food::all().front();
    }

    std::shared_ptr<WorldItem> foodItem(const Food& food, Point at = {900, 40}) {
        auto item = std::make_shared<WorldItem>(food, food.emoji, at, Vec{0, 0});
        return item;
    }
};
