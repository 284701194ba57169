#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

// The program's small symbols, drawn with QPainter in one colour: simple shapes of our own
// that read at 16 to 66 pixels. Emoji of the catalogue are not icons: they come from the
// world's glyphs.
namespace Icons {

enum class Icon {
    paw,          // filled
    pawOutline,
    house,
    fish,
    sparkles,
    box,
    paintbrush,
    grid,
    book,
    sliders,
    dottedCircle,
    wavingHand,
    cursorClick,
    cursorRays,
};

// Draws the icon into the square centred in `box`.
void paint(QPainter& painter, Icon icon, const QRectF& box, const QColor& color);
// The icon `points` a side at the device pixel ratio.
QPixmap pixmap(Icon icon, int points, const QColor& color, qreal devicePixelRatio = 2);
// The icon at the sizes toolbars, buttons and lists ask for.
QIcon icon(Icon icon, const QColor& color);
// The same, drawn in `selectedColor` where a view shows it selected (on the highlight fill).
QIcon icon(Icon icon, const QColor& color, const QColor& selectedColor);

}  // namespace Icons
