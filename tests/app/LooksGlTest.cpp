#include <gtest/gtest.h>

#include "LooksFixture.h"
#include "RealRenderer.h"
#include "app/CatPortrait.h"
#include "app/CoatCell.h"

namespace {

using LooksGlTest = LooksFixture;

// The looks page with the twelve coats, the header and the collar as the GPU renderer draws
// them (Mesa's llvmpipe without a GPU).
TEST_F(LooksGlTest, TwelveCoatsFromTheRealRenderer) {
    const RealRenderer real;
    renderer = nullptr;
    portraits = nullptr;
    if (!real.ready()) GTEST_SKIP() << "no OpenGL context";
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

}  // namespace
