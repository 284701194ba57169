#pragma once

#include <cstdint>

#include "platform/Geometry.h"
#include "platform/ImageRef.h"

// Which of a screen's panels shows a sprite. Every producer uses front; behind is kept so the
// record can say it, but no panel shows it.
enum class SpriteTarget { front, behind };

// One image to show for one frame. A producer keeps its keys (from Keys::next) and hands the
// same key every frame, so the same layer follows the sprite.
struct Sprite {
    std::int64_t key = 0;
    ImageRef image;             // stretched to the frame; the same object is never uploaded twice
    Rect frame;                 // global points, y up
    double rotation = 0;        // radians about the frame's centre, counter-clockwise
    float opacity = 1;          // 0...1
    double z = 0;               // stacking order, higher in front (the cat 20, toasts 90, ...)
    SpriteTarget target = SpriteTarget::front;
};
