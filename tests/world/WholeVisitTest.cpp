/*
 * Drives one stranger cat through a whole visit on the simulated platform, one 1/60 s tick at a
 * time, and checks each phase in turn: arrival from beyond a screen edge, two choices from a small
 * menu, a treat that raises trust from 10 to 13 and the stage to visitor, lounging until the
 * longer leave time, and departure by the nearer edge. arrange seeds the save and builds the
 * world. advance and noteChoice then record every newly adopted behaviour into chosen and wanders,
 * telling behaviours apart by pointer identity through lastSeen. Because the actor is held in a
 * weak_ptr, its removal from the world shows up as expiry. The suite is parameterised over three
 * seeds, which feed both the DNA generator and the system random override.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "behaviour/Behavior.h"
#include "behaviour/CatActor.h"
#include "behaviour/TravelBehaviors.h"
#include "model/DNA.h"
#include "model/Food.h"
#include "model/Json.h"
#include "model/SeededRNG.h"
#include "support/OffscreenGui.h"
#include "world/WorldFixture.h"
#include "world/WorldItem.h"

namespace {

// A stranger's whole visit on a quiet desktop, in the world's own tick cadence: it walks in,
// chooses from the stranger's menu, takes a treat that makes it a visitor, lounges, and walks
// off when the new visit is over. The test holds the actor only weakly throughout.
class WholeVisit : public WorldFixture, public ::testing::WithParamInterface<std::uint64_t> {
protected:
    // Passed both as the amount to advance and as the tick length, so each advance() moves the
    // world by exactly one tick.
    static constexpr double step = 1.0 / 60.0;

    void arrange() {
        // A single 1440×900 screen whose visible area leaves out the strip below y 32, with no
        // windows. The pointer rests at (0, 900), and idle time, key presses and audio are all
        // zero.
        sim.facts.screens = {platform::ScreenInfo{{0, 0, 1440, 900}, {0, 32, 1440, 868}, 1}};
        sim.facts.windowList = std::vector<platform::RawWindow>{};
        sim.facts.pointer = {{0, 900}, false};
        sim.facts.idleSeconds = 0;
        sim.facts.keyDownCount = 0;
        sim.facts.audio = {false, false, false, false};
        // The store's clock is the fixture's wall clock, so metOn and the journal dates come from
        // the same source.
        store = std::make_unique<GameStore>(savePath(), [this] { return wallNow(); });
        store->mutate([this](GameState& s) {
            // The seed is derived from the test parameter, for example 11 × 7919 + 1 = 87110, so
            // each seed gives a different stray.
            SeededRNG rng(GetParam() * 7919 + 1);
            Cat cat;
            cat.id = Uuid::random();
            cat.dna = DNA::stray(rng);
            cat.stage = LifeStage::adult;
            // Trust starts at 10 so that the single treat in step 3 lands exactly on 13, the
            // visitor threshold the test checks.
            cat.trust = 10;
            cat.metOn = wallNow();
            Mind mind;
            mind.tiredness = 0;
            mind.hunger = 0;
            mind.restlessness = 0;
            cat.mind = mind;
            s.cat = cat;
            s.earnedToday.clear();
            s.firsts.insert("met");
            s.settings.petScale = 1;
        });
        // The world must be made after the save is seeded. The change counter is hooked up only
        // afterwards, so building the world does not count as a change.
        make();
        world->stateChanged = [this] { ++stateChanges; };
    }

    // Advances one tick's worth and notes a newly chosen behaviour.
    void advance() {
        sim.advance(step, step);
        // Locks only for this tick. Once the actor has left, there is nothing to note.
        const std::shared_ptr<CatActor> cat = actor.lock();
        if (!cat) return;
        noteChoice(*cat);
    }

    void noteChoice(const CatActor& cat) {
        const std::shared_ptr<Behavior> now = cat.behavior;
        // Identity, not kind, marks a new choice: one behaviour running for many ticks counts
        // once, while a fresh object of the same kind counts again.
        if (!now || now == lastSeen.lock()) return;
        lastSeen = now;
        // Idle behaviours are recorded with their flavour, for example "idle sit", and all others
        // by type name, for example "WanderB".
        chosen.push_back(now->kind() == Behavior::Kind::idle ? idleName(*now) : std::string(now->typeName()));
        // Copies the wander so that its speed and target can still be checked after the behaviour
        // has ended.
        if (now->kind() == Behavior::Kind::wander) wanders.push_back(*static_cast<const WanderB*>(now.get()));
    }

    static std::string idleName(const Behavior& b) {
        static const char* flavors[] = {"look", "watch", "yawn", "stretch", "sit", "groom", "loaf",
                                        "arch", "sprawl", "roll", "scratch", "shake", "knead", "groove"};
        // The flavour's integer value indexes the table, so the table's order has to match the
        // order of the enum.
        return std::string("idle ") + flavors[static_cast<int>(static_cast<const IdleB&>(b).flavor)];
    }

    // Parses the save file from disk, so the check covers what was actually written rather than
    // the in-memory state. Returns -1 when the save holds no cat.
    double savedTrust() const {
        std::ifstream in(savePath());
        std::stringstream text;
        text << in.rdbuf();
        const GameState saved = GameState::fromJson(Json::Value::parse(text.str()));
        return saved.cat ? saved.cat->trust : -1;
    }

    std::weak_ptr<CatActor> actor;
    std::weak_ptr<Behavior> lastSeen;
    std::vector<std::string> chosen;
    std::vector<WanderB> wanders;
    int stateChanges = 0;
};

TEST_P(WholeVisit, AStrangerComesTakesATreatBecomesAVisitorAndLeaves) {
    // Pins the system random source to the seed for the whole test, alongside the DNA seed chosen
    // in arrange.
    SystemRandomOverride fixed(GetParam());
    arrange();
    const Rect visible{0, 32, 1440, 868};
    world->start();

    // 1. Arrival, checked once a second.
    int changesBefore = stateChanges;
    // Polls in one-second chunks and stops as soon as an actor exists, with 13 s as the allowed
    // arrival window.
    for (int second = 0; second < 13 && !world->actor; ++second) sim.advance(1, step);
    ASSERT_TRUE(world->actor) << "no arrival within 13 s";
    actor = world->actor;
    {
        const std::shared_ptr<CatActor> cat = actor.lock();
        ASSERT_TRUE(cat->behavior);
        ASSERT_EQ(cat->behavior->kind(), Behavior::Kind::arrive);
        const double size = cat->size();
        // Distance from the visible edge on the side it comes from. Facing right means it enters
        // from the left, so this is minX − x; otherwise it is x − maxX.
        const double beyond = cat->facing > 0 ? visible.minX() - cat->pos.x : cat->pos.x - visible.maxX();
        // Up to a second of walking in has passed since it started 120 pt out.
        EXPECT_LE(beyond, 120);
        // At most one second of walking at about 1.1 sizes per second has passed, and the extra 5%
        // is slack.
        EXPECT_GE(beyond, 120 - 1.1 * size * 1.05);
        const double x0 = cat->pos.x;
        sim.advance(0.5, step);
        if (cat->behavior && cat->behavior->kind() == Behavior::Kind::arrive) {
            // 0.55 sizes in half a second is the same 1.1 sizes per second. This is only checked
            // if it is still arriving after the half second.
            EXPECT_NEAR(std::abs(cat->pos.x - x0), 0.55 * size, 0.05 * size);
        }
    }
    EXPECT_GT(stateChanges, changesBefore);
    // The stranger arrives silently: no meow call may have been recorded.
    for (const auto& call : sound->calls) EXPECT_NE(call.what, "meow");
    const double arrivedAt = world->time;

    // 2. Two choices from the stranger's menu once it has walked in.
    lastSeen = actor.lock()->behavior;
    chosen.clear();
    // Allows up to 200 simulated seconds of ticks, stopping once two new choices have been seen.
    for (int i = 0; i < 200 * 60 && chosen.size() < 2; ++i) advance();
    ASSERT_GE(chosen.size(), 2u);
    EXPECT_LT(world->time - arrivedAt, 70);
    for (const std::string& c : chosen) {
        EXPECT_TRUE(c == "idle watch" || c == "idle sit" || c == "idle groom" || c == "WanderB") << c;
    }
    for (const WanderB& w : wanders) {
        // Every wander chosen by a stranger runs at speed 60 and aims inside the visible area.
        EXPECT_EQ(w.speed, 60);
        EXPECT_GE(w.targetX, visible.minX());
        EXPECT_LE(w.targetX, visible.maxX());
    }
    // Well before the stranger's visit is over: it lasts at least 70 s.
    ASSERT_TRUE(world->leaveAt);
    // arrivedAt is taken after up to a second of polling plus the extra half second, so the visit
    // may have begun shortly before it. Hence the 2 s slack.
    EXPECT_GE(*world->leaveAt - arrivedAt, 70 - 2);
    EXPECT_LT(world->time, *world->leaveAt);

    // 3. The treat, as the last bite will report it.
    {
        const std::shared_ptr<CatActor> cat = actor.lock();
        ASSERT_TRUE(cat);
        // The first food in the catalogue, at the cat's feet with no velocity, is handed straight
        // to finishTreat as if the last bite had just been taken.
        const Food food = Food::all().front();
        auto item = std::make_shared<WorldItem>(food, food.emoji, cat->pos, Vec{});
        const std::size_t linesBefore = store->state().journal.size();
        const std::size_t particlesBefore = world->particles.list.size();
        world->finishTreat(*cat, *item);
        // 10 + 3 = 13, which is enough to reach the visitor stage.
        EXPECT_EQ(store->state().cat->trust, 13);
        EXPECT_EQ(TrustStages::reached(store->state().cat->trust), TrustStage::visitor);
        const auto& journal = store->state().journal;
        // Two journal lines at least: the eating note comes first after the old lines, and the
        // stage note comes last.
        ASSERT_GE(journal.size(), linesBefore + 2);
        EXPECT_EQ(journal[linesBefore].text, "It ate something, once you'd moved away.");
        EXPECT_EQ(journal.back().text,
                  "Now a visitor. Drops by now and then. Move slowly and it'll let you stroke it.");
        ASSERT_FALSE(world->toasts.list.empty());
        EXPECT_EQ(world->toasts.list.back().text, "It's a visitor now.");
        EXPECT_EQ(world->toasts.list.back().life, 5);
        const std::size_t hearts = world->particles.list.size() - particlesBefore;
        // Six hearts plus either 2 or 5 other particles; both counts are accepted.
        EXPECT_TRUE(hearts == 6 + 2 || hearts == 6 + 5) << hearts;
        EXPECT_EQ(cat->tolerance, 5);
        ASSERT_TRUE(world->leaveAt);
        // The treat replaces the stranger's leave time with one 300–600 s after now.
        EXPECT_GE(*world->leaveAt - world->time, 300);
        EXPECT_LE(*world->leaveAt - world->time, 600);
        // The new trust is already saved to disk, not only held in memory.
        EXPECT_EQ(savedTrust(), 13);
    }
    const double leaveAt = *world->leaveAt;

    // 4. Lounging (or a zoom) while it stays.
    lastSeen = actor.lock()->behavior;
    chosen.clear();
    wanders.clear();
    // Taken now so that the end can prove at least one state change happened after the treat.
    const std::size_t changesAtTreat = static_cast<std::size_t>(stateChanges);
    // Runs tick by tick until the new leave time. The loop stops early only if the actor is gone,
    // which the next assertion then fails.
    while (!actor.expired() && world->time < leaveAt) {
        advance();
        EXPECT_NE(world->statusLine(), "Out somewhere. It'll be back.");
    }
    ASSERT_FALSE(actor.expired()) << "left before its visit was over";
    ASSERT_GE(chosen.size(), 2u);
    // The visitor's lounging menu. It is wider than the stranger's menu and includes UseObjectB.
    const std::vector<std::string> lounging{"idle look",  "idle sit",    "idle loaf",  "idle sprawl", "idle yawn",
                                            "idle groom", "idle stretch", "idle arch", "idle scratch", "idle shake",
                                            "idle roll",  "WanderB",     "UseObjectB"};
    for (const std::string& c : chosen)
        EXPECT_NE(std::find(lounging.begin(), lounging.end(), c), lounging.end()) << c;

    // 5. It leaves by the nearer edge within 90 s of its time.
    bool sawLeaving = false;
    double edgeDirection = 0;
    changesBefore = stateChanges;
    // Allows up to 90 s of grace after leaveAt for the cat to go.
    while (!actor.expired() && world->time < leaveAt + 90) {
        const std::shared_ptr<CatActor> cat = actor.lock();
        if (cat->behavior && cat->behavior->kind() == Behavior::Kind::leave && !sawLeaving) {
            sawLeaving = true;
            const double middle = world->bounds.midX();
            // The nearer edge is judged from the midpoint of the world bounds. At x 300 with a
            // midpoint of 720, the direction is −1 and LeaveB must head left.
            edgeDirection = cat->pos.x < middle ? -1 : 1;
            EXPECT_EQ(static_cast<const LeaveB&>(*cat->behavior).dir, edgeDirection);
        }
        // Position and size are read before the tick in which the actor may be removed, because
        // after removal they can no longer be read.
        const double x = cat->pos.x;
        const double size = cat->size();
        sim.advance(step, step);
        if (actor.expired()) {
            EXPECT_TRUE(sawLeaving);
            // It went in the tick in which it passed 1.6 sizes beyond the edge.
            const double beyond = edgeDirection < 0 ? world->bounds.minX() - x : x - world->bounds.maxX();
            EXPECT_LT(beyond, 1.6 * size);
            // Once it has gone, its return is scheduled 240–600 s later.
            EXPECT_GE(world->returnAt - world->time, 240);
            EXPECT_LE(world->returnAt - world->time, 600);
        }
    }
    ASSERT_TRUE(actor.expired()) << "still here 90 s after its visit was over";
    EXPECT_FALSE(world->actor);
    EXPECT_GT(stateChanges, changesBefore);
    EXPECT_GT(static_cast<std::size_t>(stateChanges), changesAtTreat);
    // Only now, with the cat away, does the status line switch to the away text.
    EXPECT_EQ(world->statusLine(), "Out somewhere. It'll be back.");
}

// Three seeds, each giving a different stray and different random choices.
INSTANTIATE_TEST_SUITE_P(Seeds, WholeVisit, ::testing::Values(11u, 2027u, 0xC0FFEEu));

} // namespace
