/*
 * Keeps Picture pixels as 8-bit RGBA and writes them as PNG through QImage into the pictures
 * folder. The Picture overload checks the buffer size and then hands its rows to the raw overload
 * with the top row first.
 */
#include "Pictures.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>

namespace Pictures {
namespace {

std::uint8_t channel(float v) {
    // Testing !(v > 0) sends NaN to 0 as well as negatives. Values above 1 clamp to 255, and 0.5
    // gives lround(127.5), which is 128.
    if (!(v > 0.0f)) return 0;
    return static_cast<std::uint8_t>(std::lround(std::min(v, 1.0f) * 255.0f));
}

}  // namespace

void Picture::set(int x, int y, float r, float g, float b, float a) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    // Four bytes per pixel, with rows stored one after another from the top.
    std::uint8_t* px = rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    px[0] = channel(r);
    px[1] = channel(g);
    px[2] = channel(b);
    px[3] = channel(a);
}

void Picture::fill(float r, float g, float b, float a) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) set(x, y, r, g, b, a);
}

std::filesystem::path folder() {
    const std::filesystem::path dir(MEWBARROW_PICTURES_DIR);
    std::error_code ec;
    // The error is ignored here; if the folder cannot be made, the save fails and write returns
    // false.
    std::filesystem::create_directories(dir, ec);
    return dir;
}

bool write(std::string_view fileName, int width, int height, const std::uint8_t* rgba, bool bottomRowFirst) {
    if (width <= 0 || height <= 0 || rgba == nullptr) return false;
    // QImage only borrows the pixels; copy() and mirrored() give it its own before saving.
    const QImage view(rgba, width, height, width * 4, QImage::Format_RGBA8888);
    // mirrored(false, true) flips rows only, turning bottom-first data upright.
    const QImage image = bottomRowFirst ? view.mirrored(false, true) : view.copy();
    const std::filesystem::path path = folder() / std::filesystem::path(std::string(fileName));
    return image.save(QString::fromStdString(path.string()), "PNG");
}

bool write(std::string_view fileName, const Picture& picture) {
    // A buffer that does not match width × height × 4 is refused, so the raw overload never reads
    // past it.
    if (picture.rgba.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4) return false;
    return write(fileName, picture.width, picture.height, picture.rgba.data(), false);
}

}  // namespace Pictures
