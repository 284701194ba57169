#pragma once

#include <QFrame>

#include <optional>
#include <string>

#include "model/LiveState.h"

class QLabel;
class QPushButton;
class StoreBridge;
class World;

// The bar across the top of the main window while the next desktop click puts something down
// or a toy follows the pointer. Its button cancels the one or puts the other away.
class HoldingBar : public QFrame {
public:
    struct Content {
        std::string text;
        std::string button;
        bool placing = false;  // else a cursor toy is out

        bool operator==(const Content&) const = default;
    };
    // What the bar says; none while nothing is held.
    static std::optional<Content> contentFor(const LiveState& live);

    // Made inside its window: it shows and hides itself.
    HoldingBar(StoreBridge& bridge, World& world, QWidget* parent);

    // Shows the bar for the live state, or hides it.
    void refresh();

    QLabel* textLabel() const { return text_; }
    QPushButton* button() const { return button_; }

private:
    StoreBridge& bridge_;
    World& world_;
    QLabel* icon_;
    QLabel* text_;
    QPushButton* button_;
    std::optional<bool> shownPlacing_;  // which icon is drawn
};
