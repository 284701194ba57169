#include <gtest/gtest.h>

#include <memory>

#include "AppFixture.h"
#include "app/CatHeader.h"
#include "app/CatPanel.h"
#include "app/CatPortrait.h"
#include "app/StoreBridge.h"
#include "render/gpu/GpuCatRenderer.h"

namespace {

using PanelGlTest = AppFixture;

// The panel with the cat's face as the GPU renderer draws it (Mesa's llvmpipe without a GPU).
TEST_F(PanelGlTest, PortraitFromTheRealRenderer) {
    auto gpu = std::make_unique<GpuCatRenderer>();
    GpuCatRenderer* real = gpu.get();
    std::unique_ptr<CatRenderer> stand = CatRenderer::install(std::move(gpu));
    renderer = nullptr;
    if (!real->hasDevice()) {
        real->shutdown();
        CatRenderer::install(std::move(stand));
        GTEST_SKIP() << "no OpenGL context";
    }
    giveStray(40);
    store->mutate([](GameState& s) { s.cat->name = "Biscuit"; });
    make();
    {
        StoreBridge bridge(*store);
        CatPanel panel(bridge, *world);
        EXPECT_TRUE(panel.header()->portrait()->showsPortrait());
        savePicture(panel, "panel-portrait.png");
    }
    real->shutdown();
    CatRenderer::install(std::move(stand));
}

}  // namespace
