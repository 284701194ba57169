// The pointer on the desktop: tracking it every tick, the click gate of the panels, presses,
// drags, carrying and throwing, clicks on the cat and on items, rubbing, the right-click menus,
// file drops, and the sprites that follow the pointer.

#include <algorithm>
#include <cmath>

#include "behaviour/Behaviors.h"
#include "behaviour/CatActor.h"
#include "behaviour/Clamp.h"
#include "behaviour/Needs.h"
#include "model/Draw.h"
#include "model/SaturatingIncrement.h"
#include "model/SystemRandom.h"
#include "model/Temperament.h"
#include "model/TrustStage.h"
#include "sound/Sound.h"
#include "world/AsciiLower.h"
#include "world/ContextMenu.h"
#include "world/Glyphs.h"
#include "world/ObjectArt.h"
#include "world/World.h"
#include "world/WorldItem.h"

namespace {

constexpr double dragThreshold = 4;     // points of travel before a press becomes a drag
constexpr double clickSlack = 8;        // a click strokes within the hit rectangle grown by this
constexpr double dropSlack = 20;        // a drop counts within the hit rectangle grown by this
constexpr double itemReach = 1.15;      // radii around an item's centre that take the pointer
constexpr double throwWindow = 0.12;    // seconds of pointer samples that make a throw
constexpr double throwLimit = 2600;     // points a second, each component

void showFace(CatActor& cat, Expression face, double seconds) {
    cat.exprOverride = face;
    cat.exprUntil = cat.time + seconds;
}

}  // namespace

// ---- tracking --------------------------------------------------------------------------------

void World::updateMouse(double now, double dt) {
    // One look at the pointer a tick; the button state comes with it.
    const platform::PointerState pointer = debugMouse ? platform::PointerState{*debugMouse, true} : desktop.pointer();
    const Point p = pointer.pos;
    const Vec moved = p - mouse;
    mouseSpeed += (std::hypot(moved.dx, moved.dy) / std::max(dt, 0.001) - mouseSpeed) * std::min(8 * dt, 1.0);
    mouse = p;
    if (mouseHistory.size() > 7) mouseHistory.erase(mouseHistory.begin());
    mouseHistory.push_back({now, p});
    followPointer(p, pointer.primaryDown);
}

// Dragging the cat or an item, and a release missed outside the panels (or lost with a panel
// closed in the middle of the press).
void World::followPointer(Point p, bool primaryDown) {
    if (!dragging) return;
    if (!debugMouse && !primaryDown) {
        finishPress(p);
        return;
    }
    // The cat may have been sent away in the middle of the drag.
    if (const std::shared_ptr<CatActor> cat = actor; cat && pressedCat && cat->motion == CatActor::Motion::held) {
        cat->pos = p + heldOffset;
        cat->leanTarget = clampBetween((p.x - lastHeldX) * 0.03, -0.5, 0.5);
        lastHeldX = p.x;
    }
    if (pressedItem && pressedItem->isHeld) pressedItem->pos = p;
}

void World::updateRubbing(double dt) {
    rubAmount = std::max(0.0, rubAmount - 170 * dt);
    rubReward = std::max(0.0, rubReward - dt);
    const std::shared_ptr<CatActor> cat = actor;
    if (dragging || !cat) return;
    if (!cat->hitRect().contains(mouse)) return;
    // The smoothed speed, not this tick's raw jump: a single leap across the cat is no rub.
    const double travel = dt * mouseSpeed;
    if (travel > 0.3) rubAmount += travel;
    if (rubAmount > 330 && rubReward <= 0) {
        rubAmount = 200;
        rubReward = 0.42;
        stroke(cat);
    }
}

bool World::catUnder(Point p) const {
    const std::shared_ptr<CatActor> cat = actor;
    return cat && cat->hitRect().contains(p);
}

bool World::overOwnWindow(Point p) const {
    for (const TrackedWindow& w : tracker.windows())
        if (w.frame.contains(p)) return w.pid == desktop.ownPid();
    return false;
}

