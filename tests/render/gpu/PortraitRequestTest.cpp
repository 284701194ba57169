// Portraits asked for without waiting, against a renderer whose jobs finish when the test says.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

#include "HeldJobs.h"
#include "OffscreenGui.h"
#include "model/CatCoats.h"
#include "render/gpu/CatPreview.h"
#include "render/gpu/CatRenderer.h"
#include "render/gpu/PortraitRequest.h"

namespace {

// Draws a portrait as a plain square of its size; holds every job until finish() or refuses
// them all.
class HeldRenderer : public CatRenderer {
public:
    bool isReady() const override { return true; }
    int maxCanvas() const override { return 1024; }
    // Only the size is kept: these targets hold nothing to draw into, since renderNow ignores
    // them.
    Targets targetsFor(int size) override {
        auto targets = std::make_shared<CatRenderTargets>();
        targets->size = size;
        return targets;
    }
    ImageRef renderNow(const CatDrawRequest& request, const std::optional<CatSkeleton>&, const Targets&) override {
        // Recorded before the fail check, so a failed draw still counts as drawn.
        drawn.push_back(request.size);
        if (fail) return nullptr;
        auto image = std::make_shared<QImage>(request.size, request.size, QImage::Format_ARGB32_Premultiplied);
        image->fill(Qt::gray);
        return image;
    }
    void renderLive(const CatDrawRequest&, const CatSkeleton&, Point, CatRenderSlot&) override {}
    bool post(std::function<void()> job) override {
        // A refused job is dropped at once; otherwise it waits in `held` until the test finishes
        // or clears it.
        if (refuse) return false;
        held.hold(std::move(job));
        return true;
    }

    void finish(std::size_t count = SIZE_MAX) { held.finish(count); }

    HeldJobs held;
    std::vector<int> drawn;  // the sizes drawn, in order
    bool fail = false;
    bool refuse = false;
};

// What one view was shown, in order.
struct Shown {
    std::vector<ImageRef> images;
    // The lambda keeps a raw pointer to this Shown, so it is usable only while the Shown lives.
    std::function<void(const ImageRef&)> sink() {
        return [this](const ImageRef& image) { images.push_back(image); };
    }
};

// The seed stays 7 by default, so two DNAs made here differ only by their coat index.
DNA dnaOf(int coat, std::uint32_t seed = 7) {
    DNA dna;
    dna.seed = seed;
    dna.coat = CatCoats::all()[static_cast<std::size_t>(coat)].coat;
    return dna;
}

class PortraitRequestTest : public ::testing::Test {
protected:
    // install hands back the renderer it replaced, kept to be put back in TearDown; the cache is
    // emptied so no portrait from another test is answered at once.
    void SetUp() override {
        auto held = std::make_unique<HeldRenderer>();
        renderer = held.get();
        previous = CatRenderer::install(std::move(held));
        CatPreview::clearCache();
    }
    void TearDown() override {
        renderer->held.clear();  // dropped unrun: each answers none
        // Lets those null answers run while the requests' sinks and this renderer still exist,
        // before the cache is emptied and the renderer replaced.
        settle();
        CatPreview::clearCache();
        CatRenderer::install(std::move(previous));
    }

    // The answers handed back run.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Finishes each job as it comes until none is left.
    void finishAll() {
        // One job at a time, each answer settled before the next, since an answer may post the
        // next job; the cap of 50 ends the loop even if jobs keep coming.
        for (int i = 0; i < 50 && !renderer->held.empty(); ++i) {
            renderer->finish(1);
            settle();
        }
    }

