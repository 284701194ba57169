/*
 * Works out the panel's corner from plain rectangles, so placement needs no live screens;
 * currentScreens supplies them from Qt, primary first.
 */
#include "app/PanelPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace PanelPlacement {

QPoint place(const QRect& anchor, const QSize& panel, const std::vector<Screen>& screens) {
    // With no screens the area is the panel's own size at the origin, and the clamps below put the
    // panel at (0, 0).
    QRect area = screens.empty() ? QRect(QPoint(0, 0), panel) : screens.front().available;
    const QPoint centre = anchor.center();
    for (const Screen& screen : screens) {
        if (screen.frame.contains(centre)) {
            area = screen.available;
            break;
        }
    }
    int x = centre.x() - panel.width() / 2;
    // QRect::bottom() is top + height − 1, hence the + 1: an anchor at top 0 and height 22 has
    // bottom 21, giving y = 21 + 1 + 4 = 26.
    int y = anchor.bottom() + 1 + gap;
    // When the panel would run past the area's bottom edge it opens above the anchor, with the
    // same gap.
    if (y + panel.height() > area.bottom() + 1) y = anchor.top() - gap - panel.height();
    // Kept inside; a panel larger than the area keeps its top-left corner in.
    x = std::max(area.left(), std::min(x, area.right() + 1 - panel.width()));
    y = std::max(area.top(), std::min(y, area.bottom() + 1 - panel.height()));
    return {x, y};
}

std::vector<Screen> currentScreens() {
    std::vector<Screen> out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    // The primary is pushed first and skipped in the loop, so place falls back to it for an anchor
    // on no screen.
    if (primary) out.push_back({primary->geometry(), primary->availableGeometry()});
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary) out.push_back({screen->geometry(), screen->availableGeometry()});
    return out;
}

}  // namespace PanelPlacement
