/*
 * Builds a row of exclusive checkable tool buttons and checks one by index. make creates one
 * Segment per title, registers it in the group under its index and hands it back through the
 * caller's span, which must be as long as the titles. check selects by that same index. Segment
 * paints the checked button itself as a filled, outlined rounded rectangle with centred text, and
 * leaves unchecked ones to the style.
 */
#include "app/SegmentedPicker.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>

#include <cassert>

namespace SegmentedPicker {
namespace {

// The style draws a checked tool button as a pressed one, barely darker than the rest.
class Segment : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!isChecked()) {
            QToolButton::paintEvent(event);
            return;
        }
        // The widget's palette is in its current group: disabled, inactive or active.
        const QPalette& colours = palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the one-pixel antialiased outline on pixel centres, so it
        // stays inside the widget and sharp.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(colours.color(QPalette::Highlight).darker(115));
        painter.setBrush(colours.color(QPalette::Highlight));
        painter.drawRoundedRect(box, 2, 2);
        if (hasFocus()) {
            QColor ring = colours.color(QPalette::HighlightedText);
            ring.setAlphaF(0.6f);
            painter.setPen(ring);
            painter.setBrush(Qt::NoBrush);
            // Focus shows as a translucent ring two pixels inside the fill.
            painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 1, 1);
        }
        painter.setPen(colours.color(QPalette::HighlightedText));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }
};

}  // namespace

QWidget* make(QButtonGroup* group, std::span<const QString> titles, std::span<QToolButton*> buttons) {
    assert(titles.size() == buttons.size());
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    group->setExclusive(true);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto* button = new Segment;
        button->setText(titles[i]);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        group->addButton(button, static_cast<int>(i));
        row->addWidget(button);
        buttons[i] = button;
    }
    row->addStretch(1);
    return strip;
}

void check(QButtonGroup* group, std::span<QToolButton* const> buttons, std::size_t which) {
    const QSignalBlocker groupBlocker(group);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const QSignalBlocker blocker(buttons[i]);
        // Only the chosen button is set; the exclusive group unchecks the previous one. A `which`
        // past the end checks nothing.
        if (i == which) buttons[i]->setChecked(true);
    }
}

}  // namespace SegmentedPicker
