#pragma once

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/AppFixture.h"
#include "app/MainMenu.h"
#include "app/PageContext.h"
#include "app/StoreBridge.h"
#include "app/WindowContent.h"
#include "app/WindowNavigation.h"

// The main window's content on the simulated desktop, on the offscreen platform.
class WindowFixture : public AppFixture {
protected:
    void TearDown() override {
        closeWindow();
        AppFixture::TearDown();
    }

    // The window on the navigation's page, shown and laid out; the store and world exist.
    void openWindow() {
        if (!world) make();
        bridge = std::make_unique<StoreBridge>(*store);
        navigation = std::make_unique<WindowNavigation>();
        window = std::make_unique<QMainWindow>();
        content = new WindowContent(PageContext{*bridge, *world, *navigation, sendCatOut}, window.get());
        window->setCentralWidget(content);
        MainMenu::Actions actions;
        actions.showWindow = [this](std::optional<WindowPage> page) {
            if (page) navigation->setPage(*page);
        };
        MainMenu::install(*window, actions);
        window->resize(920, 640);
        window->show();
        turn();
    }

    // A stray with a coat (so it has a portrait) arrived on the desktop, with no end set to
    // its visit.
    void strayOnScreen(double trust) {
        giveStray(trust);
        makeAndStart();
        ASSERT_NO_FATAL_FAILURE(waitForCat());
        world->leaveAt.reset();
    }

    // The window, then what it observes; the world and store stay.
    void closeWindow() {
        window.reset();
        flushDeletes();
        navigation.reset();
        bridge.reset();
    }

    // Everything, for a test that starts over with another save.
    void startOver() {
        closeWindow();
        world.reset();
        store.reset();
    }

    // Event-loop turns: queued store changes reach the views.
    static void turn(int times = 1) {
        for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The menu item of that title, in any menu of the window's bar.
    QAction* menuItem(const QString& title) const {
        for (QAction* menu : window->menuBar()->actions())
            for (QAction* item : menu->menu()->actions())
                if (item->text() == title) return item;
        return nullptr;
    }

    // The window at its size, into the pictures folder.
    void picture(const char* name) const {
        const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGBA8888);
        Pictures::write(name, image.width(), image.height(), image.constBits(), false);
    }

    std::function<void()> sendCatOut;
    std::unique_ptr<StoreBridge> bridge;
    std::unique_ptr<WindowNavigation> navigation;
    std::unique_ptr<QMainWindow> window;
    WindowContent* content = nullptr;
};
