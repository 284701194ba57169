#pragma once

#include <QMenu>
#include <QPointer>

#include "world/ContextMenu.h"

// The right-click menus as Qt pop-up menus at the pointer. popUp returns at once: the menu
// runs in the application's own event loop, so no tick runs inside the press that opened it.
// It opens at the real pointer, which is where `at` is unless a developer override moved the
// world's pointer: turning `at` back into X pixels is the X11 layer's job alone.
class QtContextMenu final : public ContextMenu {
public:
    explicit QtContextMenu(World& world);
    ~QtContextMenu() override;

    // The menu last popped up, while it exists.
    QMenu* current() const { return menu.data(); }

protected:
    void popUp(const std::vector<Entry>& entries) override;

private:
    QPointer<QMenu> menu;
};
