#pragma once

#include <QAbstractButton>

#include "model/Find.h"

// One find of the catalogue on the shelf: a rounded 56-point square, full when the cat has
// brought the find and faint otherwise, with the find's emoji or a question mark.
class ShelfTile : public QAbstractButton {
public:
    static constexpr int side = 56;

    explicit ShelfTile(Find find, QWidget* parent = nullptr);

    const Find& find() const { return find_; }
    bool found() const { return found_; }
    void setFound(bool found);

    QSize sizeHint() const override { return {side, side}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Find find_;
    bool found_ = false;
};
