/*
 * Tests the window's building blocks, mostly one widget or helper at a time. It covers the trust
 * bar's fraction within a stage, page values and navigation, text styles and icons. It also covers
 * the store bridge that folds many mutations into one queued change, and the header and quick
 * actions at each trust stage. Last come the cat portrait and its cache: the fixture's portraits
 * object counts draws and can hold them until finishHeld.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "AppFixture.h"
#include "app/Card.h"
#include "app/CatHeader.h"
#include "app/CatPortrait.h"
#include "app/Icons.h"
#include "app/QuickActions.h"
#include "app/StoreBridge.h"
#include "app/TextStyle.h"
#include "app/TrustBar.h"
#include "app/WindowNavigation.h"
#include "app/WindowPage.h"
#include "behaviour/CatActor.h"
#include "behaviour/TravelBehaviors.h"

namespace {

using namespace std::chrono_literals;

// Stages start at 0, 12, 35 and 65. For example, 11.9 is 11.9/12 of the first stage, and 64.99 is
// 29.99/30 of the 35–65 stage. From 100 up the bar is full, and NaN or infinity read as 0.
TEST(TrustBarTest, FractionWithinTheStage) {
    const struct {
        double trust;
        double fraction;
    } cases[] = {
        {-5, 0},      {0, 0},         {11.9, 11.9 / 12}, {12, 0}, {35, 0},
        {64.99, 29.99 / 30}, {65, 0}, {100, 1},          {150, 1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(TrustBar::fraction(c.trust), c.fraction, 1e-9) << c.trust;
        TrustBar bar(c.trust);
        // The bar's integer value is the fraction scaled to TrustBar::steps and rounded to the
        // nearest step.
        EXPECT_EQ(bar.value(), static_cast<int>(std::lround(c.fraction * TrustBar::steps))) << c.trust;
    }
}

TEST(WindowPageTest, RawValuesTitlesAndOrder) {
    EXPECT_EQ(fromRaw<WindowPage>("shelf"), WindowPage::shelf);
    // Raw values match exactly: a different case or surrounding spaces give no page.
    for (const char* text : {"Shelf", "", " shelf", "shelf "}) EXPECT_FALSE(fromRaw<WindowPage>(text)) << text;
    const auto pages = allCases<WindowPage>();
    ASSERT_EQ(pages.size(), 8u);
    const char* titles[] = {"Home", "Food", "Toys", "Objects", "Looks", "Shelf", "Journal", "Settings"};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Eight pages whose index follows declaration order, each with a title and a raw value
        // that reads back to the same page.
        EXPECT_EQ(WindowPages::index(pages[i]), static_cast<int>(i));
        EXPECT_EQ(WindowPages::title(pages[i]), titles[i]);
        EXPECT_EQ(fromRaw<WindowPage>(rawValue(pages[i])), pages[i]);
    }
}

TEST(WindowNavigationTest, StartsHomeAndTellsOnlyChanges) {
    WindowNavigation navigation;
    EXPECT_EQ(navigation.page(), WindowPage::home);
    QSignalSpy spy(&navigation, &WindowNavigation::pageChanged);
    navigation.setPage(WindowPage::looks);
    // Setting the page it already shows changes nothing, so the spy counts only the first call.
    navigation.setPage(WindowPage::looks);
    EXPECT_EQ(navigation.page(), WindowPage::looks);
    EXPECT_EQ(spy.count(), 1);
}

TEST(TextStyleTest, LabelsShowMarkupAsTyped) {
    std::unique_ptr<QLabel> label(TextStyle::label("<b>Tom</b>", TextStyle::Font::headline));
    // Plain text format makes the markup in a name show as typed rather than as bold.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->font().bold());
    EXPECT_GT(TextStyle::font(TextStyle::Font::title).pointSizeF(), TextStyle::font(TextStyle::Font::body).pointSizeF());
    EXPECT_LT(TextStyle::font(TextStyle::Font::caption).pointSizeF(), TextStyle::font(TextStyle::Font::body).pointSizeF());
    EXPECT_NEAR(TextStyle::color(TextStyle::Tone::secondary).alphaF(), 0.55, 0.01);
}

// Every icon leaves ink in its square, and a sheet of them is left for a reviewer.
TEST(IconsTest, EveryIconDraws) {
    const Icons::Icon all[] = {Icons::Icon::paw,       Icons::Icon::pawOutline,  Icons::Icon::house,
                               Icons::Icon::fish,      Icons::Icon::sparkles,    Icons::Icon::box,
                               Icons::Icon::paintbrush, Icons::Icon::grid,       Icons::Icon::book,
                               Icons::Icon::sliders,   Icons::Icon::dottedCircle, Icons::Icon::wavingHand,
                               Icons::Icon::cursorClick, Icons::Icon::cursorRays};
    constexpr int cell = 48;
    // Seven columns by two rows give 14 cells, one for each icon.
    QImage sheet(cell * 7, cell * 2, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int n = 0;
    for (const Icons::Icon icon : all) {
        const QImage image = Icons::pixmap(icon, 24, Qt::black).toImage();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) ink += qAlpha(image.pixel(x, y)) > 128;
        // At 24 px there are 576 pixels, so an icon must cover more than 40 of them and fewer than
        // 288.
        EXPECT_GT(ink, 40) << n;
        EXPECT_LT(ink, image.width() * image.height() / 2) << n;
        // The column is n % 7 and the row n / 7, each icon drawn in a 36 px square inset 6 px in
        // its 48 px cell.
        Icons::paint(painter, icon, QRectF((n % 7) * cell + 6, (n / 7) * cell + 6, cell - 12, cell - 12), Qt::black);
        ++n;
    }
    painter.end();
    // Converted to byte-ordered RGBA so the raw bits can be written as the picture.
    const QImage rgba = sheet.convertToFormat(QImage::Format_RGBA8888);
    Pictures::write("icons.png", rgba.width(), rgba.height(), rgba.constBits(), false);
}

using KitTest = AppFixture;

TEST_F(KitTest, BridgeSendsOneChangeAfterManyMutations) {
    make();
    StoreBridge bridge(*store);
    int refreshes = 0;
    double seen = -1;
    QObject::connect(&bridge, &StoreBridge::changed, [&] {
        ++refreshes;
        seen = store->state().cat ? store->state().cat->trust : -1;
    });
    giveCat(0);
    for (int i = 1; i <= 100; ++i) store->mutate([i](GameState& s) { s.cat->trust = i * 0.5; });
    // Mutations only queue a change, so nothing reaches the slot until the event loop runs.
    EXPECT_EQ(refreshes, 0);
    settle();
    EXPECT_EQ(refreshes, 1);
    // The one refresh sees the last value, 100 × 0.5 = 50, with none of the 99 in between.
    EXPECT_EQ(seen, 50);
    store->mutate([](GameState& s) { s.cat->trust = 7; });
    settle();
    EXPECT_EQ(refreshes, 2);
}

TEST_F(KitTest, BridgeGoneBeforeItsQueuedChangeIsQuiet) {
    make();
    auto bridge = std::make_unique<StoreBridge>(*store);
    giveCat(0);
    // The bridge is destroyed while its change is still queued. Settling must then reach nothing,
    // and the next mutation must find no observer.
    bridge.reset();
    settle();
    giveCat(1);  // no observer left behind
    SUCCEED();
}

TEST_F(KitTest, HeaderWithoutACat) {
    make();
    StoreBridge bridge(*store);
    CatHeader header(bridge, *world, 72);
    QuickActions actions(bridge, *world);
    // With no cat there is no portrait and the app's name stands in the title. Stage, trust bar
    // and hint hide, and only the status line shows.
    EXPECT_FALSE(header.portrait()->showsPortrait());
    EXPECT_EQ(header.nameLabel()->text(), "Mewbarrow");
    EXPECT_TRUE(header.stageLabel()->isHidden());
    EXPECT_TRUE(header.trustBar()->isHidden());
    EXPECT_TRUE(header.hintLabel()->isHidden());
    EXPECT_FALSE(header.statusLabel()->isHidden());
    EXPECT_EQ(header.statusLabel()->text().toStdString(), world->statusLine());
    // With no tastes known the favourite is Fish, and food stays available while toys and calling
    // are not.
    EXPECT_EQ(actions.foodButton()->text(), "Fish");
    EXPECT_TRUE(actions.foodButton()->isEnabled());
    EXPECT_FALSE(actions.toyButton()->isEnabled());
    EXPECT_FALSE(actions.callButton()->isEnabled());
}

TEST_F(KitTest, HeaderPerStage) {
    const struct {
        double trust;
        const char* stage;
        const char* hint;
        bool plays;
    } cases[] = {
        {11.9, "Stranger", "Next: it may let you touch it", false},
        {12, "Visitor", "Next: it explores, and you can name it", true},
        {35, "Regular", "Next: it comes to you", true},
        {65, "Friend", "Next: it stays", true},
        {100, "Shadow", "", true},
    };
    giveCat(0);
    // Met two days before the simulated now: the third day of the acquaintance.
    store->mutate([this](GameState& s) { s.cat->metOn = wallNow() - std::chrono::hours(48); });
    make();
    StoreBridge bridge(*store);
    CatHeader header(bridge, *world, 72);
    QuickActions actions(bridge, *world);
    for (const auto& c : cases) {
        store->mutate([&](GameState& s) { s.cat->trust = c.trust; });
        settle();
        EXPECT_EQ(header.nameLabel()->text(), "The stray");
        // The stage name is joined to the day of the acquaintance, which is day 3 here.
        EXPECT_EQ(header.stageLabel()->text(), QString(c.stage) + " · day 3") << c.trust;
        EXPECT_EQ(header.hintLabel()->isHidden(), std::string(c.hint).empty()) << c.trust;
        // Only the top stage has no next step, so its hint label is hidden.
        if (*c.hint) {
            EXPECT_EQ(header.hintLabel()->text(), c.hint);
        }
        EXPECT_NEAR(header.trustBar()->trust(), c.trust, 1e-12);
        EXPECT_EQ(actions.toyButton()->isEnabled(), c.plays) << c.trust;
        EXPECT_TRUE(actions.callButton()->isEnabled());
    }
    store->mutate([](GameState& s) { s.cat->name = "<b>Tom</b>"; });
    settle();
    EXPECT_EQ(header.nameLabel()->text(), "<b>Tom</b>");
    EXPECT_EQ(header.nameLabel()->textFormat(), Qt::PlainText);
}

TEST_F(KitTest, FavouriteFoodIsTheFirstLovedInCatalogueOrder) {
    GameState state(wallNow());
    // With no loved food the favourite falls back to Fish.
    EXPECT_EQ(QuickActions::favourite(state).name, "Fish");
    state.tastes["tuna"] = Taste::loved;
    state.tastes["shrimp"] = Taste::loved;
    state.tastes["fish"] = Taste::fine;
    // Tuna was marked loved first, yet Shrimp wins, so catalogue order decides rather than the
    // order tastes were learned.
    EXPECT_EQ(QuickActions::favourite(state).name, "Shrimp");
}

TEST_F(KitTest, QuickActionsActThroughTheWorld) {
    startWithCat(40);
    StoreBridge bridge(*store);
    QuickActions actions(bridge, *world);
    const std::size_t before = world->items.size();
    actions.foodButton()->click();
    actions.toyButton()->click();
    // Each button places one item in the world.
    EXPECT_EQ(world->items.size(), before + 2);
}

TEST_F(KitTest, StatusLineFollowsTheWorldWithoutAStoreChange) {
    startWithCat(20);
    StoreBridge bridge(*store);
    CatHeader header(bridge, *world, 72);
    settle();
    world->actor->run(std::make_shared<LeaveB>(false));
    ASSERT_EQ(world->statusLine(), "Heading off.");
    // Running LeaveB changes only the world, not the store, so the bridge sends nothing and the
    // label stays stale for now.
    EXPECT_NE(header.statusLabel()->text(), "Heading off.");
    // No store change: the header's own schedule reads the world again within 2 s.
    const auto until = std::chrono::steady_clock::now() + 2500ms;
    // Gives the header's timer up to 2.5 s, in 50 ms slices of the event loop, to pick up the new
    // status.
    while (std::chrono::steady_clock::now() < until && header.statusLabel()->text() != "Heading off.")
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(header.statusLabel()->text(), "Heading off.");
}

TEST_F(KitTest, PortraitAtTwiceTheSize) {
    giveStray(20);
    make();
    StoreBridge bridge(*store);
    CatHeader header(bridge, *world, 132);
    settle();
    ASSERT_TRUE(header.portrait()->showsPortrait());
    EXPECT_EQ(header.nameLabel()->font().pointSizeF(), TextStyle::font(TextStyle::Font::title).pointSizeF());
    // One portrait is drawn and cached for the header.
    EXPECT_EQ(portraits->portraits, 1);
    EXPECT_EQ(CatPreview::cacheSize(), 1u);
    header.refresh();
    EXPECT_EQ(portraits->portraits, 1);
    // A refresh is served from the cache without drawing, and the portrait was drawn at 264 px,
    // twice the 132 asked for.
    EXPECT_EQ(portraits->lastPortraitSize, 264);
}

TEST_F(KitTest, TheCacheIsLookedUpWithoutDrawing) {
    giveStray(20);
    const DNA dna = store->state().cat->dna;
    // cached only looks up; it never draws, as the zero count shows.
    EXPECT_EQ(CatPreview::cached(dna, 132), nullptr);
    EXPECT_EQ(portraits->portraits, 0);
    const ImageRef drawn = CatPreview::portrait(dna, 132);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(CatPreview::cached(dna, 132), drawn);
    // Entries are keyed by both DNA and size, so 66 px is a separate miss. A DNA without a coat is
    // never cached.
    EXPECT_EQ(CatPreview::cached(dna, 66), nullptr);
    DNA bare = dna;
    bare.coat.reset();
    EXPECT_EQ(CatPreview::cached(bare, 132), nullptr);
    EXPECT_EQ(portraits->portraits, 1);
}

// A portrait not in the cache comes in a later turn; until then the empty circle, or the
// portrait it replaces, shows. Changes while one is drawn draw only the last.
TEST_F(KitTest, APortraitComesLaterAndTheNewestWins) {
    giveStray(20);
    DNA dna = store->state().cat->dna;
    portraits->hold = true;
    CatPortrait portrait(dna, 40);
    // Held draws do not finish, so the new widget waits with its empty circle.
    EXPECT_TRUE(portrait.waiting());
    EXPECT_FALSE(portrait.showsPortrait());
    portraits->finishHeld();
    EXPECT_FALSE(portrait.showsPortrait());  // handed back through the event loop
    settle();
    EXPECT_FALSE(portrait.waiting());
    EXPECT_TRUE(portrait.showsPortrait());
    EXPECT_EQ(portraits->portraits, 1);

    const ImageRef first = portrait.image();
    // Three changes while a draw is held: 2.0 starts drawing, 2.5 queues and is then replaced by
    // 2.7.
    for (const double fur : {2.0, 2.5, 2.7}) {
        dna.coat->furLength = fur;
        portrait.setDna(dna);
    }
    EXPECT_TRUE(portrait.waiting());
    // The previous portrait stays in place while the new ones are drawn.
    EXPECT_EQ(portrait.image(), first);
    for (int i = 0; i < 3; ++i) {
        portraits->finishHeld(1);
        settle();
    }
    EXPECT_EQ(portraits->portraits, 3);  // 2.0 was being drawn; 2.5 was replaced before its turn
    // The portrait at 40 is looked up at 80, twice its size, and shows the 2.7 coat.
    EXPECT_EQ(portrait.image(), CatPreview::cached(dna, 80));
    EXPECT_FALSE(portrait.waiting());

    // A cached one shows at once; a DNA without a coat shows the paw at once.
    dna.coat->furLength = 3;
    portraits->hold = false;
    // Drawing the 3.0 coat into the cache first lets setDna find it and show it without waiting.
    ASSERT_TRUE(CatPreview::portrait(dna, 80));
    portrait.setDna(dna);
    EXPECT_FALSE(portrait.waiting());
    EXPECT_EQ(portrait.image(), CatPreview::cached(dna, 80));
    dna.coat.reset();
    portrait.setDna(dna);
    EXPECT_FALSE(portrait.waiting());
    EXPECT_FALSE(portrait.showsPortrait());
}

TEST_F(KitTest, APortraitDeletedWhileDrawnReceivesNothing) {
    giveStray(20);
    const DNA dna = store->state().cat->dna;
    portraits->hold = true;
    auto portrait = std::make_unique<CatPortrait>(dna, 40);
    ASSERT_EQ(portraits->held.size(), 1u);
    portrait.reset();
    portraits->finishHeld();
    settle();  // ASan sees any use of the widget gone
    EXPECT_EQ(portraits->portraits, 1);
    // The draw still lands in the cache even though its widget is gone.
    EXPECT_TRUE(CatPreview::cached(dna, 80));  // cached all the same
}

TEST_F(KitTest, CardHoldsItsTitleAndBody) {
    Card card("So far");
    card.body()->addWidget(TextStyle::label("3 days"));
    EXPECT_EQ(card.title(), "So far");
    card.setTitle("Friend");
    EXPECT_EQ(card.title(), "Friend");
    // The card's body lays out its contents with a 14 px margin on every side.
    EXPECT_EQ(card.body()->contentsMargins(), QMargins(14, 14, 14, 14));
}

}  // namespace
