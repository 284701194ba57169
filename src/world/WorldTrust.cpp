// What happens between the user and the cat, as it reaches the saved game: trust events and
// their announcements, meals, refusals, play, desk objects, unanswered bids and patience.

#include <algorithm>
#include <string>

#include "behaviour/CatActor.h"
#include "behaviour/Needs.h"
#include "behaviour/TravelBehaviors.h"
#include "behaviour/UserBehaviors.h"
#include "model/Clamp01.h"
#include "model/Draw.h"
#include "model/SaturatingIncrement.h"
#include "model/SystemRandom.h"
#include "sound/Sound.h"
#include "world/AsciiLower.h"
#include "world/VisitRules.h"
#include "world/World.h"
#include "world/WorldItem.h"

namespace {

// Draws from the closed range [lo, hi] with the system generator.
double uniform(double lo, double hi) { return Draw::closed(systemRandom(), lo, hi); }

// The first-note key for each use. knockOver has no key, so noteUse writes nothing for it.
const char* useKey(DeskObject::Use use) {
    switch (use) {
    case DeskObject::Use::sitIn: return "box";
    case DeskObject::Use::sleepOn: return "bed";
    case DeskObject::Use::scratch: return "post";
    case DeskObject::Use::drink: return "water";
    case DeskObject::Use::nibble: return "grass";
    case DeskObject::Use::bask: return "sun";
    case DeskObject::Use::watch: return "goldfish";
    case DeskObject::Use::knockOver: return nullptr;
    }
    return nullptr;
}

// Only the cushion line depends on whether the cat fell asleep.
const char* useLine(DeskObject::Use use, bool sleeping) {
    switch (use) {
    case DeskObject::Use::sitIn: return "It got in the box. It's a very good box.";
    case DeskObject::Use::sleepOn: return sleeping ? "It fell asleep on the cushion." : "It tried out the cushion.";
    case DeskObject::Use::scratch: return "It sharpened its claws on the post, and not on you.";
    case DeskObject::Use::drink: return "It had a drink, and got most of it in.";
    case DeskObject::Use::nibble: return "It ate some grass, and looked as if it regretted it.";
    case DeskObject::Use::bask: return "It found the patch of sun.";
    case DeskObject::Use::watch: return "It's found something to watch that isn't you.";
    case DeskObject::Use::knockOver: return nullptr;
    }
    return nullptr;
}

} // namespace

// With no saved cat, the stage is stranger.
TrustStage World::stage() const {
    const auto& cat = store.state().cat;
    return cat ? TrustStages::reached(cat->trust) : TrustStage::stranger;
}

// GameState::record returns a stage only when this event raised it, and only then are the note,
// the toast, the hearts, a new patience and a new visit length given. A regular gets a toast
// asking for a name. The store is saved here so that a rise is kept at once.
void World::earn(TrustEvent event) {
    const Date now = wallDate();
    std::optional<TrustStage> risen;
    store.mutate([&](GameState& s) { risen = s.record(event, now); });
    if (!risen) return;

    const std::string name = asciiLower(TrustStages::name(*risen));
    const std::string description(TrustStages::description(*risen));
    store.mutate([&](GameState& s) { s.note("Now a " + name + ". " + description, now); });
    if (*risen == TrustStage::regular)
        toasts.show("It's a regular now. It could use a name.", 5);
    else
        toasts.show("It's a " + name + " now.", 5);

    if (const std::shared_ptr<CatActor> cat = actor) {
        particles.hearts(cat->head(), 6);
        cat->tolerance = VisitRules::of(*risen).tolerance;
    }
    rollVisitLength();
    saveStore();
}

// The food is marked gone before any other step. The pointer's distance from the cat decides the
// "treat-near" note, which needs less than 300 points. A taste is stored as loved or fine, and the
// "loves" note is written only the first time a food turns out loved.
void World::finishTreat(CatActor& cat, WorldItem& item) {
    item.gone = true;
    const double d = distance(mouse, cat.pos);

    // Guarded because the mutation dereferences s.cat.
    if (store.state().cat) store.mutate([](GameState& s) { s.cat->treats = saturatingIncrement(s.cat->treats); });

    noteFirst("treat", "It ate something, once you'd moved away.");
    if (d < 300) noteFirst("treat-near", "It ate with you right there.");

    bool loved = false;
    if (const Food* food = item.food()) {
        loved = Food::taste(*food, cat.cat().dna.seed) == Taste::loved;
        const bool untasted = !store.state().tastes.contains(food->id);
        const Date now = wallDate();
        store.mutate([&](GameState& s) {
            s.tastes[food->id] = loved ? Taste::loved : Taste::fine;
            if (untasted && loved) s.note("It loves " + asciiLower(food->name) + ".", now);
        });
    }

    cat.exprOverride = Expression::love;
    cat.exprUntil = cat.time + (loved ? 3 : 2);
    if (loved) {
        particles.hearts(cat.head(), 5);
        Sound::shared().purr();
    } else {
        particles.hearts(cat.head(), 2);
    }

    Needs::change(store, &Mind::hunger, -0.5);
    gaveAttention(0.25);
    earn(TrustEvent::treat);

    mealsThisVisit += 1;
    // Meals one to four only count. The fifth resets the count to 0, starts a 600-second "full"
    // cooldown that also lets waiting food stop holding the visit, and makes the cat sprawl for
    // 40.
    if (mealsThisVisit >= 5) {
        mealsThisVisit = 0;
        cat.cooldowns["full"] = cat.time + 600;
        noteFirst("full", "It ate until it couldn't, then lay about looking pleased.");
        cat.run(std::make_shared<IdleB>(40, IdleB::Flavor::sprawl));
    }
}

