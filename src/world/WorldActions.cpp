// What the user does to the scene besides pointing at it: calling the cat, suggesting a nap,
// putting out food, tossing toys, placing and putting away desk objects, hiding, Esc, the
// settings; and the live state the views observe.

#include <algorithm>

#include "behaviour/Behaviors.h"
#include "behaviour/Brain.h"
#include "behaviour/CatActor.h"
#include "model/Draw.h"
#include "model/SystemRandom.h"
#include "model/TrustStage.h"
#include "sound/Sound.h"
#include "world/AsciiLower.h"
#include "world/World.h"
#include "world/WorldItem.h"

namespace {

// Shown by call() when no cat is on screen, alongside moving its return earlier.
constexpr const char* calledAway = "You called. It'll think about it.";
// Shown by suggestNap() while the saved trust has not passed the visitor stage, including when
// there is no saved cat.
constexpr const char* napRefused = "It isn't going to sleep with you watching. Not yet.";

// Every random range in this file goes through this helper and the shared system generator.
double uniform(double lo, double hi) { return Draw::closed(systemRandom(), lo, hi); }

}  // namespace

// std::visit hands over whichever alternative the Placing holds, so every alternative needs a name
// member for this to compile.
std::string World::placingName(const Placing& what) {
    return std::visit([](const auto& record) { return record.name; }, what);
}

void World::applySettings() {
    const Settings& settings = store.state().settings;
    // The overlay windows get both display options from the stored settings on every call, not
    // just the ones that changed.
    overlays.apply(OverlaySettings{settings.overFullScreen, settings.hideFromCapture});

    for (const auto& item : items) {
        const WorldItem::PlacedDeskObject* placed = item->deskObject();
        if (!placed) continue;
        const double radius = objectRadius(placed->object);
        // Its foot stays on what it rests on.
        if (item->surface) item->pos.y += (radius - item->radius) * WorldItem::footRatio;
        item->radius = radius;
    }

    Sound::shared().enabled = settings.soundOn;
    Sound::shared().volume = static_cast<float>(settings.volume);
}

// Cancels one thing per press, placing before the cursor toy; false tells the caller the key
// changed nothing.
bool World::escape() {
    if (placing) {
        placing.reset();
        syncLive();
        return true;
    }
    if (cursorToy) {
        cursorToy.reset();
        syncLive();
        return true;
    }
    return false;
}

// Nothing happens without a saved cat. A cat on screen is ignored while it arrives, leaves or is
// off the ground. Past the visitor stage it comes to the cursor, and its visit cooldown is set 60
// ahead; earlier stages only get a one-second surprised face and a watchful idle.
void World::call() {
    const auto& saved = store.state().cat;
    if (!saved) return;
    // The local shared_ptr keeps the cat alive while run() replaces its behaviour.
    if (const std::shared_ptr<CatActor> cat = actor) {
        if (catIsArrivingOrLeaving(*cat) || cat->motion != CatActor::Motion::grounded) return;
        gaveAttention(0.05);
        if (TrustStages::reached(saved->trust) > TrustStage::visitor) {
            cat->cooldowns["visit"] = cat->time + 60;
            cat->run(std::make_shared<VisitCursorB>(6));
        } else {
            cat->exprOverride = Expression::surprised;
            cat->exprUntil = cat->time + 1;
            cat->run(std::make_shared<IdleB>(4, IdleB::Flavor::watch));
        }
        return;
    }
    // std::min only ever brings the return forward: a return already due sooner is kept.
    returnAt = std::min(returnAt, time + uniform(6, 20));
    toasts.show(calledAway, 3);
}

