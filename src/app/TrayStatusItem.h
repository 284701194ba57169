#pragma once

#include <QPoint>
#include <QSystemTrayIcon>

#include "app/StatusItem.h"

// The status item on QSystemTrayIcon: a StatusNotifierItem where the session bus has a watcher,
// otherwise an XEmbed icon in the tray.
class TrayStatusItem final : public StatusItem {
public:
    TrayStatusItem();

    bool trayAvailable() const override { return available_; }
    void show() override { tray_.show(); }
    void setIcon(const QIcon& icon) override { tray_.setIcon(icon); }
    void setToolTip(const QString& text) override;
    void setMenu(QMenu* menu) override { tray_.setContextMenu(menu); }
    QRect anchor() const override;

    // The tool tip as the tray shows it: Qt renders text that looks like a tag as rich text,
    // so the text is escaped and its lines joined with breaks.
    static QString toolTipMarkup(const QString& text);

private:
    QSystemTrayIcon tray_;
    bool available_;
    QPoint pointer_;
};
