#pragma once

#include <QMenu>

#include <chrono>
#include <memory>

#include "AppFixture.h"
#include "FakeStatusItem.h"
#include "app/AppController.h"
#include "app/CatPanel.h"
#include "app/MainWindow.h"

// The application controller on the simulated desktop with a fake tray item, a clock the test
// moves and modifier keys it sets. The store is made (and may be filled) first, then handed over.
class ControllerFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        store = std::make_unique<GameStore>(savePath(), [this] { return countedNow(); });
    }

    void TearDown() override {
        controller.reset();
        AppFixture::TearDown();
    }

    // The fixture's store goes to the controller.
    void makeController(bool tray = true) {
        controller = std::make_unique<AppController>(std::move(store), sim, [this, tray] {
            auto fake = std::make_unique<FakeStatusItem>(tray);
            item = fake.get();
            return fake;
        });
        controller->clock = [this] { return now; };
        controller->keyboardModifiers = [this] { return modifiers; };
    }

    // Launched as at login unless the test says otherwise: nothing opens by itself.
    void launch(const LaunchPlan& plan = LaunchPlan{.profile = std::nullopt, .autostart = true}) {
        makeController(tray);
        controller->launch(plan);
        settle();
    }

    // The store's clock, counted: each save reads it twice.
    Date countedNow() {
        ++clockReads;
        return wallNow();
    }

    bool tray = true;
    std::unique_ptr<AppController> controller;
    FakeStatusItem* item = nullptr;
    AppController::Clock::time_point now{};
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    int clockReads = 0;
};
