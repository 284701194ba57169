#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QString>
#include <QSystemTrayIcon>

class QMenu;

// The program's item in the desktop's tray: an icon with a tool tip, a right-click menu and
// clicks. TrayStatusItem is the real one; tests use a fake, since neither the offscreen
// platform nor a bare X server has a tray.
class StatusItem : public QObject {
    Q_OBJECT
public:
    // Whether the desktop had a tray when the item was made.
    virtual bool trayAvailable() const = 0;
    virtual void show() = 0;
    virtual void setIcon(const QIcon& icon) = 0;
    // Plain text; the item shows it as typed.
    virtual void setToolTip(const QString& text) = 0;
    // The menu a right click opens; set once, owned by the caller.
    virtual void setMenu(QMenu* menu) = 0;
    // Where the panel hangs from, in screen pixels: the icon, or the pointer at the last click
    // where the tray does not tell where the icon is (a 1 × 1 rectangle).
    virtual QRect anchor() const = 0;

signals:
    void activated(QSystemTrayIcon::ActivationReason reason);
};
