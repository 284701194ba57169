#pragma once

#include <QWidget>

#include <vector>

// Cells of equal width in as many columns as the width allows, laid out again whenever the
// grid is resized. Rows are as tall as their tallest cell.
class AdaptiveGrid : public QWidget {
public:
    AdaptiveGrid(int minimumCell, int spacing, QWidget* parent = nullptr);

    // Space between rows; the column spacing until set.
    void setRowSpacing(int spacing);

    // Takes ownership of the cell.
    void addCell(QWidget* cell);
    const std::vector<QWidget*>& cells() const { return cells_; }

    // How many cells of at least `minimumCell` fit across `width` with `spacing` between
    // them; always at least one.
    static int columns(int width, int minimumCell, int spacing);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the cells across `width` (when `place`) and gives the height they take.
    int layOut(int width, bool place) const;

    int minimumCell_;
    int spacing_;
    int rowSpacing_;
    std::vector<QWidget*> cells_;
};
