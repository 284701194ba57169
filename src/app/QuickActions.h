#pragma once

#include <QWidget>

#include "model/Food.h"
#include "model/GameState.h"

class QPushButton;
class StoreBridge;
class World;

// Three buttons of equal width: put out the cat's favourite food, toss a ball of yarn, call the
// cat. They act through the world only.
class QuickActions : public QWidget {
public:
    QuickActions(StoreBridge& bridge, World& world, QWidget* parent = nullptr);

    void refresh();

    // The first food of the catalogue the cat loves; the fish when it loves none.
    static const Food& favourite(const GameState& state);
    // There is a cat and it is past the stranger stage.
    static bool plays(const GameState& state);

    QPushButton* foodButton() const { return food_; }
    QPushButton* toyButton() const { return toy_; }
    QPushButton* callButton() const { return call_; }

private:
    StoreBridge& bridge_;
    World& world_;
    QPushButton* food_;
    QPushButton* toy_;
    QPushButton* call_;
};
