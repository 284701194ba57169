/*
 * Tests the objects page against the world and store that the fixture builds. Cards arm placing,
 * objects put on the desktop show as rows under "Out now", and the rows' own button and the
 * page-wide button take them away again. The fixture opens the page with a stray cat. putOut
 * places objects through the world and turns the event loop so the page sees them. Rows are
 * compared by placement ID and by their label texts, and a row widget's address shows whether the
 * page built it again. One plain test checks the emoji pixmaps apart from the page.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "app/Card.h"
#include "app/CatalogueFixture.h"
#include "app/EmojiPixmap.h"
#include "app/ObjectsPage.h"
#include "model/DeskObject.h"
#include "world/ArtPixels.h"
#include "world/WorldItem.h"

namespace {

// SetUp gives a stray and opens the page; the ASSERT stops the test before its body if the page
// did not open.
class ObjectsPageTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        giveStray(5);
        page = openOn<ObjectsPage>(WindowPage::objects);
        ASSERT_TRUE(page);
    }

    // Put out on the first screen, left to right, and saved.
    void putOut(std::initializer_list<const char*> ids) {
        // Objects go along one row at y 300, 220 apart from x 200, so {box, mug, books} land at
        // 200, 420 and 640.
        double x = 200;
        for (const char* id : ids) {
            world->place(*DeskObject::byID(id), Point{x, 300});
            x += 220;
        }
        // One turn lets the page catch up with the placements before the caller reads its rows.
        turn();
    }

    // Placement IDs in row order, so a test can tell which rows are left and in what order.
    std::vector<Uuid> rowIDs() const {
        std::vector<Uuid> ids;
        for (const auto& row : page->rows()) ids.push_back(row.placement);
        return ids;
    }

    // The row's words; its emoji is a picture.
    QStringList rowTexts(std::size_t i) const {
        QStringList texts;
        for (const QLabel* label : page->rows()[i].widget->findChildren<QLabel*>())
            if (!label->text().isEmpty()) texts << label->text();
        return texts;
    }

    // Null until SetUp opens the page.
    ObjectsPage* page = nullptr;
};

// There is a card for each catalogue object. Clicking the mug's and the box's card, found by the
// object's name, leaves the world placing that object, and the mug's card has no badge.
TEST_F(ObjectsPageTest, EveryObjectArmsPlacingWhateverTheStage) {
    ASSERT_EQ(page->cards().size(), DeskObject::all().size());
    EXPECT_EQ(page->introduction()->text(),
              "These stay where you put them, on your desktop or on top of a window. Drag them about, and "
              "right-click to put one away.");
    for (const DeskObject& object : {*DeskObject::byID("mug"), *DeskObject::byID("box")}) {
        clickCard(page->card(QString::fromStdString(object.name)));
        ASSERT_TRUE(world->placing);
        EXPECT_EQ(*world->placing, World::Placing(object));
    }
    EXPECT_TRUE(page->card("Mug")->badge().isEmpty());
}

TEST_F(ObjectsPageTest, OutNowListsWhatIsOnTheDesktop) {
    EXPECT_FALSE(page->outNow()->isVisible()) << "nothing out";

    putOut({"box"});
    ASSERT_TRUE(page->outNow()->isVisible());
    EXPECT_EQ(page->outNow()->title(), "Out now");
    ASSERT_EQ(page->rows().size(), 1u);
    EXPECT_EQ(rowTexts(0), QStringList{"Cardboard box"});

    putOut({"mug"});
    // Tipping the newest object, the mug, and saving again changes the placements, so its row
    // gains a second label.
    world->objects().back()->tipped = true;
    world->savePlacements();
    turn();
    ASSERT_EQ(page->rows().size(), 2u);
    EXPECT_EQ(rowTexts(1), (QStringList{"Mug", "Knocked over"}));
    turn(2);
    // Scrolls the section into view so that the picture holds it.
    page->ensureWidgetVisible(page->outNow(), 0, 20);
    picture("page-objects-out-now.png");

    // A placement the catalogue does not know shows no row.
    store->mutate([](GameState& s) { s.placed.push_back({Uuid::random(), "piano", 10, 10, false}); });
    turn();
    EXPECT_EQ(page->rows().size(), 2u);
}

// The row's emoji is the picture of its first label, drawn whole; its name is the next label.
TEST_F(ObjectsPageTest, AnOutNowEmojiIsAsTallAsTheNameBesideIt) {
    putOut({"box", "mug", "books"});
    turn(2);
    ASSERT_EQ(page->rows().size(), 3u);
    for (std::size_t i = 0; i < page->rows().size(); ++i) {
        const QList<QLabel*> labels = page->rows()[i].widget->findChildren<QLabel*>();
        ASSERT_GE(labels.size(), 2);
        SCOPED_TRACE(labels[1]->text().toStdString());
        const int textHeight = QFontMetrics(labels[1]->font()).height();
        const QPixmap emoji = labels[0]->pixmap();
        ASSERT_FALSE(emoji.isNull());
        const QRect ink = ArtPixels::bounds(emoji.toImage(), ArtPixels::anyAlpha);
        // Ink is measured in device pixels, so dividing by the ratio gives points, to be within
        // 1.5 of the name's line height. The label must also be at least as tall as the pixmap.
        EXPECT_NEAR(std::max(ink.width(), ink.height()) / emoji.devicePixelRatio(), textHeight, 1.5);
        EXPECT_GE(labels[0]->height(), emoji.deviceIndependentSize().height());
    }
}

// make takes a height in points and a pixel ratio. The pixmap keeps the ratio, is that many points
// tall, and its larger side of ink is height times ratio in device pixels: 20 at 1.5 gives 30.
TEST(EmojiPixmapTest, TheInkFillsTheTextHeightAtEachPixelRatio) {
    struct Case {
        const char* emoji;
        int height;
        qreal ratio;
    };
    for (const Case& c : {Case{"\U0001F4E6", 17, 1}, Case{"\U0001F4E6", 17, 2}, Case{"\u2615", 15, 1},
                          Case{"\u2615", 15, 2}, Case{"\U0001F4DA", 20, 1.5}}) {
        SCOPED_TRACE(std::string(c.emoji) + " " + std::to_string(c.height) + " at " + std::to_string(c.ratio));
        const QPixmap pixmap = EmojiPixmap::make(c.emoji, c.height, c.ratio);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.devicePixelRatio(), c.ratio);
        EXPECT_NEAR(pixmap.deviceIndependentSize().height(), c.height, 0.5);
        const QRect ink = ArtPixels::bounds(pixmap.toImage(), ArtPixels::anyAlpha);
        EXPECT_NEAR(std::max(ink.width(), ink.height()), c.height * c.ratio, 1);
    }
}

// A change to the cat's trust keeps the same row widget, and so does a moved placement, since a
// row shows no position; the same pointer means no rebuild.
TEST_F(ObjectsPageTest, RowsAreMadeAgainOnlyWhenThePlacementsChange) {
    putOut({"box", "bed"});
    const QWidget* first = page->rows()[0].widget;
    store->mutate([](GameState& s) { s.cat->trust = 30; });
    turn();
    EXPECT_EQ(page->rows()[0].widget, first);

    // A move is saved, but the row shows nothing of the position.
    world->objects().front()->pos.x += 50;
    world->savePlacements();
    turn();
    EXPECT_EQ(page->rows()[0].widget, first);
}

// Putting away the middle row keeps the first and third in order, both in the page and in the
// world's objects.
TEST_F(ObjectsPageTest, ARowsOwnPutAwayLeavesTheOthersInOrder) {
    putOut({"box", "post", "water"});
    const std::vector<Uuid> ids = rowIDs();
    ASSERT_EQ(ids.size(), 3u);
    QTest::mouseClick(page->rows()[1].putAway, Qt::LeftButton);
    settle();
    EXPECT_EQ(rowIDs(), (std::vector<Uuid>{ids[0], ids[2]}));
    ASSERT_EQ(world->objects().size(), 2u);
    EXPECT_EQ(world->objects()[1]->deskObject()->object.id, "water");
    // Each row goes with its own button, in the same event-loop turn as the change it made.
    for (int i = 0; i < 2; ++i) {
        // It is always the front row, since the list shrinks after each click. After two clicks
        // the section hides.
        QTest::mouseClick(page->rows().front().putAway, Qt::LeftButton);
        settle();
    }
    EXPECT_TRUE(world->objects().empty());
    EXPECT_FALSE(page->outNow()->isVisible());
}

// The page-wide button clears placed objects from the world and the save, but food put out through
// the world is a separate item and stays.
TEST_F(ObjectsPageTest, PutEverythingAwayEmptiesTheDesktop) {
    putOut({"box", "plant", "books"});
    world->putOut(Food::all().front(), Point{900, 300});
    QTest::mouseClick(page->putEverythingAway(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(world->objects().empty());
    EXPECT_TRUE(store->state().placed.empty());
    EXPECT_EQ(world->items.size(), 1u) << "the food stays";
    EXPECT_FALSE(page->outNow()->isVisible());
    EXPECT_TRUE(page->rows().empty());
}

}  // namespace
