#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QSlider>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>
#include <vector>

#include "LooksFixture.h"
#include "app/SettingsPage.h"
#include "app/SliderScale.h"
#include "world/ArtPixels.h"

// The value controls of the scrolling pages, the settings and the looks page: the wheel over a
// slider scrolls the page unless the slider has the focus, a focused slider shows it and its
// keys move by shares of the range, and a segmented picker shows its choice in the highlight.

namespace {

class ValueControlsTest : public LooksFixture {
protected:
    void SetUp() override {
        LooksFixture::SetUp();
        giveStray(40);
        store->mutate([](GameState& s) { s.cat->collar = Collar{Collar::colors().front(), Collar::Charm::star}; });
        make();
        openWindow();
    }

    // Focus lands only in the active window.
    void activate() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QWidget* open(WindowPage which) {
        navigation->setPage(which);
        flushDeletes();
        turn(2);
        return content->page();
    }

    QScrollBar* scroller() const { return dynamic_cast<QAbstractScrollArea&>(*content->page()).verticalScrollBar(); }

    // One notch down, as the window system delivers it: to the widget under the pointer, and
    // on to its parents while none accepts it. Only the application's notify passes a
    // spontaneous event on as it is; sendEvent would make it one of the program's own, which
    // stops at its receiver.
    static void wheelDown(QWidget& control) {
        const QPointF at = QRectF(control.rect()).center();
        QWheelEvent event(at, control.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(&control, &event);
    }
};

struct SliderCase {
    const char* name;
    WindowPage page;
    std::function<QSlider*(QWidget&)> slider;
    // The value it writes, and its range.
    std::function<double(const GameState&)> stored;
    double low;
    double high;
};

const std::vector<SliderCase>& sliders() {
    static const std::vector<SliderCase> cases{
        {"Size", WindowPage::settings,
         [](QWidget& p) { return dynamic_cast<SettingsPage&>(p).slider(&Settings::petScale); },
         [](const GameState& s) { return s.settings.petScale; }, 0.6, 1.8},
        {"Volume", WindowPage::settings,
         [](QWidget& p) { return dynamic_cast<SettingsPage&>(p).slider(&Settings::volume); },
         [](const GameState& s) { return s.settings.volume; }, 0, 1},
        {"Fur", WindowPage::looks, [](QWidget& p) { return dynamic_cast<LooksPage&>(p).furSlider(); },
         [](const GameState& s) { return s.cat->dna.coat->furLength; }, LooksPage::furLow, LooksPage::furHigh},
    };
    return cases;
}

TEST_F(ValueControlsTest, TheWheelOverASliderScrollsThePageUntilTheSliderHasTheFocus) {
    ASSERT_NO_FATAL_FAILURE(activate());
    for (const SliderCase& c : sliders()) {
        SCOPED_TRACE(c.name);
        QSlider* slider = c.slider(*open(c.page));
        ASSERT_TRUE(slider);
        ASSERT_GT(scroller()->maximum(), 0) << "the page scrolls";
        const GameState before = store->state();
        const int position = slider->value();

        for (int notch = 0; notch < 3; ++notch) wheelDown(*slider);
        turn();
        EXPECT_EQ(store->state(), before);
        EXPECT_EQ(slider->value(), position);
        EXPECT_GT(scroller()->value(), 0);
        EXPECT_FALSE(slider->hasFocus()) << "the wheel gives no focus";

        scroller()->setValue(0);
        slider->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(slider->hasFocus());
        wheelDown(*slider);
        turn();
        EXPECT_NE(slider->value(), position);
        EXPECT_NE(store->state(), before);
        EXPECT_EQ(scroller()->value(), 0);
    }
}

TEST_F(ValueControlsTest, ASliderKeyMovesAHundredthOfTheRangeAndPageUpATenthUpToItsEnd) {
    ASSERT_NO_FATAL_FAILURE(activate());
    for (const SliderCase& c : sliders()) {
        SCOPED_TRACE(c.name);
        QSlider* slider = c.slider(*open(c.page));
        slider->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(slider->hasFocus());
        const double span = c.high - c.low;
        // The stored value need not sit on a position: within one either side.
        const double position = span / SliderScale::steps;
        auto moveBy = [&](Qt::Key key) {
            const double before = c.stored(store->state());
            QTest::keyClick(slider, key);
            turn();
            return c.stored(store->state()) - before;
        };
        EXPECT_NEAR(moveBy(Qt::Key_Right), span / 100, position);
        EXPECT_NEAR(moveBy(Qt::Key_PageUp), span / 10, position);
        for (int page = 0; page < 10; ++page) QTest::keyClick(slider, Qt::Key_PageUp);
        turn();
        EXPECT_EQ(c.stored(store->state()), c.high) << "the end of the range exactly, never beyond";
    }
}

TEST_F(ValueControlsTest, ASliderShowsItHasTheFocusHoweverItGotIt) {
    ASSERT_NO_FATAL_FAILURE(activate());
    for (const SliderCase& c : sliders()) {
        SCOPED_TRACE(c.name);
        QSlider* slider = c.slider(*open(c.page));
        ASSERT_FALSE(slider->hasFocus());
        const QImage plain = slider->grab().toImage();
        // As a click gives it: the style has no keyboard navigation to go by.
        slider->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(slider->hasFocus());
        EXPECT_TRUE(slider->grab().toImage() != plain) << "focused, it looks as without the focus";
        slider->clearFocus();
        EXPECT_TRUE(slider->grab().toImage() == plain) << "without the focus, it looks as it did";
    }
}

struct PickerCase {
    const char* name;
    WindowPage page;
    std::function<QToolButton*(QWidget&)> chosen;
    std::function<QToolButton*(QWidget&)> other;
};

TEST_F(ValueControlsTest, TheChosenSegmentIsFilledWithTheHighlight) {
    auto looks = [](QWidget& p) -> LooksPage& { return dynamic_cast<LooksPage&>(p); };
    auto settings = [](QWidget& p) -> SettingsPage& { return dynamic_cast<SettingsPage&>(p); };
    const std::vector<PickerCase> cases{
        {"Energy", WindowPage::settings, [=](QWidget& p) { return settings(p).energyButton(Energy::easygoing); },
         [=](QWidget& p) { return settings(p).energyButton(Energy::lively); }},
        {"Age", WindowPage::looks, [=](QWidget& p) { return looks(p).ageButton(LifeStage::teen); },
         [=](QWidget& p) { return looks(p).ageButton(LifeStage::adult); }},
        {"Charm", WindowPage::looks, [=](QWidget& p) { return looks(p).charmButton(Collar::Charm::star); },
         [=](QWidget& p) { return looks(p).charmButton(Collar::Charm::none); }},
    };
    for (const PickerCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* page = open(c.page);
        QToolButton* chosen = c.chosen(*page);
        QToolButton* other = c.other(*page);
        ASSERT_TRUE(chosen->isChecked());
        ASSERT_FALSE(other->isChecked());
        const QColor fill = chosen->palette().color(QPalette::Highlight);
        const QColor letters = chosen->palette().color(QPalette::HighlightedText);
        // Left of the centred title, clear of the rounded corners.
        auto inside = [](QToolButton* button) {
            const QImage image = button->grab().toImage();
            return image.pixelColor(4 * image.width() / button->width(), image.height() / 2);
        };
        EXPECT_EQ(inside(chosen).rgb(), fill.rgb());
        const QColor plain = inside(other);
        EXPECT_FALSE(ArtPixels::near(plain, fill.red(), fill.green(), fill.blue(), 40)) << plain.name().toStdString();
        const QImage title = chosen->grab().toImage();
        EXPECT_FALSE(ArtPixels::bounds(title, [&](const QColor& px) {
                         return ArtPixels::near(px, letters.red(), letters.green(), letters.blue(), 8);
                     }).isEmpty())
            << "the title in the highlighted text's colour";
    }
}

}  // namespace
