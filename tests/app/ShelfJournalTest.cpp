/*
 * Tests the shelf page and the journal page. The shelf page shows one tile per catalogue find and
 * a caption with either a count or the selected find. The journal page lists journal lines newest
 * first, with day labels. Each test reaches its page through open. The state is changed through
 * store->mutate, and a turn() then lets the open page catch up before it is checked.
 */
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QLabel>

#include <optional>
#include <string>
#include <vector>

#include "app/AdaptiveGrid.h"
#include "app/JournalPage.h"
#include "app/PageScroll.h"
#include "app/ShelfPage.h"
#include "app/ShelfTile.h"
#include "app/WindowFixture.h"
#include "model/Find.h"

// The two read-only pages: the shelf of finds and the journal, in the window on the simulated
// desktop.

namespace {

// Adds to WindowFixture page helpers and a way to fill the journal.
class ShelfJournalTest : public WindowFixture {
protected:
    // Returns null when the current page is not a PageScroll or its content is not a Page, which
    // is why callers ASSERT on the result.
    template <class Page>
    Page* open(WindowPage which) {
        // Starts the world and window only if they are missing, so open can be a test's first call
        // and later calls reuse what is running.
        if (!world) makeAndStart();
        if (!window) openWindow();
        navigation->setPage(which);
        // The page is looked up only after a turn has run the navigation change.
        turn();
        auto* scroll = dynamic_cast<PageScroll*>(content->page());
        return scroll ? dynamic_cast<Page*>(scroll->content()) : nullptr;
    }
    ShelfPage* shelf() { return open<ShelfPage>(WindowPage::shelf); }
    JournalPage* journal() { return open<JournalPage>(WindowPage::journal); }

    // Linear search by find id that returns null when nothing matches. Callers dereference the
    // result at once, so the id must belong to the catalogue.
    static ShelfTile* tileOf(ShelfPage& page, const std::string& id) {
        for (ShelfTile* tile : page.tiles())
            if (tile->find().id == id) return tile;
        return nullptr;
    }

