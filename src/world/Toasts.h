#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/RGB.h"
#include "platform/Geometry.h"
#include "platform/ImageRef.h"
#include "world/Sprite.h"

// Short text chips in the top-right corner of the first screen: they slide in, stay, slide
// out, and stack 6 pt apart, oldest on top; at most five at once.
class Toasts {
public:
    struct Toast {
        std::int64_t key = 0;  // from Keys::next
        ImageRef image;        // the chip
        Size size;             // the chip's size in points
        double age = 0;        // seconds shown so far
        double life = 0;       // seconds to show
        std::string text;      // what the chip says
    };

    // The fill of every toast the world shows, with white text.
    static constexpr RGB fill{42 / 255.0, 33 / 255.0, 64 / 255.0};
    static constexpr std::size_t maxShown = 5;
    static constexpr double z = 90;

    std::vector<Toast> list;  // in the order shown, oldest first

    // Shows the text for life seconds; a sixth toast pushes the oldest out at once. Nothing
    // is shown when no chip can be made for the text.
    void show(std::string_view text, double life, const RGB& fill = Toasts::fill);

    // Ages every toast by dt and removes those past their life.
    void update(double dt);

    // Sprites for the visible frame of the first screen; none without a screen.
    void appendSprites(std::vector<Sprite>& out, const std::optional<Rect>& screen) const;
};