void World::suggestNap() {
    const std::shared_ptr<CatActor> cat = actor;
    // Only a grounded, awake cat can be sent to sleep.
    if (!cat || cat->motion != CatActor::Motion::grounded || cat->isAsleep()) return;
    const auto& saved = store.state().cat;
    const double trust = saved ? saved->trust : 0;
    if (TrustStages::reached(trust) > TrustStage::visitor) {
        cat->cooldowns["nap"] = cat->time + 600;
        gaveAttention(0.05);
        // The running behaviour is stopped before the brain starts the nap, with a nap cooldown of
        // 600 and a length drawn from 120 to 400.
        cat->stopBehavior();
        brain().nap(*cat, uniform(120, 400));
        return;
    }
    toasts.show(napRefused, 3.5);
}

void World::putOut(const Food& food, std::optional<Point> at) {
    // The first screen's visible area is used only when there is neither a point nor a cat.
    const Rect area = screens.empty() ? bounds : screens.front().visible;
    Point point;
    if (at)
        point = *at;
    else if (const std::shared_ptr<CatActor> cat = actor)
        point = {cat->pos.x + cat->facing * 260, cat->pos.y + 200};
    else
        point = {area.midX(), area.minY() + 200};
    point = clampInto(point, bounds, 40);

    auto item = std::make_shared<WorldItem>(food, food.emoji, point, Vec{});
    item->bounce = 0.2;
    // The life feeds the sprite's opacity, min(max(life - age, 0), 1), so the food fades out over
    // its last second.
    item->life = 1200;
    item->radius = 20;
    items.push_back(std::move(item));

    gaveAttention(0.05);
    Sound::shared().play(SoundEffect::pop, 1);
    // Food also lures an absent cat back within 12 to 35.
    if (!actor) returnAt = std::min(returnAt, time + uniform(12, 35));
}

void World::tossToy(const Toy& toy, std::optional<Point> at) {
    gaveAttention(0.05);
    // A toy that follows the cursor never becomes a physical item.
    if (toy.followsCursor()) {
        startCursorToy(toy);
        return;
    }

    // Toys already marked gone wait for the next tick to leave the list; counting them would
    // let two quick tosses both remove the same one.
    std::vector<std::shared_ptr<WorldItem>> loose;
    for (const auto& item : items)
        if (item->toy() && !item->isCarried && !item->gone) loose.push_back(item);
    // At the limit, bubbles clear every loose toy. Any other toy retires only the front of the
    // list, which is the oldest one still loose because items are appended.
    if (loose.size() >= looseToyLimit) {
        if (toy.style == Toy::Style::bubbles)
            for (const auto& item : loose) item->gone = true;
        else
            loose.front()->gone = true;
    }

    Point target;
    if (at)
        target = *at;
    else if (const std::shared_ptr<CatActor> cat = actor)
        target = cat->head();
    else
        target = {bounds.midX(), bounds.midY()};
    target = clampInto(target, bounds, 40);

    if (toy.style == Toy::Style::bubbles) {
        // Seven bubbles (j from 0 to 6) stand in a column 34 apart, centred on the target since j
        // - 3 runs from -3 to 3. Each is jittered -24 to 60 sideways, kept 30 inside the bounds
        // and sent upward at 40 to 160.
        for (int j = 0; j <= 6; ++j) {
            const Point p = clampInto({target.x + uniform(-24, 60), target.y + (j - 3) * 34.0}, bounds, 30);
            const double vx = uniform(-60, 60);
            const double vy = uniform(40, 160);
            std::shared_ptr<WorldItem> bubble = makeToy(toy, p, {vx, vy});
            bubble->life = uniform(14, 24);
            bubble->scale = uniform(0.7, 1.25);
            items.push_back(std::move(bubble));
        }
        Sound::shared().play(SoundEffect::bubble, 1.2);
        return;
    }

    // Towards the middle of the screens.
    const double sign = target.x > bounds.midX() ? -1 : 1;
    Vec velocity;
    // Dropping at a chosen point gives a gentle (60, 120); a free toss uses 300 to 620 sideways
    // and 240 to 520 up.
    if (at)
        velocity = {sign * 60, 120};
    else {
        const double speed = uniform(300, 620);
        velocity = {sign * speed, uniform(240, 520)};
    }
    std::shared_ptr<WorldItem> item = makeToy(toy, target, velocity);
    // A flutter toy expires after 45; other thrown toys get no life here.
    if (toy.style == Toy::Style::flutter) item->life = 45;
    items.push_back(std::move(item));
    Sound::shared().play(SoundEffect::whoosh, 1);
}

