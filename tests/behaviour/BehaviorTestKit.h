#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "ActorFixture.h"
#include "behaviour/Behaviors.h"
#include "model/DeskObject.h"
#include "model/Food.h"
#include "model/SystemRandom.h"
#include "model/Toy.h"
#include "model/TrustStage.h"

// Small helpers for the behaviour tests: items laid straight onto a surface, the journal, the
// cat's trust and needs, and the system generator steered to a chosen next word.

namespace kit {

// The SplitMix64 state whose next output is `word`: the output mix is undone step by step.
inline std::uint64_t stateBefore(std::uint64_t word) {
    auto unshift = [](std::uint64_t y, int s) {
        std::uint64_t x = y;
        for (int i = 0; i < 64 / s + 1; ++i) x = y ^ (x >> s);
        return x;
    };
    auto inverse = [](std::uint64_t m) {
        std::uint64_t inv = m;  // Newton's iteration doubles the correct low bits each round
        for (int i = 0; i < 6; ++i) inv *= 2 - m * inv;
        return inv;
    };
    std::uint64_t z = unshift(word, 31);
    z *= inverse(0x94D049BB133111EBull);
    z = unshift(z, 27);
    z *= inverse(0xBF58476D1CE4E5B9ull);
    z = unshift(z, 30);
    return z - 0x9E3779B97F4A7C15ull;
}

// The next half-open draw on [0, 1) gives exactly k / 2^53, the nearest such value to r.
inline void nextUnitDrawIs(double r) {
    const auto k = static_cast<std::uint64_t>(std::llround(r * 0x1p53));
    systemRandom().state = stateBefore(k);
}

inline int journalCount(const GameStore& store, const std::string& text) {
    const auto& journal = store.state().journal;
    return static_cast<int>(std::count_if(journal.begin(), journal.end(), [&](const JournalEntry& e) { return e.text == text; }));
}

inline Food food(const std::string& id) { return *Food::byID(id); }
inline Toy toy(const std::string& id) { return *Toy::byID(id); }
inline DeskObject object(const std::string& id) { return *DeskObject::byID(id); }

// A catalogue food the cat of this seed treats as `taste`.
inline Food foodTasted(std::uint32_t seed, Taste taste) {
    for (const Food& f : Food::all())
        if (Food::taste(f, seed) == taste) return f;
    ADD_FAILURE() << "no food of that taste";
    return Food::all().front();
}

} // namespace kit

// An adult cat standing on the floor at x 700 of the simulated 1440 x 875 desktop, as the
// world's actor, in a world that only moves when the test steps it.
class BehaviorFixture : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        makeWorld();
        cat = spawn({700, 0});
        world->actor = cat;
        world->mouse = {100, 800};  // far from the cat
    }

    void setTrust(double trust) {
        store->mutate([trust](GameState& s) { s.cat->trust = trust; });
    }

    void setNeed(double Mind::*need, double value) {
        store->mutate([&](GameState& s) {
            Mind mind = s.cat->mind.value_or(Mind());
            mind.*need = value;
            s.cat->mind = mind;
        });
    }

    double need(double Mind::*need) const { return store->state().cat->mind.value_or(Mind()).*need; }

    // Lies at rest on `on` (the floor unless told) with its foot at height `footY`.
    std::shared_ptr<WorldItem> lay(WorldItem::Kind kind, const std::string& emoji, double x, double radius,
                                   double footY = 0, SurfaceRef on = SurfaceRef::ground()) {
        auto item = std::make_shared<WorldItem>(std::move(kind), emoji, Point{x, footY + WorldItem::footRatio * radius}, Vec{});
        item->radius = radius;
        item->surface = on;
        world->items.push_back(item);
        return item;
    }

    std::shared_ptr<WorldItem> layFood(const Food& f, double x) { return lay(f, f.emoji, x, 20); }
    std::shared_ptr<WorldItem> layToy(const Toy& t, double x) {
        auto item = lay(t, t.emoji, x, t.radius);
        item->thrownAt = world->time;
        return item;
    }
    std::shared_ptr<WorldItem> layObject(const DeskObject& o, double x, double footY = 0,
                                         SurfaceRef on = SurfaceRef::ground()) {
        return lay(WorldItem::PlacedDeskObject{o, Uuid::random()}, o.emoji, x, std::max(22.0, o.width * 54), footY, on);
    }

    // Ticks until the running behaviour is no longer `b` or the seconds are up; the seconds taken.
    double runOut(const std::shared_ptr<Behavior>& b, double seconds, double dt = tick60) {
        double t = 0;
        while (cat->behavior == b && t < seconds) {
            tick(*cat, dt);
            t += dt;
        }
        return t;
    }

    std::shared_ptr<CatActor> cat;
};