    // Journal lines written on these days, oldest first.
    void writeDays(const std::vector<std::int64_t>& days) {
        store->mutate([&](GameState& s) {
            for (std::size_t i = 0; i < days.size(); ++i)
                s.journal.push_back({Uuid::random(), wallNow(), days[i], "line " + std::to_string(i + 1)});
        });
    }
};

TEST_F(ShelfJournalTest, TheShelfCaptionCountsAndNamesWhatWasBrought) {
    const Find& first = Find::all()[0];
    const Find& second = Find::all()[1];
    // One shelf state (held maps find id to how many times it was brought), the tile to click if
    // any, and the caption expected afterwards.
    struct Case {
        const char* shelf;
        std::map<std::string, std::int64_t> held;
        std::optional<std::string> clicked;
        std::string caption;
    };
    // The count includes only ids still in the catalogue, so three held ids with gone_find among
    // them reads "2 of 28". A selected find shows its name, then "×n" only when brought more than
    // once, then its note. Clicking with an empty shelf leaves the count.
    const std::vector<Case> cases{
        {"empty", {}, first.id, "0 of 28 found. What it brings depends on what you've been up to."},
        {"one brought once", {{first.id, 1}}, first.id, first.name + ". " + first.note},
        {"one brought three times", {{first.id, 3}}, first.id, first.name + " \u00d73. " + first.note},
        {"two and one no longer in the catalogue", {{first.id, 2}, {second.id, 1}, {"gone_find", 4}}, std::nullopt,
         "2 of 28 found. What it brings depends on what you've been up to."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shelf);
        // Each case gets a fresh store before the page opens, so the shelf holds only c.held. The
        // case ends with startOver before the next one begins.
        store = std::make_unique<GameStore>(savePath(), [this] { return wallNow(); });
        store->mutate([&](GameState& s) { s.shelf = c.held; });
        ShelfPage* page = shelf();
        ASSERT_TRUE(page);
        // There is always one tile per catalogue find, in catalogue order, whatever the shelf
        // holds. found() depends only on whether the id is held.
        ASSERT_EQ(page->tiles().size(), Find::all().size());
        for (std::size_t i = 0; i < Find::all().size(); ++i) {
            EXPECT_EQ(page->tiles()[i]->find().id, Find::all()[i].id);
            EXPECT_EQ(page->tiles()[i]->found(), c.held.contains(Find::all()[i].id));
        }
        if (c.clicked) tileOf(*page, *c.clicked)->click();
        EXPECT_EQ(page->captionLabel()->text().toStdString(), c.caption);
        EXPECT_EQ(page->captionLabel()->textFormat(), Qt::PlainText);
        // The static caption, computed from state and selection alone, must give the same text as
        // the label.
        EXPECT_EQ(ShelfPage::caption(store->state(), page->selected()), c.caption);
        startOver();
    }
}

TEST_F(ShelfJournalTest, AClickOnAnUnfoundTileClearsTheSelection) {
    const Find& brought = Find::all()[2];
    const Find& other = Find::all()[5];
    makeAndStart();
    // Three distinct finds are held, so after the selection is cleared the count reads 3 of 28.
    store->mutate([&](GameState& s) {
        s.shelf[brought.id] = 2;
        s.shelf[Find::all()[9].id] = 1;
        s.shelf[Find::all()[17].id] = 1;
    });
    ShelfPage* page = shelf();
    tileOf(*page, brought.id)->click();
    EXPECT_EQ(page->selected(), brought.id);
    EXPECT_EQ(page->captionLabel()->text().toStdString(), brought.name + " \u00d72. " + brought.note);
    // The resize only sets the window size for the picture.
    window->resize(560, 640);
    turn();
    picture("page-shelf.png");

    // Another find brought meanwhile keeps the selection and its caption.
    store->mutate([&](GameState& s) { s.shelf[brought.id] = 3; });
    turn();
    EXPECT_EQ(page->captionLabel()->text().toStdString(), brought.name + " \u00d73. " + brought.note);

    // Find 5 is not on the shelf, so clicking its tile clears the selection rather than selecting
    // an unfound find.
    tileOf(*page, other.id)->click();
    EXPECT_EQ(page->selected(), std::nullopt);
    EXPECT_EQ(page->captionLabel()->text().toStdString(),
              "3 of 28 found. What it brings depends on what you've been up to.");
}

TEST_F(ShelfJournalTest, ShelfTilesAre56SquareWithSixBetweenRows) {
    ShelfPage* page = shelf();
    turn();
    const AdaptiveGrid& grid = *page->grid();
    // The tile at index columns is the first one on the second row, directly below tile 0.
    const int columns = AdaptiveGrid::columns(grid.width(), ShelfTile::side, 8);
    // Requires at least two rows so that the tile at index columns exists.
    ASSERT_LT(columns, static_cast<int>(page->tiles().size()));
    const QRect top = page->tiles()[0]->geometry();
    const QRect below = page->tiles()[static_cast<std::size_t>(columns)]->geometry();
    EXPECT_EQ(top.height(), ShelfTile::side);
    // Height is fixed at the side length, but the width may stretch past it.
    EXPECT_GE(top.width(), ShelfTile::side);
    // QRect::bottom() is top + height - 1, hence the extra - 1 when measuring the 6-pixel gap
    // between rows.
    EXPECT_EQ(below.top() - top.bottom() - 1, 6);
    EXPECT_EQ(below.left(), top.left());
}

TEST_F(ShelfJournalTest, DayLabelsStandWhereTheDayChanges) {
    auto entries = [](const std::vector<std::int64_t>& days) {
        std::vector<JournalEntry> out;
        for (const std::int64_t day : days) out.push_back({Uuid::random(), Date{}, day, "x"});
        return out;
    };
    using Labels = std::vector<std::string>;
    // Input is oldest first, output newest first. 1,1,2,2,3 reverses to 3,2,2,1,1, and a label
    // appears only where the day differs from the row above: Day 3, Day 2, "", Day 1, "".
    EXPECT_EQ(JournalPage::dayLabels(entries({1, 1, 2, 2, 3})), (Labels{"Day 3", "Day 2", "", "Day 1", ""}));
    EXPECT_EQ(JournalPage::dayLabels(entries({1, 1, 1})), (Labels{"Day 1", "", ""}));
    EXPECT_EQ(JournalPage::dayLabels(entries({4})), (Labels{"Day 4"}));
    EXPECT_EQ(JournalPage::dayLabels({}), Labels{});
    // A day seen again after another still gets its label.
    EXPECT_EQ(JournalPage::dayLabels(entries({2, 1, 2})), (Labels{"Day 2", "Day 1", "Day 2"}));
}

TEST_F(ShelfJournalTest, TheJournalListsNewestFirstWithItsDays) {
    makeAndStart();
    writeDays({1, 1, 2, 2, 3});
    JournalPage* page = journal();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->emptyLabel()->isVisible());
    ASSERT_EQ(page->rowCount(), 5u);
    const std::vector<std::string> texts{"line 5", "line 4", "line 3", "line 2", "line 1"};
    const std::vector<std::string> days{"Day 3", "Day 2", "", "Day 1", ""};
    for (std::size_t row = 0; row < 5; ++row) {
        EXPECT_EQ(page->textLabel(row)->text().toStdString(), texts[row]);
        EXPECT_EQ(page->dayLabel(row)->text().toStdString(), days[row]);
        // The day column keeps a width of 42 even when its label is empty.
        EXPECT_EQ(page->dayLabel(row)->width(), 42);
        // The text starts after the day column whether or not the row has a label.
        EXPECT_EQ(page->textLabel(row)->x(), page->textLabel(0)->x());
    }
    for (std::size_t row = 1; row < 5; ++row)
        EXPECT_EQ(page->textLabel(row)->parentWidget()->y() - page->textLabel(row - 1)->parentWidget()->geometry().bottom() - 1, 8);
    store->mutate([](GameState& s) {
        // back() is the newest entry, so the long text lands in row 0.
        s.journal.back().text =
            "It stayed on the windowsill all afternoon and watched the rain run down the glass, then "
            "fell asleep with one paw over its nose.";
    });
    // Leaving and reopening the page makes it show the edited text, which is worth doing because
    // an edit alone adds no new line.
    navigation->setPage(WindowPage::home);
    page = journal();
    window->resize(640, 420);
    turn();
    picture("page-journal.png");
    EXPECT_GT(page->textLabel(0)->height(), page->dayLabel(0)->sizeHint().height());  // wrapped
    EXPECT_EQ(page->textLabel(0)->y(), page->dayLabel(0)->y());                      // both at the top
}

