/*
 * Drives the looks page in the simulated main window through the fixture, clicking its controls
 * and reading back the store, the save file and the widgets. The tests cover naming, the coat
 * cells, eye and collar swatches, the age buttons and the fur slider. The arrival tests cover how
 * a stray's first coat is held and given back. Every action is followed by turn() so that posted
 * events and store notifications reach the page before the checks run.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "LooksFixture.h"
#include "SliderMouse.h"
#include "app/Card.h"
#include "app/CatPortrait.h"
#include "app/CoatCell.h"
#include "app/SaveBar.h"
#include "app/SliderScale.h"
#include "app/Swatch.h"
#include "model/CatCoats.h"

// The looks page on the simulated desktop: its cards, naming, the arrival looks, the collar,
// and values shown but never written back.

namespace {

using LooksPageTest = LooksFixture;

// Linear search of the page's cells by catalogue id. It returns nullptr when none matches, which
// callers check with ASSERT_TRUE before use.
CoatCell* cellOf(LooksPage& page, const std::string& id) {
    for (CoatCell* cell : page.cells())
        if (cell->entry().id == id) return cell;
    return nullptr;
}

TEST_F(LooksPageTest, WithoutACatOnlyALine) {
    make();
    openLooks();
    EXPECT_TRUE(page()->noCatLabel()->isVisible());
    EXPECT_EQ(page()->noCatLabel()->text(), "You haven't met yet.");
    // The header and all four cards stay hidden while there is no cat.
    for (QWidget* hidden : {page()->header(), static_cast<QWidget*>(page()->nameCard()),
                            static_cast<QWidget*>(page()->coatCard()), static_cast<QWidget*>(page()->detailsCard()),
                            static_cast<QWidget*>(page()->collarCard())})
        EXPECT_FALSE(hidden->isVisible());
    picture("page-looks-nocat.png");

    // Edits made while there is no cat change nothing.
    const GameState before = store->state();
    // Each kind of edit is tried once: a coat cell, an eye swatch, a collar swatch and Back.
    page()->cells().front()->click();
    page()->eyeSwatch(0)->click();
    page()->collarSwatch(0)->click();
    page()->backButton()->click();
    turn();
    EXPECT_EQ(store->state().cat, before.cat);

    // The page follows the store's new cat on the next turn without being rebuilt.
    giveStray(20);
    turn();
    EXPECT_FALSE(page()->noCatLabel()->isVisible());
    EXPECT_TRUE(page()->coatCard()->isVisible());
}

// A trust of 5 counts as a stranger here: it cannot be named, and Back is hidden until an edit
// holds the arrival looks.
TEST_F(LooksPageTest, AStrangerSeesTheHintAndTheOtherCardsWork) {
    giveStray(5);
    make();
    openLooks();
    drawPortraits();
    EXPECT_EQ(page()->nameLabel()->text(), "The stray");
    EXPECT_EQ(page()->speciesLabel()->text(), QString::fromStdString(CatCoats::byID(cat().dna.speciesID)->name));
    EXPECT_FALSE(page()->backButton()->isVisible());
    EXPECT_TRUE(page()->nameHint()->isVisible());
    EXPECT_EQ(page()->nameHint()->text(), "You can name it once it's a regular. It hasn't decided about you yet.");
    EXPECT_FALSE(page()->nameField()->isVisible());
    ASSERT_EQ(page()->cells().size(), 12u);
    EXPECT_EQ(page()->ageButton(LifeStage::teen)->text(), "Teen");
    EXPECT_TRUE(page()->ageButton(LifeStage::teen)->isChecked());
    EXPECT_EQ(page()->charmButton(Collar::Charm::heart)->text(), "Heart");
    EXPECT_EQ(page()->eyeSwatch(2)->accessibleName(), "Eye colour 3");
    EXPECT_EQ(page()->collarSwatch(4)->accessibleName(), "Collar colour 5");
    wholePicture("page-looks-stranger.png");

    // Age and collar edits still work for a stranger and are written straight to the store.
    page()->ageButton(LifeStage::baby)->click();
    page()->collarSwatch(3)->click();
    turn();
    EXPECT_EQ(cat().stage, LifeStage::baby);
    ASSERT_TRUE(cat().collar);
    EXPECT_TRUE(page()->collarSwatch(3)->selected());

    // Once a regular the hint makes way for the field, without the page being made again.
    store->mutate([](GameState& s) { s.cat->trust = 35; });
    turn();
    EXPECT_FALSE(page()->nameHint()->isVisible());
    EXPECT_TRUE(page()->nameField()->isVisible());
}

TEST_F(LooksPageTest, NamingTrimsSavesAndNotesEachName) {
    giveStray(40);
    make();
    openLooks();
    QLineEdit* field = page()->nameField();
    QPushButton* button = page()->nameButton();
    EXPECT_EQ(button->text(), "Name it");
    EXPECT_EQ(field->placeholderText(), "It could use a name");
    EXPECT_FALSE(button->isEnabled());
    field->setText(" \t  ");
    EXPECT_FALSE(button->isEnabled());

    field->setText("  Tom  ");
    ASSERT_TRUE(button->isEnabled());
    button->click();
    turn();
    EXPECT_EQ(cat().name, "Tom");
    EXPECT_EQ(store->state().journal.back().text, "You started calling it Tom.");
    // After naming, the field is emptied and the button disabled again. The new name moves into
    // the placeholder and the button becomes Rename.
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(saved().cat->name, "Tom");
    EXPECT_EQ(button->text(), "Rename");
    EXPECT_EQ(field->placeholderText(), "Tom");
    EXPECT_EQ(page()->nameLabel()->text(), "Tom");

    // Markup is a name like any other, shown as typed; Return names too.
    field->setText("<img src=x>");
    QTest::keyClick(field, Qt::Key_Return);
    turn();
    EXPECT_EQ(cat().name, "<img src=x>");
    EXPECT_EQ(saved().cat->name, "<img src=x>");
    EXPECT_EQ(page()->nameLabel()->text(), "<img src=x>");
    // Plain text format keeps the label from interpreting the markup.
    EXPECT_EQ(page()->nameLabel()->textFormat(), Qt::PlainText);
    const std::vector<JournalEntry>& journal = store->state().journal;
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[journal.size() - 2].text, "You started calling it Tom.");
    EXPECT_EQ(journal.back().text, "You started calling it <img src=x>.");

    // A typed name survives every refresh.
    field->setText("Bis");
    // The trust change triggers a refresh, and the three turns let it run fully before the check.
    store->mutate([](GameState& s) { s.cat->trust = 50; });
    turn(3);
    EXPECT_EQ(field->text(), "Bis");
}

TEST_F(LooksPageTest, AFailedNamingSaveShowsInTheSaveBar) {
    // The save path sits under a folder that does not exist, so saving fails. The name still
    // changes in memory, and the save bar shows the error's text.
    store = std::make_unique<GameStore>(root / "gone" / "save.json", [this] { return wallNow(); });
    giveStray(40);
    make();
    openLooks();
    page()->nameField()->setText("Tom");
    page()->nameButton()->click();
    turn();
    EXPECT_EQ(cat().name, "Tom");
    ASSERT_TRUE(store->saveError());
    EXPECT_TRUE(content->saveBar()->isVisible());
    EXPECT_EQ(content->saveBar()->textLabel()->text(), SaveBar::textFor(*store->saveError()));
}

// A fresh stray's coat is its catalogue entry's with varied colours.
class ArrivalLooksTest : public LooksFixture {
protected:
    // Each test starts from a stray whose coat differs from its catalogue entry, so restoring the
    // arrival can be told apart from picking the entry.
    void SetUp() override {
        LooksFixture::SetUp();
        giveStray(20);
        arrival = cat().dna;
        ASSERT_TRUE(arrival.coat);
        ASSERT_NE(*arrival.coat, CatCoats::byID(arrival.speciesID)->coat);
        make();
        openLooks();
    }

    // The arrival species and coat are kept aside while the cat's looks are edited.
    void expectHeld() {
        EXPECT_EQ(cat().straySpecies, arrival.speciesID);
        EXPECT_EQ(cat().strayCoat, arrival.coat);
    }

    DNA arrival;
};

TEST_F(ArrivalLooksTest, AnEyeEditHoldsThemAndBackGivesThemBack) {
    EXPECT_FALSE(page()->backButton()->isVisible());
    page()->eyeSwatch(3)->click();
    turn();
    EXPECT_EQ(cat().dna.coat->eye, LooksPage::eyes()[3]);
    EXPECT_TRUE(page()->backButton()->isVisible());
    expectHeld();

    // Later edits leave what is held alone.
    CoatCell* other = cellOf(*page(), "cat_siamese");
    other->click();
    turn();
    EXPECT_EQ(cat().dna.speciesID, "cat_siamese");
    EXPECT_EQ(cat().dna.coat, other->entry().coat);
    EXPECT_TRUE(other->chosen());
    EXPECT_EQ(page()->speciesLabel()->text(), "Siamese");
    // Slider position 0 is the bottom of the fur range, which is 0.6.
    page()->furSlider()->setValue(0);
    turn();
    EXPECT_DOUBLE_EQ(cat().dna.coat->furLength, 0.6);
    expectHeld();

    // Age and collar are changed before Back so the test can show that Back leaves them alone.
    page()->ageButton(LifeStage::adult)->click();
    page()->collarSwatch(1)->click();
    turn();
    // Back restores species and coat, clears what was held, hides itself and saves.
    page()->backButton()->click();
    turn();
    EXPECT_EQ(cat().dna.coat, arrival.coat);
    EXPECT_EQ(cat().dna.speciesID, arrival.speciesID);
    EXPECT_FALSE(cat().straySpecies);
    EXPECT_FALSE(cat().strayCoat);
    EXPECT_FALSE(page()->backButton()->isVisible());
    // Age and collar are not part of the arrival looks.
    EXPECT_EQ(cat().stage, LifeStage::adult);
    EXPECT_TRUE(cat().collar);
    const GameState file = saved();
    EXPECT_EQ(file.cat->dna.coat, arrival.coat);
    EXPECT_FALSE(file.cat->straySpecies);
}

TEST_F(ArrivalLooksTest, ItsOwnEntryReplacesTheVariedColoursUntilBack) {
    CoatCell* own = cellOf(*page(), arrival.speciesID);
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->chosen());
    own->click();
    turn();
    EXPECT_EQ(cat().dna.coat, own->entry().coat);
    expectHeld();
    page()->backButton()->click();
    turn();
    EXPECT_EQ(cat().dna.coat, arrival.coat);
}

TEST_F(ArrivalLooksTest, AgeNeverHoldsThem) {
    page()->ageButton(LifeStage::child)->click();
    turn();
    EXPECT_EQ(cat().stage, LifeStage::child);
    EXPECT_FALSE(cat().straySpecies);
    EXPECT_FALSE(page()->backButton()->isVisible());
}

// With its coat removed, the stray has nothing to hold. Picking a cell records only the species,
// and Back takes the coat away again.
TEST_F(ArrivalLooksTest, ACatThatCameWithoutACoatLosesItAgain) {
    store->mutate([](GameState& s) { s.cat->dna.coat.reset(); });
    turn();
    // A missing coat shows fur length 1.0. On a 0 to 1000 slider over 0.6 to 2.8 that is (1.0 −
    // 0.6) / 2.2 × 1000 ≈ 182.
    EXPECT_EQ(page()->furSlider()->value(), SliderScale::positionOf(1.0, LooksPage::furLow, LooksPage::furHigh));
    cellOf(*page(), "cat_grey")->click();
    turn();
    EXPECT_TRUE(cat().dna.coat);
    EXPECT_EQ(cat().straySpecies, arrival.speciesID);
    EXPECT_FALSE(cat().strayCoat);
    page()->backButton()->click();
    turn();
    EXPECT_FALSE(cat().dna.coat);
    EXPECT_FALSE(cat().straySpecies);
    EXPECT_EQ(page()->furSlider()->value(), 182);  // 1.0 on 0.6 to 2.8
    EXPECT_FALSE(page()->portrait()->showsPortrait());

    // Without a coat, eye and fur edits have nothing to change, so the state stays as it was.
    const GameState before = store->state();
    page()->eyeSwatch(1)->click();
    page()->furSlider()->setValue(900);
    turn();
    EXPECT_EQ(store->state().cat, before.cat);
    EXPECT_FALSE(page()->backButton()->isVisible());
}

TEST_F(LooksPageTest, TheCollarAndItsCharm) {
    giveStray(20);
    make();
    openLooks();
    const std::vector<RGB>& colours = Collar::colors();
    // With no collar, None is disabled and the bell charm is shown checked but cannot be pressed.
    EXPECT_FALSE(page()->noCollarButton()->isEnabled());
    EXPECT_TRUE(page()->charmButton(Collar::Charm::bell)->isChecked());
    EXPECT_FALSE(page()->charmButton(Collar::Charm::bell)->isEnabled());

    struct Step {
        const char* what;
        std::function<void()> act;
        std::optional<Collar> expected;
    };
    // Steps run in order, each on top of the last. The final step shows that after None a colour
    // starts again from the bell, not the earlier star.
    const std::vector<Step> steps{
        {"a colour with no collar", [&] { page()->collarSwatch(2)->click(); }, Collar{colours[2], Collar::Charm::bell}},
        {"a charm", [&] { page()->charmButton(Collar::Charm::star)->click(); }, Collar{colours[2], Collar::Charm::star}},
        {"a new colour", [&] { page()->collarSwatch(6)->click(); }, Collar{colours[6], Collar::Charm::star}},
        {"None", [&] { page()->noCollarButton()->click(); }, std::nullopt},
        {"a colour after None", [&] { page()->collarSwatch(0)->click(); }, Collar{colours[0], Collar::Charm::bell}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        turn();
        EXPECT_EQ(cat().collar, step.expected);
        const bool wears = step.expected.has_value();
        EXPECT_EQ(page()->noCollarButton()->isEnabled(), wears);
        const Collar::Charm shown = wears ? step.expected->charm : Collar::Charm::bell;
        // Exactly the shown charm is checked, and the charm buttons are enabled only while a
        // collar is worn.
        for (const Collar::Charm charm : allCases<Collar::Charm>()) {
            EXPECT_EQ(page()->charmButton(charm)->isChecked(), charm == shown);
            EXPECT_EQ(page()->charmButton(charm)->isEnabled(), wears);
        }
        // Only the swatch matching the worn colour is selected, and none is while there is no
        // collar.
        for (std::size_t i = 0; i < colours.size(); ++i)
            EXPECT_EQ(page()->collarSwatch(static_cast<int>(i))->selected(), wears && step.expected->color == colours[i]);
    }
    // Collar edits never hold the arrival looks.
    EXPECT_FALSE(cat().straySpecies);
}

TEST_F(LooksPageTest, EachEyeColourStaysSelectedAfterASaveAndReload) {
    giveStray(20);
    for (std::size_t i = 0; i < LooksPage::eyes().size(); ++i) {
        SCOPED_TRACE(i);
        make();
        openLooks();
        page()->eyeSwatch(static_cast<int>(i))->click();
        turn();
        store->save();
        // startOver drops the window and store, so the next make() reads the saved file back.
        startOver();
        make();  // the store loads the file again
        openLooks();
        // Exactly the saved eye's swatch is selected after the reload.
        for (std::size_t j = 0; j < LooksPage::eyes().size(); ++j)
            EXPECT_EQ(page()->eyeSwatch(static_cast<int>(j))->selected(), i == j) << j;
        closeWindow();
    }
}

TEST_F(LooksPageTest, EveryCatalogueEyeIsOneOfTheSix) {
    for (const CatCoats::Named& entry : CatCoats::all()) {
        const auto& eyes = LooksPage::eyes();
        EXPECT_NE(std::find(eyes.begin(), eyes.end(), entry.coat.eye), eyes.end()) << entry.id;
    }
}

TEST_F(LooksPageTest, ShownValuesAreNeverWrittenBack) {
    // Both lengths lie outside 0.6 to 2.8: one above, one below. The slider can only show them at
    // an end.
    for (const double fur : {3.0, 0.5}) {
        SCOPED_TRACE(fur);
        giveStray(20);
        store->mutate([fur](GameState& s) {
            s.cat->dna.coat->furLength = fur;
            s.cat->stage = LifeStage::child;
        });
        store->save();
        startOver();
        make();
        const GameState before = store->state();
        openLooks();
        turn(3);
        EXPECT_EQ(store->state(), before);
        // 3.0 pins the slider at 1000 and 0.5 at 0, yet the store stays equal to before.
        EXPECT_EQ(page()->furSlider()->value(), fur > 2 ? 1000 : 0);
        EXPECT_TRUE(page()->ageButton(LifeStage::child)->isChecked());
        startOver();
    }
}

TEST_F(LooksPageTest, AFurDragWritesOnlyLengthsInRangeAndHoldsTheArrivalOnce) {
    giveStray(20);
    store->mutate([](GameState& s) { s.cat->dna.coat->furLength = 3.0; });
    const DNA arrival = cat().dna;
    make();
    openLooks();
    QSlider* fur = page()->furSlider();
    std::vector<double> written;
    int held = 0;
    // Records every fur length the store publishes, and the index of the first write that already
    // holds the arrival.
    const GameStore::Token token = store->subscribe([&] {
        written.push_back(cat().dna.coat->furLength);
        if (cat().straySpecies && held == 0) held = static_cast<int>(written.size());
    });
    const QPoint start = SliderMouse::handleCentre(*fur);
    SliderMouse::send(*fur, QEvent::MouseButtonPress, start, Qt::LeftButton);
    ASSERT_TRUE(fur->isSliderDown());
    // Drags left in 20-pixel steps to past the slider's left edge, turning after each move so
    // every write is seen.
    for (int x = start.x(); x > -100; x -= 20) {
        SliderMouse::send(*fur, QEvent::MouseMove, {x, start.y()}, Qt::LeftButton);
        turn();
    }
    SliderMouse::send(*fur, QEvent::MouseButtonRelease, {-100, start.y()}, Qt::NoButton);
    turn();
    store->unsubscribe(token);

    ASSERT_GT(written.size(), 5u);
    for (const double value : written) {
        EXPECT_GE(value, LooksPage::furLow);
        EXPECT_LE(value, LooksPage::furHigh);
    }
    // The first write already holds the arrival. Because strayCoat still has fur 3.0, no later
    // write replaced what was held.
    EXPECT_EQ(held, 1);
    EXPECT_EQ(cat().strayCoat, arrival.coat);
    // The drag ends clamped at the bottom of the range, with the slider at 0.
    EXPECT_DOUBLE_EQ(cat().dna.coat->furLength, LooksPage::furLow);
    EXPECT_EQ(fur->value(), 0);
}

}  // namespace
