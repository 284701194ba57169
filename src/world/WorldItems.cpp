// The world's loose items: making them, stepping them, carrying them on windows, letting them
// expire, drawing them, and saving and restoring the desk objects the user placed.

#include <algorithm>

#include "model/PlacedObject.h"
#include "world/World.h"
#include "world/WorldItem.h"

Point World::clampInto(Point p, const Rect& area, double margin) {
    // min(max()) rather than clamp: an area narrower than twice the margin has lo > hi, and
    // then the upper end wins.
    return {std::min(std::max(p.x, area.minX() + margin), area.maxX() - margin),
            std::min(std::max(p.y, area.minY() + margin), area.maxY() - margin)};
}

std::vector<std::shared_ptr<WorldItem>> World::objects() const {
    std::vector<std::shared_ptr<WorldItem>> out;
    for (const auto& item : items)
        if (item->deskObject()) out.push_back(item);
    return out;
}

std::shared_ptr<WorldItem> World::makeToy(const Toy& toy, Point at, Vec velocity) {
    auto item = std::make_shared<WorldItem>(toy, toy.emoji, at, velocity);
    item->bounce = toy.bounce;
    item->gravityScale = toy.gravityScale;
    item->drag = toy.drag;
    item->radius = toy.radius;
    item->thrownAt = time;
    item->lastTouch = time;
    return item;
}

double World::objectRadius(const DeskObject& object) const {
    return std::max(22.0, object.width * 54 * store.state().settings.clampedPetScale());
}

std::shared_ptr<WorldItem> World::makeObject(const DeskObject& object, const Uuid& placement, Point at) {
    auto item = std::make_shared<WorldItem>(WorldItem::PlacedDeskObject{object, placement}, object.emoji, at, Vec{});
    item->radius = objectRadius(object);
    item->bounce = 0.12;
    item->drag = 0;
    return item;
}

void World::removeGoneItems() {
    std::erase_if(items, [](const std::shared_ptr<WorldItem>& item) { return item->gone; });
}

// ---- every tick ------------------------------------------------------------------------------

void World::stepItems(double dt) {
    // A step may add or remove items (a bubble pops, a behaviour reacts): walk a snapshot.
    const std::vector<std::shared_ptr<WorldItem>> snapshot = items;
    for (const auto& item : snapshot) item->step(dt, *this);
}

void World::updateItems() {
    const std::vector<std::shared_ptr<WorldItem>> snapshot = items;
    for (const auto& item : snapshot) {
        if (!item->life || !(item->age > *item->life) || item->gone) continue;
        item->gone = true;
        if (const Find* find = item->find()) store.mutate([find](GameState& s) { s.shelve(*find); });
        particles.dust(item->pos, 2);
    }
    for (const auto& item : snapshot) {
        if (!item->toy() || item->isHeld || item->isCarried || item->gone) continue;
        if (time - std::max(item->lastTouch, item->thrownAt) > toyUntouchedSeconds) {
            item->gone = true;
            particles.dust(item->pos, 2);
        }
    }
    removeGoneItems();
}

void World::carryItemsOnMovedWindows() {
    const auto& moved = tracker.deltas();
    for (const auto& item : items) {
        if (!item->surface || item->surface->isGround()) continue;
        const auto delta = moved.find(*item->surface->windowId);
        if (delta != moved.end()) item->pos = item->pos + delta->second;
    }
}

void World::confineItemsToBounds() {
    const Rect near = bounds.grownBy(4, 4);
    for (const auto& item : items) {
        const Point p = item->pos;
        const bool outside = p.x < near.minX() || p.x > near.maxX() || p.y < near.minY() || p.y > near.maxY();
        if (!outside) continue;
        item->pos = clampInto(p, bounds, item->radius);
        item->surface.reset();
        item->vel = {};
    }
}

bool World::anyItemInTheAir() const {
    return std::any_of(items.begin(), items.end(), [](const auto& item) { return !item->surface; });
}

void World::appendItemSprites(std::vector<Sprite>& out) const {
    for (const auto& item : items) item->appendSprite(out);
}

void World::putAwayCursorToyWhenDue() {
    if (!cursorToy || !(time > cursorToyUntil)) return;
    cursorToy.reset();
    syncLive();
}

// ---- at quit ---------------------------------------------------------------------------------

void World::shelveFindsLyingOut() {
    // A find already collected or expired was shelved then; it waits only for the next tick to
    // leave the list. Marking each shelved find gone keeps a second stop from counting it again.
    for (const auto& item : items) {
        const Find* find = item->find();
        if (!find || item->gone) continue;
        item->gone = true;
        store.mutate([find](GameState& s) { s.shelve(*find); });
    }
}

// ---- placements ------------------------------------------------------------------------------

void World::savePlacements() {
    placementsDirty = false;
    std::vector<PlacedObject> list;
    for (const auto& item : items) {
        const WorldItem::PlacedDeskObject* placed = item->deskObject();
        if (!placed || item->gone) continue;
        list.push_back({placed->placement, placed->object.id, item->pos.x, item->pos.y, item->tipped});
    }
    if (list == store.state().placed) return;
    store.mutate([&list](GameState& s) { s.placed = std::move(list); });
}

void World::restoreObjects() {
    const std::vector<PlacedObject> saved = store.state().placed;
    for (const PlacedObject& record : saved) {
        const std::optional<DeskObject> object = DeskObject::byID(record.object);
        if (!object) continue;  // dropped from `placed` by the next savePlacements()
        const Point at = clampInto({record.x, record.y}, bounds, 40);
        // In the air: it settles onto whatever is below it now.
        std::shared_ptr<WorldItem> item = makeObject(*object, record.id, at);
        item->tipped = record.tipped;
        items.push_back(std::move(item));
    }
}
