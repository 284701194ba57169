/*
 * Drives the World's pointer handling through overlay mouse events, right clicks, drops and
 * simulated pointer ticks, then checks the cat, the items, the store and the recorded sounds.
 * pinCat stands a cat with a given trust on the first screen. A RecordingMenu installed through
 * makeContextMenu captures every context menu, so a test can read the entries and run their
 * actions afterwards. The tests cover the click-versus-drag threshold, picking up and throwing the
 * cat, the petting rules by trust and annoyance, rubbing, throw velocity, and the click-through
 * gate. They also cover menus, drops, collecting finds, counts held at their largest value, and
 * items or a cat that vanish mid-gesture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "behaviour/Behaviors.h"
#include "behaviour/CatActor.h"
#include "model/DeskObject.h"
#include "model/Find.h"
#include "model/Food.h"
#include "model/Temperament.h"
#include "model/Toy.h"
#include "support/OffscreenGui.h"
#include "world/AsciiLower.h"
#include "world/ContextMenu.h"
#include "world/WorldFixture.h"
#include "world/WorldItem.h"

namespace {

// Keeps every menu it was asked to pop up.
class RecordingMenu : public ContextMenu {
public:
    using ContextMenu::ContextMenu;
    // Holds one entry list per popUp call, in call order. forItem, at the same index, records
    // whether that menu had an item.
    std::vector<std::vector<Entry>> shown;
    std::vector<bool> forItem;

protected:
    // Records the entries instead of showing anything. forItem is false when the menu's item is
    // null, as it is for the cat's menu.
    void popUp(const std::vector<Entry>& entries) override {
        shown.push_back(entries);
        forItem.push_back(item != nullptr);
    }
};

// Returns a pointer into the given vector, valid only while that vector lives, or null when no
// title matches.
const ContextMenu::Entry* entryNamed(const std::vector<ContextMenu::Entry>& entries, const std::string& title) {
    for (const auto& e : entries)
        if (e.title == title) return &e;
    return nullptr;
}

// The cat walks in from beyond an edge and may bring a find: stand it on the first screen's
// floor, well inside, with nothing else about.
void pinCat(World& world) {
    const std::shared_ptr<CatActor> cat = world.actor;
    // Stops the behavior and empties the cat's paws and the item list, so each test starts with
    // the cat alone.
    cat->stopBehavior();
    cat->carrying.reset();
    world.items.clear();
    const Rect area = world.usableScreens().front();
    // Places the cat 500 pt in from the left of the first usable screen, at its floor
    // (area.minY()), grounded and still.
    cat->pos = {area.minX() + 500, area.minY()};
    cat->vel = {};
    cat->motion = CatActor::Motion::grounded;
    cat->surface = SurfaceRef::ground();
}

// Trust values a test stores for the cat. The tests show 70 lets it be picked up, 40 and 20 refuse
// a pick-up in different ways, and 5 ignores strokes.
constexpr double friendTrust = 70;
constexpr double regularTrust = 40;
constexpr double visitorTrust = 20;
constexpr double strangerTrust = 5;

class WorldPointer : public WorldFixture {
protected:
    // A cat with this much trust in the save, on screen, with plenty of patience.
    void catOnScreen(double trust) {
        // startWithCat writes the trust into the save, and pinCat then undoes the cat's walk-in.
        startWithCat(trust);
        pinCat(*world);
        // A high tolerance keeps ordinary strokes away from the patience warnings; the patience
        // test lowers it.
        cat()->tolerance = 10;
        // The factory hands ownership of the menu to the world and keeps only a raw pointer in
        // menu, which is valid only while the world holds that menu.
        world->makeContextMenu = [this](World& w) {
            auto m = std::make_unique<RecordingMenu>(w);
            menu = m.get();
            return m;
        };
    }

    std::shared_ptr<CatActor> cat() { return world->actor; }
    // The centre of the hit rectangle, used as the point that is surely over the cat.
    Point catMiddle() {
        const Rect r = cat()->hitRect();
        return {r.midX(), r.midY()};
    }
    // The store's saved mind, or a default Mind when none has been saved yet.
    Mind mind() const { return store->state().cat->mind.value_or(Mind()); }
    // Writes annoyance into the saved mind, creating a default mind first if there is none.
    void setAnnoyance(double a) {
        store->mutate([a](GameState& s) {
            Mind m = s.cat->mind.value_or(Mind());
            m.annoyance = a;
            s.cat->mind = m;
        });
    }
    // True when any journal line matches the text exactly.
    bool noted(const std::string& text) const {
        const auto& j = store->state().journal;
        return std::any_of(j.begin(), j.end(), [&](const JournalEntry& e) { return e.text == text; });
    }
    std::int64_t strokes() const { return store->state().cat->strokes; }
    // False whenever no behavior is running.
    bool runs(Behavior::Kind kind) { return cat()->behavior && cat()->behavior->kind() == kind; }

    // A press, an optional drag to `to`, and a release there, straight into the world.
    void gesture(Point from, Point to) {
        // The drag is skipped when to equals from, so a zero-length gesture is a pure click.
        world->overlayMouseDown(from);
        if (to != from) world->overlayMouseDragged(to);
        world->overlayMouseUp(to);
    }

    // Adds the item at rest, without going through any toss or put-out logic.
    std::shared_ptr<WorldItem> addItem(WorldItem::Kind kind, const std::string& emoji, Point at) {
        auto item = std::make_shared<WorldItem>(std::move(kind), emoji, at, Vec{});
        world->items.push_back(item);
        return item;
    }

    // A point well clear of the cat on the same screen.
    Point besideCat() {
        // Goes 400 pt to whichever side has more room, with x 700 as the dividing line, so the
        // point stays on the same screen.
        const Point m = catMiddle();
        return {m.x > 700 ? m.x - 400 : m.x + 400, m.y};
    }

    // Set by the factory and stays null until a right click builds a menu.
    RecordingMenu* menu = nullptr;
};

// ---- press, drag and release ------------------------------------------------------------------

TEST_F(WorldPointer, ThreePointsOfTravelIsAClickThatStrokes) {
    catOnScreen(friendTrust);
    const Point p = catMiddle();
    // Three points of travel stays under the drag threshold, so the release counts as a click on
    // the cat, and the click strokes it.
    gesture(p, {p.x + 3, p.y});
    EXPECT_FALSE(world->dragging);
    EXPECT_EQ(strokes(), 1);
    EXPECT_TRUE(noted("It let you touch it."));
    EXPECT_EQ(cat()->motion, CatActor::Motion::grounded);
}

TEST_F(WorldPointer, FivePointsOnAFriendPicksItUp) {
    catOnScreen(friendTrust);
    const double before = mind().annoyance;
    const Point p = catMiddle();
    world->overlayMouseDown(p);
    // Five points of travel crosses the threshold while the press is on the cat, and a friend is
    // lifted at once.
    world->overlayMouseDragged({p.x + 5, p.y});
    EXPECT_TRUE(world->dragging);
    EXPECT_TRUE(world->pressedCat);
    EXPECT_EQ(cat()->motion, CatActor::Motion::held);
    EXPECT_EQ(cat()->exprOverride, Expression::surprised);
    const double affection = Temperament(store->state().cat->dna.seed).affection;
    // Attention takes 0.1 off first, then the pick-up adds its share.
    const double expected = std::min(std::max(before - 0.1, 0.0) + (affection > 0.6 ? 0.1 : 0.3), 1.0);
    EXPECT_NEAR(mind().annoyance, expected, 1e-9);
    EXPECT_EQ(strokes(), 0);
}

TEST_F(WorldPointer, APickUpBeforeFriendshipIsRefusedByStage) {
    struct Case {
        double trust;
        bool huffs;  // a regular huffs; a visitor bolts instead
    };
    for (const Case c : {Case{visitorTrust, false}, Case{regularTrust, true}}) {
        SCOPED_TRACE(c.trust);
        // TearDown and SetUp give each case a fresh fixture.
        TearDown();
        SetUp();
        catOnScreen(c.trust);
        // Starting from zero annoyance, the refusal alone brings it to 0.4.
        setAnnoyance(0);
        const Point p = catMiddle();
        world->overlayMouseDown(p);
        world->overlayMouseDragged({p.x + 5, p.y});
        EXPECT_FALSE(world->dragging);
        EXPECT_FALSE(world->pressedCat);
        EXPECT_NE(cat()->motion, CatActor::Motion::held);
        EXPECT_TRUE(noted("You tried to pick it up. It wasn't ready."));
        EXPECT_NEAR(mind().annoyance, 0.4, 1e-9);
        EXPECT_EQ(runs(Behavior::Kind::leave), !c.huffs) << "a visitor bolts";
        // Only a regular huffs: it looks angry for one second and starts a 30-s huff cooldown.
        if (c.huffs) {
            EXPECT_EQ(cat()->exprOverride, Expression::angry);
            EXPECT_NEAR(cat()->exprUntil, cat()->time + 1, 1e-9);
            EXPECT_NEAR(cat()->cooldowns.at("huff"), cat()->time + 30, 1e-9);
        }

        // The button is still down and the pointer keeps moving: nothing more happens.
        world->overlayMouseDragged({p.x + 30, p.y});
        EXPECT_FALSE(world->dragging);
        EXPECT_NEAR(mind().annoyance, 0.4, 1e-9);
        world->overlayMouseUp({p.x + 30, p.y});
        // The refused press never turns into a click stroke when the button is released.
        EXPECT_EQ(strokes(), 0);
    }
}

TEST_F(WorldPointer, APressOnNothingDragsNothing) {
    catOnScreen(friendTrust);
    const Point p = besideCat();
    // The press misses both the cat and every item, so the drag has nothing to move.
    world->overlayMouseDown(p);
    world->overlayMouseDragged({p.x + 50, p.y});
    EXPECT_FALSE(world->dragging);
    world->overlayMouseUp({p.x + 50, p.y});
    // The panels let clicks through again at the next tick.
    sim.facts.pointer = {p, false};
    sim.advance(0.1);
    for (const auto& panel : sim.liveOverlays()) EXPECT_TRUE(panel->clickThrough);
}

TEST_F(WorldPointer, AHeldCatFollowsThePointerAndIsThrown) {
    catOnScreen(friendTrust);
    const Point start = catMiddle();
    // If the first press does not take, one tick lets the gate catch up and the press is retried.
    ASSERT_TRUE(sim.mouseDown(start) || (sim.advance(0.1), sim.mouseDown(start)));
    // Fast to the right in small steps, one tick each (a drag runs the ticks at 60 a second).
    Point p = start;
    double lean = 0;
    for (int i = 0; i < 24; ++i) {
        p.x += 20;
        sim.mouseDragged(p);
        sim.advance(1.0 / 60);
        lean = std::max(lean, cat()->leanTarget);
    }
    ASSERT_EQ(cat()->motion, CatActor::Motion::held);
    // The held cat keeps the offset from the pointer that it had when it was lifted.
    EXPECT_NEAR(cat()->pos.x, p.x + world->heldOffset.dx, 1e-9);
    EXPECT_DOUBLE_EQ(lean, 0.5) << "leans into the pull, at most half a radian";
    EXPECT_TRUE(world->dragging);
    for (const auto& panel : sim.liveOverlays()) EXPECT_FALSE(panel->clickThrough) << "a drag captures everywhere";

    // Releasing throws the cat. 20 pt per 1/60 s is 1200 pt/s to the right, so vel.dx exceeds 600
    // and the cat faces right.
    sim.mouseUp(p);
    EXPECT_FALSE(world->dragging);
    EXPECT_EQ(cat()->motion, CatActor::Motion::airborne);
    EXPECT_GT(cat()->vel.dx, 600);
    EXPECT_EQ(cat()->facing, 1);
    EXPECT_TRUE(cat()->fellOff);
    EXPECT_TRUE(noted("It let you pick it up."));
    const auto& calls = sound->calls;
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [](const RecordingSound::Call& c) { return c.what == "play" && c.effect == SoundEffect::whoosh; }));
}

// ---- the petting rules --------------------------------------------------------------------------

TEST_F(WorldPointer, PatienceRunsOutWithTwoWarningsThenASwat) {
    catOnScreen(friendTrust);
    setAnnoyance(0);
    // With a tolerance of 3, the first two strokes warn with disgust and the third brings the
    // swat.
    cat()->tolerance = 3;
    world->stroke(cat());
    EXPECT_EQ(cat()->exprOverride, Expression::disgust);
    // edgeOfPatience marks the warning state, and the swat clears it.
    EXPECT_TRUE(world->edgeOfPatience);
    world->stroke(cat());
    EXPECT_EQ(cat()->exprOverride, Expression::disgust);
    // Each stroke spends one point of tolerance: 3, then 2, then 1.
    EXPECT_EQ(cat()->tolerance, 1);
    world->stroke(cat());
    EXPECT_TRUE(runs(Behavior::Kind::swat));
    EXPECT_FALSE(world->edgeOfPatience);
    // The swat sets a 90-s huff cooldown and raises annoyance from zero to 0.5.
    EXPECT_NEAR(cat()->cooldowns.at("huff"), cat()->time + 90, 1e-9);
    EXPECT_TRUE(noted("Too much petting. It let you know."));
    EXPECT_EQ(strokes(), 3);
    EXPECT_NEAR(mind().annoyance, 0.5, 1e-9);

    // While it huffs (and swats) every stroke is ignored.
    world->stroke(cat());
    EXPECT_EQ(strokes(), 3);
}

TEST_F(WorldPointer, AnAnnoyedCatHissesAboveSevenTenths) {
    struct Case {
        double annoyance;
        bool hisses;
    };
    // At exactly 0.7 the cat does not hiss; only values above 0.7 do.
    for (const Case c : {Case{0.71, true}, Case{0.7, false}}) {
        SCOPED_TRACE(c.annoyance);
        TearDown();
        SetUp();
        catOnScreen(regularTrust);
        setAnnoyance(c.annoyance);
        world->stroke(cat());
        EXPECT_EQ(runs(Behavior::Kind::hiss), c.hisses);
        EXPECT_EQ(strokes(), c.hisses ? 0 : 1);
        EXPECT_EQ(noted("You tried to make it up to it. It wasn't having that yet."), c.hisses);
        if (c.hisses) {
            // A hiss starts a 25-s huff cooldown. Strokes are refused while it lasts, even after
            // annoyance is reset.
            EXPECT_NEAR(cat()->cooldowns.at("huff"), cat()->time + 25, 1e-9);
            setAnnoyance(0);
            world->stroke(cat());
            EXPECT_EQ(strokes(), 0) << "ignored while it huffs";
        } else {
            EXPECT_EQ(cat()->exprOverride, Expression::love);
        }
    }
}

TEST_F(WorldPointer, ASleepingCatWakesOrPurrsByStage) {
    struct Case {
        double trust;
        bool accepts;
    };
    for (const Case c : {Case{regularTrust, false}, Case{friendTrust, true}}) {
        SCOPED_TRACE(c.trust);
        TearDown();
        SetUp();
        catOnScreen(c.trust);
        setAnnoyance(0.9);  // a friend asleep is not asked
        cat()->run(std::make_shared<SleepB>(60, 1, 1));
        const double trust = store->state().cat->trust;
        // A regular is woken: surprised for 1.2 s, behavior stopped, trust unchanged. A friend
        // accepts the stroke and purrs.
        world->stroke(cat());
        EXPECT_EQ(strokes(), c.accepts ? 1 : 0);
        if (!c.accepts) {
            EXPECT_EQ(store->state().cat->trust, trust);
        }
        const auto& calls = sound->calls;
        EXPECT_EQ(std::any_of(calls.begin(), calls.end(), [](const auto& call) { return call.what == "purr"; }), c.accepts);
        if (!c.accepts) {
            EXPECT_FALSE(cat()->behavior);
            EXPECT_EQ(cat()->exprOverride, Expression::surprised);
            EXPECT_NEAR(cat()->exprUntil, cat()->time + 1.2, 1e-9);
        }
    }
}

TEST_F(WorldPointer, AStrangerIgnoresStrokes) {
    catOnScreen(strangerTrust);
    // At stranger trust the stroke is neither counted nor written to the journal.
    world->stroke(cat());
    EXPECT_EQ(strokes(), 0);
    EXPECT_FALSE(noted("It let you touch it."));
}

// ---- rubbing and throws -------------------------------------------------------------------------

TEST_F(WorldPointer, RubbingAtASteadySpeedStrokes) {
    catOnScreen(friendTrust);
    const Rect r = cat()->hitRect();
    const double y = r.midY();
    // Back and forth over the cat at 600 pt/s: 10 pt every 1/60 s.
    double x = r.midX();
    double dir = 1;
    bool stroked = false;
    for (int i = 0; i < 240 && !stroked; ++i) {
        x += 10 * dir;
        // The pointer turns back 5 pt inside either edge so it stays over the cat.
        if (x > r.maxX() - 5 || x < r.minX() + 5) dir = -dir;
        sim.facts.pointer.pos = {x, y};
        const auto before = strokes();
        // Each tick samples the pointer. Enough rubbing at speed yields a stroke within 240 ticks,
        // which is 4 s.
        sim.advance(1.0 / 60);
        if (strokes() > before) stroked = true;
    }
    ASSERT_TRUE(stroked);
    EXPECT_DOUBLE_EQ(world->rubAmount, 200);
    EXPECT_DOUBLE_EQ(world->rubReward, 0.42);
}

TEST_F(WorldPointer, CreepingOverTheCatAddsNoRubbing) {
    catOnScreen(friendTrust);
    const Rect r = cat()->hitRect();
    Point p{r.midX() - 10, r.midY()};
    sim.facts.pointer.pos = p;
    // A full still second first, so no earlier motion counts towards rubbing.
    sim.advance(1);
    for (int i = 0; i < 120; ++i) {
        // 0.1 pt per 1/60 s is 6 pt/s, too slow to add any rubbing.
        p.x += 0.1;
        sim.facts.pointer.pos = p;
        sim.advance(1.0 / 60);
    }
    EXPECT_EQ(world->rubAmount, 0);
}

TEST_F(WorldPointer, ThrowVelocityComesFromTheLastSamples) {
    makeAndStart();
    auto& h = world->mouseHistory;
    // 3000 pt/s to the right is clamped.
    h.clear();
    // Eight samples 50 pt apart at 1/60-s spacing make 3000 pt/s, which is clamped to 2600.
    for (int i = 0; i < 8; ++i) h.push_back({100 + i / 60.0, {50.0 * i, 300}});
    const Vec fast = world->throwVelocity();
    EXPECT_DOUBLE_EQ(fast.dx, 2600);
    EXPECT_DOUBLE_EQ(fast.dy, 0);

    // After a rest of 0.2 s only the newest sample is recent.
    h.back() = {h[h.size() - 2].t + 0.2, {400, 300}};
    EXPECT_EQ(world->throwVelocity(), (Vec{0, 0}));
    h.clear();
    // A single sample gives no velocity, and neither does an empty history.
    h.push_back({100, {0, 0}});
    EXPECT_EQ(world->throwVelocity(), (Vec{0, 0}));
    h.clear();
    EXPECT_EQ(world->throwVelocity(), (Vec{0, 0}));
}

TEST_F(WorldPointer, ADeskObjectFlungUpwardsDropsAndIsSaved) {
    makeAndStart();
    world->place(DeskObject::all().front(), Point{600, 300});
    // Two seconds let the object land first.
    sim.advance(2);
    const auto object = world->objects().front();
    const Point at = object->pos;
    world->overlayMouseDown(at);
    // A 20-pt drag lifts the object, and isHeld marks it.
    world->overlayMouseDragged({at.x, at.y + 20});
    ASSERT_TRUE(object->isHeld);
    auto& h = world->mouseHistory;
    h.clear();
    // The samples climb 30 pt and move 10 pt right every 1/60 s, yet the desk object keeps no
    // upward speed: dy ends at or below zero while dx is positive.
    for (int i = 0; i < 6; ++i) h.push_back({100 + i / 60.0, {at.x + 10.0 * i, at.y + 30.0 * i}});
    world->overlayMouseUp({at.x + 50, at.y + 150});
    EXPECT_FALSE(object->isHeld);
    EXPECT_LE(object->vel.dy, 0);
    EXPECT_GT(object->vel.dx, 0);
    EXPECT_TRUE(world->placementsDirty);
    world->pressedItem.reset();
    sim.advance(1.2);
    EXPECT_FALSE(world->placementsDirty);
    // The saved y now differs from the 300 it was placed at.
    EXPECT_NE(store->state().placed.front().y, 300);
}

// ---- the gate, right clicks and drops -----------------------------------------------------------

TEST_F(WorldPointer, TheGateOpensOnlyWhereSomethingCanBeTouched) {
    catOnScreen(friendTrust);
    // True only when every live panel lets clicks through.
    auto allThrough = [&] {
        bool through = true;
        for (const auto& panel : sim.liveOverlays()) through = through && panel->clickThrough;
        return through;
    };
    sim.facts.pointer.pos = besideCat();
    sim.advance(0.1);
    EXPECT_TRUE(allThrough()) << "empty desktop";

    sim.facts.pointer.pos = catMiddle();
    sim.advance(0.1);
    EXPECT_FALSE(allThrough()) << "over the cat";

    sim.facts.pointer.pos = besideCat();
    world->beginPlacing(Food::all().front());
    sim.advance(0.1);
    for (const auto& panel : sim.liveOverlays()) EXPECT_FALSE(panel->clickThrough) << "placing captures every click";

    // A right click while placing only cancels it.
    world->overlayRightClick(catMiddle());
    EXPECT_FALSE(world->placing);
    // No menu was ever built.
    EXPECT_EQ(menu, nullptr);
    sim.advance(0.1);
    EXPECT_TRUE(allThrough());
}

TEST_F(WorldPointer, APlacingClickPutsTheThingDownThere) {
    catOnScreen(friendTrust);
    world->beginPlacing(Food::all().front());
    const Point p = besideCat();
    // In placing mode a press puts the food down at that point and ends placing, both in the world
    // and in the live store state.
    world->overlayMouseDown(p);
    EXPECT_FALSE(world->placing);
    EXPECT_FALSE(store->live().placing);
    ASSERT_EQ(world->items.size(), 1u);
    EXPECT_TRUE(world->items.front()->food());
    EXPECT_FALSE(world->pressedItem) << "nothing else happens";
}

// The main window lies under the panels: while placing, its own buttons (the holding bar's
// Cancel) must still take their clicks, unless another application's window covers it there.
TEST_F(WorldPointer, APlacingLeavesClicksOnOurOwnWindowsToThem) {
    catOnScreen(friendTrust);
    // Server rectangles, y down on a 900-point-high screen: the editor covers the main
    // window's right part.
    sim.facts.windowList = std::vector<platform::RawWindow>{
        {2, 0, Rect{500, 100, 400, 300}, std::nullopt, 100, "Editor"},
        {1, 0, Rect{100, 100, 600, 400}, std::nullopt, sim.facts.ownPid, "mewbarrow"},
    };
    // In server space y 600 is 300, which is inside our window and left of the editor. y 700 maps
    // to 200, which is inside both, and the editor is listed above ours.
    const Point overOurs{300, 600};
    const Point overEditor{600, 700};
    // Half a second lets the world read the window list.
    sim.advance(0.5);
    world->beginPlacing(Food::all().front());

    sim.facts.pointer.pos = overOurs;
    sim.advance(0.1);
    for (const auto& panel : sim.liveOverlays()) EXPECT_TRUE(panel->clickThrough) << "over our window";
    // A click the panels took before the gate caught up puts nothing down there.
    world->overlayMouseDown(overOurs);
    EXPECT_TRUE(world->placing);
    EXPECT_TRUE(world->items.empty());

    // Over the editor, which lies above our window there, and over empty desktop, the panels
    // capture clicks.
    for (const Point p : {overEditor, besideCat()}) {
        sim.facts.pointer.pos = p;
        sim.advance(0.1);
        for (const auto& panel : sim.liveOverlays()) EXPECT_FALSE(panel->clickThrough) << p.x << "," << p.y;
    }
    world->overlayMouseDown(overEditor);
    EXPECT_FALSE(world->placing);
    ASSERT_EQ(world->items.size(), 1u);
}

TEST_F(WorldPointer, RightClicksChooseTheMenu) {
    catOnScreen(friendTrust);
    // A find lying on the cat: the cat's menu, never the find's.
    const Find find = Find::all().front();
    addItem(find, find.emoji, catMiddle());
    world->overlayRightClick(catMiddle());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->shown.size(), 1u);
    EXPECT_FALSE(menu->forItem.back());
    const auto& cat = menu->shown.back();
    // Five entries; the fourth is a separator with an empty title.
    ASSERT_EQ(cat.size(), 5u);
    const char* titles[] = {"Put out food", "Play", "Suggest a nap", "", "Open Mewbarrow"};
    for (std::size_t i = 0; i < cat.size(); ++i) EXPECT_EQ(cat[i].title, titles[i]) << i;
    EXPECT_TRUE(cat[3].isSeparator());
    EXPECT_FALSE(cat[4].isSeparator());
    // Play lists one child per toy, each titled with its emoji, two spaces and the name.
    ASSERT_EQ(cat[1].children.size(), Toy::all().size());
    EXPECT_EQ(cat[1].children.front().title, "\U0001F9F6  Ball of yarn");

    // A food from the menu goes out near the cat.
    const std::size_t before = world->items.size();
    // Runs the first food entry directly, as a menu click would.
    cat[0].children.front().action();
    EXPECT_EQ(world->items.size(), before + 1);

    // Beside everything, no menu at all; a find beside the cat opens nothing either.
    world->overlayRightClick(besideCat());
    EXPECT_EQ(menu->shown.size(), 1u);
    addItem(find, find.emoji, besideCat());
    world->overlayRightClick(besideCat());
    EXPECT_EQ(menu->shown.size(), 1u);
}

TEST_F(WorldPointer, TheCatMenuOffersTheFoodsAsTheCatHasShownThem) {
    catOnScreen(friendTrust);
    const auto foods = [&] {
        world->overlayRightClick(catMiddle());
        return entryNamed(menu->shown.back(), "Put out food")->children;
    };

    // Nothing learned yet: every food, none marked, whatever the cat's own tastes.
    const std::uint32_t seed = store->state().cat->dna.seed;
    // Makes sure the seed refuses at least one food, so seeing every food listed shows that
    // unlearned tastes are ignored.
    ASSERT_TRUE(std::any_of(Food::all().begin(), Food::all().end(),
                            [&](const Food& f) { return Food::taste(f, seed) == Taste::refused; }));
    const auto untasted = foods();
    ASSERT_EQ(untasted.size(), Food::all().size());
    for (std::size_t i = 0; i < untasted.size(); ++i)
        EXPECT_EQ(untasted[i].title, Food::all()[i].emoji + "  " + Food::all()[i].name);

    // Learned tastes change the list: a refused food is hidden, a loved one gets a mark after two
    // spaces, and fine gets nothing.
    store->mutate([](GameState& s) {
        s.tastes["tuna"] = Taste::refused;
        s.tastes["shrimp"] = Taste::loved;
        s.tastes["fish"] = Taste::fine;
    });
    const auto learned = foods();
    ASSERT_EQ(learned.size(), Food::all().size() - 1);
    EXPECT_EQ(entryNamed(learned, "\U0001F96B  Tuna"), nullptr);
    EXPECT_NE(entryNamed(learned, "\U0001F364  Shrimp  \u2665"), nullptr);
    EXPECT_NE(entryNamed(learned, "\U0001F41F  Fish"), nullptr) << "fine takes no mark";

    // The row in the refused food's place puts out the food it names.
    const auto tuna = std::find_if(Food::all().begin(), Food::all().end(), [](const Food& f) { return f.id == "tuna"; });
    // The index of tuna in the full list, reused as a row of the shortened menu, where the next
    // food, tuna[1], now sits.
    const auto row = static_cast<std::size_t>(tuna - Food::all().begin());
    EXPECT_EQ(learned[row].title, tuna[1].emoji + "  " + tuna[1].name);
    // The row's action puts out the food its title names, not the food that used to sit at that
    // index.
    learned[row].action();
    ASSERT_TRUE(world->items.back()->food());
    EXPECT_EQ(*world->items.back()->food(), tuna[1]);
}

TEST_F(WorldPointer, OpenMewbarrowCallsTheApplicationWhenItListens) {
    catOnScreen(friendTrust);
    world->overlayRightClick(catMiddle());
    const ContextMenu::Entry* open = entryNamed(menu->shown.back(), "Open Mewbarrow");
    ASSERT_NE(open, nullptr) << "offered before the application sets its callback";
    open->action();  // nothing to call: nothing happens
    int opened = 0;
    // showPanel is read when the action runs, so setting it after the menu was built is enough.
    world->showPanel = [&] { ++opened; };
    open->action();
    EXPECT_EQ(opened, 1);
}

TEST_F(WorldPointer, AnItemMenuStandsUpAndPutsAway) {
    catOnScreen(friendTrust);
    world->place(DeskObject::all().front(), besideCat());
    // 1.5 s lets the object land.
    sim.advance(1.5);
    const auto object = world->objects().front();
    world->overlayRightClick(object->pos);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->forItem.back());
    ASSERT_EQ(menu->shown.back().size(), 1u) << "only for a tipped object";
    EXPECT_EQ(menu->shown.back().front().title, "Put away");

    // Tipping and saving puts tipped in the store too, so standing the object up can be seen
    // clearing it there.
    object->tipped = true;
    object->rotation = 1.2;
    world->savePlacements();
    world->overlayRightClick(object->pos);
    const auto entries = menu->shown.back();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].title, "Stand it up");
    EXPECT_EQ(entries[1].title, "Put away");
    sound->calls.clear();
    // Stand it up clears the tip and the rotation, saves, and plays a 1.1 pop.
    entries[0].action();
    EXPECT_FALSE(object->tipped);
    EXPECT_EQ(object->rotation, 0);
    EXPECT_FALSE(store->state().placed.front().tipped);
    EXPECT_EQ(sound->calls, (std::vector<RecordingSound::Call>{{"play", SoundEffect::pop, 1.1, {}}}));

    entries[1].action();
    EXPECT_TRUE(world->objects().empty());
    EXPECT_TRUE(store->state().placed.empty());

    // A food or a toy lying out goes the same way.
    for (const WorldItem::Kind& kind : {WorldItem::Kind(Food::all().front()), WorldItem::Kind(Toy::all().front())}) {
        auto loose = addItem(kind, "x", besideCat());
        world->overlayRightClick(loose->pos);
        ASSERT_EQ(menu->shown.back().size(), 1u);
        menu->shown.back().front().action();
        EXPECT_TRUE(world->items.empty());
    }
}

TEST_F(WorldPointer, ItemMenusOfThingsThatWentDoNothing) {
    catOnScreen(friendTrust);
    // A food the cat has eaten since its menu opened.
    auto food = addItem(Food::all().front(), "x", besideCat());
    world->overlayRightClick(food->pos);
    const auto foodMenu = menu->shown.back();
    // The food is marked gone while its menu is still held.
    food->gone = true;
    // An object put away from the window while its menu was open.
    world->place(DeskObject::all().front(), Point{besideCat().x + 200, besideCat().y});
    sim.advance(1.5);
    auto object = world->objects().front();
    object->tipped = true;
    world->overlayRightClick(object->pos);
    const auto objectMenu = menu->shown.back();
    ASSERT_EQ(objectMenu.size(), 2u);
    // The object is put away before any of its menu entries run.
    world->putAway(object->deskObject()->placement);
    object.reset();
    food.reset();
    world->particles.list.clear();
    sound->calls.clear();

    // Every stale entry must do nothing: no sound, no particles and no placement.
    foodMenu.front().action();
    for (const auto& e : objectMenu) e.action();
    EXPECT_TRUE(sound->calls.empty());
    EXPECT_TRUE(world->particles.list.empty());
    EXPECT_TRUE(store->state().placed.empty());
}

TEST_F(WorldPointer, DropsAreTakenNearTheCatOnly) {
    catOnScreen(friendTrust);
    const Rect r = cat()->hitRect();
    // A path containing spaces and shell characters. The test only checks that the cat sniffs at
    // it and that /tmp still exists afterwards.
    const std::vector<std::string> one{"/tmp/some file; rm -rf ~.txt"};
    struct Case {
        Point at;
        std::vector<std::string> paths;
        bool taken;
    };
    // 25 pt outside the hit rect is refused and 15 pt is accepted. An empty path list is allowed
    // by overlayCanDrop but never taken by overlayDrop.
    const Case cases[] = {
        {{r.maxX() + 25, r.midY()}, one, false},
        {{r.midX(), r.minY() - 25}, one, false},
        {{r.midX(), r.midY()}, {}, false},
        {{r.maxX() + 15, r.midY()}, one, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x);
        EXPECT_EQ(world->overlayCanDrop(c.at), c.paths.empty() ? true : c.taken);
        EXPECT_EQ(world->overlayDrop(c.paths, c.at), c.taken);
        EXPECT_EQ(runs(Behavior::Kind::sniff), c.taken);
    }
    EXPECT_TRUE(noted("It sniffed a file you gave it. No comment."));
    EXPECT_TRUE(std::filesystem::exists("/tmp")) << "the path is never acted on";
}

TEST_F(WorldPointer, AReleaseMissedOutsideThePanelsFinishesTheDrag) {
    catOnScreen(friendTrust);
    const Point p = catMiddle();
    world->overlayMouseDown(p);
    world->overlayMouseDragged({p.x + 20, p.y + 40});
    ASSERT_TRUE(world->dragging);
    // The pointer poll still sees the button down, so the drag continues.
    sim.facts.pointer = {{p.x + 20, p.y + 40}, true};
    sim.advance(0.1);
    EXPECT_TRUE(world->dragging) << "button still down";

    // The developer's pointer never reads the button.
    world->debugMouse = Point{p.x + 30, p.y + 40};
    sim.facts.pointer.primaryDown = false;
    sim.advance(0.1);
    EXPECT_TRUE(world->dragging);

    // With no debug pointer, the poll sees the button up and ends the drag as a release, which
    // counts as a pick-up.
    world->debugMouse.reset();
    sim.advance(0.1);
    EXPECT_FALSE(world->dragging);
    EXPECT_NE(cat()->motion, CatActor::Motion::held);
    EXPECT_TRUE(noted("It let you pick it up."));
}

// ---- clicks on items ----------------------------------------------------------------------------

TEST_F(WorldPointer, AFindIsCollectedWithAClick) {
    catOnScreen(friendTrust);
    const Find find = Find::all().front();
    const std::string line = "Left you something: " + asciiLower(find.name) + ".";
    // The first collection shows a 6-s toast and a repeat shows one for 3.5 s.
    for (const double life : {6.0, 3.5}) {
        SCOPED_TRACE(life);
        const auto item = addItem(find, find.emoji, besideCat());
        // A press on a find collects it at once, marking it gone without keeping it as the pressed
        // item.
        world->overlayMouseDown(item->pos);
        EXPECT_TRUE(item->gone);
        EXPECT_FALSE(world->pressedItem);
        ASSERT_FALSE(world->toasts.list.empty());
        EXPECT_EQ(world->toasts.list.back().life, life);
        world->overlayMouseUp(item->pos);
    }
    // Two collections put two on the shelf, write two journal lines and write the save file.
    EXPECT_EQ(store->state().shelf.at(find.id), 2);
    const auto& j = store->state().journal;
    EXPECT_EQ(std::count_if(j.begin(), j.end(), [&](const JournalEntry& e) { return e.text == line; }), 2);
    EXPECT_TRUE(std::filesystem::exists(savePath()));
}

TEST_F(WorldPointer, AFindAlreadyOnTheShelfIsKnownByItsKey) {
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    const Find find = Find::all().front();
    struct Case {
        std::optional<std::int64_t> saved;  // none: the key is not on the shelf
        double life;
        std::int64_t after;
    };
    catOnScreen(friendTrust);
    // With no key the find is new: a 6-s toast and a count of 1. A key holding 0 still counts as
    // known and gets 3.5 s. The count goes up by one but stays at the int64 maximum.
    for (const Case& c : {Case{std::nullopt, 6, 1}, Case{0, 3.5, 1}, Case{4, 3.5, 5}, Case{largest, 3.5, largest}}) {
        SCOPED_TRACE(c.saved.value_or(-1));
        store->mutate([&](GameState& s) {
            s.shelf.clear();
            if (c.saved) s.shelf[find.id] = *c.saved;
        });
        world->toasts.list.clear();
        const auto item = addItem(find, find.emoji, besideCat());
        world->overlayMouseDown(item->pos);
        world->overlayMouseUp(item->pos);
        ASSERT_FALSE(world->toasts.list.empty());
        EXPECT_EQ(world->toasts.list.back().life, c.life);
        EXPECT_EQ(store->state().shelf.at(find.id), c.after);
    }
}

// A hand-edited save may hold any count; the next click, stroke or bid must not wrap it.
TEST_F(WorldPointer, CountsAtTheLargestValueStayThere) {
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    catOnScreen(friendTrust);
    store->mutate([](GameState& s) { s.cat->strokes = largest; });
    const Point p = catMiddle();
    // A click on the cat strokes it, and the stroke count stays at the maximum instead of growing.
    gesture(p, p);
    EXPECT_EQ(strokes(), largest);
    // Set after the stroke, which answers the cat and clears its bids.
    store->mutate([](GameState& s) {
        Mind mind = s.cat->mind.value_or(Mind());
        mind.unansweredBids = largest;
        s.cat->mind = mind;
    });
    // One more unanswered bid at the maximum still ends in giving up, not in a wrapped count.
    world->bidWentUnanswered(*cat());
    // Past three unanswered bids the cat gives up and the count starts again.
    EXPECT_EQ(mind().unansweredBids, 0);
    EXPECT_TRUE(noted("It asked three times, then gave up and went off on its own."));
}

TEST_F(WorldPointer, ClicksStandObjectsUpAndFlickToys) {
    catOnScreen(friendTrust);
    world->place(DeskObject::all().front(), besideCat());
    sim.advance(1.5);
    const auto object = world->objects().front();
    object->tipped = true;
    object->rotation = 1.5;
    world->savePlacements();
    // A click on a tipped object stands it up and saves the change.
    gesture(object->pos, object->pos);
    EXPECT_FALSE(object->tipped);
    EXPECT_EQ(object->rotation, 0);
    EXPECT_FALSE(store->state().placed.front().tipped);

    const Toy yarn = *Toy::byID("yarn");
    const auto toy = addItem(yarn, yarn.emoji, {besideCat().x, 500});
    toy->surface = SurfaceRef::ground();
    // Two points of travel is a click. On a resting toy it flicks the toy up at 420 pt/s or more,
    // and sideways at no more than 420.
    gesture(toy->pos, {toy->pos.x + 2, toy->pos.y});
    EXPECT_FALSE(toy->surface);
    EXPECT_GE(toy->vel.dy, 420);
    EXPECT_LE(std::abs(toy->vel.dx), 420);
    EXPECT_EQ(toy->thrownAt, world->time);
}

// ---- lifetimes ------------------------------------------------------------------------------------

TEST_F(WorldPointer, ItemsThatGoWhilePressedOrInAMenuStaySafe) {
    catOnScreen(friendTrust);
    const Toy yarn = *Toy::byID("yarn");
    auto toy = addItem(yarn, yarn.emoji, besideCat());
    world->overlayMouseDown(toy->pos);
    // A weak pointer watches the toy after both the item list and the test's own reference drop
    // it.
    std::weak_ptr<WorldItem> pressed = toy;
    world->items.clear();
    toy.reset();
    ASSERT_FALSE(pressed.expired()) << "the press holds it";
    world->overlayMouseDragged({besideCat().x + 40, besideCat().y});
    sim.advance(0.1);
    world->overlayMouseUp({besideCat().x + 40, besideCat().y});
    // The release ends the press and frees the last reference.
    EXPECT_TRUE(pressed.expired());

    world->place(DeskObject::all().front(), besideCat());
    sim.advance(1.5);
    auto object = world->objects().front();
    object->tipped = true;
    world->overlayRightClick(object->pos);
    ASSERT_NE(menu, nullptr);
    const auto entries = menu->shown.back();
    // All objects are put away while the menu is open, so both of its entries must then do
    // nothing.
    world->putAwayAllObjects();
    object.reset();
    entryNamed(entries, "Stand it up")->action();
    entryNamed(entries, "Put away")->action();
    EXPECT_TRUE(world->objects().empty());
}

TEST_F(WorldPointer, TheCatLeavingMidDragThrowsNothing) {
    catOnScreen(friendTrust);
    const Point p = catMiddle();
    // The pointer poll sees the button held, so no tick ends the drag early.
    sim.facts.pointer = {p, true};
    world->overlayMouseDown(p);
    world->overlayMouseDragged({p.x + 20, p.y});
    ASSERT_TRUE(world->dragging);
    std::weak_ptr<CatActor> gone = world->actor;
    // The cat starts leaving, and the world drops its only reference.
    cat()->run(std::make_shared<LeaveB>(false));
    world->actor.reset();  // the cat left the desktop
    EXPECT_TRUE(gone.expired());
    // A release after the cat is gone ends the drag without a throw and without a pick-up in the
    // journal.
    world->overlayMouseUp({p.x + 80, p.y});
    EXPECT_FALSE(world->dragging);
    EXPECT_FALSE(world->pressedCat);
    EXPECT_FALSE(noted("It let you pick it up."));
}

}  // namespace