void World::updateMouseGate() {
    bool hit = catUnder(mouse);
    if (!hit) {
        hit = std::any_of(items.begin(), items.end(), [this](const std::shared_ptr<WorldItem>& item) {
            return !item->isCarried && !item->gone && distance(item->pos, mouse) < itemReach * item->radius;
        });
    }
    // A placing takes every click but those on the program's own windows: the main window's
    // own button cancels it.
    const bool captureAll = dragging || (placing && !overOwnWindow(mouse));
    overlays.setInteractive(hit, mouse, captureAll);
}

std::shared_ptr<WorldItem> World::itemHit(Point p) const {
    const bool overCat = catUnder(p);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const std::shared_ptr<WorldItem>& item = *it;
        if (item->isCarried || item->gone) continue;
        if (overCat && item->deskObject()) continue;
        if (distance(item->pos, p) < itemReach * item->radius) return item;
    }
    return nullptr;
}

// ---- press, drag, release --------------------------------------------------------------------

void World::overlayMouseDown(Point p) {
    if (placing) {
        // The panels took the click before the gate saw the pointer over our own window.
        if (overOwnWindow(p)) return;
        const Placing what = *placing;
        placing.reset();
        syncLive();
        if (const Food* food = std::get_if<Food>(&what)) putOut(*food, p);
        else if (const Toy* toy = std::get_if<Toy>(&what)) tossToy(*toy, p);
        else place(std::get<DeskObject>(what), p);
        return;
    }
    if (dragging) finishPress(p);
    pressOrigin = p;
    dragging = false;
    pressedCat = false;
    pressedItem.reset();
    if (std::shared_ptr<WorldItem> item = itemHit(p)) {
        if (item->find())
            collect(item);
        else
            pressedItem = std::move(item);
        return;
    }
    pressedCat = catUnder(p);
}

void World::overlayMouseDragged(Point p) {
    if (dragging || distance(p, pressOrigin) <= dragThreshold) return;

    if (const std::shared_ptr<CatActor> cat = actor; pressedCat && cat) {
        pressedCat = false;
        if (stage() < TrustStage::friend_) {
            refuseToBeHeld(cat);
            return;
        }
        pressedCat = true;
        dragging = true;
        heldOffset = cat->scruffOffset(cat->facing);
        lastHeldX = p.x;
        gaveAttention(0.1);
        cat->stopBehavior();
        cat->motion = CatActor::Motion::held;
        cat->surface = SurfaceRef::ground();
        showFace(*cat, Expression::surprised, 0.5);
        const double affection = Temperament(cat->cat().dna.seed).affection;
        Needs::change(store, &Mind::annoyance, affection > 0.6 ? 0.1 : 0.3);
        return;
    }

    // A press that hit nothing, or a pick-up just refused, has nothing to drag.
    if (!pressedItem) return;
    dragging = true;
    pressedItem->isHeld = true;
    pressedItem->surface.reset();
    pressedItem->claimedBy.reset();
    pressedItem->vel = {};
    pressedItem->spin = 0;
}

void World::overlayMouseUp(Point p) { finishPress(p); }

