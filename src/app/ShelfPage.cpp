/*
 * Shows every find of the catalogue as a tile in an adaptive grid, with a caption below. Clicking
 * a tile sets or clears the selected find id. refresh runs on each store change and after each
 * click: it marks which finds the shelf holds and rebuilds the caption from the state and that
 * selection.
 */
#include "app/ShelfPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/AdaptiveGrid.h"
#include "app/ShelfTile.h"
#include "app/StoreBridge.h"
#include "app/TextStyle.h"
#include "model/Find.h"

std::string ShelfPage::caption(const GameState& state, const std::optional<std::string>& selected) {
    // An id missing from the catalogue counts as no selection and gives the totals line.
    const std::optional<Find> find = selected ? Find::byID(*selected) : std::nullopt;
    if (!find)
        return std::to_string(state.findsBrought()) + " of " + std::to_string(Find::all().size()) +
               " found. What it brings depends on what you've been up to.";
    std::string text = find->name;
    const auto count = state.shelf.find(find->id);
    // Example: a shelf count of 3 gives "Name ×3"; a count of 1 gives just the name.
    if (count != state.shelf.end() && count->second >= 2) text += " \u00d7" + std::to_string(count->second);
    return text + ". " + find->note;
}

ShelfPage::ShelfPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    grid_ = new AdaptiveGrid(ShelfTile::side, 8);
    grid_->setRowSpacing(6);
    for (const Find& find : Find::all()) {
        auto* tile = new ShelfTile(find);
        grid_->addCell(tile);
        tiles_.push_back(tile);
        connect(tile, &ShelfTile::clicked, this, [this, tile] { clicked(*tile); });
    }
    column->addWidget(grid_);

    caption_ = TextStyle::label({}, TextStyle::Font::caption, TextStyle::Tone::secondary);
    caption_->setWordWrap(true);
    // Limits the caption to two lines of its font, so the page keeps a bounded height under the
    // grid.
    caption_->setMaximumHeight(2 * caption_->fontMetrics().lineSpacing());
    caption_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(caption_);

    connect(&context_.bridge, &StoreBridge::changed, this, &ShelfPage::refresh);
    refresh();
}

void ShelfPage::clicked(const ShelfTile& tile) {
    // A click on an unfound tile clears the selection, which brings back the totals line.
    if (tile.found())
        selected_ = tile.find().id;
    else
        selected_.reset();
    refresh();
}

void ShelfPage::refresh() {
    const GameState& state = context_.bridge.store().state();
    for (ShelfTile* tile : tiles_) tile->setFound(state.shelf.contains(tile->find().id));
    const QString text = QString::fromStdString(caption(state, selected_));
    if (caption_->text() != text) caption_->setText(text);
}
