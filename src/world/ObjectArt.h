#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/RGB.h"
#include "platform/ImageRef.h"

// The desk objects drawn from shapes (box, bed, post, water, sun), the cursor toys' laser dot
// and wand string, and the collar band; all at 2× and cached for the life of the process.
namespace ObjectArt {

// The box has a back layer (behind the cat) and a front layer (in front of it), so the cat
// can sit inside; every other object draws on its back layer only.
enum class Layer { back, front };

struct Key {
    std::string id;
    Layer layer = Layer::back;

    bool operator==(const Key&) const = default;
};

struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept;
};

// Cardboard.
inline constexpr RGB card{198 / 255.0, 154 / 255.0, 100 / 255.0};
inline constexpr RGB cardDark{147 / 255.0, 105 / 255.0, 61 / 255.0};
inline constexpr RGB cardLight{221 / 255.0, 185 / 255.0, 133 / 255.0};

// Height over width of an object's art: box 0.6, bed 0.4, post 2.1, water 0.44, sun 0.22,
// any other id 1.
double aspect(std::string_view id);

// The art of an object, 200 points on its long side. Ids without art and the front layer of
// everything but the box give a transparent image of that size. The same object each time.
ImageRef image(std::string_view id, Layer layer);

// The laser dot, 40 × 40 points: a hot centre in a red glow. Made once.
ImageRef laser();

// The wand's string, 4 × 70 points. Made once.
ImageRef wandString();

// The collar band in a colour, 16 × 80 points, with a darker outline; the same object for the
// same colour.
ImageRef collarBand(const RGB& color);

}  // namespace ObjectArt
