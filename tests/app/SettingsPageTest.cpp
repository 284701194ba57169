/*
 * Tests the settings page on the simulated desktop of WindowFixture, then through the controller
 * of ControllerFixture. Page tests open the window, switch to the settings page and drive its
 * widgets directly or with synthetic mouse events. After each step they call turn() so the world
 * applies the change, then compare the store's state, its last save time, the overlays and the
 * sound. The saving tests read the save file from disk to show that the controller, not the page,
 * writes changes when the window closes or the program quits.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "SliderMouse.h"
#include "app/SettingsPage.h"
#include "app/SliderScale.h"
#include "app/WindowContent.h"
#include "app/WindowFixture.h"
#include "model/DeskObject.h"
#include "world/WorldItem.h"

// The settings page on the simulated desktop: each control writes its own field and has the
// world apply it, nothing is saved by the page, and showing a value never writes it back.

namespace {

namespace fs = std::filesystem;

class SettingsPageTest : public WindowFixture {
protected:
    // Null whenever the window's current page is not a SettingsPage, so callers can assert the
    // page is up before using it.
    SettingsPage* page() const { return dynamic_cast<SettingsPage*>(content->page()); }

    void openSettings() {
        // The order matters: the window must exist before navigation can switch its page, and the
        // turn lets the page be built before it is looked up.
        openWindow();
        navigation->setPage(WindowPage::settings);
        turn();
        ASSERT_TRUE(page());
    }

    // The desk object placed on the desktop by the fixture.
    std::shared_ptr<WorldItem> placedObject() const {
        // The fixture's world keeps placed objects in order, so the front is the first one placed;
        // null when nothing has been placed.
        const auto objects = world->objects();
        return objects.empty() ? nullptr : objects.front();
    }
};

using SliderMouse::handleCentre;

TEST_F(SettingsPageTest, EveryControlWritesItsFieldAndNothingElse) {
    // A trust of 40 is above the 35 at which "Stays around" becomes enabled, so every row below
    // can click a live control.
    ASSERT_NO_FATAL_FAILURE(startWithCat(40));  // regular: every control is enabled
    // Placing an object gives the Size row a radius to check after the scale changes.
    world->place(DeskObject::all().front(), Point{400, 300});
    ASSERT_TRUE(placedObject());
    const double objectWidth = DeskObject::all().front().width;
    openSettings();

    // Each row names the control for the trace, acts on the page, applies the same change to an
    // expected copy of the settings, and optionally checks a side effect in the world.
    struct Row {
        const char* control;
        std::function<void(SettingsPage&)> act;
        std::function<void(Settings&)> change;
        std::function<void()> effect = [] {};
    };
    // Builds an action that clicks whatever widget the picker returns from the page.
    auto click = [](auto pick) { return [pick](SettingsPage& p) { pick(p)->click(); }; };
    auto box = [&](bool Settings::*field) { return click([field](SettingsPage& p) { return p.toggle(field); }); };
    // Rows start from the state left by earlier rows, so a flip negates whatever the field holds
    // at that point, not its default.
    auto flip = [](bool Settings::*field) { return [field](Settings& s) { s.*field = !(s.*field); }; };
    // Sliders run from 0 to 1000 steps here: a value of 250 is a volume of 0.25, and 0 is the
    // smallest size, 0.6. With an object width of 0.5, for example, the radius would be 0.5 × 54 ×
    // 0.6 = 16.2, so the floor of 22 would be expected.
    const std::vector<Row> rows{
        {"Sleepy", click([](SettingsPage& p) { return p.energyButton(Energy::sleepy); }),
         [](Settings& s) { s.energy = Energy::sleepy; }},
        {"Lively", click([](SettingsPage& p) { return p.energyButton(Energy::lively); }),
         [](Settings& s) { s.energy = Energy::lively; }},
        {"Explores your windows", box(&Settings::roamWindows), flip(&Settings::roamWindows)},
        {"Comes to see you", box(&Settings::comesToYou), flip(&Settings::comesToYou)},
        {"Brings you things it finds", box(&Settings::bringsFinds), flip(&Settings::bringsFinds)},
        {"Knocks things over", box(&Settings::knocksThingsOver), flip(&Settings::knocksThingsOver)},
        {"Keeps still", box(&Settings::quietWhileWorking), flip(&Settings::quietWhileWorking)},
        {"Stays around", box(&Settings::staysAround), flip(&Settings::staysAround)},
        {"Size", [](SettingsPage& p) { p.slider(&Settings::petScale)->setValue(0); },
         [](Settings& s) { s.petScale = 0.6; },
         [&] { EXPECT_DOUBLE_EQ(placedObject()->radius, std::max(22.0, objectWidth * 54 * 0.6)); }},
        {"Volume", [](SettingsPage& p) { p.slider(&Settings::volume)->setValue(250); },
         [](Settings& s) { s.volume = 0.25; }, [&] { EXPECT_FLOAT_EQ(sound->volume, 0.25f); }},
        {"Sound", box(&Settings::soundOn), flip(&Settings::soundOn), [&] { EXPECT_FALSE(sound->enabled); }},
        {"Quiet during calls", box(&Settings::quietInCalls), flip(&Settings::quietInCalls)},
        {"Show over full-screen apps", box(&Settings::overFullScreen), flip(&Settings::overFullScreen),
         [&] {
             // An ASSERT inside the effect lambda ends only that lambda, and the loop goes on to
             // the next row.
             ASSERT_FALSE(sim.liveOverlays().empty());
             for (const auto& overlay : sim.liveOverlays()) EXPECT_TRUE(overlay->overFullScreen);
         }},
        {"Save power on battery", box(&Settings::batterySaver), flip(&Settings::batterySaver)},
        {"Open this window at launch", box(&Settings::openWindowAtLaunch), flip(&Settings::openWindowAtLaunch)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        // The expected state is taken fresh for each row, so only that row's own change can
        // account for a difference.
        GameState expected = store->state();
        row.change(expected.settings);
        // An unchanged last save time shows the page changed the state without saving it.
        const Date lastSave = store->lastSave();
        row.act(*page());
        // Two turns give the world time to apply the setting before the effect is checked.
        turn(2);
        EXPECT_EQ(store->state(), expected);
        EXPECT_EQ(store->lastSave(), lastSave);
        row.effect();
    }
}

TEST_F(SettingsPageTest, FourSectionsWithTheirControls) {
    ASSERT_NO_FATAL_FAILURE(startWithCat(40));
    openSettings();
    ASSERT_EQ(page()->sectionCount(), 4);
    EXPECT_EQ(page()->section(0)->title(), "How it behaves");
    EXPECT_EQ(page()->section(1)->title(), "Size and sound");
    EXPECT_EQ(page()->section(2)->title(), "Desktop");
    EXPECT_EQ(page()->section(3)->title(), "App");
    EXPECT_TRUE(page()->energyButton(Energy::easygoing)->isChecked());
    EXPECT_EQ(page()->energyButton(Energy::sleepy)->text(), "Sleepy");
    EXPECT_EQ(page()->toggle(&Settings::staysAround)->text(), "Stays around, instead of coming and going");
    EXPECT_EQ(page()->openAtLogin()->text(), "Open at login");
    EXPECT_FALSE(page()->openAtLogin()->isChecked());
    EXPECT_EQ(page()->quitButton()->text(), "Quit Mewbarrow");
    // The default size, a third of the way along 0.6 to 1.8.
    EXPECT_EQ(page()->slider(&Settings::petScale)->value(), 333);
    // Saves a picture of the page as it looks now.
    picture("page-settings.png");

    // At the window's minimum height the page scrolls to its last control.
    window->resize(720, 500);
    // The turn lays the page out at the new size before it is scrolled.
    turn();
    page()->ensureWidgetVisible(page()->quitButton());
    turn();
    // A non-empty visible region means the quit button has been scrolled into view inside the
    // page.
    EXPECT_TRUE(page()->quitButton()->visibleRegion().boundingRect().height() > 0);
}

TEST_F(SettingsPageTest, VolumeFollowsTheSoundSwitchAndKeepsItsValue) {
    makeAndStart();
    store->mutate([](GameState& s) { s.settings.volume = 0.7; });
    openSettings();
    QSlider* volume = page()->slider(&Settings::volume);
    EXPECT_TRUE(volume->isEnabled());
    page()->toggle(&Settings::soundOn)->click();
    turn();
    EXPECT_FALSE(volume->isEnabled());
    // The slider keeps showing 700 of 1000, the 0.7 set above, while it is disabled.
    EXPECT_EQ(volume->value(), 700);
    EXPECT_DOUBLE_EQ(store->state().settings.volume, 0.7);
    EXPECT_FALSE(sound->enabled);
    page()->toggle(&Settings::soundOn)->click();
    turn();
    EXPECT_TRUE(volume->isEnabled());
    EXPECT_TRUE(sound->enabled);
}

TEST_F(SettingsPageTest, StaysAroundOpensAtRegular) {
    makeAndStart();
    openSettings();
    QCheckBox* stays = page()->toggle(&Settings::staysAround);
    EXPECT_FALSE(stays->isEnabled());  // no cat
    // A trust of 34.9 leaves the box disabled and 35 enables it, so 35 is the edge. A cat with
    // trust 0 disables it again, and the box stays visible in every case.
    for (const auto& [trust, enabled] : std::vector<std::pair<double, bool>>{{34.9, false}, {35, true}, {0, false}}) {
        SCOPED_TRACE(trust);
        giveCat(trust);
        turn();
        EXPECT_EQ(stays->isEnabled(), enabled);
        EXPECT_TRUE(stays->isVisible());
    }
}

TEST_F(SettingsPageTest, HidingFromScreenSharingIsShownButCannotBeChanged) {
    makeAndStart();
    store->mutate([](GameState& s) { s.settings.hideFromCapture = true; });
    // Applying the settings passes the flag to the overlays before the page reads them.
    world->applySettings();
    openSettings();
    QCheckBox* hide = page()->toggle(&Settings::hideFromCapture);
    EXPECT_TRUE(hide->isChecked());
    EXPECT_FALSE(hide->isEnabled());
    EXPECT_TRUE(page()->captureNote()->isVisible());
    EXPECT_EQ(page()->captureNote()->text(), "Not available on X11: any program can capture the whole screen.");

    // Clicks on other toggles follow, so the page refreshes, and the disabled box must still keep
    // the stored true.
    hide->click();  // a disabled box takes no click
    page()->toggle(&Settings::overFullScreen)->click();
    page()->toggle(&Settings::batterySaver)->click();
    turn();
    EXPECT_TRUE(store->state().settings.hideFromCapture);
    for (const auto& overlay : sim.liveOverlays()) EXPECT_TRUE(overlay->hideFromCapture);

    // A desktop whose panels can stay out of screenshots gets the switch back.
    for (const auto& overlay : sim.liveOverlays()) overlay->captureExclusionSupported = true;
    // Refresh reads the overlays' support again, which enables the box and hides the note.
    page()->refresh();
    EXPECT_TRUE(hide->isEnabled());
    EXPECT_FALSE(page()->captureNote()->isVisible());
    hide->click();
    turn();
    EXPECT_FALSE(store->state().settings.hideFromCapture);
    for (const auto& overlay : sim.liveOverlays()) EXPECT_FALSE(overlay->hideFromCapture);
}

TEST_F(SettingsPageTest, TheWaylandLineShowsWhenOnlyX11WindowsAreSeen) {
    for (const bool waylandSession : {false, true}) {
        SCOPED_TRACE(waylandSession);
        sim.facts.seesOnlyX11Clients = waylandSession;
        // Each pass builds a fresh world after setting the fact, and startOver clears it for the
        // next pass. The note's text is checked even while it is hidden.
        makeAndStart();
        openSettings();
        EXPECT_EQ(page()->waylandNote()->isVisible(), waylandSession);
        EXPECT_EQ(page()->waylandNote()->text(), "In this Wayland session the cat sees only windows of X11 applications.");
        startOver();
    }
}

TEST_F(SettingsPageTest, ValuesBeyondTheSlidersAreShownAtTheEndAndNeverWritten) {
    // The values are put into the store before the start, so the page first sees them out of the
    // sliders' range.
    giveCat(20);  // with no cat the world's start picks a size of its own
    store->mutate([](GameState& s) {
        s.settings.petScale = 2.5;
        s.settings.volume = 1.4;
    });
    makeAndStart();
    const GameState before = store->state();
    openSettings();
    turn(3);
    EXPECT_EQ(store->state(), before);
    // Both out-of-range values put their sliders at the last step, yet the stored 2.5 and 1.4 stay
    // as they are.
    EXPECT_EQ(page()->slider(&Settings::petScale)->value(), SliderScale::steps);
    EXPECT_EQ(page()->slider(&Settings::volume)->value(), SliderScale::steps);
    // Another change refreshes every control; still nothing is written back.
    page()->toggle(&Settings::comesToYou)->click();
    turn(3);
    EXPECT_DOUBLE_EQ(store->state().settings.petScale, 2.5);
    EXPECT_DOUBLE_EQ(store->state().settings.volume, 1.4);
}

TEST_F(SettingsPageTest, DraggingSizeWritesOnlyValuesInRangeAndResizesAsItGoes) {
    makeAndStart();
    world->place(DeskObject::all().front(), Point{400, 300});
    openSettings();
    QSlider* size = page()->slider(&Settings::petScale);
    std::vector<double> written;
    std::vector<double> radii;
    // The subscription records every scale the store receives during the drag, including writes
    // made before the release.
    const GameStore::Token token = store->subscribe([&] {
        written.push_back(store->state().settings.petScale);
    });
    const QPoint start = handleCentre(*size);
    SliderMouse::send(*size, QEvent::MouseButtonPress, start, Qt::LeftButton);
    EXPECT_TRUE(size->isSliderDown());
    // Moves right in 25-pixel steps to 200 pixels past the slider's end, noting the object's
    // radius after each turn.
    for (int x = start.x(); x < size->width() + 200; x += 25) {
        SliderMouse::send(*size, QEvent::MouseMove, {x, start.y()}, Qt::LeftButton);
        turn();
        radii.push_back(placedObject()->radius);
    }
    // Then moves back to 200 pixels before its start, so both clamped ends are crossed.
    for (int x = size->width() + 200; x > -200; x -= 25) {
        SliderMouse::send(*size, QEvent::MouseMove, {x, start.y()}, Qt::LeftButton);
        turn();
    }
    SliderMouse::send(*size, QEvent::MouseButtonRelease, {-200, start.y()}, Qt::NoButton);
    turn();
    store->unsubscribe(token);

    // Writes happen all through the drag and every one is within 0.6 to 1.8. The top end is
    // reached exactly, and the release at the far left leaves 0.6.
    ASSERT_GT(written.size(), 10u);
    for (const double value : written) {
        EXPECT_GE(value, 0.6);
        EXPECT_LE(value, 1.8);
    }
    EXPECT_DOUBLE_EQ(*std::max_element(written.begin(), written.end()), 1.8);
    EXPECT_DOUBLE_EQ(store->state().settings.petScale, 0.6);
    // The object grew with the slider while it was dragged, not only at the release.
    EXPECT_LT(radii.front(), radii.back());
    EXPECT_EQ(size->value(), 0);
}

TEST_F(SettingsPageTest, OpenAtLoginWritesAndRemovesTheEntry) {
    makeAndStart();
    openSettings();
    // The entry lives under the fixture's XDG config folder, root/config.
    const fs::path file = root / "config" / "autostart" / "mewbarrow.desktop";
    QCheckBox* login = page()->openAtLogin();
    login->click();
    EXPECT_TRUE(login->isChecked());
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(page()->loginError()->isVisible());

    // Read again when the page is built anew.
    navigation->setPage(WindowPage::home);
    // Leaving the page and coming back builds it anew, so the box is read again from the file on
    // disk.
    navigation->setPage(WindowPage::settings);
    turn();
    EXPECT_TRUE(page()->openAtLogin()->isChecked());
    page()->openAtLogin()->click();
    EXPECT_FALSE(page()->openAtLogin()->isChecked());
    EXPECT_FALSE(fs::exists(file));
    // The login entry is not a setting: the stored settings stay at their defaults.
    EXPECT_EQ(store->state().settings, Settings{});
}

TEST_F(SettingsPageTest, ALoginEntryThatCannotBeWrittenSaysWhyAndShowsTheRealState) {
    fs::create_directories(root / "config");
    // A regular file where the autostart folder should be makes writing the entry fail.
    std::ofstream(root / "config" / "autostart") << "a file where the folder goes";
    makeAndStart();
    openSettings();
    QCheckBox* login = page()->openAtLogin();
    login->click();
    EXPECT_FALSE(login->isChecked());
    ASSERT_TRUE(page()->loginError()->isVisible());
    // The message carries the system's reason and the path that failed.
    EXPECT_EQ(page()->loginError()->text(),
              QString::fromStdString("Could not change this: Not a directory (" + (root / "config" / "autostart").string() + ")"));
    page()->ensureWidgetVisible(page()->loginError());
    picture("page-settings-login-failed.png");
}

// The controller's window and quit: the page's change reaches the file without the page saving.
class SettingsSavingTest : public ControllerFixture {
protected:
    SettingsPage* settingsPage() const {
        // Null when the window's central widget is not WindowContent or its page is not the
        // settings page.
        auto* content = dynamic_cast<WindowContent*>(controller->window()->centralWidget());
        return content ? dynamic_cast<SettingsPage*>(content->page()) : nullptr;
    }

    Settings savedSettings() {
        std::ifstream in(savePath());
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A save that is missing or cannot be decoded gives default settings.
        const std::optional<GameState> state = GameStore::decodeLeniently(bytes, wallNow());
        return state ? state->settings : Settings{};
    }
};

TEST_F(SettingsSavingTest, ClosingTheWindowRightAfterAChangeSavesIt) {
    launch();
    controller->openSettings();
    settle();
    ASSERT_TRUE(settingsPage());
    settingsPage()->toggle(&Settings::knocksThingsOver)->click();
    // The close comes straight after the click, with no turn in between, so the save has to happen
    // on the close itself.
    controller->window()->close();
    settle();
    EXPECT_FALSE(savedSettings().knocksThingsOver);
}

TEST_F(SettingsSavingTest, QuitStopsTheWorldAndSavesTheChange) {
    launch();
    controller->openSettings();
    settle();
    ASSERT_TRUE(settingsPage());
    // Step 1000 is the top of the range, the 1.8 expected in the saved file.
    settingsPage()->slider(&Settings::petScale)->setValue(1000);
    // The click is queued so that it runs once the event loop below is running.
    QTimer::singleShot(0, settingsPage()->quitButton(), &QPushButton::click);
    QTimer guard;
    guard.setSingleShot(true);
    // If the quit never ends the loop, the guard ends it with status 1 after ten seconds, so the
    // test fails instead of hanging.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_DOUBLE_EQ(savedSettings().petScale, 1.8);
    const Date saved = controller->world().store.lastSave();
    // Moving the simulated clock on would trigger a periodic save in a running world; a stopped
    // world makes none.
    sim.advance(40);
    EXPECT_EQ(controller->world().store.lastSave(), saved);  // stopped: no periodic save
}

}  // namespace
