#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "app/PageContext.h"
#include "model/GameState.h"

class AdaptiveGrid;
class QLabel;
class ShelfTile;

// Every find of the catalogue as a tile, the brought ones with their emoji; a click on a
// brought find shows its name, how many the shelf holds and its note under the grid. Reads
// the shelf and never changes it. The window's page scroller holds it.
class ShelfPage : public QWidget {
public:
    explicit ShelfPage(const PageContext& context, QWidget* parent = nullptr);

    // "N of 28 found. ..." without a selection, else "Name ×k. note" (×k only from 2). N counts
    // only finds of the catalogue.
    static std::string caption(const GameState& state, const std::optional<std::string>& selected);

    // Marks the brought finds and rewrites the caption; the selection stays.
    void refresh();

    const std::vector<ShelfTile*>& tiles() const { return tiles_; }
    AdaptiveGrid* grid() const { return grid_; }
    QLabel* captionLabel() const { return caption_; }
    const std::optional<std::string>& selected() const { return selected_; }

private:
    void clicked(const ShelfTile& tile);

    PageContext context_;
    AdaptiveGrid* grid_;
    std::vector<ShelfTile*> tiles_;
    QLabel* caption_;
    std::optional<std::string> selected_;
};
