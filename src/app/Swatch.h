#pragma once

#include <QAbstractButton>

#include "model/RGB.h"

// One colour to pick: a 22-point disc in the colour, ringed in the text colour 3 points
// outside it while selected.
class Swatch : public QAbstractButton {
public:
    static constexpr int disc = 22;
    static constexpr int side = disc + 2 * 3 + 2;

    // `name` is what assistive technology reads ("Eye colour 3").
    Swatch(const RGB& color, const QString& name, QWidget* parent = nullptr);

    const RGB& color() const { return color_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return {side, side}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RGB color_;
    bool selected_ = false;
};
