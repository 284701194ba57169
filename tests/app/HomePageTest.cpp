/*
 * Drives the home page of an opened window through the fixture. It checks which parts show with
 * and without a cat, and how the nap and send-out buttons follow the trust stage and whether the
 * cat is here. It also checks how the hide button sets and clears the world's hidden time, and how
 * the totals choose singular or plural. Each change goes into the store or world and is followed
 * by turn() before the page is read.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "app/Card.h"
#include "app/CatHeader.h"
#include "app/HomePage.h"
#include "app/QuickActions.h"
#include "app/WindowFixture.h"
#include "model/Find.h"

namespace {

class HomePageTest : public WindowFixture {
protected:
    // The cast gives null when the content shows another page, which is why tests assert on it
    // before use.
    HomePage* home() const { return dynamic_cast<HomePage*>(content->page()); }

    // The stored cat must already exist, because the lambda dereferences it. One turn lets the
    // page show the new counters.
    void setCounts(std::int64_t strokes, std::int64_t treats, std::int64_t plays) {
        store->mutate([&](GameState& s) {
            s.cat->strokes = strokes;
            s.cat->treats = treats;
            s.cat->plays = plays;
        });
        turn();
    }
};

TEST_F(HomePageTest, WithoutACatOnlyTheHeaderTheActionsAndALine) {
    makeAndStart();
    openWindow();
    ASSERT_TRUE(home());
    EXPECT_TRUE(home()->header()->isVisible());
    EXPECT_TRUE(home()->quickActions()->isVisible());
    EXPECT_TRUE(home()->noCatLabel()->isVisible());
    EXPECT_EQ(home()->noCatLabel()->text(), "Nothing here yet. Keep an eye on the edges of your screen.");
    EXPECT_FALSE(home()->askCard()->isVisible());
    EXPECT_FALSE(home()->stageCard()->isVisible());
    EXPECT_FALSE(home()->soFarCard()->isVisible());
    picture("window-home-nocat.png");

    // The cards come the moment the first cat is stored.
    giveCat(0);
    turn();
    EXPECT_FALSE(home()->noCatLabel()->isVisible());
    EXPECT_TRUE(home()->askCard()->isVisible());
    EXPECT_EQ(home()->stageCard()->title(), "Stranger");
    EXPECT_EQ(home()->descriptionLabel()->text(),
              "Keeps to the edge of the screen. Keep your cursor well away and it may take a treat.");
}

TEST_F(HomePageTest, AskingFollowsTheStageAndWhetherTheCatIsHere) {
    // Trust 35 is the Regular threshold: 34.9 reads Visitor and 35.0 reads Regular. Nap needs both
    // Regular and presence. Send out needs only presence, and hide stays enabled in all four runs.
    for (const double trust : {34.9, 35.0}) {
        for (const bool here : {false, true}) {
            SCOPED_TRACE(std::to_string(trust) + (here ? " here" : " away"));
            if (here) {
                // The here branch uses the fixture's on-screen setup. The away branch stores a
                // stray and starts the app, so the cat counts as away.
                ASSERT_NO_FATAL_FAILURE(strayOnScreen(trust));
            } else {
                giveStray(trust);
                makeAndStart();
            }
            openWindow();
            const bool regular = trust >= 35;
            EXPECT_EQ(home()->napButton()->isEnabled(), here && regular);
            EXPECT_EQ(home()->outButton()->isEnabled(), here);
            EXPECT_TRUE(home()->hideButton()->isEnabled());
            EXPECT_EQ(home()->stageCard()->title(), regular ? "Regular" : "Visitor");
            EXPECT_EQ(home()->hintLabel()->text(), regular ? "It comes when you call. Mostly."
                                                           : "It doesn't come when called yet. It'll look at you, though.");
            if (here && regular) picture("window-home-regular.png");
            // Resets the fixture so that the next trust and presence pair starts from a fresh
            // store and window.
            startOver();
        }
    }
}

TEST_F(HomePageTest, HidingForAnHourAndBringingItBack) {
    ASSERT_NO_FATAL_FAILURE(startWithCat(40));
    openWindow();
    EXPECT_EQ(home()->hideButton()->text(), "Hide for an hour");
    home()->hideButton()->click();
    ASSERT_TRUE(world->hiddenUntil);
    // The click sets hiddenUntil to exactly one simulated hour ahead. The store's live isHidden
    // and the button label follow only after a turn.
    EXPECT_EQ(*world->hiddenUntil, sim.now() + std::chrono::hours(1));
    turn();
    EXPECT_TRUE(store->live().isHidden);
    EXPECT_EQ(home()->hideButton()->text(), "Bring it back");
    // A second click clears hiddenUntil at once, while the label switches back only after the next
    // turn.
    home()->hideButton()->click();
    EXPECT_FALSE(world->hiddenUntil);
    turn();
    EXPECT_EQ(home()->hideButton()->text(), "Hide for an hour");
}

TEST_F(HomePageTest, TheTotalsSayOneInTheSingular) {
    giveCat(20);
    openWindow();
    setCounts(0, 2, 1);
    // Three shelvings of the same find count as a single find in the totals.
    for (int i = 0; i < 3; ++i) store->mutate([](GameState& s) { s.shelve(*Find::byID("leaf")); });
    turn();
    // The order is days, strokes, treats, games, finds. A count of exactly 1 takes the singular
    // caption, and 0 or 2 take the plural.
    const char* expected[][2] = {{"1", "day"}, {"0", "strokes"}, {"2", "treats"}, {"1", "game"}, {"1", "find"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(home()->figureLabel(i)->text(), expected[i][0]) << i;
        EXPECT_EQ(home()->figureCaption(i)->text(), expected[i][1]) << i;
    }
    // With the clock moved 48 hours it becomes day 3. The new counts make strokes singular and
    // games plural.
    sim.setNow(sim.now() + std::chrono::hours(48));
    setCounts(1, 1, 2);
    EXPECT_EQ(home()->figureLabel(0)->text(), "3");
    EXPECT_EQ(home()->figureCaption(1)->text(), "stroke");
    EXPECT_EQ(home()->figureCaption(3)->text(), "games");
}

}  // namespace
