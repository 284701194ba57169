/*
 * Shows a card for each food in Food::all() order and keeps the cards' badges in step with the
 * learned tastes. refresh() indexes cards() and Food::all() with one counter, so the cards must
 * stay in the order they were added here. refresh() runs once at construction and again on every
 * store change.
 */
#include "app/FoodPage.h"

#include "app/StoreBridge.h"
#include "app/ThingCard.h"
#include "model/Food.h"
#include "world/World.h"

FoodPage::FoodPage(const PageContext& context, QWidget* parent)
    : CataloguePage(context,
                    QStringLiteral("Pick something, then click where you'd like to put it. Each cat has its own "
                                   "tastes, and you only find out by offering."),
                    parent) {
    for (const Food& food : Food::all())
        addCard(food.emoji, food.name, food.note, [world = &context_.world, food] { world->beginPlacing(food); });
    connect(&context_.bridge, &StoreBridge::changed, this, &FoodPage::refresh);
    refresh();
}

void FoodPage::refresh() {
    const GameState& state = context_.bridge.store().state();
    const auto& foods = Food::all();
    for (std::size_t i = 0; i < foods.size(); ++i) cards()[i]->setBadge(badge(foods[i], state));
}

QString FoodPage::badge(const Food& food, const GameState& state) {
    const auto learned = state.tastes.find(food.id);
    // A food with no entry in the tastes has not been learned yet, so its badge is empty.
    if (learned == state.tastes.end()) return {};
    switch (learned->second) {
        case Taste::loved: return QStringLiteral("\u2665 Loves it");
        case Taste::fine: return QStringLiteral("Eats it");
        case Taste::refused: return QStringLiteral("Won't touch it");
    }
    // Reached only for a Taste value outside the three cases.
    return {};
}
