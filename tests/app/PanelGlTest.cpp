#include <gtest/gtest.h>

#include <memory>

#include "AppFixture.h"
#include "RealRenderer.h"
#include "app/CatHeader.h"
#include "app/CatPanel.h"
#include "app/CatPortrait.h"
#include "app/StoreBridge.h"

namespace {

using PanelGlTest = AppFixture;

// The panel with the cat's face as the GPU renderer draws it (Mesa's llvmpipe without a GPU).
TEST_F(PanelGlTest, PortraitFromTheRealRenderer) {
    const RealRenderer real;
    renderer = nullptr;
    if (!real.ready()) GTEST_SKIP() << "no OpenGL context";
    giveStray(40);
    store->mutate([](GameState& s) { s.cat->name = "Biscuit"; });
    make();
    {
        StoreBridge bridge(*store);
        CatPanel panel(bridge, *world);
        EXPECT_TRUE(turnUntil([&] { return panel.header()->portrait()->showsPortrait(); }));
        savePicture(panel, "panel-portrait.png");
    }
}

}  // namespace
