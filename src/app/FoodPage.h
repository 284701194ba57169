#pragma once

#include "app/CataloguePage.h"

struct Food;
struct GameState;

// The twelve foods, each badged with what the cat has taught the user of its taste. A card arms
// the world's placing; the next desktop click puts the food down, a refused one included.
class FoodPage : public CataloguePage {
public:
    explicit FoodPage(const PageContext& context, QWidget* parent = nullptr);

    // Rewrites the badges from the learned tastes; writes nothing.
    void refresh();

    // The badge for the food from the learned tastes; empty while its taste is not known.
    static QString badge(const Food& food, const GameState& state);
};
