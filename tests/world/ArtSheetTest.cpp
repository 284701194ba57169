/*
 * Gathers each piece of art as a Tile of stacked layers, lays the tiles out in rows on a sheet of
 * fixed width, and writes the sheet with Pictures::write. The test fails if any layer or the chip
 * cannot be made, or if the file cannot be written. What the art looks like is left to the reader
 * of the picture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "Pictures.h"
#include "support/OffscreenGui.h"
#include "world/BubbleArt.h"
#include "world/Glyphs.h"
#include "world/ObjectArt.h"

// art-sheet.png: every drawn object layer, the box with both layers, the cursor toys, collar
// bands, the particle glyphs and a toast chip, at their 2× pixel sizes on the dark backdrop of
// the developer snapshot, each with its name underneath.
namespace {

// The first layer's size sets the tile's place, frame and label position; later layers are drawn
// at the same corner.
struct Tile {
    std::string label;
    std::vector<ImageRef> layers;  // drawn over each other
};

// Two passes: positions first, because the image height depends on how many rows the tiles need,
// then drawing.
QImage sheet(const std::vector<Tile>& tiles) {
    constexpr int width = 1400, gap = 24, labelHeight = 22;
    // Lay out in rows first, to know the height.
    struct Placed {
        const Tile* tile;
        QPoint at;
    };
    std::vector<Placed> placed;
    // x and y give the next tile's top-left corner; rowHeight is the tallest tile so far in the
    // current row.
    int x = gap, y = gap, rowHeight = 0;
    for (const Tile& tile : tiles) {
        const QSize size = tile.layers.front()->size();
        // The tile would cross the right-hand gap, so it starts a new row.
        if (x + size.width() > width - gap) {
            x = gap;
            // The next row starts below the tallest tile, its label band and a gap.
            y += rowHeight + labelHeight + gap;
            rowHeight = 0;
        }
        placed.push_back({&tile, {x, y}});
        // Advances by at least 120 pixels so that narrow tiles leave room for their labels. A
        // 40-pixel tile moves x on by 144.
        x += std::max(size.width(), 120) + gap;
        rowHeight = std::max(rowHeight, size.height());
    }
    // Tall enough for the last row, its labels and a bottom gap.
    QImage out(width, y + rowHeight + labelHeight + gap, QImage::Format_ARGB32_Premultiplied);
    out.fill(QColor::fromRgbF(0.15f, 0.16f, 0.2f));
    QPainter p(&out);
    p.setPen(QColor(220, 220, 230));
    QFont font = p.font();
    font.setPixelSize(13);
    p.setFont(font);
    for (const Placed& place : placed) {
        const QSize size = place.tile->layers.front()->size();
        p.setPen(QColor(90, 95, 110));
        // A grey frame just outside the tile shows its bounds when its art is transparent.
        p.drawRect(QRect(place.at, size).adjusted(-1, -1, 0, 0));
        for (const ImageRef& layer : place.tile->layers) p.drawImage(place.at, *layer);
        p.setPen(QColor(220, 220, 230));
        // The label's baseline sits 16 pixels below the tile, inside the 22-pixel label band.
        p.drawText(QPoint(place.at.x(), place.at.y() + size.height() + 16), QString::fromStdString(place.tile->label));
    }
    return out;
}

TEST(ArtSheet, WritesEveryPieceOfArt) {
    using ObjectArt::Layer;
    std::vector<Tile> tiles;
    // Back layer first, so the front layer covers it as it would in the world.
    tiles.push_back({"box (back + front)", {ObjectArt::image("box", Layer::back), ObjectArt::image("box", Layer::front)}});
    tiles.push_back({"box back", {ObjectArt::image("box", Layer::back)}});
    tiles.push_back({"box front", {ObjectArt::image("box", Layer::front)}});
    for (const char* id : {"bed", "post", "water", "sun"}) tiles.push_back({id, {ObjectArt::image(id, Layer::back)}});
    tiles.push_back({"laser", {ObjectArt::laser()}});
    tiles.push_back({"wand string", {ObjectArt::wandString()}});
    tiles.push_back({"collar red", {ObjectArt::collarBand({0.86, 0.2, 0.24})}});
    tiles.push_back({"collar teal", {ObjectArt::collarBand({0.1, 0.6, 0.55})}});
    const std::pair<const char*, const char*> glyphs[] = {
        {"zzz", "\U0001F4A4"},  {"crumbs (fish)", "\U0001F41F"}, {"bubbles", "\U0001FAE7"},
        {"hearts", "\U0001F496"}, {"dust", "\U0001F4A8"},         {"sparkles", "\u2728"},
    };
    for (const auto& [label, text] : glyphs) tiles.push_back({label, {Glyphs::emoji(text, 64)}});
    const auto chip = BubbleArt::chip("Mewbarrow came by \U0001F43E", 15, {42 / 255.0, 33 / 255.0, 64 / 255.0}, Qt::white, 0.94);
    // The chip is optional, so a missing one stops the test here before it is dereferenced.
    ASSERT_TRUE(chip);
    tiles.push_back({"toast chip", {chip->image}});

    for (const Tile& tile : tiles)
        for (const ImageRef& layer : tile.layers) ASSERT_TRUE(layer) << tile.label;
    // Pictures::write takes raw RGBA8 rows. QImage stores its rows top first, so bottomRowFirst is
    // false.
    const QImage out = sheet(tiles).convertToFormat(QImage::Format_RGBA8888);
    EXPECT_TRUE(Pictures::write("art-sheet.png", out.width(), out.height(), out.constBits(), false));
}

}  // namespace
