#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// Where the status panel opens: centred under its anchor (the tray icon, or the pointer where a
// tray reports no icon geometry), above it when it does not fit below, and always inside the
// available area of the screen that holds the anchor.
namespace PanelPlacement {

struct Screen {
    QRect frame;      // the whole screen
    QRect available;  // without panels and docks
};

// Space between the anchor and the panel.
inline constexpr int gap = 4;

// The panel's top-left corner. `screens` lists the primary first; an anchor on no screen uses it.
// A point anchor is a rectangle of size 1 × 1.
QPoint place(const QRect& anchor, const QSize& panel, const std::vector<Screen>& screens);

// The screens as Qt knows them now, primary first.
std::vector<Screen> currentScreens();

}  // namespace PanelPlacement
