#pragma once

#include <QCoreApplication>

#include "app/LooksPage.h"
#include "app/WindowFixture.h"
#include "model/GameStore.h"

// The main window on the looks page, on the simulated desktop, with the coat cells' kept
// portraits forgotten before and after each test.
class LooksFixture : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        LooksPage::forgetCellPortraits();
    }
    void TearDown() override {
        WindowFixture::TearDown();
        LooksPage::forgetCellPortraits();
    }

    LooksPage* page() const { return dynamic_cast<LooksPage*>(content->page()); }

    void openLooks() {
        openWindow();
        goToLooks();
        turn();
    }

    // The page made and the one it replaces gone, as the event loop would have it.
    void goToLooks() {
        navigation->setPage(WindowPage::looks);
        ASSERT_TRUE(page());
        flushDeletes();
    }

    // Turns until every portrait the page asked for has come, finishing held ones as they come.
    void drawPortraits() const {
        EXPECT_TRUE(turnUntil([this] {
            if (portraits) portraits->finishHeld();
            return !page()->portraitsPending();
        }));
        turn();
    }

    // Only the layouts' requests: no queued portrait runs.
    static void layOut() {
        for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    const Cat& cat() const { return *store->state().cat; }

    // The state as the save file holds it now.
    GameState saved() {
        std::optional<GameState> state = GameStore::load(savePath(), wallNow());
        return state ? *state : GameState(wallNow());
    }

    // The window tall enough for the whole page, into the pictures folder.
    void wholePicture(const char* name) {
        window->resize(920, 1180);
        turn(2);
        picture(name);
    }
};
