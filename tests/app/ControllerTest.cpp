/*
 * Drives the application controller through the fixture's fake tray item, the simulated world and
 * a controller clock the test moves. The tests check the tray icon and tool tip, how clicks and
 * the control key open the panel or the menu, and which menu actions are enabled. They also cover
 * sending the cat out, Escape and focus loss while placing, closing and reopening the window, the
 * About dialog, what opens at launch, and that quitting stops the world. The fixture's renderer
 * counts portrait requests and can hold its jobs, so tests see the paw give way to the face.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "ControllerFixture.h"
#include "app/AboutDialog.h"
#include "app/CatHeader.h"
#include "app/CatPortrait.h"
#include "app/WindowNavigation.h"
#include "behaviour/CatActor.h"
#include "behaviour/TravelBehaviors.h"
#include "devtools/DebugHooks.h"

namespace {

using namespace std::chrono_literals;

// Spins the real event loop for a span of wall time, processing events up to 10 ms per call, for
// timers that follow real time rather than the simulation.
void waitReal(std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

using ControllerTest = ControllerFixture;

// The stand-in renderer's portrait is a ginger disc; the paw is not ginger.
bool showsFace(const QIcon& icon) {
    // Samples the centre of a 22×22 pixmap. It counts as the face when the pixel isn't transparent
    // and red and green are within 5 of 230 and 140; blue isn't checked.
    const QColor c = icon.pixmap(22, 22).toImage().pixelColor(11, 11);
    return c.alpha() > 0 && std::abs(c.red() - 230) < 6 && std::abs(c.green() - 140) < 6;
}

// --- tray icon ------------------------------------------------------------------------------

TEST_F(ControllerTest, WithoutACatThePawAndTheProductName) {
    // No cat is given, so the tool tip is the plain name, the icon is at full opacity and no
    // portrait is requested.
    launch();
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->shown);
    EXPECT_EQ(item->toolTip, "Mewbarrow");
    EXPECT_EQ(controller->iconOpacity(), 1.0);
    EXPECT_EQ(controller->lastIconKey(), "-|false|0");
    EXPECT_EQ(portraits->portraits, 0);
    EXPECT_FALSE(item->icon.isNull());
    EXPECT_EQ(item->icon.pixmap(22, 22).toImage().pixelColor(11, 13).alpha(), 255);  // the paw's pad, solid
}

TEST_F(ControllerTest, PortraitDimmedWhileAwayAndFullOnArrival) {
    // A stray with a coat is away at launch, so its portrait is dimmed to 0.45, a middle alpha of
    // about 115.
    giveStray(20);
    store->mutate([](GameState& s) { s.cat->name = "<b>Tom</b>"; });
    launch();
    // A name containing markup appears in the tool tip verbatim.
    EXPECT_EQ(item->toolTip, "<b>Tom</b>");
    EXPECT_EQ(controller->iconOpacity(), 0.45);
    EXPECT_NEAR(item->middleAlpha(), 0.45 * 255, 2);
    EXPECT_EQ(portraits->portraits, 1);

    // Steps the simulation in 0.1 increments, up to 200 times, until the cat has arrived.
    for (int i = 0; i < 200 && !controller->world().actor; ++i) sim.advance(0.1);
    ASSERT_TRUE(controller->world().actor);
    EXPECT_EQ(controller->iconOpacity(), 1.0);
    EXPECT_EQ(item->middleAlpha(), 255);
    // One portrait: the second key found it in the cache.
    EXPECT_EQ(portraits->portraits, 1);
}

TEST_F(ControllerTest, IconIsRedrawnOnlyWhenItsKeyChanges) {
    giveStray(20);
    launch();
    const int icons = item->icons;
    // With the key unchanged, refreshing neither redraws the icon nor requests a portrait.
    for (int i = 0; i < 5; ++i) controller->refreshIcon();
    EXPECT_EQ(item->icons, icons);
    EXPECT_EQ(portraits->portraits, 1);

    // A portrait that fails is not asked for again until the key changes.
    portraits->failPortraits = true;
    auto recolour = [&](double r) {
        // Changing the coat's base colour changes the icon key, which is what triggers a new
        // portrait request.
        controller->store().mutate([r](GameState& s) { s.cat->dna.coat->base = RGB{r, 0.2, 0.1}; });
    };
    recolour(0.9);
    controller->refreshIcon();
    settle();
    // The failed request counts once (2). Repeated refreshes don't retry it (still 2); a new
    // colour asks again (3).
    EXPECT_EQ(portraits->portraits, 2);
    for (int i = 0; i < 5; ++i) controller->refreshIcon();
    settle();
    EXPECT_EQ(portraits->portraits, 2);
    recolour(0.8);
    controller->refreshIcon();
    settle();
    EXPECT_EQ(portraits->portraits, 3);
}

// The item is never shown without an icon: the paw, dimmed like the face it stands for, until the
// portrait is drawn; then the face, or the paw still when the portrait fails.
class ControllerIconTest : public ControllerFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(ControllerIconTest, TheTrayShowsThePawUntilTheFaceArrives) {
    // The parameter is true when portraits fail. Jobs are held so that launch must show an icon
    // before any portrait finishes.
    const bool fails = GetParam();
    const auto padAlpha = [](const QIcon& icon) { return icon.pixmap(22, 22).toImage().pixelColor(11, 13).alpha(); };
    giveStray(20);
    portraits->hold = true;
    portraits->failPortraits = fails;
    launch();
    ASSERT_TRUE(item->shown);
    ASSERT_FALSE(item->iconWhenShown.isNull());
    EXPECT_FALSE(showsFace(item->iconWhenShown));
    EXPECT_NEAR(padAlpha(item->iconWhenShown), 0.45 * 255, 2);  // the paw, dimmed: the cat is away
    // An equal cacheKey shows the icon wasn't replaced between being shown and now.
    EXPECT_EQ(item->icon.cacheKey(), item->iconWhenShown.cacheKey());

    portraits->finishHeld();
    settle();
    // The tray asks for a portrait of size 66. Whether the face or the paw ends up shown, it stays
    // dimmed at 0.45.
    EXPECT_EQ(portraits->lastPortraitSize, 66);
    EXPECT_EQ(showsFace(item->icon), !fails);
    EXPECT_NEAR(padAlpha(item->icon), 0.45 * 255, 2);
}

INSTANTIATE_TEST_SUITE_P(Portrait, ControllerIconTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Fails" : "Arrives"; });

// The portrait is drawn without the tray waiting: the paw stays until the face comes, and the
// panel opened meanwhile shows its empty circle until its own portrait comes.
TEST_F(ControllerTest, TheTrayAndThePanelShowTheFaceOnceItsPortraitArrives) {
    giveStray(20);
    portraits->hold = true;
    launch();
    const auto faceShown = [this] { return showsFace(item->icon); };
    EXPECT_FALSE(faceShown());  // the paw
    controller->showPanel();
    CatPortrait* face = controller->panel()->header()->portrait();
    EXPECT_TRUE(face->waiting());
    EXPECT_FALSE(face->showsPortrait());

    // The tray's portrait is drawn first, then the panel's.
    portraits->finishHeld(1);
    settle();
    EXPECT_EQ(portraits->lastPortraitSize, 66);
    EXPECT_TRUE(faceShown());
    EXPECT_NEAR(item->middleAlpha(), 0.45 * 255, 2);  // dimmed: the cat is away
    EXPECT_FALSE(face->showsPortrait());
    portraits->finishHeld(1);
    settle();
    EXPECT_EQ(portraits->lastPortraitSize, 144);
    EXPECT_TRUE(face->showsPortrait());
    // The panel shows the very image cached for this DNA at size 144.
    EXPECT_EQ(face->image(), CatPreview::cached(controller->store().state().cat->dna, 144));
}

TEST_F(ControllerTest, ToolTipTellsOfAFailedSave) {
    giveCat(0);
    // The save path's folder doesn't exist, so saving fails with ENOENT. The tool tip gains a
    // second line naming the error and the file, and it clears once the folder exists and a save
    // succeeds.
    store = std::make_unique<GameStore>(root / "gone" / "save.json", [this] { return wallNow(); });
    launch();
    EXPECT_EQ(item->toolTip, "Mewbarrow");
    controller->store().save();
    controller->refreshIcon();
    EXPECT_EQ(item->toolTip, QString("Mewbarrow\nNot saved: ") + std::strerror(ENOENT) + " (save.json)");
    std::filesystem::create_directories(root / "gone");
    controller->store().save();
    controller->refreshIcon();
    EXPECT_EQ(item->toolTip, "Mewbarrow");
}

// --- clicks ---------------------------------------------------------------------------------

TEST_F(ControllerTest, ClicksOpenAndCloseThePanel) {
    launch();
    item->click();
    ASSERT_TRUE(controller->panel());
    EXPECT_TRUE(controller->panel()->isVisible());
    item->click();
    EXPECT_FALSE(controller->panel());
    settle();

    // Closed from outside (a click elsewhere): the click on the icon that did it comes soon after.
    now += 1s;
    item->click();
    ASSERT_TRUE(controller->panel());
    controller->panel()->close();
    now += 100ms;
    item->click();
    EXPECT_FALSE(controller->panel());
    now += 400ms;
    item->click();
    EXPECT_TRUE(controller->panel());
}

TEST_F(ControllerTest, ControlClickShowsTheMenuAndDoubleClicksDoNothing) {
    launch();
    // A double click is ignored; with Control held, a click shows the status menu instead of the
    // panel.
    item->click(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(controller->panel());
    modifiers = Qt::ControlModifier;
    item->click();
    EXPECT_FALSE(controller->panel());
    ASSERT_TRUE(item->menu);
    EXPECT_EQ(item->menu.data(), controller->statusMenu());
    EXPECT_TRUE(controller->statusMenu()->isVisible());
    controller->statusMenu()->close();
}

TEST_F(ControllerTest, StatusMenuFlags) {
    // One character per non-separator action, 1 when enabled and 0 when not, in menu order.
    auto flags = [&] {
        std::string out;
        for (QAction* a : controller->statusMenu()->actions())
            if (!a->isSeparator()) out += a->isEnabled() ? '1' : '0';
        return out;
    };
    // Open, Call, Nap, Out, About, Quit.
    launch();
    // Without a cat only Open, About and Quit are enabled. A cat that exists but hasn't arrived
    // adds Call; once it has arrived, all six are enabled.
    EXPECT_EQ(flags(), "100011");
    controller->store().mutate([this](GameState& s) {
        s.cat = Cat{};
        s.cat->metOn = wallNow();
    });
    controller->refreshIcon();
    EXPECT_EQ(flags(), "110011");
    for (int i = 0; i < 200 && !controller->world().actor; ++i) sim.advance(0.1);
    ASSERT_TRUE(controller->world().actor);
    EXPECT_EQ(flags(), "111111");
    QStringList titles;
    for (QAction* a : controller->statusMenu()->actions())
        if (!a->isSeparator()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"Open Mewbarrow", "Call It Over", "Suggest a Nap", "Let It Go Out",
                                   "About Mewbarrow", "Quit Mewbarrow"}));
}

TEST_F(ControllerTest, MenuClosesThePanel) {
    launch();
    item->click();
    ASSERT_TRUE(controller->panel());
    // Showing the menu closes an open panel.
    controller->showStatusMenu();
    EXPECT_FALSE(controller->panel());
    controller->statusMenu()->close();
}

// --- actions --------------------------------------------------------------------------------

TEST_F(ControllerTest, SendingTheCatOutTwiceLeavesOnce) {
    giveCat(20);
    launch();
    for (int i = 0; i < 200 && !controller->world().actor; ++i) sim.advance(0.1);
    const std::shared_ptr<CatActor> cat = controller->world().actor;
    ASSERT_TRUE(cat);
    controller->sendCatOut();
    ASSERT_TRUE(cat->behavior);
    EXPECT_EQ(cat->behavior->kind(), Behavior::Kind::leave);
    const Behavior* leaving = cat->behavior.get();
    // The second call leaves the same leave behaviour object running, so the departure isn't
    // restarted.
    controller->sendCatOut();
    EXPECT_EQ(cat->behavior.get(), leaving);
}

TEST_F(ControllerTest, EscapeCancelsAPlacementOrReachesTheFocusedField) {
    launch();
    controller->showWindow();
    MainWindow* window = controller->window();
    ASSERT_TRUE(window);
    auto* field = new QLineEdit(window->centralWidget());
    field->show();
    field->setFocus();
    int escapes = 0;
    struct Counter : QObject {
        int& n;
        explicit Counter(int& n) : n(n) {}
        // Counts Escape presses that reach the field; it returns false so they still pass on.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) ++n;
            return false;
        }
    } counter(escapes);
    field->installEventFilter(&counter);
    ASSERT_TRUE(window->windowHandle());

    controller->world().placing = Food::all().front();
    // With placement active, Escape cancels it and never reaches the field. The next Escape, with
    // nothing to cancel, does reach it.
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(controller->world().placing);
    EXPECT_EQ(escapes, 0);

    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
    field->removeEventFilter(&counter);
}

TEST_F(ControllerTest, LeavingTheProgramCancelsPlacingUnlessFocusComesStraightBack) {
    launch();
    World& world = controller->world();
    world.placing = Food::all().front();
    world.cursorToy = Toy::all().back();
    // Going inactive for 50 ms and coming back keeps placing and cursorToy set. Staying inactive
    // for 300 ms clears both.
    controller->applicationStateChanged(Qt::ApplicationInactive);
    waitReal(50ms);
    controller->applicationStateChanged(Qt::ApplicationActive);
    waitReal(250ms);
    EXPECT_TRUE(world.placing);
    EXPECT_TRUE(world.cursorToy);

    controller->applicationStateChanged(Qt::ApplicationInactive);
    waitReal(300ms);
    EXPECT_FALSE(world.placing);
    EXPECT_FALSE(world.cursorToy);
}

// --- windows --------------------------------------------------------------------------------

TEST_F(ControllerTest, ClosingTheWindowSavesOnceAndReopensOnTheLastPage) {
    launch();
    controller->showWindow(WindowPage::looks);
    QPointer<MainWindow> window = controller->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Mewbarrow");
    EXPECT_EQ(window->size(), MainWindow::openingSize);
    EXPECT_EQ(window->minimumSize(), MainWindow::smallestSize);
    // The counted store clock is read twice per save, so a difference of 2 means closing saved
    // exactly once. The window is deleted later, so the QPointer clears only after settle.
    const int reads = clockReads;
    window->close();
    EXPECT_EQ(clockReads - reads, 2);  // one save
    EXPECT_FALSE(controller->window());
    settle();
    EXPECT_FALSE(window);
    EXPECT_EQ(controller->navigation().page(), WindowPage::looks);

    // Reopening makes a new window object, shown on the page that was open when the last one
    // closed.
    controller->showWindow();
    ASSERT_TRUE(controller->window());
    EXPECT_NE(controller->window(), window.data());
    EXPECT_EQ(controller->navigation().page(), WindowPage::looks);
}

TEST_F(ControllerTest, WindowFrameIsRemembered) {
    launch();
    controller->showWindow();
    // The frame set before closing comes back unchanged when the window is reopened.
    controller->window()->setGeometry(QRect(50, 60, 800, 560));
    const QRect kept = controller->window()->geometry();
    controller->window()->close();
    settle();
    controller->showWindow();
    EXPECT_EQ(controller->window()->geometry(), kept);
}

TEST_F(ControllerTest, OpenMewbarrowInThePanelOpensTheWindow) {
    launch();
    item->click();
    QPointer<CatPanel> panel = controller->panel();
    ASSERT_TRUE(panel);
    // The panel's open button opens the window and closes the panel, which is deleted after
    // settle.
    panel->openButton()->click();
    EXPECT_TRUE(controller->window());
    EXPECT_FALSE(controller->panel());
    settle();
    EXPECT_FALSE(panel);
}

TEST_F(ControllerTest, OneAboutAtATime) {
    launch();
    // The About dialog isn't modal, and a second showAbout returns the same dialog rather than a
    // new one.
    controller->showAbout();
    QPointer<AboutDialog> about = controller->about();
    ASSERT_TRUE(about);
    EXPECT_FALSE(about->isModal());
    controller->showAbout();
    EXPECT_EQ(controller->about(), about.data());
    about->close();
    settle();
    EXPECT_FALSE(about);
}

TEST_F(ControllerTest, WhatOpensAtLaunch) {
    // Whether a window opens at launch depends on tray, setting, autostart and developer flags.
    // Autostart never opens one, and neither does the developer channel. Without a tray, a window
    // opens even with the setting off.
    const struct {
        const char* name;
        bool tray;
        bool openAtLaunch;
        bool autostart;
        bool developer;
        bool opens;
    } cases[] = {
        {"tray, setting on", true, true, false, false, true},
        {"tray, setting off", true, false, false, false, false},
        {"tray, autostart", true, true, true, false, false},
        {"no tray, setting off", false, false, false, false, true},
        {"no tray, autostart", false, false, true, false, false},
        {"no tray, developer channel", false, true, false, true, false},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh store, and the controller is reset and settled before the next
        // case.
        store = std::make_unique<GameStore>(savePath(), [this] { return wallNow(); });
        store->mutate([&](GameState& s) { s.settings.openWindowAtLaunch = c.openAtLaunch; });
        DebugHooks::enabled = c.developer;
        tray = c.tray;
        LaunchPlan plan;
        plan.autostart = c.autostart;
        launch(plan);
        EXPECT_EQ(controller->window() != nullptr, c.opens) << c.name;
        controller.reset();
        settle();
    }
}

TEST_F(ControllerTest, DeveloperChannelSilencesTheSound) {
    DebugHooks::enabled = true;
    launch();
    // Launching on the developer channel turns the sound setting off.
    EXPECT_FALSE(controller->store().state().settings.soundOn);
}

TEST_F(ControllerTest, ReopenBeforeLaunchOpensTheWindowOnceLaunched) {
    store->mutate([](GameState& s) { s.settings.openWindowAtLaunch = false; });
    makeController();
    // A reopen that arrives before launch is remembered. Launch then opens the window even under
    // autostart, which otherwise opens nothing.
    controller->reopen();
    EXPECT_FALSE(controller->window());
    LaunchPlan plan;
    plan.autostart = true;
    controller->launch(plan);
    EXPECT_TRUE(controller->window());
}

TEST_F(ControllerTest, QuitStopsTheWorld) {
    launch();
    // Emits aboutToQuit directly. Afterwards, 40 of simulated time passes without one more read of
    // the store's clock, so nothing saves.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
    // A stopped world saved and runs no more ticks.
    const int reads = clockReads;
    sim.advance(40);
    EXPECT_EQ(clockReads, reads);
}

}  // namespace