void World::finishPress(Point p) {
    const Vec v = throwVelocity();
    // Kept for the whole release: a stroke may end or replace the running behaviour.
    const std::shared_ptr<CatActor> cat = actor;
    const std::shared_ptr<WorldItem> item = pressedItem;

    if (dragging) {
        dragging = false;
        if (pressedCat) {
            // The cat may have left in the middle of the drag; there is nothing to throw then.
            if (cat && cat->motion == CatActor::Motion::held) {
                cat->leanTarget = 0;
                cat->motion = CatActor::Motion::airborne;
                cat->vel = v;
                cat->fellOff = true;
                if (std::abs(v.dx) > 60) cat->facing = v.dx > 0 ? 1 : -1;
                if (std::hypot(v.dx, v.dy) > 420) Sound::shared().play(SoundEffect::whoosh, 1);
                noteFirst("carried", "It let you pick it up.");
            }
        } else if (item && item->isHeld) {
            item->isHeld = false;
            const bool object = item->deskObject() != nullptr;
            // A desk object slides and drops; it is never thrown upwards.
            item->vel = object ? Vec{0.15 * v.dx, std::min(0.15 * v.dy, 0.0)} : v;
            item->surface.reset();
            if (object) placementsDirty = true;
            item->ignoredUntil = 0;
            if (item->toy()) item->thrownAt = item->lastTouch = time;
        }
    } else if (pressedCat) {
        if (cat && cat->hitRect().grownBy(clickSlack, clickSlack).contains(p)) stroke(cat);
    } else if (item) {
        if (item->deskObject() && item->tipped) {
            item->tipped = false;
            item->rotation = 0;
            Sound::shared().play(SoundEffect::pop, 1.1);
            savePlacements();
        } else if (item->toy()) {
            item->surface.reset();
            item->vel = {Draw::closed(systemRandom(), -420.0, 420.0), Draw::closed(systemRandom(), 420.0, 680.0)};
            item->thrownAt = item->lastTouch = time;
            Sound::shared().play(SoundEffect::boing, 1.2);
        }
    }

    pressedCat = false;
    pressedItem.reset();
}

Vec World::throwVelocity() const {
    if (mouseHistory.empty()) return {};
    const MouseSample& last = mouseHistory.back();
    const auto first = std::find_if(mouseHistory.begin(), mouseHistory.end(),
                                    [&](const MouseSample& s) { return last.t - s.t < throwWindow; });
    const double dt = last.t - first->t;
    if (dt <= 0.005) return {};
    return {clampBetween((last.p.x - first->p.x) / dt, -throwLimit, throwLimit),
            clampBetween((last.p.y - first->p.y) / dt, -throwLimit, throwLimit)};
}

// ---- the petting rules -----------------------------------------------------------------------

void World::stroke(std::shared_ptr<CatActor> cat) {
    if (!cat) return;
    const TrustStage reached = stage();
    if (reached == TrustStage::stranger) return;
    if (!cat->cooldownOver("huff")) return;
    if (cat->runs(Behavior::Kind::leave) || cat->runs(Behavior::Kind::swat)) return;

    bool asleep = false;
    if (cat->isAsleep()) {
        if (reached < TrustStage::friend_) {
            cat->stopBehavior();
            showFace(*cat, Expression::surprised, 1.2);
            return;
        }
        asleep = true;  // a friend lets itself be stroked in its sleep, however annoyed
    }

    const auto& record = store.state().cat;
    if (!asleep && record && record->mind && record->mind->annoyance > 0.7) {
        cat->stopBehavior();
        cat->run(std::make_shared<HissB>());
        cat->cooldowns["huff"] = cat->time + 25;
        noteFirst("not-now", "You tried to make it up to it. It wasn't having that yet.");
        return;
    }

    cat->tolerance -= 1;
    lastStroke = time;
    gaveAttention(0.12);
    cat->pettedEase = 1;
    Sound::shared().purr();
    if (store.state().cat) store.mutate([](GameState& s) { s.cat->strokes = saturatingIncrement(s.cat->strokes); });
    noteFirst("stroked", "It let you touch it.");

    if (cat->tolerance <= 0) {
        edgeOfPatience = false;
        cat->stopBehavior();
        cat->run(std::make_shared<SwatB>());
        cat->cooldowns["huff"] = cat->time + 90;
        Needs::change(store, &Mind::annoyance, 0.5);
        noteFirst("swatted", "Too much petting. It let you know.");
        earn(TrustEvent::overstroked);
        return;
    }
    particles.hearts({cat->pos.x, cat->head().y}, 1);
    earn(TrustEvent::stroke);
    if (cat->tolerance <= 2) {
        edgeOfPatience = true;
        showFace(*cat, Expression::disgust, 1.6);
    } else {
        showFace(*cat, Expression::love, 0.9);
    }
}

