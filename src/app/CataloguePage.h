#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "app/PageContext.h"
#include "app/PageScroll.h"

class AdaptiveGrid;
class QLabel;
class QVBoxLayout;
class ThingCard;

// What the food, toys and objects pages share: an introduction over a grid of catalogue cards,
// each of which asks the world for something when clicked. The cards are made once; a page
// refreshes their badges in place.
class CataloguePage : public PageScroll {
public:
    QLabel* introduction() const { return intro_; }
    const std::vector<ThingCard*>& cards() const { return cards_; }
    // The card of that name; none when the page has no such card.
    ThingCard* card(const QString& name) const;

    // Cells at least this wide, this far apart across and down.
    static constexpr int cellWidth = 170;
    static constexpr int spacing = 12;

protected:
    CataloguePage(const PageContext& context, const QString& introduction, QWidget* parent);

    ThingCard* addCard(const std::string& emoji, const std::string& name, const std::string& note,
                       std::function<void()> action);
    // The page's column, for what comes below the grid.
    QVBoxLayout* column() const { return column_; }
    void setIntroduction(const QString& text);

    PageContext context_;

private:
    QVBoxLayout* column_;
    QLabel* intro_;
    AdaptiveGrid* grid_;
    std::vector<ThingCard*> cards_;
};
