#pragma once

#include <QIcon>
#include <QMenu>
#include <QPointer>

#include "app/StatusItem.h"

// A tray item that records what it is shown and lets the test click it.
class FakeStatusItem final : public StatusItem {
public:
    explicit FakeStatusItem(bool available = true) : available(available) {}

    bool trayAvailable() const override { return available; }
    void show() override {
        shown = true;
        iconWhenShown = icon;
    }
    void setIcon(const QIcon& value) override {
        icon = value;
        ++icons;
    }
    void setToolTip(const QString& text) override { toolTip = text; }
    void setMenu(QMenu* value) override { menu = value; }
    QRect anchor() const override { return QRect(600, 0, 22, 22); }

    void click(QSystemTrayIcon::ActivationReason reason = QSystemTrayIcon::Trigger) { emit activated(reason); }

    // The alpha of the icon's middle pixel at 22 px: the portrait or paw's opacity shows there.
    int middleAlpha() const { return icon.pixmap(22, 22).toImage().pixelColor(11, 11).alpha(); }

    bool available;
    bool shown = false;
    QIcon iconWhenShown;
    QIcon icon;
    int icons = 0;
    QString toolTip;
    QPointer<QMenu> menu;
};
