/*
 * Checks the food page opened on a catalogue fixture. Each food card's badge follows the taste
 * stored for that food, and clicking any card arms placing of that food. A taste learned after
 * opening updates the existing card in place. At the window's smallest size every card stays at
 * least 170 px wide and inside the viewport.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "app/CatalogueFixture.h"
#include "app/FoodPage.h"
#include "app/MainWindow.h"
#include "model/Food.h"

namespace {

class FoodPageTest : public CatalogueFixture {};

TEST_F(FoodPageTest, BadgesSayWhatTheCatHasShownAndEveryCardArmsPlacing) {
    giveStray(40);
    store->mutate([](GameState& s) {
        s.tastes["shrimp"] = Taste::loved;
        s.tastes["kibble"] = Taste::fine;
        s.tastes["tuna"] = Taste::refused;
    });
    auto* page = openOn<FoodPage>(WindowPage::food);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->introduction()->text(),
              "Pick something, then click where you'd like to put it. Each cat has its own tastes, and you only "
              "find out by offering.");
    ASSERT_EQ(page->cards().size(), Food::all().size());
    // A card with an empty visible region would mean the page had not been laid out by the time
    // openOn returned.
    EXPECT_FALSE(page->cards().front()->visibleRegion().isEmpty()) << "the page is laid out as it opens";

    const struct {
        const char* id;
        const char* badge;
    } cases[] = {{"shrimp", "\u2665 Loves it"}, {"kibble", "Eats it"}, {"tuna", "Won't touch it"}, {"fish", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const Food food = *Food::byID(c.id);
        ThingCard* card = page->card(QString::fromStdString(food.name));
        ASSERT_TRUE(card);
        EXPECT_EQ(card->badge(), QString::fromUtf8(c.badge));
        EXPECT_EQ(card->accessibleName(), QString::fromStdString(food.name));
        clickCard(card);
        ASSERT_TRUE(world->placing);
        // World::placing holds one food at a time, so each click in the loop overwrites the one
        // before.
        EXPECT_EQ(*world->placing, World::Placing(food)) << "a second card replaces the first";
    }
    picture("page-food.png");
}

TEST_F(FoodPageTest, ALearnedTasteChangesTheBadgeInPlace) {
    giveStray(20);
    auto* page = openOn<FoodPage>(WindowPage::food);
    ThingCard* melon = page->card("Melon");
    ASSERT_TRUE(melon);
    EXPECT_TRUE(melon->badge().isEmpty());
    // The card pointers are kept so the check below can show that the taste change reused the same
    // widgets.
    const std::vector<ThingCard*> before = page->cards();
    store->mutate([](GameState& s) { s.tastes["melon"] = Taste::refused; });
    turn();
    EXPECT_EQ(page->cards(), before) << "the cards are not made again";
    EXPECT_EQ(melon->badge(), "Won't touch it");
}

TEST_F(FoodPageTest, AtTheWindowsSmallestWidthTheCardsStillFit) {
    giveStray(20);
    store->mutate([](GameState& s) { s.tastes["chicken"] = Taste::loved; });
    auto* page = openOn<FoodPage>(WindowPage::food);
    // Resizing only takes effect through the event loop, so three turns pass before the card
    // geometry is measured.
    window->resize(MainWindow::smallestSize);
    turn(3);
    const QWidget* viewport = page->viewport();
    for (ThingCard* card : page->cards()) {
        // Each card's top-left corner is mapped into viewport coordinates. A right edge beyond the
        // viewport's width would mean the card is clipped or needs horizontal scrolling.
        const QRect r(card->mapTo(viewport, QPoint(0, 0)), card->size());
        EXPECT_GE(card->width(), 170);
        EXPECT_LE(r.right(), viewport->width()) << card->name().toStdString();
    }
    picture("page-food-720.png");
}

}  // namespace
