/*
 * Tests of the window the controller builds through ControllerFixture. They cover its menu bar and
 * shortcuts, Close, Hide and Quit, and check that each control of the panel and the status menu
 * has a twin in the window with the same effect on the world. Tests start with launch or
 * launchWithoutTray, and settle runs pending work before each check. Effect snapshots new items,
 * the cat's behaviour and the About window, so that a control and its twin can be compared on
 * separate fresh launches.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "app/CatHeader.h"
#include "app/HomePage.h"
#include "app/QuickActions.h"
#include "app/WindowContent.h"
#include "app/WindowNavigation.h"
#include "behaviour/CatActor.h"
#include "behaviour/TravelBehaviors.h"
#include "behaviour/UserBehaviors.h"
#include "world/WorldItem.h"

// The main window as the controller makes it: its menu bar and shortcuts, and that a user
// without a tray reaches from it everything the panel and the status menu offer.

namespace {

// The item of that title in any menu of the bar.
QAction* menuItem(const QMenuBar& bar, const QString& title) {
    // Every top-level menu of the bar is searched, and the first item whose text matches is
    // returned.
    for (QAction* menu : bar.actions())
        for (QAction* item : menu->menu()->actions())
            if (item->text() == title) return item;
    return nullptr;
}

// This overload searches one menu, such as the status menu.
QAction* menuItem(const QMenu& menu, const QString& title) {
    for (QAction* item : menu.actions())
        if (item->text() == title) return item;
    return nullptr;
}

class WindowReachTest : public ControllerFixture {
protected:
    // These accessors dereference without checks. The window must exist, its central widget must
    // be a WindowContent, and for home() the current page must be a HomePage.
    MainWindow& window() const { return *controller->window(); }
    WindowContent& content() const { return *dynamic_cast<WindowContent*>(window().centralWidget()); }
    HomePage& home() const { return *dynamic_cast<HomePage*>(content().page()); }
    QAction* menuItem(const QString& title) const { return ::menuItem(*window().menuBar(), title); }

    void focusWindow() {
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    // A launch without a tray, in a data folder of its own, with a regular stray standing on
    // the desktop doing nothing in particular.
    void launchWithoutTray(const std::string& folder) {
        // The previous controller is dropped and settled before the store is replaced for the new
        // folder.
        controller.reset();
        settle();
        store = std::make_unique<GameStore>(root / folder / "save.json", [this] { return countedNow(); });
        giveStray(40);
        tray = false;
        launch(LaunchPlan{});  // a user's start: without a tray the window opens
        World& world = controller->world();
        // Simulated time moves in 0.1 s steps, for at most 200 steps (20 s), until the cat has
        // arrived.
        for (int i = 0; i < 200 && !world.actor; ++i) sim.advance(0.1);
        ASSERT_TRUE(world.actor);
        // Clearing leaveAt keeps the visit open. The long sit and the grounded placement at x 720
        // leave the cat idle on the floor, so any change comes from the control.
        world.leaveAt.reset();
        CatActor& cat = *world.actor;
        cat.run(std::make_shared<IdleB>(1000, IdleB::Flavor::sit));
        cat.pos = {720, world.screens.front().visible.minY()};
        cat.lastX = cat.pos.x;
        cat.motion = CatActor::Motion::grounded;
        settle();
        ASSERT_TRUE(controller->window());
    }

    // What a control did, in terms its twin can be compared by.
    struct Effect {
        std::vector<std::string> items;  // emoji of the loose items the control added
        std::optional<Behavior::Kind> catDoing;
        bool aboutShown = false;

        // The defaulted equality compares all three fields, so twins must agree on items,
        // behaviour and About.
        bool operator==(const Effect&) const = default;

        // Gives gtest a readable form for failed Effect comparisons.
        friend void PrintTo(const Effect& e, std::ostream* os) {
            *os << "{items:";
            for (const auto& item : e.items) *os << " " << item;
            *os << "; cat: " << (e.catDoing ? std::string(rawValue(*e.catDoing)) : "none")
                << "; about: " << e.aboutShown << "}";
        }
    };

    // Items already lying out (the cat may have brought a find) are not the control's doing.
    std::set<std::int64_t> itemKeys() const {
        std::set<std::int64_t> keys;
        for (const auto& item : controller->world().items) keys.insert(item->key);
        return keys;
    }

    // Only items whose key was absent before count. The cat's behaviour kind is read only when it
    // has an actor and a behaviour.
    Effect effect(const std::set<std::int64_t>& before) const {
        Effect e;
        for (const auto& item : controller->world().items)
            if (!before.contains(item->key)) e.items.push_back(item->emoji);
        if (const auto& cat = controller->world().actor; cat && cat->behavior) e.catDoing = cat->behavior->kind();
        e.aboutShown = controller->about() != nullptr;
        return e;
    }
};

TEST_F(WindowReachTest, ShortcutsWorkWhileTheWindowHasFocus) {
    launch();
    controller->showWindow();
    ASSERT_NO_FATAL_FAILURE(focusWindow());
    QTest::keyClick(&window(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(controller->navigation().page(), WindowPage::toys);
    EXPECT_EQ(content().heading()->text(), "Toys");
    QTest::keyClick(&window(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(controller->navigation().page(), WindowPage::settings);

    // The QPointer turns null once the window is deleted, which happens only after settle runs the
    // deferred delete.
    QPointer<MainWindow> closing = controller->window();
    const int reads = clockReads;
    QTest::keyClick(&window(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(clockReads - reads, 2);  // one save
    EXPECT_FALSE(controller->window());
    settle();
    EXPECT_FALSE(closing);

    // Reopened on the page it was closed on.
    controller->showWindow();
    EXPECT_EQ(content().heading()->text(), "Settings");
}

// Hide must close the window, the panel and About but keep the cat. Reopening shows the Food page
// it was closed on.
TEST_F(WindowReachTest, HideClosesTheWindowsAndLeavesTheCat) {
    giveCat(20);
    launch();
    controller->showAbout();
    controller->showPanel();
    controller->showWindow(WindowPage::food);
    ASSERT_TRUE(controller->window());
    ASSERT_TRUE(controller->about());
    menuItem("Hide Mewbarrow")->trigger();
    settle();
    EXPECT_FALSE(controller->window());
    EXPECT_FALSE(controller->panel());
    EXPECT_FALSE(controller->about());
    EXPECT_TRUE(controller->world().store.state().cat);
    controller->showWindow();
    EXPECT_EQ(content().heading()->text(), "Food");
}

TEST_F(WindowReachTest, QuitStopsTheWorldWhichSaves) {
    launch();
    controller->showWindow();
    QAction* quit = menuItem("Quit Mewbarrow");
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    const int reads = clockReads;
    // Quit is triggered from inside the event loop. The 10-second guard exits with 1, so a quit
    // that never ends the loop fails instead of hanging.
    QTimer::singleShot(0, quit, &QAction::trigger);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_GT(clockReads, reads);  // saved
    const int stopped = clockReads;
    // Forty simulated seconds with no further clock reads show that the stopped world no longer
    // saves.
    sim.advance(40);
    EXPECT_EQ(clockReads, stopped);  // a stopped world saves no more
}

TEST_F(WindowReachTest, LetItGoOutTwiceSendsTheCatOutOnce) {
    ASSERT_NO_FATAL_FAILURE(launchWithoutTray("once"));
    const std::shared_ptr<CatActor> cat = controller->world().actor;
    home().outButton()->click();
    ASSERT_TRUE(cat->behavior);
    EXPECT_EQ(cat->behavior->kind(), Behavior::Kind::leave);
    const Behavior* leaving = cat->behavior.get();
    // A second click must leave the same behaviour object, not start a new leave.
    home().outButton()->click();
    EXPECT_EQ(cat->behavior.get(), leaving);
}

// Without a tray the window opens at launch, and each control of the panel and the status
// menu has a twin in it that does the same to the world.
TEST_F(WindowReachTest, TheWindowReachesEverythingThePanelReaches) {
    ASSERT_NO_FATAL_FAILURE(launchWithoutTray("header"));
    {
        // Both headers must show the same name, stage, hint and status texts.
        controller->showPanel();
        ASSERT_TRUE(controller->panel());
        CatHeader* panel = controller->panel()->header();
        CatHeader* window = home().header();
        EXPECT_EQ(window->nameLabel()->text(), panel->nameLabel()->text());
        EXPECT_EQ(window->stageLabel()->text(), panel->stageLabel()->text());
        EXPECT_EQ(window->hintLabel()->text(), panel->hintLabel()->text());
        EXPECT_EQ(window->statusLabel()->text(), panel->statusLabel()->text());
        controller->closePanel();
    }

    using Press = std::function<void()>;
    const struct {
        const char* control;
        Press inWindow;
        Press twin;
    } rows[] = {
        {"favourite food", [&] { home().quickActions()->foodButton()->click(); },
         [&] { controller->showPanel(); controller->panel()->quickActions()->foodButton()->click(); }},
        {"Toy", [&] { home().quickActions()->toyButton()->click(); },
         [&] { controller->showPanel(); controller->panel()->quickActions()->toyButton()->click(); }},
        {"Call", [&] { home().quickActions()->callButton()->click(); },
         [&] { controller->showPanel(); controller->panel()->quickActions()->callButton()->click(); }},
        {"Call It Over", [&] { menuItem("Call It Over")->trigger(); },
         [&] { controller->showStatusMenu(); ::menuItem(*controller->statusMenu(), "Call It Over")->trigger(); }},
        {"Suggest a Nap", [&] { menuItem("Suggest a Nap")->trigger(); },
         [&] { controller->showStatusMenu(); ::menuItem(*controller->statusMenu(), "Suggest a Nap")->trigger(); }},
        {"Let It Go Out", [&] { menuItem("Let It Go Out")->trigger(); },
         [&] { controller->showStatusMenu(); ::menuItem(*controller->statusMenu(), "Let It Go Out")->trigger(); }},
        {"About", [&] { menuItem("About Mewbarrow")->trigger(); },
         [&] { controller->showStatusMenu(); ::menuItem(*controller->statusMenu(), "About Mewbarrow")->trigger(); }},
    };
    // Every launch gets its own data folder, so no save carries over between sides or rows.
    int launches = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.control);
        std::optional<Effect> effects[2];
        // Side 0 presses the window's control and side 1 its twin, each on a fresh launch, and
        // each must change the Effect.
        for (int side = 0; side < 2; ++side) {
            ASSERT_NO_FATAL_FAILURE(launchWithoutTray("launch-" + std::to_string(++launches)));
            const std::set<std::int64_t> lyingOut = itemKeys();
            const Effect before = effect(lyingOut);
            (side == 0 ? row.inWindow : row.twin)();
            settle();
            effects[side] = effect(lyingOut);
            EXPECT_NE(*effects[side], before) << (side == 0 ? "the window's control" : "its twin") << " did nothing";
            if (controller->statusMenu()) controller->statusMenu()->close();
        }
        // The window's control and its twin must leave the world in the same state.
        EXPECT_EQ(*effects[0], *effects[1]);
    }
}

}  // namespace
