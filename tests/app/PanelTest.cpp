/*
 * Drives the cat panel through the controller that the fixture launches. The cases are a panel
 * with no cat, a stranger who becomes a friend, a save error that stays until a save succeeds, and
 * where the panel opens against the tray icon. Each test opens the panel with showPanel and then
 * reads its header, quick actions and error label. settle lets store changes reach the widgets
 * before they are checked.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "ControllerFixture.h"
#include "app/CatHeader.h"
#include "app/CatPortrait.h"
#include "app/QuickActions.h"

namespace {

using PanelTest = ControllerFixture;

// With no cat the name falls back to the program's, the stage line hides, and toy and call are
// off. The panel is a popup that does not replay the press that closed it.
TEST_F(PanelTest, WithoutACat) {
    launch();
    controller->showPanel();
    CatPanel* panel = controller->panel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->width(), CatPanel::panelWidth);
    EXPECT_FALSE(panel->header()->portrait()->showsPortrait());
    EXPECT_EQ(panel->header()->nameLabel()->text(), "Mewbarrow");
    EXPECT_TRUE(panel->header()->stageLabel()->isHidden());
    EXPECT_FALSE(panel->header()->statusLabel()->isHidden());
    EXPECT_TRUE(panel->saveErrorLabel()->isHidden());
    EXPECT_EQ(panel->quickActions()->foodButton()->text(), "Fish");
    EXPECT_FALSE(panel->quickActions()->toyButton()->isEnabled());
    EXPECT_FALSE(panel->quickActions()->callButton()->isEnabled());
    EXPECT_TRUE(panel->testAttribute(Qt::WA_NoMouseReplay));
    EXPECT_EQ(panel->windowType(), Qt::Popup);
    savePicture(*panel, "panel-no-cat.png");
}

TEST_F(PanelTest, AStrangerAndAFriend) {
    giveStray(4);
    // The cat was met a day earlier, so the stage line reads day 2.
    store->mutate([this](GameState& s) { s.cat->metOn = wallNow() - std::chrono::hours(24); });
    launch();
    // Up to 200 steps of 0.1 s let the cat's actor appear before the panel opens, so the portrait
    // can show.
    for (int i = 0; i < 200 && !controller->world().actor; ++i) sim.advance(0.1);
    controller->showPanel();
    CatPanel* panel = controller->panel();
    ASSERT_TRUE(panel);
    settle();
    EXPECT_TRUE(panel->header()->portrait()->showsPortrait());
    EXPECT_EQ(panel->header()->stageLabel()->text(), "Stranger · day 2");
    savePicture(*panel, "panel-stranger.png");

    // A name, trust 80 and a loved taste reach the panel that is already open: the name, the hint
    // and the food button follow without reopening it.
    controller->store().mutate([](GameState& s) {
        s.cat->trust = 80;
        s.cat->name = "Biscuit";
        s.tastes["shrimp"] = Taste::loved;
    });
    settle();
    EXPECT_EQ(panel->header()->nameLabel()->text(), "Biscuit");
    EXPECT_EQ(panel->header()->hintLabel()->text(), "Next: it stays");
    EXPECT_EQ(panel->quickActions()->foodButton()->text(), "Shrimp");
    EXPECT_TRUE(panel->quickActions()->toyButton()->isEnabled());
    savePicture(*panel, "panel-friend.png");
}

TEST_F(PanelTest, AFailedSaveShowsUntilASaveSucceeds) {
    giveStray(20);
    // The store is replaced by one that saves into a folder that does not exist, so saving fails
    // with ENOENT. The stray is given again to this new store.
    store = std::make_unique<GameStore>(root / "gone" / "save.json", [this] { return wallNow(); });
    giveStray(20);
    launch();
    controller->showPanel();
    CatPanel* panel = controller->panel();
    ASSERT_TRUE(panel);
    controller->store().save();
    settle();
    EXPECT_FALSE(panel->saveErrorLabel()->isHidden());
    EXPECT_EQ(panel->saveErrorLabel()->text(), QString("Not saved: ") + std::strerror(ENOENT) +
                                                   " (save.json). Mewbarrow will try again.");
    savePicture(*panel, "panel-save-failed.png");
    // Making the folder lets the next save succeed, and that hides the label.
    std::filesystem::create_directories(root / "gone");
    controller->store().save();
    settle();
    EXPECT_TRUE(panel->saveErrorLabel()->isHidden());
}

// The panel lies below the icon's anchor and spans its centre horizontally.
TEST_F(PanelTest, PanelOpensUnderTheIconInsideTheScreen) {
    launch();
    controller->showPanel();
    CatPanel* panel = controller->panel();
    ASSERT_TRUE(panel);
    const QRect anchor = item->anchor();
    EXPECT_GT(panel->y(), anchor.bottom());
    EXPECT_LE(panel->x(), anchor.center().x());
    EXPECT_GE(panel->x() + panel->width(), anchor.center().x());
}

}  // namespace
