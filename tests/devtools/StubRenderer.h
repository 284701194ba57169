#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QImage>

#include "render/gpu/CatRenderer.h"

// A renderer that draws nothing real: each request gets a solid image of its size, and every
// request is kept. Installed as the shared renderer for one test, then the old one returns.
class StubRenderer final : public CatRenderer {
public:
    bool ready = true;
    QColor colour{200, 40, 40};
    std::vector<CatDrawRequest> requests;

    bool isReady() const override { return ready; }
    int maxCanvas() const override { return 2048; }
    Targets targetsFor(int size) override {
        if (!ready || size < 1 || size > 2048) return nullptr;
        auto t = std::make_shared<CatRenderTargets>();
        t->size = size;
        return t;
    }
    ImageRef renderNow(const CatDrawRequest& request, const std::optional<CatSkeleton>&, const Targets&) override {
        requests.push_back(request);
        auto image = std::make_shared<QImage>(request.size, request.size, QImage::Format_ARGB32_Premultiplied);
        image->fill(colour);
        return image;
    }
    void renderLive(const CatDrawRequest&, const CatSkeleton&, Point, CatRenderSlot&) override {}
};

// Installs a StubRenderer for the scope.
class StubScope {
public:
    StubScope() {
        auto made = std::make_unique<StubRenderer>();
        stub = made.get();
        previous = CatRenderer::install(std::move(made));
    }
    ~StubScope() { CatRenderer::install(std::move(previous)); }
    StubScope(const StubScope&) = delete;
    StubScope& operator=(const StubScope&) = delete;

    StubRenderer* stub = nullptr;

private:
    std::unique_ptr<CatRenderer> previous;
};
