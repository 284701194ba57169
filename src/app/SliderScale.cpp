#include "app/SliderScale.h"

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include "app/WheelGuard.h"

namespace SliderScale {
namespace {

// Styles such as Fusion draw a focused slider as focused only when the focus came from the
// keyboard, as they do buttons. The wheel acts on these sliders exactly while they have the
// focus, which a click gives as often as Tab, so they claim that state whenever focused and the
// style draws its own focus look (Fusion's highlighted outline).
class FocusShowingSlider : public QSlider {
public:
    FocusShowingSlider() : QSlider(Qt::Horizontal) {}

protected:
    void initStyleOption(QStyleOptionSlider* option) const override {
        QSlider::initStyleOption(option);
        if (option->state & QStyle::State_HasFocus) option->state |= QStyle::State_KeyboardFocusChange;
    }
};

}  // namespace

QSlider* make() {
    auto* slider = new FocusShowingSlider;
    slider->setRange(0, steps);
    slider->setSingleStep(singleStep);
    slider->setPageStep(pageStep);
    WheelGuard::install(slider);
    return slider;
}

}  // namespace SliderScale
