/*
 * Tests the toys page. Laser and wand toys go straight onto the cursor, and every other toy starts
 * placing on the desktop. The introduction switches from "not yet" to "playing" at trust 12, every
 * card works at every stage, and the text follows a trust change while the page is open.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include <optional>

#include "app/CatalogueFixture.h"
#include "app/ToysPage.h"
#include "model/Toy.h"

namespace {

class ToysPageTest : public CatalogueFixture {};

// Introduction shown from trust 12 up.
constexpr const char* playing = "Throw one out, or click a toy on the desktop to kick it. Drag to throw it again.";
// Introduction shown with no cat or trust below 12.
constexpr const char* notYet = "It isn't playing yet. Give it time.";

TEST_F(ToysPageTest, CursorToysGoOutAtOnceAndTheOthersArmPlacing) {
    giveStray(20);
    auto* page = openOn<ToysPage>(WindowPage::toys);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->cards().size(), Toy::all().size());
    for (const char* id : {"laser", "wand", "yarn", "bubbles", "butterfly"}) {
        SCOPED_TRACE(id);
        const Toy toy = *Toy::byID(id);
        // Only the laser and wand styles count as cursor toys, and only they carry the "On your
        // cursor" badge.
        const bool cursor = toy.style == Toy::Style::laser || toy.style == Toy::Style::wand;
        world->escape();
        world->escape();
        ThingCard* card = page->card(QString::fromStdString(toy.name));
        ASSERT_TRUE(card);
        EXPECT_EQ(card->badge(), cursor ? "On your cursor" : "");
        clickCard(card);
        if (cursor) {
            EXPECT_EQ(world->cursorToy, std::optional<Toy>(toy));
            EXPECT_FALSE(world->placing);
        } else {
            ASSERT_TRUE(world->placing);
            EXPECT_EQ(*world->placing, World::Placing(toy));
        }
    }
    picture("page-toys.png");
}

TEST_F(ToysPageTest, TheIntroductionSaysWhetherItPlaysYet) {
    const struct {
        std::optional<double> trust;
        const char* intro;
    } cases[] = {{std::nullopt, notYet}, {11.9, notYet}, {12, playing}, {100, playing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trust ? std::to_string(*c.trust) : "no cat");
        if (c.trust) giveStray(*c.trust);
        auto* page = openOn<ToysPage>(WindowPage::toys);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->introduction()->text(), c.intro);
        // Every card works at every stage.
        clickCard(page->card("Ball of yarn"));
        EXPECT_TRUE(world->placing);
        clickCard(page->card("Laser dot"));
        EXPECT_TRUE(world->cursorToy);
        startOver();
    }

    // And it follows the stage while the page is open.
    giveStray(11);
    auto* page = openOn<ToysPage>(WindowPage::toys);
    // Crossing to 12 after the page opens must update the introduction after one turn.
    store->mutate([](GameState& s) { s.cat->trust = 12; });
    turn();
    EXPECT_EQ(page->introduction()->text(), playing);
}

}  // namespace