// Limits the food's life to at most 90 more age units. With no life set, 120 is the cap. For
// example, age 50 with no life gives min(140, 120) = 120, and age 10 with life 60 keeps 60. The
// claim is dropped, and a refused food no longer holds the visit. The refused taste overwrites any
// earlier one, but the note is written only for a food never tasted.
void World::refuse(WorldItem& item, const Food& food) {
    item.refused = true;
    item.life = std::min(item.age + 90, item.life.value_or(120));
    item.claimedBy.reset();
    const bool untasted = !store.state().tastes.contains(food.id);
    const Date now = wallDate();
    store.mutate([&](GameState& s) {
        s.tastes[food.id] = Taste::refused;
        if (untasted) s.note("Sniffed the " + asciiLower(food.name) + " and walked off.", now);
    });
}

// The play count is guarded like the treat count. Playing lowers restlessness by 0.2 and earns a
// trust event.
void World::played() {
    if (store.state().cat) store.mutate([](GameState& s) { s.cat->plays = saturatingIncrement(s.cat->plays); });
    noteFirst("played", "It played. Briefly, and with dignity.");
    Needs::change(store, &Mind::restlessness, -0.2);
    gaveAttention(0.05);
    earn(TrustEvent::play);
}

void World::noteUse(const DeskObject& object, bool sleeping) {
    const char* key = useKey(object.use);
    const char* line = useLine(object.use, sleeping);
    if (key && line) noteFirst(key, line);
}

// The item leaves its surface with a horizontal speed of 240 to 360 in the given direction and a
// vertical speed of 200 to 280. Its spin has the opposite sign to the direction. The dirty flag
// lets a later save record the tipped state.
void World::knockOver(WorldItem& item, double direction) {
    item.tipped = true;
    item.tipDirection = direction;
    item.surface.reset();
    const double vx = direction * uniform(240, 360);
    const double vy = uniform(200, 280);
    item.vel = {vx, vy};
    item.spin = -6 * direction;
    Sound::shared().play(SoundEffect::whoosh, 1);
    if (const WorldItem::PlacedDeskObject* placed = item.deskObject())
        noteFirst("knocked", "Pushed your " + asciiLower(placed->object.name) +
                                 " over. Kept looking at you the whole time.");
    placementsDirty = true;
}

// The unanswered count comes from the saved mind and saturates rather than wraps. On the third
// unanswered bid, loneliness is set to 0.3, annoyance rises by 0.2 (clamped), the count resets,
// asking pauses for 2400, and the plan becomes a sulk of 6 to 10. Otherwise the count is stored
// and asking pauses for 70 to 150. Without a saved cat only the pause is set.
void World::bidWentUnanswered(CatActor& cat) {
    if (const auto& saved = store.state().cat) {
        const std::int64_t bids = saturatingIncrement(saved->mind.value_or(Mind()).unansweredBids);
        if (bids >= 3) {
            store.mutate([](GameState& s) {
                Mind mind = s.cat->mind.value_or(Mind());
                mind.loneliness = 0.3;
                mind.annoyance = clamp01(mind.annoyance + 0.2);
                mind.unansweredBids = 0;
                s.cat->mind = mind;
            });
            cat.cooldowns["ask"] = cat.time + 2400;
            cat.plan.clear();
            cat.plan.push_back(std::make_shared<SulkB>(uniform(6, 10)));
            noteFirst("gaveup", "It asked three times, then gave up and went off on its own.");
            return;
        }
        store.mutate([bids](GameState& s) {
            Mind mind = s.cat->mind.value_or(Mind());
            mind.unansweredBids = bids;
            s.cat->mind = mind;
        });
    }
    cat.cooldowns["ask"] = cat.time + uniform(70, 150);
}

// A gentle stop is earned once for each time the cat reaches the edge, because the flag is cleared
// here. It needs more than 2.5 seconds without a stroke.
void World::recoverPatience(double seconds) {
    const std::shared_ptr<CatActor> cat = actor;
    if (!cat) return;
    if (edgeOfPatience && time - lastStroke > 2.5) {
        edgeOfPatience = false;
        cat->exprOverride = Expression::love;
        cat->exprUntil = cat->time + 2.5;
        noteFirst("gentle", "You stopped just in time, and it gave you a slow blink.");
        earn(TrustEvent::gentleStop);
    }
    // After 10 quiet seconds, patience regains seconds/6 each call, up to the stage's cap. For
    // example, tolerance 1, cap 5 and 3 seconds give 1.5. Tolerance 7 against cap 5 stays at 7.
    if (time - lastStroke > 10) {
        // Never lowers it: an arrival may draw patience above the stage's cap.
        const double cap = VisitRules::of(stage()).tolerance;
        cat->tolerance = std::max(cat->tolerance, std::min(cat->tolerance + seconds / 6, cap));
    }
}