    HeldRenderer* renderer = nullptr;
    std::unique_ptr<CatRenderer> previous;
};

TEST_F(PortraitRequestTest, ACachedPortraitOrNoneIsShownAtOnce) {
    Shown shown;
    PortraitRequest request(shown.sink());
    const ImageRef cached = CatPreview::portrait(dnaOf(0), 64);
    renderer->finish();  // the blocking call draws itself, without a job
    ASSERT_TRUE(cached);
    // Taken after the blocking draw, so the check at the end proves no case below drew anything.
    const std::size_t drawn = renderer->drawn.size();

    DNA bare = dnaOf(0);
    bare.coat.reset();
    struct Case {
        const char* what;
        std::optional<DNA> dna;
        int size;
        ImageRef expected;
    };
    // A cached portrait is shown as the very same image; a zero size, a DNA without a coat or no
    // DNA at all each show null at once.
    const Case cases[] = {{"cached", dnaOf(0), 64, cached},
                          {"no size", dnaOf(0), 0, nullptr},
                          {"no coat", bare, 64, nullptr},
                          {"no cat", std::nullopt, 64, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.images.clear();
        request.ask(c.dna, c.size);
        ASSERT_EQ(shown.images.size(), 1u);
        EXPECT_EQ(shown.images.front(), c.expected);
        EXPECT_FALSE(request.pending());
    }
    EXPECT_TRUE(renderer->held.empty());
    EXPECT_EQ(renderer->drawn.size(), drawn);
}

TEST_F(PortraitRequestTest, TheNewestWinsAndTheRestIsNeverDrawn) {
    Shown shown;
    PortraitRequest request(shown.sink());
    request.ask(dnaOf(1), 64);
    EXPECT_TRUE(request.pending());
    EXPECT_TRUE(shown.images.empty());
    ASSERT_EQ(renderer->held.size(), 1u);
    // Two more while the first is drawn: the second replaces the first waiting.
    request.ask(dnaOf(2), 64);
    request.ask(dnaOf(3), 64);
    request.ask(dnaOf(3), 64);
    // Two: dnaOf(1), being drawn, and dnaOf(3), which replaced dnaOf(2) while waiting; asking for
    // dnaOf(3) again adds no third.
    EXPECT_EQ(PortraitRequest::outstanding(), 2u);
    EXPECT_EQ(renderer->held.size(), 1u);

    // The first is no longer the newest: cached, not shown.
    renderer->finish(1);
    settle();
    EXPECT_TRUE(shown.images.empty());
    EXPECT_TRUE(CatPreview::cached(dnaOf(1), 64));
    ASSERT_EQ(renderer->held.size(), 1u);
    renderer->finish(1);
    settle();
    ASSERT_EQ(shown.images.size(), 1u);
    EXPECT_EQ(shown.images.front(), CatPreview::cached(dnaOf(3), 64));
    // dnaOf(2) was replaced before it was ever posted, so only dnaOf(1) and dnaOf(3) were drawn.
    EXPECT_FALSE(CatPreview::cached(dnaOf(2), 64));
    EXPECT_EQ(renderer->drawn.size(), 2u);
    EXPECT_FALSE(request.pending());
    EXPECT_EQ(PortraitRequest::outstanding(), 0u);
}

TEST_F(PortraitRequestTest, OneAtATimeTheFirstViewsBeforeTheOthers) {
    std::vector<Shown> shown(4);
    std::vector<std::unique_ptr<PortraitRequest>> cells;
    for (int i = 0; i < 3; ++i) {
        cells.push_back(std::make_unique<PortraitRequest>(shown[static_cast<std::size_t>(i)].sink()));
        cells.back()->ask(dnaOf(i), 32);
    }
    // Asked last but marked first: it goes ahead of the cells still waiting.
    PortraitRequest header(shown[3].sink(), PortraitRequest::Order::first);
    header.ask(dnaOf(5), 96);
    // Only the first cell's job is posted; the other three wait for it.
    EXPECT_EQ(renderer->held.size(), 1u);
    EXPECT_EQ(PortraitRequest::outstanding(), 4u);
    finishAll();
    // The first cell was already being drawn, so the 96 header comes second, ahead of the two
    // cells that were waiting.
    EXPECT_EQ(renderer->drawn, (std::vector<int>{32, 96, 32, 32}));
    for (const Shown& view : shown) {
        ASSERT_EQ(view.images.size(), 1u);
        EXPECT_TRUE(view.images.front());
    }
}

TEST_F(PortraitRequestTest, TwoViewsOfOnePortraitShareOneDrawingAndOneImage) {
    Shown first, second;
    PortraitRequest a(first.sink());
    PortraitRequest b(second.sink());
    a.ask(dnaOf(4), 64);
    // Same DNA and size as the ask above, so this request joins that drawing instead of posting
    // its own.
    b.ask(dnaOf(4), 64);
    finishAll();
    EXPECT_EQ(renderer->drawn.size(), 1u);
    ASSERT_EQ(first.images.size(), 1u);
    ASSERT_EQ(second.images.size(), 1u);
    EXPECT_EQ(first.images.front(), second.images.front());
    EXPECT_EQ(first.images.front(), CatPreview::cached(dnaOf(4), 64));
}

TEST_F(PortraitRequestTest, AViewGoneWhileItsPortraitIsDrawnReceivesNothing) {
    auto shown = std::make_unique<Shown>();
    auto request = std::make_unique<PortraitRequest>(shown->sink());
    request->ask(dnaOf(6), 64);
    // Shares the Shown with the first request, and waits behind it without being posted.
    auto waiting = std::make_unique<PortraitRequest>(shown->sink());
    waiting->ask(dnaOf(7), 64);
    ASSERT_EQ(renderer->held.size(), 1u);
    // Both views and what they would show go before the drawing finishes (ASan sees any use).
    request.reset();
    waiting.reset();
    shown.reset();
    finishAll();
    // The drawing already posted still finishes and is cached, with no view left to show it.
    EXPECT_TRUE(CatPreview::cached(dnaOf(6), 64));
    EXPECT_FALSE(CatPreview::cached(dnaOf(7), 64));  // never drawn
    EXPECT_EQ(PortraitRequest::outstanding(), 0u);
}

TEST_F(PortraitRequestTest, AFailedOrDroppedPortraitAnswersNoneAndNothingWaitsForEver) {
    struct Case {
        const char* name;
        bool fail, refuse, drop;
    };
    // The three ways a portrait can end without an image: the draw returns null, the job is
    // refused, or it is thrown away unrun.
    for (const Case& c : {Case{"failed", true, false, false}, Case{"refused", false, true, false},
                          Case{"dropped unrun", false, false, true}}) {
        SCOPED_TRACE(c.name);
        renderer->fail = c.fail;
        renderer->refuse = c.refuse;
        Shown shown;
        PortraitRequest request(shown.sink());
        request.ask(dnaOf(8), 64);
        if (c.drop) renderer->held.clear();
        finishAll();
        settle();
        ASSERT_EQ(shown.images.size(), 1u);
        EXPECT_EQ(shown.images.front(), nullptr);
        EXPECT_FALSE(request.pending());
        EXPECT_FALSE(CatPreview::cached(dnaOf(8), 64));

        // The next portrait is drawn: nothing was left waiting.
        renderer->fail = renderer->refuse = false;
        // If the failed portrait had been left pending, this ask would wait behind it and the
        // second answer would never come.
        request.ask(dnaOf(9), 64);
        finishAll();
        ASSERT_EQ(shown.images.size(), 2u);
        EXPECT_TRUE(shown.images.back());
        // Each case starts from an empty cache, so its dnaOf(9) goes through the renderer again
        // rather than being shown at once.
        CatPreview::clearCache();
    }
}

}  // namespace
