/*
 * Helpers for reading a square rendered image back from GL: one drains pending GL errors, the
 * other copies bottom-up rows into a top-down QImage.
 */
#include "render/gpu/GlReadBack.h"

#include <QImage>

#include <epoxy/gl.h>

#include <cstddef>
#include <cstring>
#include <memory>

namespace GlReadBack {

void clearErrors() {
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

ImageRef toImage(const unsigned char* bottomUpRows, int size) {
    if (size <= 0) return nullptr;
    auto image = std::make_shared<QImage>(size, size, QImage::Format_ARGB32_Premultiplied);
    if (image->isNull()) return nullptr;
    // Four bytes a pixel, tightly packed: a side of 8 gives 32-byte rows.
    const std::size_t row = static_cast<std::size_t>(size) * 4;
    // GL's first row is the bottom one.
    for (int y = 0; y < size; ++y)
        std::memcpy(image->scanLine(y), bottomUpRows + static_cast<std::size_t>(size - 1 - y) * row, row);
    return image;
}

}  // namespace GlReadBack
