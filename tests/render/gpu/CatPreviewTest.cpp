// Portraits through the shared renderer: the cache, failures, and pictures of every coat.

#include "RendererFixture.h"

#include "Pictures.h"
#include "model/CatCoats.h"
#include "render/gpu/CatPreview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

DNA dnaWith(const CatCoat& coat, std::uint32_t seed = 7) {
    DNA dna;
    dna.seed = seed;
    dna.coat = coat;
    return dna;
}

const CatCoat& ginger() { return CatCoats::all().front().coat; }

// The head centre of a portrait of `pixels`: 50 % across, 46 % up.
std::pair<int, int> headCentre(int pixels) {
    return {pixels / 2, static_cast<int>(std::floor(pixels * (1.0 - 0.46)))};
}

}  // namespace

class Portraits : public RendererFixture {
protected:
    void SetUp() override { CatPreview::clearCache(); }
    void TearDown() override {
        CatPreview::clearCache();
        RendererFixture::TearDown();
    }
};

TEST_F(Portraits, CacheKeysEmptyingAndIdentity) {
    REQUIRE_READY();
    const DNA dna = dnaWith(ginger());
    const ImageRef small = CatPreview::portrait(dna, 66);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 66);
    EXPECT_EQ(small->height(), 66);
    ASSERT_TRUE(CatPreview::portrait(dna, 132));
    EXPECT_EQ(CatPreview::cacheSize(), 2u);
    // The same DNA and size: the very same image.
    EXPECT_EQ(CatPreview::portrait(dna, 66), small);
    EXPECT_EQ(CatPreview::cacheSize(), 2u);

    // Without a coat: nothing, and nothing cached.
    DNA bare = dna;
    bare.coat.reset();
    EXPECT_EQ(CatPreview::portrait(bare, 66), nullptr);
    EXPECT_EQ(CatPreview::cacheSize(), 2u);

    // An edited coat is a new portrait beside the old one.
    DNA edited = dna;
    edited.coat->base = RGB{0.3, 0.3, 0.3};
    const ImageRef grey = CatPreview::portrait(edited, 66);
    ASSERT_TRUE(grey);
    EXPECT_FALSE(*grey == *small);
    EXPECT_EQ(CatPreview::cacheSize(), 3u);

    // Fill to 48 with small sizes, add the 49th, then the next new one empties the cache first.
    for (int pixels = 1; CatPreview::cacheSize() < 48; ++pixels) ASSERT_TRUE(CatPreview::portrait(dna, pixels));
    ASSERT_TRUE(CatPreview::portrait(dnaWith(ginger(), 8), 8));
    EXPECT_EQ(CatPreview::cacheSize(), 49u);
    const ImageRef fresh = CatPreview::portrait(dnaWith(ginger(), 9), 8);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(CatPreview::cacheSize(), 1u);
    EXPECT_EQ(CatPreview::portrait(dnaWith(ginger(), 9), 8), fresh);
    EXPECT_NE(CatPreview::portrait(dna, 66), small);
}

TEST_F(Portraits, AFailedRenderIsNotCachedAndTheNextOneDraws) {
    REQUIRE_READY(coarseOptions());
    const DNA dna = dnaWith(ginger());
    renderer->failNextJob();
    EXPECT_EQ(CatPreview::portrait(dna, 48), nullptr);
    EXPECT_EQ(CatPreview::cacheSize(), 0u);
    const ImageRef image = CatPreview::portrait(dna, 48);
    ASSERT_TRUE(image);
    EXPECT_EQ(CatPreview::cacheSize(), 1u);
    const auto [x, y] = headCentre(48);
    EXPECT_EQ(alphaAt(*image, x, y), 255);
}

TEST_F(Portraits, PicturesOfThePortraitAndEveryCoat) {
    GpuCatRenderer::Options wholeCat;  // the mesh the program draws, for the reviewer's eye
    REQUIRE_READY(wholeCat);
    const ImageRef big = CatPreview::portrait(dnaWith(ginger()), 144);
    ASSERT_TRUE(big);
    EXPECT_TRUE(writePicture(*big, "portrait_144.png"));
    for (auto [x, y] : {std::pair{0, 143}, {143, 143}}) EXPECT_EQ(alphaAt(*big, x, y), 0);
    const auto [hx, hy] = headCentre(144);
    EXPECT_EQ(alphaAt(*big, hx, hy), 255);

    constexpr int kSide = 96;
    const auto& coats = CatCoats::all();
    QImage sheet(kSide * static_cast<int>(coats.size()), kSide, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(0);
    for (std::size_t i = 0; i < coats.size(); ++i) {
        SCOPED_TRACE(coats[i].id);
        const ImageRef image = CatPreview::portrait(dnaWith(coats[i].coat, static_cast<std::uint32_t>(i)), kSide);
        ASSERT_TRUE(image);
        const auto [x, y] = headCentre(kSide);
        EXPECT_EQ(alphaAt(*image, x, y), 255);
        for (int row = 0; row < kSide; ++row)
            std::memcpy(sheet.scanLine(row) + 4 * kSide * static_cast<int>(i), image->constScanLine(row), 4 * kSide);
    }
    EXPECT_TRUE(writePicture(sheet, "coats.png"));
    // Twelve distinct coats: no two portraits are the same image.
    for (std::size_t i = 0; i < coats.size(); ++i)
        for (std::size_t j = i + 1; j < coats.size(); ++j)
            EXPECT_FALSE(sheet.copy(kSide * static_cast<int>(i), 0, kSide, kSide) ==
                         sheet.copy(kSide * static_cast<int>(j), 0, kSide, kSide))
                << coats[i].id << " " << coats[j].id;
}
