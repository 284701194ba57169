/*
 * Builds one card per toy from Toy::all(). A click tosses a toy that follows the cursor at once,
 * or starts placing any other. The introduction follows whether QuickActions says the cat plays.
 */
#include "app/ToysPage.h"

#include "app/QuickActions.h"
#include "app/StoreBridge.h"
#include "app/ThingCard.h"
#include "model/Toy.h"
#include "world/World.h"

namespace {

constexpr const char* playingIntro =
    "Throw one out, or click a toy on the desktop to kick it. Drag to throw it again.";
constexpr const char* notPlayingIntro = "It isn't playing yet. Give it time.";

}  // namespace

ToysPage::ToysPage(const PageContext& context, QWidget* parent) : CataloguePage(context, {}, parent) {
    World* world = &context_.world;
    for (const Toy& toy : Toy::all()) {
        // The toy is copied into the action and the world held by pointer, so the click needs
        // nothing from the loop that made it.
        ThingCard* card = addCard(toy.emoji, toy.name, toy.note, [world, toy] {
            if (toy.followsCursor())
                world->tossToy(toy);
            else
                world->beginPlacing(toy);
        });
        if (toy.followsCursor()) card->setBadge(QStringLiteral("On your cursor"));
    }
    // The introduction is rewritten after each coalesced store change, and once here so the page
    // never opens without one.
    connect(&context_.bridge, &StoreBridge::changed, this, &ToysPage::refresh);
    refresh();
}

void ToysPage::refresh() {
    setIntroduction(QString::fromUtf8(QuickActions::plays(context_.bridge.store().state()) ? playingIntro
                                                                                            : notPlayingIntro));
}

