#include <gtest/gtest.h>

#include <QSlider>

#include <functional>

#include "LooksFixture.h"
#include "app/CatPortrait.h"
#include "app/CoatCell.h"
#include "app/Swatch.h"
#include "render/gpu/CatPreview.h"
#include "render/gpu/PortraitRequest.h"

// The looks page's thirteen portraits are drawn without the page waiting for them, the header's
// first, and the coat cells' are drawn once per cat, whatever the shared cache forgets.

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

    // The held portrait being drawn finishes, and its answer arrives.
    void finishOne() {
        portraits->finishHeld(1);
        turn();
    }
};

TEST_F(LooksPortraitsTest, TheFirstVisitShowsThePageThenThePortraitsHeaderFirst) {
    giveStray(20);
    make();
    openFresh();
    portraits->hold = true;
    window->resize(920, 1180);
    turn();
    goToLooks();
    ASSERT_TRUE(page());
    EXPECT_EQ(portraits->held.size(), 1u);  // one at a time
    EXPECT_TRUE(page()->portrait()->waiting());
    EXPECT_FALSE(page()->portrait()->showsPortrait());
    EXPECT_EQ(cellsShown(), 0);
    page()->show();
    layOut();
    turn();
    picture("page-looks-placeholders.png");
    EXPECT_EQ(portraits->portraits, 0);

    // The header's first, then the cells in their order.
    finishOne();
    EXPECT_EQ(portraits->portraits, 1);
    EXPECT_EQ(portraits->lastPortraitSize, 264);
    EXPECT_TRUE(page()->portrait()->showsPortrait());
    for (int expected = 2; expected <= 13; ++expected) {
        finishOne();
        EXPECT_EQ(portraits->portraits, expected);
        EXPECT_EQ(cellsShown(), expected - 1);
        EXPECT_TRUE(page()->cells()[static_cast<std::size_t>(expected - 2)]->showsPortrait());
        EXPECT_EQ(portraits->lastPortraitSize, CoatCell::pixels);
    }
    EXPECT_FALSE(page()->portraitsPending());
    EXPECT_TRUE(portraits->held.empty());
}

TEST_F(LooksPortraitsTest, AClickBeforeThePortraitsAreDrawnIsTakenAtOnce) {
    giveStray(20);
    make();
    openFresh();
    portraits->hold = true;
    goToLooks();
    finishOne();
    finishOne();
    ASSERT_EQ(portraits->portraits, 2);
    // The cell clicked replaces the coat at once; the header's new portrait comes right after the
    // cell being drawn, before any cell still to come.
    CoatCell* last = page()->cells().back();
    last->click();
    EXPECT_EQ(cat().dna.speciesID, last->entry().id);
    turn();
    EXPECT_TRUE(last->chosen());
    finishOne();
    EXPECT_EQ(portraits->lastPortraitSize, CoatCell::pixels);
    finishOne();
    EXPECT_EQ(portraits->lastPortraitSize, 264);
    EXPECT_FALSE(page()->portrait()->waiting());
    EXPECT_EQ(page()->portrait()->image(), CatPreview::cached(cat().dna, 264));
    drawPortraits();
    EXPECT_EQ(cellsShown(), 12);
}

// An edit repeated faster than portraits are drawn: never more than two of them drawn or waiting,
// and the header ends on the last.
TEST_F(LooksPortraitsTest, ManyEditsDrawFewHeadersAndTheLastIsShown) {
    struct Case {
        const char* name;
        std::function<void(LooksPage&, int)> edit;
    };
    const Case cases[] = {
        {"fur drag", [](LooksPage& page, int step) { page.furSlider()->setValue(100 + 20 * step); }},
        {"eyes", [](LooksPage& page, int step) { page.eyeSwatch(step % 6)->click(); }},
        {"coats", [](LooksPage& page, int step) { page.cells()[static_cast<std::size_t>(step % 12)]->click(); }},
    };
    giveStray(20);
    make();
    openFresh();
    goToLooks();
    drawPortraits();
    ASSERT_EQ(cellsShown(), 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CatPreview::clearCache();
        portraits->portraits = 0;
        portraits->hold = true;
        for (int step = 0; step < 40; ++step) {
            c.edit(*page(), step);
            turn();
            EXPECT_LE(PortraitRequest::outstanding(), 2u) << step;
            EXPECT_LE(portraits->held.size(), 1u) << step;
            // The renderer finishes one portrait every third step.
            if (step % 3 == 2) finishOne();
        }
        drawPortraits();
        portraits->hold = false;
        EXPECT_LT(portraits->portraits, 20);
        EXPECT_EQ(portraits->lastPortraitSize, 264);
        ASSERT_TRUE(page()->portrait()->image());
        EXPECT_EQ(page()->portrait()->image(), CatPreview::cached(cat().dna, 264));
        EXPECT_EQ(cellsShown(), 12);
    }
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

TEST_F(LooksPortraitsTest, APageLeftWithPortraitsOnTheirWayReceivesNone) {
    giveStray(20);
    make();
    openFresh();
    portraits->hold = true;
    goToLooks();
    finishOne();
    ASSERT_EQ(portraits->held.size(), 1u);
    // A coat chosen, then the page left and gone while a cell's portrait is drawn (ASan sees any
    // use of the page or its cells).
    page()->cells()[4]->click();
    navigation->setPage(WindowPage::food);
    flushDeletes();
    portraits->finishHeld();
    turn(5);
    // The one being drawn was finished and cached; none of the gone page's others is drawn.
    EXPECT_EQ(portraits->portraits, 2);
    EXPECT_TRUE(portraits->held.empty());
    EXPECT_EQ(PortraitRequest::outstanding(), 0u);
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
