/*
 * Each show overload records the pointer position and the item, builds that menu's entries and
 * passes them to the subclass's popUp. The actions capture the world pointer and, for item menus,
 * their own shared_ptr to the item, so they act on the world as it is when chosen.
 */
#include "world/ContextMenu.h"

#include "model/Food.h"
#include "model/Toy.h"
#include "sound/Sound.h"
#include "world/World.h"
#include "world/WorldItem.h"

void ContextMenu::show() {
    at = world->mouse;
    // Releases any item kept alive by an earlier item menu.
    item.reset();
    popUp(catEntries());
}

void ContextMenu::show(std::shared_ptr<WorldItem> forItem) {
    // A null item opens no menu and leaves at and item unchanged.
    if (!forItem) return;
    at = world->mouse;
    item = std::move(forItem);
    popUp(itemEntries());
}

std::vector<ContextMenu::Entry> ContextMenu::catEntries() {
    World* w = world;
    std::vector<Entry> entries;

    // Only what the cat has shown the user: a food it was never offered has no mark.
    const auto& tastes = w->store.state().tastes;
    Entry foods{"Put out food", {}, {}};
    for (const Food& food : Food::all()) {
        const auto learned = tastes.find(food.id);
        const bool known = learned != tastes.end();
        // A refused food is left out of the submenu altogether.
        if (known && learned->second == Taste::refused) continue;
        std::string title = food.emoji + "  " + food.name;
        if (known && learned->second == Taste::loved) title += lovedMark;
        foods.children.push_back({title, [w, food] { w->putOut(food); }, {}});
    }
    entries.push_back(std::move(foods));

    Entry toys{"Play", {}, {}};
    for (const Toy& toy : Toy::all())
        toys.children.push_back({toy.emoji + "  " + toy.name, [w, toy] { w->tossToy(toy); }, {}});
    entries.push_back(std::move(toys));

    entries.push_back({"Suggest a nap", [w] { w->suggestNap(); }, {}});
    // A default Entry has no action and no children, so it is the separator before the panel
    // entry.
    entries.push_back({});
    entries.push_back({"Open Mewbarrow", [w] {
                           // showPanel may be unset, so it is checked when the entry is chosen,
                           // not when the menu is built.
                           if (w->showPanel) w->showPanel();
                       }, {}});
    return entries;
}

std::vector<ContextMenu::Entry> ContextMenu::itemEntries() {
    std::vector<Entry> entries;
    if (!item) return entries;
    World* w = world;
    // The actions hold the item themselves: it may expire, or the menu be reused, before a
    // choice is made.
    const std::shared_ptr<WorldItem> target = item;
    if (target->deskObject() && target->tipped) {
        entries.push_back({"Stand it up", [w, target] {
                               // Once the item is no longer out, this returns before changing it,
                               // playing the sound or saving.
                               if (!w->isOut(*target)) return;
                               target->tipped = false;
                               target->rotation = 0;
                               Sound::shared().play(SoundEffect::pop, 1.1);
                               w->savePlacements();
                           }, {}});
    }
    entries.push_back({"Put away", [w, target] { w->putAway(target); }, {}});
    return entries;
}
