#pragma once

#include <QIcon>
#include <QImage>

// The images of the tray icon at 22, 44 and 66 pixels, with the opacity baked in: a tray shows
// an icon as it is drawn.
namespace TrayIcon {

QIcon fromPortrait(const QImage& portrait, double opacity);
// The paw, for a tray without a cat or without its portrait.
QIcon paw(double opacity);

}  // namespace TrayIcon
