#pragma once

#include "motion/CatSkeleton.h"
#include "platform/Geometry.h"
#include "platform/ImageRef.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <optional>

class LiveChannel;

// The finished images of one cat on the desktop, handed from the renderer to the cat's actor.
// The actor reads `image`, `generation` and `frameOrigin`; the rest is the renderer's. When
// `generation` has grown, `image`, `skeleton`, `frameOrigin` and `origin` belong together.
struct CatRenderSlot {
    ImageRef image;                    // the newest published image, none before the first
    std::uint64_t generation = 0;      // raised by 1 at every publish
    Point frameOrigin;                 // where that image's canvas lies on the screen
    std::optional<CatSkeleton> skeleton;
    glm::vec2 origin{0.5f, 0.17f};     // that image's request origin

    // What belongs with the job last posted; handed on when its image is published.
    struct Pending {
        CatSkeleton skeleton;
        Point frame;
        glm::vec2 origin{0.0f};
    };
    std::optional<Pending> pending;

    // The renderer's mailbox for this slot; its job may outlive the slot.
    std::shared_ptr<LiveChannel> channel;

    void publish(ImageRef newImage) {
        image = std::move(newImage);
        if (pending) {
            skeleton = pending->skeleton;
            frameOrigin = pending->frame;
            origin = pending->origin;
        }
        ++generation;
    }
};
