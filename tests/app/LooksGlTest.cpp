#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "LooksFixture.h"
#include "RealRenderer.h"
#include "app/CatPortrait.h"
#include "app/CoatCell.h"
#include "render/gpu/CatPreview.h"
#include "render/gpu/PortraitRequest.h"

namespace {

// The looks page with the GPU renderer in the shared renderer's place; skipped without an
// OpenGL context.
class LooksGlTest : public LooksFixture {
protected:
    void SetUp() override {
        LooksFixture::SetUp();
        real.emplace();
        renderer = nullptr;
        portraits = nullptr;
        if (!real->ready()) GTEST_SKIP() << "no OpenGL context";
    }
    void TearDown() override {
        real.reset();
        LooksFixture::TearDown();
    }

    // A stray on the looks page, opened for the first time with nothing cached.
    void openLooksFresh() {
        giveStray(20);
        make();
        openWindow();
        CatPreview::clearCache();
        goToLooks();
    }

    std::optional<RealRenderer> real;
};

// The looks page with the twelve coats, the header and the collar as the GPU renderer draws
// them (Mesa's llvmpipe without a GPU).
TEST_F(LooksGlTest, TwelveCoatsFromTheRealRenderer) {
    giveStray(40);
    store->mutate([](GameState& s) {
        s.cat->name = "Biscuit";
        s.cat->collar = Collar{Collar::colors()[4], Collar::Charm::heart};
    });
    make();
    openLooks();
    drawPortraits();
    EXPECT_TRUE(page()->portrait()->showsPortrait());
    for (const CoatCell* cell : page()->cells()) EXPECT_TRUE(cell->showsPortrait()) << cell->entry().id;
    wholePicture("page-looks.png");
    closeWindow();
}

// The first visit with the GPU renderer drawing on its own thread: the page takes a click while
// the coats still come, the header's portrait comes before any cell's, and every one ends drawn.
TEST_F(LooksGlTest, TheFirstVisitTakesClicksWhileThePortraitsComeHeaderFirst) {
    openLooksFresh();
    const auto cellsShown = [this] {
        return std::count_if(page()->cells().begin(), page()->cells().end(),
                             [](const CoatCell* cell) { return cell->showsPortrait(); });
    };
    ASSERT_TRUE(turnUntil([&] { return cellsShown() > 0; }));
    EXPECT_TRUE(page()->portrait()->showsPortrait());
    ASSERT_LT(cellsShown(), 12);
    CoatCell* last = page()->cells().back();
    last->click();
    EXPECT_EQ(cat().dna.speciesID, last->entry().id);

    drawPortraits();
    EXPECT_EQ(cellsShown(), 12);
    EXPECT_TRUE(last->chosen());
    ASSERT_TRUE(page()->portrait()->image());
    EXPECT_EQ(page()->portrait()->image(), CatPreview::cached(cat().dna, 264));
    closeWindow();
}

// The page left and gone while the render thread still draws its portraits: what comes back
// finds no page (ASan sees any use of it), and nothing is left waiting.
TEST_F(LooksGlTest, APageGoneWhileTheRendererDrawsItsPortraitsReceivesNothing) {
    openLooksFresh();
    ASSERT_TRUE(page()->portraitsPending());
    navigation->setPage(WindowPage::food);
    turn();
    flushDeletes();
    EXPECT_TRUE(turnUntil([] { return PortraitRequest::outstanding() == 0; }));
    turn(3);
    closeWindow();
}

}  // namespace
