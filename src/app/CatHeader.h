#pragma once

#include <QString>
#include <QWidget>

#include "model/GameState.h"
#include "model/TrustStage.h"

class CatPortrait;
class QLabel;
class QTimer;
class StoreBridge;
class TrustBar;
class World;

// The cat at a glance: its round portrait, name, stage and day, trust bar, what the next stage
// brings and what it is doing now. The panel shows it with a portrait of 72 points, the home
// page with 132. It follows the store and refreshes the status line every 2 s by itself.
class CatHeader : public QWidget {
public:
    CatHeader(StoreBridge& bridge, World& world, double portrait, QWidget* parent = nullptr);

    // Rewrites every text, the portrait and the bar from the store and the world.
    void refresh();

    // Without a cat "Mewbarrow"; the cat's name; "The stray" while it has none.
    static QString nameOf(const GameState& state);
    // What the next stage brings; empty for a shadow.
    static QString hint(TrustStage stage);

    CatPortrait* portrait() const { return portrait_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* stageLabel() const { return stage_; }
    TrustBar* trustBar() const { return bar_; }
    QLabel* hintLabel() const { return hint_; }
    QLabel* statusLabel() const { return status_; }

private:
    void refreshStatusLine();

    StoreBridge& bridge_;
    World& world_;
    CatPortrait* portrait_;
    QLabel* name_;
    QLabel* stage_;
    TrustBar* bar_;
    QLabel* hint_;
    QLabel* status_;
    QTimer* statusTimer_;
};
