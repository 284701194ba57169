/*
 * Renders the command line's image and text modes. run builds a contact sheet inside its own
 * offscreen GUI application and writes it as a PNG. iconImage paints a fixed stray's portrait into
 * a rounded square, which icon then writes out. printOutline prints the sheet module's outline
 * text. A PNG is written only when the builder actually returned an image.
 */
#include "devtools/SheetRenderer.h"

#include <cstdio>

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "devtools/CatSheet.h"
#include "devtools/DevImages.h"
#include "model/CatCoats.h"
#include "model/DNA.h"
#include "model/SeededRNG.h"
#include "render/gpu/CatPreview.h"
#include "world/Bitmap.h"

namespace SheetRenderer {

namespace {

constexpr double iconSide = 1024;
// The rounded square is inset 100 on every side of the 1024 canvas, so it spans 100 to 924. The
// portrait is rendered at 824 pixels so that it fills the square at one pixel a point.
const QRectF iconSquare(100, 100, 824, 824);
constexpr double iconCorner = 186;
constexpr int portraitPixels = 824;

// The same stray every run, in the ginger coat.
DNA iconGenes() {
    // A fixed seed makes DNA::stray give the same genes on every run; afterwards only the coat is
    // replaced.
    SeededRNG rng(21);
    DNA dna = DNA::stray(rng);
    const std::optional<CatCoats::Named> ginger = CatCoats::byID("cat_ginger");
    // If the catalogue lacks the id, the coat is left empty rather than keeping the drawn one.
    dna.coat = ginger ? std::optional<CatCoat>(ginger->coat) : std::nullopt;
    return dna;
}

}  // namespace

void run(const std::string& kind, const std::string& path) {
    // Whatever DISPLAY and QT_QPA_PLATFORM say: the labels need fonts, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so both live on this stack frame for as
    // long as app does. The argv array ends in a null entry.
    int argc = 1;
    char name[] = "mewbarrow";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    // builder(kind) returns a callable that draws the sheet. A null image writes nothing and
    // reports nothing.
    const ImageRef sheet = CatSheet::builder(kind)();
    if (sheet) DevImages::writePng(*sheet, path);
}

ImageRef iconImage() {
    const ImageRef portrait = CatPreview::portrait(iconGenes(), portraitPixels);
    // Scale 1 makes the canvas 1024 by 1024 pixels. The painter state is saved and restored so the
    // clip path does not outlive this drawing.
    return Bitmap::make({iconSide, iconSide}, 1, [&](QPainter& painter) {
        painter.save();
        QPainterPath square;
        square.addRoundedRect(iconSquare, iconCorner, iconCorner);
        painter.setClipPath(square);
        // In the y-up space the lighter colour at 0 lands along the bottom edge.
        QLinearGradient fill(QPointF(0, 100), QPointF(0, 924));
        fill.setSpread(QGradient::PadSpread);
        fill.setColorAt(0, QColor(74, 70, 86));
        fill.setColorAt(1, QColor(43, 42, 51));
        painter.fillRect(iconSquare, fill);
        // Without a portrait the filled square alone remains. The corners outside the clip are
        // never painted.
        if (portrait) Bitmap::drawImageUpright(painter, iconSquare, *portrait);
        painter.restore();
    });
}

void icon(const std::string& path) {
    const ImageRef image = iconImage();
    if (image) DevImages::writePng(*image, path);
}

void printOutline() {
    const std::string text = CatSheet::outline();
    // Written through stdio and flushed so the line reaches standard output before the process
    // goes on or exits.
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace SheetRenderer
