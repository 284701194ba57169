#include <gtest/gtest.h>

#include <QSlider>

#include "LooksFixture.h"
#include "app/CatPortrait.h"
#include "app/CoatCell.h"
#include "render/gpu/CatPreview.h"

// The looks page's thirteen portraits come one per turn of the event loop after the page is
// shown, and the coat cells' are drawn once per cat, whatever the shared cache forgets.

namespace {

class LooksPortraitsTest : public LooksFixture {
protected:
    // The window open on the home page, then nothing in the cache and nothing counted.
    void openFresh() {
        openWindow();
        CatPreview::clearCache();
        portraits->portraits = 0;
    }

    int cellsShown() const {
        int shown = 0;
        for (const CoatCell* cell : page()->cells()) shown += cell->showsPortrait() ? 1 : 0;
        return shown;
    }
};

TEST_F(LooksPortraitsTest, TheFirstVisitShowsThePageThenOnePortraitPerTurn) {
    giveStray(20);
    make();
    openFresh();
    window->resize(920, 1180);
    turn();
    goToLooks();
    ASSERT_TRUE(page());
    EXPECT_EQ(portraits->portraits, 0);
    EXPECT_TRUE(page()->portrait()->waiting());
    EXPECT_FALSE(page()->portrait()->showsPortrait());
    EXPECT_EQ(cellsShown(), 0);
    // Shown and laid out as its first turn would, without running that turn's portrait.
    page()->show();
    layOut();
    picture("page-looks-placeholders.png");
    EXPECT_EQ(portraits->portraits, 0);

    // The header's first, then one cell a turn.
    turn();
    EXPECT_EQ(portraits->portraits, 1);
    EXPECT_TRUE(page()->portrait()->showsPortrait());
    EXPECT_EQ(portraits->lastPortraitSize, 264);
    for (int expected = 2; expected <= 13; ++expected) {
        turn();
        EXPECT_EQ(portraits->portraits, expected);
        EXPECT_EQ(cellsShown(), expected - 1);
        EXPECT_EQ(portraits->lastPortraitSize, CoatCell::pixels);
    }
    turn(5);
    EXPECT_EQ(portraits->portraits, 13);
    EXPECT_EQ(page()->portraitQueue()->pending(), 0u);
}

TEST_F(LooksPortraitsTest, AClickBetweenTwoPortraitsIsTakenAtOnce) {
    giveStray(20);
    make();
    openFresh();
    goToLooks();
    turn(3);
    ASSERT_EQ(portraits->portraits, 3);
    // The cell clicked replaces the coat at once; the header's new portrait comes before any
    // cell still to come, in the refresh's turn or the next.
    CoatCell* last = page()->cells().back();
    last->click();
    EXPECT_EQ(cat().dna.speciesID, last->entry().id);
    turn();
    EXPECT_TRUE(last->chosen());
    EXPECT_LE(portraits->portraits, 4);
    if (page()->portrait()->waiting()) {
        turn();
        EXPECT_EQ(portraits->portraits, 5);
    }
    EXPECT_FALSE(page()->portrait()->waiting());
    EXPECT_EQ(portraits->lastPortraitSize, 264);
}

TEST_F(LooksPortraitsTest, FurStepsDrawOnlyTheHeaderAndNeverACell) {
    giveStray(20);
    make();
    openFresh();
    goToLooks();
    drawPortraits();
    ASSERT_EQ(cellsShown(), 12);
    portraits->portraits = 0;
    QSlider* fur = page()->furSlider();
    for (int step = 0; step < 60; ++step) {
        if (step % 10 == 0) CatPreview::clearCache();
        // Three writes in one turn make one refresh and one portrait.
        for (int i = 0; i < 3; ++i) fur->setValue(100 + 10 * step + i);
        turn(2);
        EXPECT_EQ(portraits->portraits, step + 1) << step;
        EXPECT_EQ(portraits->lastPortraitSize, 264);
    }
    EXPECT_EQ(cellsShown(), 12);
}

TEST_F(LooksPortraitsTest, ComingBackDrawsNoCellAndANewCatDrawsTwelve) {
    giveStray(20);
    make();
    openFresh();
    goToLooks();
    drawPortraits();
    ASSERT_EQ(portraits->portraits, 13);

    navigation->setPage(WindowPage::food);
    turn();
    flushDeletes();
    CatPreview::clearCache();
    portraits->portraits = 0;
    goToLooks();
    EXPECT_EQ(cellsShown(), 12);
    drawPortraits();
    EXPECT_EQ(portraits->portraits, 1);  // the header's, forgotten with the cache

    portraits->portraits = 0;
    store->mutate([](GameState& s) { s.cat->dna.seed += 1; });
    turn();
    EXPECT_EQ(cellsShown(), 0);
    drawPortraits();
    EXPECT_EQ(portraits->portraits, 13);
    EXPECT_EQ(cellsShown(), 12);
}

TEST_F(LooksPortraitsTest, JobsStillWaitingGoWithThePage) {
    giveStray(20);
    make();
    openFresh();
    goToLooks();
    turn(2);
    ASSERT_GT(page()->portraitQueue()->pending(), 0u);
    // A coat chosen, then the page left before its refresh and the jobs have run.
    page()->cells()[4]->click();
    navigation->setPage(WindowPage::food);
    flushDeletes();
    const int drawn = portraits->portraits;
    turn(20);
    EXPECT_EQ(portraits->portraits, drawn);
}

TEST_F(LooksPortraitsTest, WithoutARendererTheCellsStayEmptyAndThePawShows) {
    giveStray(20);
    make();
    openFresh();
    portraits->failPortraits = true;
    goToLooks();
    drawPortraits();
    EXPECT_EQ(cellsShown(), 0);
    EXPECT_FALSE(page()->portrait()->showsPortrait());
    EXPECT_FALSE(page()->portrait()->waiting());
    EXPECT_EQ(portraits->portraits, 13);
    // The next refresh tries again.
    portraits->failPortraits = false;
    page()->ageButton(LifeStage::adult)->click();
    turn();
    drawPortraits();
    EXPECT_EQ(cellsShown(), 12);
}

}  // namespace
