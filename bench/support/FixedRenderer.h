#pragma once

#include <QImage>

#include <memory>

#include "render/gpu/CatRenderer.h"

// Stands in for the GPU in benchmarks of the world and the actor: every live request publishes
// the same finished image at once, so a frame costs only the caller's own work.
class FixedRenderer : public CatRenderer {
public:
    FixedRenderer() : image(std::make_shared<QImage>(656, 656, QImage::Format_ARGB32_Premultiplied)) {}

    bool isReady() const override { return true; }
    int maxCanvas() const override { return 2048; }

    void renderLive(const CatDrawRequest& request, const CatSkeleton& skeleton, Point frameOrigin,
                    CatRenderSlot& slot) override {
        slot.pending = CatRenderSlot::Pending{skeleton, frameOrigin, request.origin};
        slot.publish(image);
    }

    ImageRef image;
};
