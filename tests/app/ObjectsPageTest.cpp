#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "app/Card.h"
#include "app/CatalogueFixture.h"
#include "app/ObjectsPage.h"
#include "model/DeskObject.h"
#include "world/WorldItem.h"

namespace {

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
        double x = 200;
        for (const char* id : ids) {
            world->place(*DeskObject::byID(id), Point{x, 300});
            x += 220;
        }
        turn();
    }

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

    ObjectsPage* page = nullptr;
};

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
    world->objects().back()->tipped = true;
    world->savePlacements();
    turn();
    ASSERT_EQ(page->rows().size(), 2u);
    EXPECT_EQ(rowTexts(1), (QStringList{"Mug", "Knocked over"}));
    turn(2);
    page->ensureWidgetVisible(page->outNow(), 0, 20);
    picture("page-objects-out-now.png");

    // A placement the catalogue does not know shows no row.
    store->mutate([](GameState& s) { s.placed.push_back({Uuid::random(), "piano", 10, 10, false}); });
    turn();
    EXPECT_EQ(page->rows().size(), 2u);
}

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
        QTest::mouseClick(page->rows().front().putAway, Qt::LeftButton);
        settle();
    }
    EXPECT_TRUE(world->objects().empty());
    EXPECT_FALSE(page->outNow()->isVisible());
}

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
