/*
 * Three buttons in one row, each acting on the world. refresh, run on every store change, names
 * the food button after the favourite food and enables the toy and call buttons from the state.
 */
#include "app/QuickActions.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "app/Icons.h"
#include "app/StoreBridge.h"
#include "app/TextStyle.h"
#include "model/Toy.h"
#include "world/World.h"

QuickActions::QuickActions(StoreBridge& bridge, World& world, QWidget* parent)
    : QWidget(parent), bridge_(bridge), world_(world) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    const QColor ink = TextStyle::color(TextStyle::Tone::primary, palette());
    // Each button expands with stretch 1, so the three share the row's width equally.
    auto button = [&](Icons::Icon icon, const QString& title) {
        auto* b = new QPushButton(Icons::icon(icon, ink), title);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(32);
        row->addWidget(b, 1);
        return b;
    };
    // The food button starts without text; the refresh at the end of the constructor names it.
    food_ = button(Icons::Icon::fish, {});
    toy_ = button(Icons::Icon::dottedCircle, QStringLiteral("Toy"));
    call_ = button(Icons::Icon::wavingHand, QStringLiteral("Call"));

    connect(food_, &QPushButton::clicked, this, [this] { world_.putOut(favourite(bridge_.store().state())); });
    // The toy tossed is always the catalogue's first.
    connect(toy_, &QPushButton::clicked, this, [this] { world_.tossToy(Toy::all().front()); });
    connect(call_, &QPushButton::clicked, this, [this] { world_.call(); });
    connect(&bridge_, &StoreBridge::changed, this, &QuickActions::refresh);
    refresh();
}

void QuickActions::refresh() {
    const GameState& state = bridge_.store().state();
    const QString food = QString::fromStdString(favourite(state).name);
    if (food_->text() != food) food_->setText(food);
    toy_->setEnabled(plays(state));
    call_->setEnabled(state.cat.has_value());
}

const Food& QuickActions::favourite(const GameState& state) {
    // Among loved foods the catalogue's order decides, not the order of the tastes map.
    for (const Food& food : Food::all()) {
        const auto taste = state.tastes.find(food.id);
        if (taste != state.tastes.end() && taste->second == Taste::loved) return food;
    }
    return Food::all().front();
}

bool QuickActions::plays(const GameState& state) {
    // Needs a cat; its reached trust stage must come after stranger.
    return state.cat && TrustStages::reached(state.cat->trust) > TrustStage::stranger;
}