TEST_F(ShelfJournalTest, AnEmptyJournalSaysSoInTheMiddle) {
    JournalPage* page = journal();
    turn();
    EXPECT_TRUE(page->emptyLabel()->isVisible());
    EXPECT_EQ(page->emptyLabel()->text(), "Nothing to write down yet.");
    EXPECT_EQ(page->rowCount(), 0u);
    const QWidget* viewport = dynamic_cast<QAbstractScrollArea*>(content->page())->viewport();
    // Maps the label's centre into viewport coordinates and expects it within 4 pixels of the
    // viewport's middle on both axes.
    const QPoint middle = page->emptyLabel()->mapTo(viewport, page->emptyLabel()->rect().center());
    EXPECT_NEAR(middle.y(), viewport->height() / 2, 4);
    EXPECT_NEAR(middle.x(), viewport->width() / 2, 4);

    // The first line replaces it at once.
    writeDays({1});
    turn();
    EXPECT_FALSE(page->emptyLabel()->isVisible());
    EXPECT_EQ(page->rowCount(), 1u);
}

TEST_F(ShelfJournalTest, RowsAreBuiltAgainOnlyForANewLine) {
    makeAndStart();
    // Fills the journal exactly to journalLimit, all on day 1.
    writeDays(std::vector<std::int64_t>(GameState::journalLimit, 1));
    JournalPage* page = journal();
    ASSERT_EQ(page->rowCount(), GameState::journalLimit);
    const QLabel* top = page->textLabel(0);
    // An unrelated settings change must not rebuild the rows. Seeing the same QLabel pointer in
    // row 0 proves it.
    store->mutate([](GameState& s) { s.settings.comesToYou = false; });
    turn();
    EXPECT_EQ(page->textLabel(0), top);

    // A full journal drops its oldest line as it takes a new one: the count stays, the newest
    // line is another.
    store->mutate([this](GameState& s) { s.note("A new line.", wallNow()); });
    turn();
    ASSERT_EQ(page->rowCount(), GameState::journalLimit);
    EXPECT_EQ(page->textLabel(0)->text(), "A new line.");
}

TEST_F(ShelfJournalTest, ALineNamingTheCatReadsAsTyped) {
    makeAndStart();
    // Markup and an ampersand in the note must survive untouched.
    store->mutate([this](GameState& s) { s.note("<b>Tom</b> came back & sat down.", wallNow()); });
    JournalPage* page = journal();
    ASSERT_EQ(page->rowCount(), 1u);
    // Plain text format keeps Qt from reading the line as rich text.
    EXPECT_EQ(page->textLabel(0)->textFormat(), Qt::PlainText);
    EXPECT_EQ(page->textLabel(0)->text(), "<b>Tom</b> came back & sat down.");
}

}  // namespace