void World::refuseToBeHeld(std::shared_ptr<CatActor> cat) {
    if (!cat) return;
    noteFirst("grabbed", "You tried to pick it up. It wasn't ready.");
    Needs::change(store, &Mind::annoyance, 0.4);
    earn(TrustEvent::grabbed);
    if (stage() <= TrustStage::visitor) {
        startle(*cat);
        return;
    }
    showFace(*cat, Expression::angry, 1);
    cat->cooldowns["huff"] = cat->time + 30;
    cat->stopBehavior();
}

void World::collect(std::shared_ptr<WorldItem> item) {
    if (!item || item->gone) return;
    const Find* found = item->find();
    if (!found) return;
    const Find find = *found;
    item->gone = true;
    const bool known = store.state().shelf.contains(find.id);
    const Date now = wallDate();
    store.mutate([&](GameState& s) {
        s.shelve(find);
        s.note("Left you something: " + asciiLower(find.name) + ".", now);
    });
    particles.sparkles(item->pos, 6);
    Sound::shared().play(SoundEffect::pop, 1.2);
    toasts.show(find.emoji + "  " + find.name + ". " + find.note, known ? 3.5 : 6);
    saveStore();
}

// ---- right click and drops -------------------------------------------------------------------

ContextMenu* World::contextMenu() {
    if (!menu && makeContextMenu) menu = makeContextMenu(*this);
    return menu.get();
}

void World::overlayRightClick(Point p) {
    if (placing) {
        placing.reset();
        syncLive();
        return;
    }
    if (std::shared_ptr<WorldItem> item = itemHit(p); item && !item->find()) {
        if (ContextMenu* m = contextMenu()) m->show(std::move(item));
        return;
    }
    if (catUnder(p))
        if (ContextMenu* m = contextMenu()) m->show();
}

void World::overlayScroll(Point, double) {}

bool World::overlayCanDrop(Point p) {
    const std::shared_ptr<CatActor> cat = actor;
    return cat && cat->hitRect().grownBy(dropSlack, dropSlack).contains(p);
}

// The paths are outside input: they are only counted, never opened, examined or kept.
bool World::overlayDrop(const std::vector<std::string>& paths, Point p) {
    const std::shared_ptr<CatActor> cat = actor;
    if (paths.empty() || !overlayCanDrop(p)) return false;
    gaveAttention(0.05);
    cat->run(std::make_shared<SniffB>());
    noteFirst("sniff", "It sniffed a file you gave it. No comment.");
    return true;
}

// ---- sprites that follow the pointer ---------------------------------------------------------

void World::appendCursorThings(std::vector<Sprite>& out) const {
    const Point m = mouse;
    if (placing) {
        const std::string emoji = std::visit([](const auto& record) { return record.emoji; }, *placing);
        if (ImageRef ghost = Glyphs::emoji(emoji, 64))
            out.push_back(Sprite{ghostKey, std::move(ghost), {m.x - 26, m.y - 26, 52, 52}, 0, 0.8f, 70});
    }
    if (!cursorToy) return;
    if (cursorToy->style == Toy::Style::wand) {
        const double s = std::sin(time * 3.1) * 0.16;
        if (ImageRef string = ObjectArt::wandString())
            out.push_back(Sprite{cursorStringKey, std::move(string), {m.x - 1 + 35 * s, m.y - 70, 2, 70}, s, 1, 69});
        if (ImageRef feather = Glyphs::emoji("\U0001FAB6", 64))
            out.push_back(Sprite{cursorKey, std::move(feather), {m.x - 20 + 70 * s, m.y - 100, 40, 40}, 2.4 * s, 1, 70});
    } else if (cursorToy->style == Toy::Style::laser) {
        if (ImageRef dot = ObjectArt::laser())
            out.push_back(Sprite{cursorKey, std::move(dot), {m.x - 12, m.y - 12, 24, 24}, 0, 1, 70});
    }
}
