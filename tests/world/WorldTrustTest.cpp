/*
 * Checks how the world turns trust events, treats, refusals, play, desk-object use, unanswered
 * bids and patience into trust, journal lines, toasts, particles, expressions, cooldowns and
 * saves. Most tests use VisitFixture's makeWorld with a chosen trust and putCatOnScreen, then call
 * one World method directly rather than running timers, and read the store, journal and toasts
 * afterwards. Whether a save file exists shows which paths save at once and which leave saving for
 * later. A spy behavior checks that a meal finished from inside a behavior's own step replaces it
 * without leaving it alive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "behaviour/Behavior.h"
#include "behaviour/TravelBehaviors.h"
#include "behaviour/UserBehaviors.h"
#include "model/DeskObject.h"
#include "model/Json.h"
#include "support/OffscreenGui.h"
#include "world/AsciiLower.h"
#include "world/VisitFixture.h"

namespace {

class WorldTrust : public VisitFixture {};

// Reads the save file back through GameState::fromJson and returns the saved cat's trust, or -1
// when no cat was saved, so a match shows the rise reached disk.
double savedTrust(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const GameState saved = GameState::fromJson(Json::Value::parse(text.str()));
    return saved.cat ? saved.cat->trust : -1;
}

// One row per stage: the trust just below it, the journal line and toast its rise writes, and the
// patience cap given to a cat on screen.
struct Rise {
    TrustStage stage;
    double trustBefore;  // a treat (3) crosses the threshold
    const char* line;
    const char* toast;
    double cap;
};

const Rise rises[] = {
    {TrustStage::visitor, 10, "Now a visitor. Drops by now and then. Move slowly and it'll let you stroke it.",
     "It's a visitor now.", 5},
    {TrustStage::regular, 33, "Now a regular. Explores your windows and stays a while.",
     "It's a regular now. It could use a name.", 9},
    {TrustStage::friend_, 63,
     "Now a friend. Comes to see you, sits on the window you're using, and lets you pick it up.",
     "It's a friend now.", 16},
    {TrustStage::shadow, 98, "Now a shadow. Lives here now. Goes where you go.", "It's a shadow now.", 30},
};

TEST_F(WorldTrust, ARiseIntoEachStageIsAnnouncedRetimedAndSaved) {
    for (const Rise& rise : rises) {
        for (const bool onScreen : {true, false}) {
            SCOPED_TRACE(std::string(rawValue(rise.stage)) + (onScreen ? " on screen" : " away"));
            // Removing the save and resetting the store on each pass means the save checked later
            // can only come from this rise.
            std::filesystem::remove(savePath());
            store.reset();
            makeWorld(rise.trustBefore);
            store->mutate([](GameState& s) { s.settings.bringsFinds = false; });
            world->time = 1000;
            // A leave time of 5 at time 1000 is long past, so a later value shows the rise rolled
            // a new visit more than 299 s ahead, or cleared it for a shadow.
            world->leaveAt = 5;
            // Tolerance 0.5 lies below every cap, so the tolerance checked later was set by the
            // rise.
            if (onScreen) putCatOnScreen().tolerance = 0.5;

            world->earn(TrustEvent::treat);

            EXPECT_EQ(TrustStages::reached(store->state().cat->trust), rise.stage);
            ASSERT_FALSE(journalTexts().empty());
            EXPECT_EQ(journalTexts().back(), rise.line);
            ASSERT_EQ(toastTexts().size(), 1u);
            EXPECT_EQ(toastTexts().back(), rise.toast);
            EXPECT_EQ(world->toasts.list.back().life, 5);
            // The six-particle burst appears only when the cat is on screen.
            EXPECT_EQ(world->particles.list.size(), onScreen ? 6u : 0u);
            if (onScreen) {
                EXPECT_EQ(world->actor->tolerance, rise.cap);
            }
            // The visit is measured again from now; a shadow stays.
            if (rise.stage == TrustStage::shadow) {
                EXPECT_FALSE(world->leaveAt);
            } else {
                ASSERT_TRUE(world->leaveAt);
                EXPECT_GT(*world->leaveAt, 1000 + 299);
            }
            ASSERT_TRUE(std::filesystem::exists(savePath()));
            EXPECT_EQ(savedTrust(savePath()), store->state().cat->trust);
            world.reset();
        }
    }
}

TEST_F(WorldTrust, NoRiseChangesNothingButTrust) {
    makeWorld(0);
    CatActor& cat = putCatOnScreen();
    cat.tolerance = 0.5;
    world->leaveAt = 77;
    world->earn(TrustEvent::treat);
    // One treat from 0 gives 3 trust, short of the visitor stage, so there is no line, toast,
    // particle, tolerance change or new leave time, and no save.
    EXPECT_EQ(store->state().cat->trust, 3);
    EXPECT_TRUE(journalTexts().empty());
    EXPECT_TRUE(toastTexts().empty());
    EXPECT_TRUE(world->particles.list.empty());
    EXPECT_EQ(cat.tolerance, 0.5);
    EXPECT_EQ(world->leaveAt, 77);
    EXPECT_FALSE(std::filesystem::exists(savePath()));
}

TEST_F(WorldTrust, TheFirstTreatNearThePointerWritesBothLinesInOrder) {
    makeWorld(0);
    CatActor& cat = putCatOnScreen(700);
    // The pointer sits at the cat's x, 100 above the floor, close enough to count as near.
    world->mouse = {700, floorY() + 100};
    auto item = foodItem(foodTasting(Taste::fine));
    // The first meal writes the away line before the near line, marks the item gone, counts the
    // treat, adds 3 trust, lowers hunger and stamps lastAttention with world time.
    world->finishTreat(cat, *item);
    EXPECT_TRUE(item->gone);
    const std::vector<std::string> lines = journalTexts();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "It ate something, once you'd moved away.");
    EXPECT_EQ(lines[1], "It ate with you right there.");
    EXPECT_EQ(store->state().cat->treats, 1);
    EXPECT_EQ(store->state().cat->trust, 3);
    EXPECT_NEAR(needs().hunger, 0, 1e-12);  // 0.2 - 0.5, kept at 0
    EXPECT_EQ(world->lastAttention, world->time);

    // Far from the pointer: the near line waits for a near meal.
    store->mutate([](GameState& s) { s.firsts.clear(); });
    // With firsts cleared both lines could fire again, but with the pointer far away only the away
    // line repeats.
    world->mouse = {0, 900};
    world->finishTreat(cat, *foodItem(foodTasting(Taste::fine)));
    EXPECT_EQ(journalTexts().size(), 3u);
    EXPECT_EQ(journalTexts().back(), "It ate something, once you'd moved away.");
}

TEST_F(WorldTrust, LovedAndFineFoodsShowTheirHeartsAndFaces) {
    makeWorld(0);
    CatActor& cat = putCatOnScreen();
    world->mouse = {0, 900};
    const Food loved = foodTasting(Taste::loved);
    const Food fine = foodTasting(Taste::fine);

    // A loved food's first meal records the taste and writes a line naming it in lower case.
    world->finishTreat(cat, *foodItem(loved));
    EXPECT_EQ(store->state().tastes.at(loved.id), Taste::loved);
    EXPECT_EQ(journalTexts().back(), "It loves " + asciiLower(loved.name) + ".");
    const std::size_t lines = journalTexts().size();

    world->particles.list.clear();
    const int purrsBefore = purrs();
    // A loved food gives five particles, one purr and the love face for 3 s; a fine food gives two
    // particles, no purr and 2 s.
    world->finishTreat(cat, *foodItem(loved));
    EXPECT_EQ(world->particles.list.size(), 5u);
    EXPECT_EQ(purrs(), purrsBefore + 1);
    EXPECT_EQ(journalTexts().size(), lines);  // loved already: no line
    EXPECT_EQ(cat.exprOverride, Expression::love);
    EXPECT_EQ(cat.exprUntil, cat.time + 3);

    world->particles.list.clear();
    world->finishTreat(cat, *foodItem(fine));
    EXPECT_EQ(world->particles.list.size(), 2u);
    EXPECT_EQ(purrs(), purrsBefore + 1);
    EXPECT_EQ(cat.exprUntil, cat.time + 2);
    EXPECT_EQ(store->state().tastes.at(fine.id), Taste::fine);
    EXPECT_EQ(journalTexts().size(), lines);
}

TEST_F(WorldTrust, TheFifthMealLiesTheCatDownAndTheSixthCountsOne) {
    makeWorld(0);
    CatActor& cat = putCatOnScreen();
    world->mouse = {0, 900};
    const Food fine = foodTasting(Taste::fine);
    // Four meals leave the count at 4 and no behavior; the fifth resets the count, sets a 600 s
    // "full" cooldown, writes the line and starts a 40 s sprawl idle; the sixth counts from 1.
    for (int meal = 1; meal <= 4; ++meal) world->finishTreat(cat, *foodItem(fine));
    EXPECT_EQ(world->mealsThisVisit, 4);
    EXPECT_FALSE(cat.behavior);

    world->finishTreat(cat, *foodItem(fine));
    EXPECT_EQ(world->mealsThisVisit, 0);
    EXPECT_EQ(cat.cooldowns.at("full"), cat.time + 600);
    EXPECT_EQ(journalTexts().back(), "It ate until it couldn't, then lay about looking pleased.");
    ASSERT_TRUE(cat.behavior);
    ASSERT_EQ(cat.behavior->kind(), Behavior::Kind::idle);
    const auto& idle = static_cast<const IdleB&>(*cat.behavior);
    EXPECT_EQ(idle.flavor, IdleB::Flavor::sprawl);
    EXPECT_EQ(idle.duration, 40);

    world->finishTreat(cat, *foodItem(fine));
    EXPECT_EQ(world->mealsThisVisit, 1);
}

// Eats its fifth meal from inside its own step, as the last bite will, and reports finished.
class FifthMealSpy final : public Behavior {
public:
    FifthMealSpy(std::shared_ptr<WorldItem> food, int& ends) : food(std::move(food)), ends(ends) {}
    Kind kind() const override { return Kind::eat; }
    // Finishing the treat from here swaps in the sprawl while this behavior is still running, then
    // true is returned as a finished step returns it.
    bool step(CatActor& cat, double) override {
        cat.world->finishTreat(cat, *food);
        return true;
    }
    // Counts end calls so the test can see how the world ends this behavior.
    void end(CatActor&) override { ++ends; }
    std::shared_ptr<WorldItem> food;
    int& ends;
};

TEST_F(WorldTrust, TheFifthMealInsideAStepEndsTheStepCleanly) {
    giveCat();
    makeAndStart();
    waitForCat();
    // Weak pointers let the test see whether the cat and the spy were freed, without keeping them
    // alive itself.
    std::weak_ptr<CatActor> cat = world->actor;
    world->mealsThisVisit = 4;
    int ends = 0;
    std::weak_ptr<Behavior> spy;
    {
        auto made = std::make_shared<FifthMealSpy>(foodItem(foodTasting(Taste::fine)), ends);
        spy = made;
        // After this block only the cat holds the spy.
        cat.lock()->run(made);
    }
    sim.advance(0.05);
    // The spy is ended twice and then freed, while the cat stays alive running the 40 s sprawl.
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(spy.expired());
    ASSERT_FALSE(cat.expired());
    const std::shared_ptr<Behavior> now = cat.lock()->behavior;
    ASSERT_TRUE(now);
    ASSERT_EQ(now->kind(), Behavior::Kind::idle);
    EXPECT_EQ(static_cast<const IdleB&>(*now).flavor, IdleB::Flavor::sprawl);
    EXPECT_EQ(static_cast<const IdleB&>(*now).duration, 40);
}

TEST_F(WorldTrust, RefusingLearnsTheTasteOnceAndLetsTheFoodExpire) {
    makeWorld(0);
    const Food food = foodTasting(Taste::refused);
    auto item = foodItem(food);
    item->age = 10;
    item->claimedBy = store->state().cat->id;
    // Refusing marks the item, drops its claim, records the taste, writes one line and cuts life
    // to age + 90 = 100.
    world->refuse(*item, food);
    EXPECT_TRUE(item->refused);
    EXPECT_EQ(item->life, 100);  // age + 90, below the 120 of a food without a life
    EXPECT_FALSE(item->claimedBy);
    EXPECT_EQ(store->state().tastes.at(food.id), Taste::refused);
    EXPECT_EQ(journalTexts(), std::vector<std::string>{"Sniffed the " + asciiLower(food.name) + " and walked off."});

    auto again = foodItem(food);
    again->age = 50;
    again->life = 60;
    // The taste is known, so no line is written; a life of 60 is already below age + 90 = 140 and
    // stays.
    world->refuse(*again, food);
    EXPECT_EQ(again->life, 60);
    EXPECT_EQ(journalTexts().size(), 1u);
}

TEST_F(WorldTrust, PlayCountsAndDeskObjectsWriteTheirFirstLines) {
    makeWorld(0);
    // Two plays raise trust to 1 and settle restlessness to 0, but only the first writes a line.
    world->played();
    world->played();
    EXPECT_EQ(store->state().cat->plays, 2);
    EXPECT_EQ(store->state().cat->trust, 1);
    EXPECT_NEAR(needs().restlessness, 0, 1e-12);
    EXPECT_EQ(journalTexts(), std::vector<std::string>{"It played. Briefly, and with dignity."});

    // One key for both cushion lines: whichever comes first.
    DeskObject cushion;
    cushion.use = DeskObject::Use::sleepOn;
    // Either cushion use writes the shared line once; knocking over through noteUse writes
    // nothing.
    world->noteUse(cushion, false);
    world->noteUse(cushion, true);
    DeskObject vase;
    vase.use = DeskObject::Use::knockOver;
    world->noteUse(vase, false);
    EXPECT_EQ(journalTexts().size(), 2u);
    EXPECT_EQ(journalTexts().back(), "It tried out the cushion.");
}

TEST_F(WorldTrust, EachDeskObjectsFirstUseWritesItsOwnLine) {
    struct Row {
        const char* object;
        bool sleeping;
        const char* key;
        const char* line;
    };
    const Row rows[] = {
        {"box", false, "box", "It got in the box. It's a very good box."},
        {"bed", true, "bed", "It fell asleep on the cushion."},
        {"post", false, "post", "It sharpened its claws on the post, and not on you."},
        {"water", false, "water", "It had a drink, and got most of it in."},
        {"grass", false, "grass", "It ate some grass, and looked as if it regretted it."},
        {"sun", false, "sun", "It found the patch of sun."},
        {"goldfish", false, "goldfish", "It's found something to watch that isn't you."},
    };
    makeWorld(0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.object);
        const std::size_t before = journalTexts().size();
        world->noteUse(*DeskObject::byID(row.object), row.sleeping);
        world->noteUse(*DeskObject::byID(row.object), row.sleeping);  // a first, once
        ASSERT_EQ(journalTexts().size(), before + 1);
        EXPECT_EQ(journalTexts().back(), row.line);
        EXPECT_TRUE(store->state().firsts.contains(row.key));
    }
}

TEST_F(WorldTrust, KnockingOverTipsTheObjectAndDirtiesThePlacements) {
    makeWorld(0);
    DeskObject mug;
    mug.name = "Mug";
    mug.use = DeskObject::Use::knockOver;
    // A placed mug resting on the ground at (500, 30).
    auto item = std::make_shared<WorldItem>(WorldItem::PlacedDeskObject{mug, Uuid::random()}, "x", Point{500, 30}, Vec{});
    item->surface = SurfaceRef::ground();
    // Tipping to the left lifts it off its surface, throws it left at 240 to 360 and up at 200 to
    // 280 with spin 6, dirties placements, writes a line naming it in lower case and plays the
    // whoosh.
    world->knockOver(*item, -1);
    EXPECT_TRUE(item->tipped);
    EXPECT_EQ(item->tipDirection, -1);
    EXPECT_FALSE(item->surface);
    EXPECT_LE(item->vel.dx, -240);
    EXPECT_GE(item->vel.dx, -360);
    EXPECT_GE(item->vel.dy, 200);
    EXPECT_LE(item->vel.dy, 280);
    EXPECT_EQ(item->spin, 6);
    EXPECT_TRUE(world->placementsDirty);
    EXPECT_EQ(journalTexts().back(), "Pushed your mug over. Kept looking at you the whole time.");
    ASSERT_FALSE(sound->calls.empty());
    EXPECT_EQ(sound->calls.back().effect, SoundEffect::whoosh);
}

TEST_F(WorldTrust, TheThirdUnansweredBidQueuesOneSulk) {
    makeWorld(20);
    CatActor& cat = putCatOnScreen();
    // One planned idle shows the plan untouched by the first two bids and replaced, not grown, by
    // the third.
    cat.plan.push_back(std::make_shared<IdleB>(3, IdleB::Flavor::look));
    store->mutate([](GameState& s) {
        Mind mind;
        mind.annoyance = 0.1;
        mind.loneliness = 0.9;
        s.cat->mind = mind;
    });

    // Each of the first two bids is counted and puts the "ask" cooldown 70 to 150 s ahead.
    for (int bid = 1; bid <= 2; ++bid) {
        world->bidWentUnanswered(cat);
        EXPECT_EQ(needs().unansweredBids, bid);
        EXPECT_GE(cat.cooldowns.at("ask"), cat.time + 70);
        EXPECT_LE(cat.cooldowns.at("ask"), cat.time + 150);
    }
    EXPECT_EQ(cat.plan.size(), 1u);

    // The third resets the count, raises annoyance by 0.2 to 0.3, lowers loneliness to 0.3, holds
    // "ask" off for 2400 s and plans a 6 to 10 s sulk, all without saving.
    world->bidWentUnanswered(cat);
    EXPECT_EQ(needs().unansweredBids, 0);
    EXPECT_NEAR(needs().annoyance, 0.3, 1e-12);
    EXPECT_EQ(needs().loneliness, 0.3);
    EXPECT_EQ(cat.cooldowns.at("ask"), cat.time + 2400);
    ASSERT_EQ(cat.plan.size(), 1u);
    ASSERT_EQ(cat.plan.front()->kind(), Behavior::Kind::sulk);
    const double sulk = static_cast<const SulkB&>(*cat.plan.front()).duration;
    EXPECT_GE(sulk, 6);
    EXPECT_LE(sulk, 10);
    EXPECT_EQ(journalTexts().back(), "It asked three times, then gave up and went off on its own.");
    EXPECT_FALSE(std::filesystem::exists(savePath()));
}

TEST_F(WorldTrust, PatienceComesBackSlowlyAndNeverFallsOrPassesTheCap) {
    makeWorld(20);  // a visitor: cap 5
    CatActor& cat = putCatOnScreen();
    world->time = 100;

    struct Case {
        double sinceStroke;
        double before;
        double seconds;
        double after;
    };
    const Case cases[] = {
        {5, 1, 6, 1},        // within 10 s of a stroke: no growth
        {10.5, 1, 6, 2},     // one unit every 6 s
        {20, 4.9, 6, 5},     // up to the cap
        {20, 6.5, 10, 6.5},  // an arrival's patience above the cap stays
    };
    for (const Case& c : cases) {
        // lastStroke is set from world time so each case's time since the stroke is exact.
        world->lastStroke = world->time - c.sinceStroke;
        cat.tolerance = c.before;
        world->recoverPatience(c.seconds);
        EXPECT_NEAR(cat.tolerance, c.after, 1e-12) << c.sinceStroke << " " << c.before;
    }
}

TEST_F(WorldTrust, StoppingAtTheEdgeOfPatienceIsRewardedAfterTwoAndAHalfSeconds) {
    makeWorld(20);
    CatActor& cat = putCatOnScreen();
    world->time = 100;
    world->edgeOfPatience = true;
    // A stroke 2 s ago is too recent; at 2.6 s the pause earns a slow-blink line, 2.5 s of the
    // love face and one trust point.
    world->lastStroke = 98;
    world->recoverPatience(1);
    EXPECT_TRUE(world->edgeOfPatience);
    EXPECT_TRUE(journalTexts().empty());

    world->lastStroke = 97.4;
    world->recoverPatience(1);
    EXPECT_FALSE(world->edgeOfPatience);
    EXPECT_EQ(cat.exprOverride, Expression::love);
    EXPECT_EQ(cat.exprUntil, cat.time + 2.5);
    EXPECT_EQ(journalTexts().back(), "You stopped just in time, and it gave you a slow blink.");
    EXPECT_EQ(store->state().cat->trust, 21);

    // Without a cat on screen nothing happens.
    world->actor.reset();
    world->edgeOfPatience = true;
    world->recoverPatience(1);
    EXPECT_TRUE(world->edgeOfPatience);
}

} // namespace
