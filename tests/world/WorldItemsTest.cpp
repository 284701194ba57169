/*
 * Exercises the items a World keeps on the desktop, inside a WorldFixture simulation. It covers
 * tossed toys and the cap of six loose ones, lifetimes and expiry, finds that reach the shelf,
 * placed desk objects with their saved placements, the pet-scale setting, and how items follow
 * windows and screens. Each test starts the world with the cat's return pushed far out, so only
 * items move. It then drives time with sim.advance and reads world fields, the store's state and
 * the recorded sound calls. Removal happens in two steps: an item is first marked gone, and a
 * later tick drops it from world->items.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/DeskObject.h"
#include "model/Find.h"
#include "model/Toy.h"
#include "support/OffscreenGui.h"
#include "world/WorldFixture.h"
#include "world/WorldItem.h"
#include "CatalogueNamed.h"

namespace {

using Items = std::vector<std::shared_ptr<WorldItem>>;


// A world started with no cat coming, so nothing but the items moves.
class WorldItems : public WorldFixture {
protected:
    // Starts the fixture's world, then moves returnAt far past any time a test reaches, so no cat
    // arrives while items are checked.
    void start() {
        makeAndStart();
        world->returnAt = 1e9;
    }

    // A toy counts as loose only when it is neither carried nor already marked gone. Food, finds
    // and objects have an empty toy() and are skipped.
    Items looseToys() const {
        Items out;
        for (const auto& item : world->items)
            if (item->toy() && !item->isCarried && !item->gone) out.push_back(item);
        return out;
    }

    // Compares shared pointers by identity, so an item marked gone still counts as listed until a
    // tick removes it.
    bool listed(const std::shared_ptr<WorldItem>& item) const {
        return std::find(world->items.begin(), world->items.end(), item) != world->items.end();
    }

    // Puts the first catalogue find straight into the item list at rest, bypassing the world's own
    // toss and put-out paths.
    std::shared_ptr<WorldItem> addFind(Point at) {
        const Find find = Find::all().front();
        auto item = std::make_shared<WorldItem>(find, find.emoji, at, Vec{});
        world->items.push_back(item);
        return item;
    }

    // Returns 0 when the find's id has no key on the shelf yet, so tests can compare counts before
    // anything is shelved.
    std::int64_t shelved() const {
        const auto& shelf = store->state().shelf;
        const auto found = shelf.find(Find::all().front().id);
        return found == shelf.end() ? 0 : found->second;
    }

    // Runs the desktop until nothing is in the air.
    void settle() {
        // Ends once every item has a surface, or after 100 steps of 0.1 s, so at most 10 simulated
        // seconds. An item that never lands only ends the loop; it does not fail the test here.
        for (int i = 0; i < 100 && std::any_of(world->items.begin(), world->items.end(),
                                               [](const auto& item) { return !item->surface; });
             ++i)
            sim.advance(0.1);
    }
};

// ---- tossing ---------------------------------------------------------------------------------

TEST_F(WorldItems, TheSeventhLooseToyRemovesTheOldest) {
    start();
    // Six yarns spaced 150 pt apart, from x 200 to 950, fill the cap of six loose toys.
    for (int i = 0; i < 6; ++i) world->tossToy(toyNamed("yarn"), Point{200.0 + 150 * i, 500});
    const auto oldest = world->items.front();
    // The seventh toss marks the oldest gone at once, but it stays in items until the next tick.
    world->tossToy(toyNamed("tennis"), Point{700, 500});
    EXPECT_TRUE(oldest->gone);
    EXPECT_EQ(looseToys().size(), 6u);
    // One tick drops gone items from the list, leaving exactly six.
    sim.advance(0.1);
    EXPECT_FALSE(listed(oldest));
    EXPECT_EQ(world->items.size(), 6u);
}

TEST_F(WorldItems, BubblesWithSixLooseToysClearThemAll) {
    start();
    for (int i = 0; i < 6; ++i) world->tossToy(toyNamed("yarn"), Point{200.0 + 150 * i, 500});
    const Items before = world->items;
    // Bubbles clear every loose toy, not just the oldest. After a tick, all seven remaining items
    // are bubbles from this one toss.
    world->tossToy(toyNamed("bubbles"), Point{700, 450});
    for (const auto& item : before) EXPECT_TRUE(item->gone);
    sim.advance(0.05);
    ASSERT_EQ(world->items.size(), 7u);
    for (const auto& item : world->items) EXPECT_EQ(item->toy()->style, Toy::Style::bubbles);
    EXPECT_EQ(sound->calls.back(), (RecordingSound::Call{"play", SoundEffect::bubble, 1.2, {}}));
}

TEST_F(WorldItems, TwoTossesBetweenTicksLeaveAtMostSixLooseToys) {
    start();
    for (int i = 0; i < 6; ++i) world->tossToy(toyNamed("yarn"), Point{200.0 + 150 * i, 500});
    // There are two tosses with no tick between them. The first marks item 0 gone; the second must
    // pass over it as already gone and take item 1, keeping six loose.
    world->tossToy(toyNamed("duck"), Point{700, 500});
    world->tossToy(toyNamed("duck"), Point{700, 500});
    EXPECT_EQ(looseToys().size(), 6u);
    EXPECT_TRUE(world->items[0]->gone);
    EXPECT_TRUE(world->items[1]->gone);
}

TEST_F(WorldItems, ACarriedToyIsNeitherCountedNorRemoved) {
    start();
    for (int i = 0; i < 6; ++i) world->tossToy(toyNamed("yarn"), Point{200.0 + 150 * i, 500});
    const auto carried = world->items[0];
    // A carried toy drops out of the loose count.
    carried->isCarried = true;
    world->tossToy(toyNamed("duck"), Point{700, 500});  // five loose before: nothing goes
    for (const auto& item : world->items) EXPECT_FALSE(item->gone);
    // Now six are loose. This toss passes over the carried item 0 and removes item 1, the oldest
    // loose one.
    world->tossToy(toyNamed("duck"), Point{700, 500});
    EXPECT_FALSE(carried->gone);
    EXPECT_TRUE(world->items[1]->gone);

    // Bubbles clear only loose toys; the carried one survives.
    world->tossToy(toyNamed("bubbles"), Point{700, 500});
    EXPECT_FALSE(carried->gone);
}

TEST_F(WorldItems, ATossFliesTowardsTheMiddle) {
    start();
    struct Case {
        const char* name;
        std::optional<Point> at;
        double sign;
    };
    // All cases toss into the same world, so items.back() is always the newest toss.
    for (const Case& c : {Case{"from the right half", Point{1200, 500}, -1}, Case{"from the left half", Point{200, 500}, 1},
                          Case{"without a point, from the middle", std::nullopt, 1}}) {
        SCOPED_TRACE(c.name);
        world->tossToy(toyNamed("yarn"), c.at);
        const WorldItem& item = *world->items.back();
        EXPECT_EQ(item.vel.dx > 0 ? 1 : -1, c.sign);
        if (c.at) {
            // With a point given, the toss starts exactly there, at a fixed 60 pt/s sideways
            // towards the middle and 120 pt/s upwards.
            EXPECT_EQ(item.vel, (Vec{60 * c.sign, 120}));
            EXPECT_EQ(item.pos, *c.at);
        } else {
            // Without a point, speed is random within these bounds and the start is always the
            // same fixed spot on the simulated screen.
            EXPECT_GE(std::abs(item.vel.dx), 300);
            EXPECT_LE(std::abs(item.vel.dx), 620);
            EXPECT_GE(item.vel.dy, 240);
            EXPECT_LE(item.vel.dy, 520);
            EXPECT_EQ(item.pos, (Point{720, 437.5}));
        }
        EXPECT_EQ(item.thrownAt, world->time);
        EXPECT_EQ(item.radius, 20);
        EXPECT_EQ(sound->calls.back(), (RecordingSound::Call{"play", SoundEffect::whoosh, 1, {}}));
    }
}

TEST_F(WorldItems, AButterflyLivesFortyFiveSeconds) {
    start();
    world->tossToy(toyNamed("butterfly"), Point{700, 400});
    EXPECT_EQ(world->items.back()->life, 45);
}

TEST_F(WorldItems, ALaserBecomesTheCursorToyForTwoMinutes) {
    start();
    world->tossToy(toyNamed("laser"), Point{700, 400});
    // A laser never enters the item list. It becomes the world's cursor toy, and the live store
    // state holds its name.
    EXPECT_TRUE(world->items.empty());
    ASSERT_TRUE(world->cursorToy);
    EXPECT_EQ(store->live().cursorToy, "Laser dot");
    EXPECT_EQ(world->toasts.list.size(), 1u);
    EXPECT_EQ(world->cursorToyUntil, world->time + 120);

    // After 119 s the laser is still there. Another 1.5 s passes the 120-s limit and clears both
    // the world field and the live name.
    sim.advance(119);
    EXPECT_TRUE(world->cursorToy);
    sim.advance(1.5);
    EXPECT_FALSE(world->cursorToy);
    EXPECT_FALSE(store->live().cursorToy);
}

// ---- expiry ----------------------------------------------------------------------------------

TEST_F(WorldItems, AnUntouchedToyGoesAfterThreeMinutesWithDust) {
    start();
    world->tossToy(toyNamed("yarn"), Point{700, 300});
    world->tossToy(toyNamed("yarn"), Point{900, 300});
    // Both toys settle first, so the backdating below ages toys that are resting.
    settle();
    const auto left = world->items[0];
    const auto carried = world->items[1];
    carried->isCarried = true;
    // Backdating toss and touch to 179.5 s ago leaves each half a second short of the three-minute
    // limit.
    for (const auto& item : world->items) item->thrownAt = item->lastTouch = world->time - 179.5;
    // 0.2 s is not yet enough, so the loose toy is still listed.
    sim.advance(0.2);
    EXPECT_TRUE(listed(left));
    // Particles are cleared so that only the dust from this removal is counted, two particles.
    world->particles.list.clear();
    // Steps of 0.05 s, at most 40 of them, run until the loose toy is removed.
    for (int i = 0; i < 40 && listed(left); ++i) sim.advance(0.05, 0.05);
    EXPECT_FALSE(listed(left));
    // The carried toy is exactly as old but is exempt.
    EXPECT_TRUE(listed(carried));
    EXPECT_EQ(world->particles.list.size(), 2u);
}

TEST_F(WorldItems, ARecentTouchKeepsAToy) {
    start();
    world->tossToy(toyNamed("yarn"), Point{700, 300});
    const auto item = world->items[0];
    // The toss was 500 s ago, but a last touch only 100 s ago keeps the toy through the next 5 s.
    item->thrownAt = world->time - 500;
    item->lastTouch = world->time - 100;
    sim.advance(5);
    EXPECT_TRUE(listed(item));
}

TEST_F(WorldItems, AnExpiredFindReachesTheShelfOnce) {
    start();
    const auto find = addFind({700, 300});
    // A one-second life runs out inside the 1.5 s advance, and expiry shelves the find once.
    find->life = 1;
    sim.advance(1.5);
    EXPECT_FALSE(listed(find));
    EXPECT_EQ(shelved(), 1);
    // Stopping afterwards adds nothing, because the expired find is no longer listed.
    world->stop();
    EXPECT_EQ(shelved(), 1);
}

TEST_F(WorldItems, FoodExpiresAfterItsLife) {
    start();
    world->putOut(Food::all().front(), Point{700, 300});
    const auto food = world->items[0];
    EXPECT_EQ(food->life, 1200);
    // The age is set 0.1 s short of the 1200-s life, so a half-second tick expires the food.
    food->age = 1199.9;
    sim.advance(0.5);
    EXPECT_FALSE(listed(food));
}

// ---- quitting --------------------------------------------------------------------------------

TEST_F(WorldItems, QuittingShelvesOnlyTheFindsNotYetCollected) {
    start();
    addFind({500, 300});
    const auto collected = addFind({900, 300});
    // Collecting marks it gone and shelves it; the next tick would remove it.
    collected->gone = true;
    // The collected find is shelved by hand here, with the same call collecting would make.
    store->mutate([](GameState& s) { s.shelve(Find::all().front()); });
    ASSERT_EQ(shelved(), 1);
    // Stop shelves the one find not marked gone, so the count goes from 1 to 2. The gone one is
    // not counted again.
    world->stop();
    EXPECT_EQ(shelved(), 2);
    // A second stop adds nothing, so stopping does not shelve the same finds twice.
    world->stop();
    EXPECT_EQ(shelved(), 2);
}

// ---- placements ------------------------------------------------------------------------------

TEST_F(WorldItems, APlacedObjectSurvivesARestartClampedOntoTheScreens) {
    start();
    world->place(objectNamed("box"), Point{640, 500});
    ASSERT_EQ(world->objects().size(), 1u);
    const auto box = world->objects()[0];
    // At the default pet scale a box's radius is 70.2, which is 1.3 × 54 as the settings test
    // below works out.
    EXPECT_DOUBLE_EQ(box->radius, 70.2);
    EXPECT_EQ(box->bounce, 0.12);
    // The placement id links the world object to its saved record in the store.
    const Uuid id = box->deskObject()->placement;
    ASSERT_EQ(store->state().placed.size(), 1u);
    EXPECT_EQ(store->state().placed[0].id, id);
    EXPECT_EQ(store->state().placed[0].object, "box");
    EXPECT_EQ(sound->calls.back(), (RecordingSound::Call{"play", SoundEffect::pop, 0.8, {}}));

    settle();
    world->stop();
    // Saved at its resting height.
    ASSERT_EQ(store->state().placed.size(), 1u);
    // The resting height is 0.8 × 70.2 = 56.16 pt.
    EXPECT_DOUBLE_EQ(store->state().placed[0].y, 0.8 * 70.2);

    // Moved far off the screens before the next start.
    store->mutate([](GameState& s) {
        s.placed[0].x = 5000;
        s.placed[0].y = -900;
        s.placed[0].tipped = true;
    });
    // The record is saved, then world and store are dropped, so makeAndStart rebuilds both from
    // what was saved.
    store->save();
    world.reset();
    store.reset();
    makeAndStart();
    ASSERT_EQ(world->objects().size(), 1u);
    const auto restored = world->objects()[0];
    EXPECT_EQ(restored->deskObject()->placement, id);
    // x 5000 is clamped to 1440 - 40 and y -900 to 40, leaving the object in the air. Its tipped
    // flag and radius come through unchanged.
    EXPECT_EQ(restored->pos, (Point{1440 - 40, 40}));
    EXPECT_FALSE(restored->surface);
    EXPECT_TRUE(restored->tipped);
    EXPECT_DOUBLE_EQ(restored->radius, 70.2);
    // The restart made a new world, so the cat's return has to be pushed out again before
    // settling.
    world->returnAt = 1e9;
    settle();
    // It then falls to the ground and rests at 0.8 × 70.2 again.
    EXPECT_EQ(restored->surface, SurfaceRef::ground());
    EXPECT_DOUBLE_EQ(restored->pos.y, 0.8 * 70.2);
}

TEST_F(WorldItems, AnUnknownObjectIsSkippedAndForgottenAtTheNextSave) {
    giveCat();
    const Uuid known = Uuid::random();
    store->mutate([&](GameState& s) {
        // The first record names an object that has no catalogue entry; the second names a bed.
        s.placed = {{Uuid::random(), "spaceship", 100, 100, false}, {known, "bed", 300, 100, false}};
    });
    makeAndStart();
    // Only the bed becomes an item.
    ASSERT_EQ(world->items.size(), 1u);
    EXPECT_EQ(world->items[0]->deskObject()->placement, known);
    EXPECT_EQ(store->state().placed.size(), 2u);  // nothing is written until the next save
    // savePlacements rewrites the list from the world's objects, which drops the unknown record.
    world->savePlacements();
    ASSERT_EQ(store->state().placed.size(), 1u);
    EXPECT_EQ(store->state().placed[0].id, known);
}

TEST_F(WorldItems, TheJournalNotesEachKindOfObjectOnce) {
    start();
    world->place(objectNamed("box"), Point{300, 400});
    // A second box adds no journal line, since firsts already holds object-box. Every placement is
    // still made and saved.
    world->place(objectNamed("box"), Point{600, 400});
    world->place(objectNamed("mug"), Point{900, 400});
    const auto& journal = store->state().journal;
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].text, "You put out a cardboard box.");
    EXPECT_EQ(journal[1].text, "You put out a mug.");
    EXPECT_TRUE(store->state().firsts.contains("object-box"));
    EXPECT_TRUE(store->state().firsts.contains("object-mug"));
    EXPECT_EQ(world->objects().size(), 3u);
    EXPECT_EQ(store->state().placed.size(), 3u);
}

TEST_F(WorldItems, PlacingWithoutAPointDropsItAlongTheFirstScreen) {
    start();
    // Twenty drops sample the random x. Each must land at least 160 pt inside both edges of the
    // 1440-wide screen, at height 260.
    for (int i = 0; i < 20; ++i) world->place(objectNamed("mug"));
    for (const auto& item : world->items) {
        EXPECT_GE(item->pos.x, 160);
        EXPECT_LE(item->pos.x, 1440 - 160);
        EXPECT_EQ(item->pos.y, 260);
    }
}

TEST_F(WorldItems, PlacingWithoutAPointOnANarrowScreenUsesItsMiddle) {
    // A screen 300 pt wide is narrower than two 160-pt margins, so x falls back to the middle,
    // 150.
    sim.facts.screens = {{{0, 0, 300, 800}, {0, 0, 300, 800}, 1}};
    start();
    world->place(objectNamed("mug"));
    EXPECT_EQ(world->items[0]->pos, (Point{150, 260}));
}

TEST_F(WorldItems, PuttingAwayAPlacementRemovesItsObject) {
    start();
    world->place(objectNamed("box"), Point{300, 400});
    world->place(objectNamed("bed"), Point{900, 400});
    const Uuid box = world->objects()[0]->deskObject()->placement;
    // Cleared so that the only call left is the pop from putting the box away.
    sound->calls.clear();
    world->putAway(box);
    ASSERT_EQ(world->objects().size(), 1u);
    EXPECT_EQ(world->objects()[0]->deskObject()->object.id, "bed");
    ASSERT_EQ(store->state().placed.size(), 1u);
    EXPECT_EQ(store->state().placed[0].object, "bed");
    EXPECT_EQ(world->particles.list.size(), 3u);
    EXPECT_EQ(sound->calls, (std::vector<RecordingSound::Call>{{"play", SoundEffect::pop, 0.7, {}}}));

    world->putAway(Uuid::random());  // not placed: nothing happens
    EXPECT_EQ(world->objects().size(), 1u);

    world->putOut(Food::all().front(), Point{500, 400});
    // Only desk objects are put away; the food in the item list stays.
    world->putAwayAllObjects();
    EXPECT_TRUE(world->objects().empty());
    EXPECT_EQ(world->items.size(), 1u);  // the food stays
    EXPECT_TRUE(store->state().placed.empty());
}

TEST_F(WorldItems, ADirtyPlacementIsSavedByTheOnceASecondStep) {
    start();
    world->place(objectNamed("mug"), Point{300, 400});
    settle();
    // Moving the object and setting the dirty flag leaves the store out of date until the
    // once-a-second step writes the placements.
    world->objects()[0]->pos.x = 800;
    world->placementsDirty = true;
    // 1.2 s covers at least one run of that step.
    sim.advance(1.2);
    EXPECT_FALSE(world->placementsDirty);
    EXPECT_EQ(store->state().placed[0].x, 800);
}

// ---- settings --------------------------------------------------------------------------------

TEST_F(WorldItems, ApplyingThePetScaleResizesObjectsKeepingTheirFeetDown) {
    start();
    world->place(objectNamed("box"), Point{300, 400});
    settle();
    world->place(objectNamed("mug"), Point{900, 600});  // still in the air
    const auto box = world->objects()[0];
    const auto mug = world->objects()[1];
    // The mug's height is recorded to show that an airborne object is resized but not moved.
    const double mugY = mug->pos.y;
    store->mutate([](GameState& s) { s.settings.petScale = 1.5; });
    world->applySettings();
    // The box radius is 1.3 × 54 × 1.5 = 105.3. Its resting y becomes 0.8 × 105.3 = 84.24, keeping
    // its foot on the ground.
    EXPECT_DOUBLE_EQ(box->radius, 1.3 * 54 * 1.5);
    EXPECT_DOUBLE_EQ(box->pos.y, 0.8 * 1.3 * 54 * 1.5);
    // The mug becomes 0.45 × 54 × 1.5 = 36.45, and its y does not change.
    EXPECT_DOUBLE_EQ(mug->radius, 0.45 * 54 * 1.5);
    EXPECT_EQ(mug->pos.y, mugY);

    // Small objects never shrink below 22 pt.
    store->mutate([](GameState& s) { s.settings.petScale = 0.5; });
    // At scale 0.5 the mug would be 0.45 × 54 × 0.5 = 12.15, which is under the floor.
    world->applySettings();
    EXPECT_EQ(mug->radius, 22);
}

// ---- windows and screens ---------------------------------------------------------------------

TEST_F(WorldItems, ItemsRideTheWindowTheyLieOnAndFallWhenItCloses) {
    // Top edge at 900 - 300 = 600 points.
    const platform::RawWindow window{7, 0, Rect{400, 300, 600, 300}, std::nullopt, 100, "Editor"};
    // The window list is faked before start, so the world sees the window from its first ticks.
    sim.facts.windowList = std::vector<platform::RawWindow>{window};
    start();
    world->putOut(Food::all().front(), Point{700, 700});
    const auto food = world->items[0];
    settle();
    ASSERT_EQ(food->surface, SurfaceRef::window(7));
    EXPECT_DOUBLE_EQ(food->pos.y, 600 + food->foot());
    const Point before = food->pos;

    platform::RawWindow moved = window;
    // The server rect moves 100 right and, in y-down space, 300 to 250. That carries the food by
    // +100 in x and +50 in world y-up points.
    moved.serverBounds = Rect{500, 250, 600, 300};
    sim.facts.windowList = std::vector<platform::RawWindow>{moved};
    sim.advance(0.5);
    EXPECT_EQ(food->pos, (Point{before.x + 100, before.y + 50}));
    EXPECT_EQ(food->surface, SurfaceRef::window(7));

    // An empty window list takes the surface away, so the food falls and rests on the ground at
    // its foot.
    sim.facts.windowList = std::vector<platform::RawWindow>{};
    sim.advance(0.5);
    settle();
    EXPECT_EQ(food->surface, SurfaceRef::ground());
    EXPECT_DOUBLE_EQ(food->pos.y, food->foot());
}

TEST_F(WorldItems, ItemsLeftOffTheScreensComeBackAndFall) {
    // Two screens side by side; the food is put out on the second one at x 2000.
    sim.facts.screens = {{{0, 0, 1440, 900}, {0, 0, 1440, 875}, 1}, {{1440, 0, 1000, 900}, {1440, 0, 1000, 900}, 1}};
    start();
    world->putOut(Food::all().front(), Point{2000, 500});
    settle();
    const auto food = world->items[0];
    ASSERT_EQ(food->surface, SurfaceRef::ground());

    // Removing the second screen and firing the change pulls the food onto the first screen. It is
    // left in the air with no surface and no velocity, so it then falls.
    sim.facts.screens.pop_back();
    sim.fireScreensChanged();
    EXPECT_EQ(food->pos, (Point{1440 - 20, 20}));  // moved in by its radius
    EXPECT_FALSE(food->surface);
    EXPECT_EQ(food->vel, (Vec{}));
    settle();
    EXPECT_EQ(food->surface, SurfaceRef::ground());
}

TEST_F(WorldItems, AnythingInTheAirKeepsTheLoopAtThirty) {
    start();
    sim.advance(0.5);
    // With nothing in the air the loop idles at six ticks a second.
    EXPECT_DOUBLE_EQ(world->timerInterval, 1.0 / 6.0);
    world->putOut(Food::all().front(), Point{700, 800});
    sim.advance(0.2);
    // An airborne item raises the rate to thirty ticks a second.
    EXPECT_DOUBLE_EQ(world->timerInterval, 1.0 / 30.0);
    settle();
    // One second after everything settles, the loop drops back to six.
    sim.advance(1);
    EXPECT_DOUBLE_EQ(world->timerInterval, 1.0 / 6.0);
}

TEST_F(WorldItems, TheItemsReachThePanelUnderTheirKeys) {
    start();
    world->putOut(Food::all().front(), Point{700, 300});
    world->place(objectNamed("box"), Point{300, 300});
    sim.advance(0.2);
    // A single overlay panel carries every item as a layer keyed by that item's key.
    const auto panels = sim.liveOverlays();
    ASSERT_EQ(panels.size(), 1u);
    const auto& layers = panels[0]->layers;
    const auto food = world->items[0];
    const auto box = world->items[1];
    ASSERT_TRUE(layers.contains(food->key));
    // Food draws at z 10. A desk object also has a front layer, which draws at z 25.
    EXPECT_EQ(layers.at(food->key).z, 10);
    ASSERT_TRUE(layers.contains(box->key));
    ASSERT_TRUE(layers.contains(box->frontKey));
    EXPECT_EQ(layers.at(box->frontKey).z, 25);
}

}  // namespace
