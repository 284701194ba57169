#pragma once

#include <cstdint>
#include <optional>

#include "platform/Geometry.h"
#include "platform/ImageRef.h"

// Hands the finished images of one cat from the renderer to its actor. The actor reads
// `image`, `generation` and `frameOrigin`; `pending` is the renderer's own.
struct CatRenderSlot {
    ImageRef image;                // the newest published image, none before the first
    std::uint64_t generation = 0;  // raised by 1 at every publish
    Point frameOrigin;             // screen point passed with the request that made `image`

    // A finished image waiting for the next call, with the frame origin it was asked for.
    struct Pending {
        ImageRef image;
        Point frameOrigin;
    };
    std::optional<Pending> pending;

    void publish(ImageRef newImage, Point origin) {
        image = std::move(newImage);
        frameOrigin = origin;
        ++generation;
    }
};