void World::startCursorToy(const Toy& toy) {
    cursorToy = toy;
    syncLive();
    // The toy ends at cursorToySeconds past now unless Esc puts it away first.
    cursorToyUntil = time + cursorToySeconds;
    toasts.show(toy.name + " out. Esc puts it away.", 3.5);
    Sound::shared().play(SoundEffect::pop, 1);
}

void World::place(const DeskObject& object, std::optional<Point> at) {
    const Rect area = screens.empty() ? bounds : screens.front().visible;
    Point point;
    if (at) {
        point = *at;
    } else {
        // A first screen too narrow for the range drops it in the middle.
        const double x = area.w >= 320 ? uniform(area.minX() + 160, area.maxX() - 160) : area.midX();
        point = {x, area.minY() + 260};
    }
    point = clampInto(point, bounds, 60);

    // Each placement gets a fresh Uuid, which putAway(const Uuid&) later matches.
    items.push_back(makeObject(object, Uuid::random(), point));
    Sound::shared().play(SoundEffect::pop, 0.8);
    // The first-time note is keyed by the object's id, so each kind of object has its own.
    noteFirst("object-" + object.id, "You put out a " + asciiLower(object.name) + ".");
    savePlacements();
}

void World::beginPlacing(const Placing& what) {
    // Only the mode and its hint change here; nothing is put down yet.
    placing = what;
    syncLive();
    toasts.show("Click to put down the " + asciiLower(placingName(what)) + ". Esc or right-click to cancel.", 3.5);
}

bool World::isOut(const WorldItem& item) const {
    // Pointer identity decides: a copy or an item already marked gone is not out.
    return !item.gone && std::any_of(items.begin(), items.end(), [&](const auto& i) { return i.get() == &item; });
}

void World::putAway(std::shared_ptr<WorldItem> item) {
    // A menu may still offer an item the cat has since eaten or the user put away elsewhere.
    if (!item || !isOut(*item)) return;
    item->gone = true;
    particles.dust(item->pos, 3);
    Sound::shared().play(SoundEffect::pop, 0.7);
    // Removing before saving keeps the item out of the saved placements.
    removeGoneItems();
    savePlacements();
}

// Only the first desk object with this placement is put away; an unknown id does nothing.
void World::putAway(const Uuid& placed) {
    for (const auto& item : items) {
        const WorldItem::PlacedDeskObject* object = item->deskObject();
        if (object && object->placement == placed) {
            putAway(item);
            return;
        }
    }
}

void World::putAwayAllObjects() {
    // Unlike putAway(item), there is no dust or sound for each object.
    for (const auto& item : items)
        if (item->deskObject()) item->gone = true;
    removeGoneItems();
    savePlacements();
}

void World::setHidden(std::optional<WallTime> until) {
    hiddenUntil = until;
    syncLive();
    if (!until) return;  // the next full tick draws the scene and restores the pointer gate
    // Hiding cancels placing and the cursor toy, empties the overlays and turns pointer
    // interaction off.
    placing.reset();
    syncLive();
    cursorToy.reset();
    syncLive();
    overlays.sync({});
    overlays.setInteractive(false, mouse, false);
}

void World::syncLive() {
    LiveState live;
    if (placing) live.placing = placingName(*placing);
    if (cursorToy) live.cursorToy = cursorToy->name;
    live.catIsHere = actor != nullptr;
    live.isHidden = hiddenUntil.has_value();
    // The store is only updated when the snapshot differs, so repeated calls that change nothing
    // leave it untouched.
    if (live != store.live()) store.setLive(live);
}
