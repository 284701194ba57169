/*
 * Arranges child widgets in a grid whose column count follows the available width. layOut both
 * measures and, when asked, places the cells, so heightForWidth, sizeHint and resizing all share
 * one computation. Adding a cell or changing the row spacing tells the parent layout the geometry
 * changed and lays the cells out again at the current width.
 */
#include "app/AdaptiveGrid.h"

#include <QResizeEvent>

#include <algorithm>

AdaptiveGrid::AdaptiveGrid(int minimumCell, int spacing, QWidget* parent)
    : QWidget(parent), minimumCell_(std::max(1, minimumCell)), spacing_(std::max(0, spacing)), rowSpacing_(spacing_) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Marking the policy height-for-width lets parent layouts ask how tall the grid is at a given
    // width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AdaptiveGrid::setRowSpacing(int spacing) {
    rowSpacing_ = std::max(0, spacing);
    updateGeometry();
    layOut(width(), true);
}

void AdaptiveGrid::addCell(QWidget* cell) {
    cell->setParent(this);
    cells_.push_back(cell);
    cell->show();
    updateGeometry();
    layOut(width(), true);
}

int AdaptiveGrid::columns(int width, int minimumCell, int spacing) {
    // n cells need only n - 1 gaps, so one spacing is added before dividing: width 500, cell 150,
    // spacing 10 gives 510 / 160 = 3 columns. A negative width counts as 0, which gives 1 column.
    const int step = std::max(1, minimumCell + spacing);
    return std::max(1, (std::max(0, width) + spacing) / step);
}

int AdaptiveGrid::heightForWidth(int width) const { return layOut(width, false); }

QSize AdaptiveGrid::sizeHint() const {
    const int width = std::max(this->width(), minimumCell_);
    return {width, layOut(width, false)};
}

QSize AdaptiveGrid::minimumSizeHint() const { return {minimumCell_, 0}; }

void AdaptiveGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut(event->size().width(), true);
}

int AdaptiveGrid::layOut(int width, bool place) const {
    // An empty grid takes no height.
    if (cells_.empty()) return 0;
    const int count = columns(width, minimumCell_, spacing_);
    // The leftover width is shared among the columns: (500 - 2 × 10) / 3 = 160 per cell.
    const int cellWidth = std::max(1, (std::max(0, width) - (count - 1) * spacing_) / count);
    int y = 0;
    for (std::size_t first = 0; first < cells_.size(); first += static_cast<std::size_t>(count)) {
        const std::size_t end = std::min(cells_.size(), first + static_cast<std::size_t>(count));
        int rowHeight = 0;
        for (std::size_t i = first; i < end; ++i) {
            const QWidget* cell = cells_[i];
            // A cell that supports height-for-width is asked at the real cell width; any other
            // cell gives its size hint.
            const int h = cell->hasHeightForWidth() ? cell->heightForWidth(cellWidth) : cell->sizeHint().height();
            rowHeight = std::max(rowHeight, h);
        }
        if (place) {
            for (std::size_t i = first; i < end; ++i) {
                const int column = static_cast<int>(i - first);
                cells_[i]->setGeometry(column * (cellWidth + spacing_), y, cellWidth, rowHeight);
            }
        }
        y += rowHeight + rowSpacing_;
    }
    // The last row's spacing is taken back off: two rows 100 tall with spacing 10 give 210.
    return y - rowSpacing_;
}
