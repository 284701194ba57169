/*
 * Tests of the main window's content as WindowFixture builds it on the offscreen platform. The Go
 * menu, the Go shortcuts and the sidebar must stay in step with the WindowNavigation page and the
 * heading, and pages switched away from must be gone after one deferred-delete flush. The holding
 * bar and the save bar must follow the world's and the store's state, and Select All must act on
 * the focused field. Opening any page must write nothing to the store. Every test opens the window
 * through openWindow, and turn() runs queued events so store changes reach the views before each
 * check.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

#include "app/HoldingBar.h"
#include "app/SaveBar.h"
#include "app/WindowSidebar.h"
#include "app/WindowFixture.h"
#include "model/EnumNames.h"
#include "model/Find.h"
#include "model/Food.h"
#include "model/Toy.h"

namespace {

class WindowContentTest : public WindowFixture {
protected:
    // The row is found by WindowPages::index, so the sidebar's row order must follow that index.
    QListWidgetItem* row(WindowPage page) const { return content->sidebar()->item(WindowPages::index(page)); }
    bool selected(WindowPage page) const { return row(page)->isSelected(); }
    // This counts every descendant with the page object name, so pages still awaiting deferred
    // deletion count until flushDeletes runs.
    int livePages() const { return static_cast<int>(window->findChildren<QWidget*>(WindowContent::pageObjectName).size()); }
};

// The menu path checks navigation, selection and heading together; a sidebar that kept its old row
// selected would fail here.
TEST_F(WindowContentTest, TheGoMenuSelectsThePageInTheSidebar) {
    openWindow();
    EXPECT_TRUE(selected(WindowPage::home));
    EXPECT_EQ(content->heading()->text(), "Home");

    QWidget* home = content->page();
    menuItem("Looks")->trigger();
    EXPECT_EQ(navigation->page(), WindowPage::looks);
    EXPECT_TRUE(selected(WindowPage::looks));
    EXPECT_FALSE(selected(WindowPage::home));
    EXPECT_EQ(content->heading()->text(), "Looks");
    EXPECT_NE(content->page(), home);

    // And the other way: a row chosen in the sidebar is the navigation's page.
    content->sidebar()->setCurrentRow(WindowPages::index(WindowPage::journal));
    EXPECT_EQ(navigation->page(), WindowPage::journal);
    EXPECT_EQ(content->heading()->text(), "Journal");
}

// The selected row is filled with the accent the other rows' icons are drawn in: its own icon
// must stand out from that fill.
TEST_F(WindowContentTest, TheSelectedRowShowsItsIcon) {
    openWindow();
    for (const WindowPage page : {WindowPage::toys, WindowPage::home}) {
        SCOPED_TRACE(std::string(WindowPages::title(page)));
        navigation->setPage(page);
        turn(3);
        WindowSidebar* sidebar = content->sidebar();
        const QImage image = sidebar->viewport()->grab().toImage();
        const QRect rect = sidebar->visualItemRect(row(page));
        // The fill is sampled two pixels inside the row's right edge, far from the icon on the
        // left. That pixel must be the selection fill, not icon paint.
        const QRgb fill = image.pixel(rect.right() - 2, rect.center().y());
        ASSERT_NE(fill & 0xffffff, QColor(Qt::white).rgb() & 0xffffff) << "the selected row has no fill";
        int differing = 0;
        // The scan covers the icon's width plus 6 pixels from the row's left edge.
        const int iconRight = rect.left() + sidebar->iconSize().width() + 6;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x < iconRight; ++x) {
                const QRgb p = image.pixel(x, y);
                // A pixel differs when its summed channel distance from the fill exceeds 90. For
                // example, white over a fill of (60, 90, 200) gives 195 + 165 + 55 = 415. More
                // than 20 such pixels means the icon shows.
                if (std::abs(qRed(p) - qRed(fill)) + std::abs(qGreen(p) - qGreen(fill)) + std::abs(qBlue(p) - qBlue(fill)) > 90)
                    ++differing;
            }
        EXPECT_GT(differing, 20);
    }
    picture("window-sidebar-selected.png");
}

// A Ctrl-click on the selected row clears the selection. The content must then fall back to Home
// and select its row again, so exactly one row stays selected. The Home round checks that
// deselecting Home itself lands back on Home.
TEST_F(WindowContentTest, ClearingTheSelectionGoesHome) {
    for (const WindowPage start : {WindowPage::toys, WindowPage::home}) {
        SCOPED_TRACE(std::string(WindowPages::title(start)));
        openWindow();
        navigation->setPage(start);
        WindowSidebar* sidebar = content->sidebar();
        const QRect rect = sidebar->visualItemRect(row(start));
        QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
        EXPECT_EQ(navigation->page(), WindowPage::home);
        EXPECT_TRUE(selected(WindowPage::home));
        EXPECT_EQ(sidebar->selectedItems().size(), 1);
        EXPECT_EQ(content->heading()->text(), "Home");
        // Closing ends each round so that the next round builds a new window.
        closeWindow();
    }
}

TEST_F(WindowContentTest, ASwitchedPageIsDeletedOnceItsTurnIsOver) {
    openWindow();
    // (i * 3 + 1) % 8 gives 1, 4, 7, 2, 5, 0, 3, 6 and then repeats, so fifty switches build many
    // pages. Only the current one may survive a single flush.
    for (int i = 0; i < 50; ++i) navigation->setPage(static_cast<WindowPage>((i * 3 + 1) % 8));
    flushDeletes();
    EXPECT_EQ(livePages(), 1);
    EXPECT_EQ(content->page()->objectName(), WindowContent::pageObjectName);
}

TEST_F(WindowContentTest, TheHoldingBarFollowsWhatIsHeld) {
    makeAndStart();
    openWindow();
    HoldingBar* bar = content->holdingBar();
    EXPECT_FALSE(bar->isVisible());

    // Placing food shows the bar with Cancel, and Cancel clears the placing and hides the bar.
    world->beginPlacing(*Food::byID("fish"));
    turn();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->textLabel()->text(), "Click anywhere on your desktop to put down the fish.");
    EXPECT_EQ(bar->button()->text(), "Cancel");
    bar->button()->click();
    turn();
    EXPECT_FALSE(world->placing);
    EXPECT_FALSE(bar->isVisible());

    world->tossToy(*Toy::byID("laser"));
    turn();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->textLabel()->text(), "Laser dot out on your cursor.");
    EXPECT_EQ(bar->button()->text(), "Put away");

    // Both: "Cancel" clears the placing only, then the bar offers to put the toy away.
    world->beginPlacing(*Food::byID("fish"));
    turn();
    EXPECT_EQ(bar->button()->text(), "Cancel");
    picture("window-holding.png");
    // With both held, the first click cancels only the placing. The same button then offers Put
    // away, and the second click clears the cursor toy.
    bar->button()->click();
    turn();
    EXPECT_FALSE(world->placing);
    ASSERT_TRUE(world->cursorToy);
    EXPECT_EQ(bar->textLabel()->text(), "Laser dot out on your cursor.");
    bar->button()->click();
    turn();
    EXPECT_FALSE(world->cursorToy);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(WindowContentTest, EditItemsActOnTheFocusedField) {
    openWindow();
    QAction* selectAll = menuItem("Select All");
    ASSERT_TRUE(selectAll);
    // Select All stays disabled while no text field has the focus.
    EXPECT_FALSE(selectAll->isEnabled());

    auto* field = new QLineEdit("Tom", content->page());
    field->show();
    // Focus only lands in an active window, so the window is activated before the field takes it.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    field->setFocus();
    turn();
    ASSERT_EQ(QApplication::focusWidget(), field);
    EXPECT_TRUE(selectAll->isEnabled());
    // Deselecting first proves that the selection afterwards comes from the menu item.
    field->deselect();
    selectAll->trigger();
    EXPECT_EQ(field->selectedText(), "Tom");

    // Moving the focus to the sidebar must disable the item again.
    content->sidebar()->setFocus();
    turn();
    EXPECT_FALSE(selectAll->isEnabled());
}

TEST_F(WindowContentTest, GoShortcutsWorkWhileTheWindowHasFocus) {
    openWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Each key is sent to the active window itself: Ctrl+3 opens Toys, Ctrl+comma opens Settings
    // and Ctrl+1 opens Home.
    QTest::keyClick(window.get(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(navigation->page(), WindowPage::toys);
    QTest::keyClick(window.get(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(navigation->page(), WindowPage::settings);
    QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(navigation->page(), WindowPage::home);
}

}  // namespace

namespace {

// Opening a page must not write the store: a page that wrote on refresh would answer its own
// change for ever. Each page built so far, and each page still to come, joins this walk.
TEST_F(WindowContentTest, OpeningEveryPageChangesNothingInTheSave) {
    ASSERT_NO_FATAL_FAILURE(startWithCat(40));
    // A shelved find gives the pages that show finds something to display while they refresh.
    store->mutate([](GameState& s) { s.shelve(Find::all().front()); });
    openWindow();
    // The baseline is taken only after the first page has settled. Only writes caused by switching
    // pages are measured.
    turn(3);
    const GameState before = store->state();
    const LiveState liveBefore = store->live();
    // allCases covers every WindowPage value, so a new page joins the walk without changes here.
    for (const WindowPage page : allCases<WindowPage>()) {
        SCOPED_TRACE(std::string(WindowPages::title(page)));
        navigation->setPage(page);
        turn(3);
        EXPECT_EQ(store->state(), before);
        EXPECT_EQ(store->live(), liveBefore);
    }
}

}  // namespace

namespace {

TEST_F(WindowContentTest, AFailedSaveShowsUntilASaveSucceeds) {
    // The save path's parent folder does not exist, so the store's saves fail until it is created.
    const std::filesystem::path elsewhere = root / "gone" / "save.json";
    store = std::make_unique<GameStore>(elsewhere, [this] { return wallNow(); });
    giveStray(20);
    makeAndStart();
    openWindow();
    SaveBar* bar = content->saveBar();
    EXPECT_FALSE(bar->isVisible());

    store->save();
    turn();
    ASSERT_TRUE(bar->isVisible());
    // The bar's text must come from SaveBar::textFor applied to the store's own error.
    EXPECT_EQ(bar->textLabel()->text(), SaveBar::textFor(*store->saveError()));
    EXPECT_TRUE(bar->textLabel()->text().startsWith("Not saved: "));
    picture("window-save-failed.png");

    // Once the folder exists, the next save succeeds and must hide the bar.
    std::filesystem::create_directories(elsewhere.parent_path());
    store->save();
    turn();
    EXPECT_FALSE(bar->isVisible());
}

}  // namespace
