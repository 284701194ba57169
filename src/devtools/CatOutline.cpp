// The cat's silhouette as text: the photo stance rendered large, every seventh row scanned
// for where it enters and leaves the cat.

#include "devtools/CatSheet.h"

#include <cmath>
#include <string>

#include <QImage>

namespace CatSheet {

namespace {

constexpr int size = 1312;
constexpr float pixelsPerUnit = 583.0f;
constexpr glm::vec2 groundAt{0.6f, 0.1f};
// The ground point in render pixels from the left and from the bottom, and where the text
// puts it.
constexpr float groundX = 787.2f;
constexpr float groundY = 131.2f;
constexpr float textGroundX = 400.0f;
constexpr float textGroundY = 452.0f;
constexpr int rowStep = 7;
constexpr int insideAbove = 110;

int truncated(float value) { return static_cast<int>(std::trunc(value)); }

}  // namespace

std::string outlineOf(const QImage& image) {
    if (image.isNull()) return "[]";
    const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull()) return "[]";
    const int w = pixels.width();
    const int h = pixels.height();

    std::string text = "[";
    bool firstRow = true;
    std::string row;
    for (int y = 0; y < h; y += rowStep) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        bool inside = false;
        row.clear();
        for (int x = 0; x < w; ++x) {
            if ((qAlpha(line[x]) > insideAbove) == inside) continue;
            inside = !inside;
            row += ',';
            row += std::to_string(truncated(textGroundX - (static_cast<float>(x) - groundX)));
        }
        if (row.empty()) continue;
        if (!firstRow) text += ',';
        firstRow = false;
        text += '[';
        text += std::to_string(truncated(textGroundY - (static_cast<float>(h - 1 - y) - groundY)));
        text += row;
        text += ']';
    }
    text += ']';
    return text;
}

std::string outline() {
    CatDrawRequest r = request(photoPose(), 0.0f, size, pixelsPerUnit, groundAt);
    r.shadow = 0.0f;
    const ImageRef image = render(r);
    return image ? outlineOf(*image) : "[]";
}

}  // namespace CatSheet
