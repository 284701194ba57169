#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QSlider>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <vector>

#include "LooksFixture.h"
#include "app/SettingsPage.h"

// The value controls of the scrolling pages, the settings and the looks page: the wheel over a
// slider scrolls the page unless the slider has the focus.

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
};

const std::vector<SliderCase>& sliders() {
    static const std::vector<SliderCase> cases{
        {"Size", WindowPage::settings,
         [](QWidget& p) { return dynamic_cast<SettingsPage&>(p).slider(&Settings::petScale); }},
        {"Volume", WindowPage::settings,
         [](QWidget& p) { return dynamic_cast<SettingsPage&>(p).slider(&Settings::volume); }},
        {"Fur", WindowPage::looks, [](QWidget& p) { return dynamic_cast<LooksPage&>(p).furSlider(); }},
    };
    return cases;
}

TEST_F(ValueControlsTest, TheWheelOverASliderScrollsThePageUntilTheSliderHasTheFocus) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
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

}  // namespace
