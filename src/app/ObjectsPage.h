#pragma once

#include <string>
#include <vector>

#include "app/CataloguePage.h"
#include "model/Uuid.h"

class Card;
class QPushButton;
class QVBoxLayout;

// The ten desk objects, any of which arms the world's placing whatever the cat's stage, and
// under them "Out now": one row for each object on the desktop with its own "Put away", and a
// button that puts everything away.
class ObjectsPage : public CataloguePage {
public:
    explicit ObjectsPage(const PageContext& context, QWidget* parent = nullptr);

    // Shows "Out now" while anything is placed; its rows are made again only when the list of
    // placements (id, object, tipped) changed. Writes nothing.
    void refresh();

    Card* outNow() const { return outNow_; }
    // The rows as they stand, top to bottom; each has its name label and "Put away" button.
    struct Row {
        Uuid placement;
        QWidget* widget = nullptr;
        QPushButton* putAway = nullptr;
    };
    const std::vector<Row>& rows() const { return rows_; }
    QPushButton* putEverythingAway() const { return putAll_; }

private:
    struct Shown {
        Uuid id;
        std::string object;
        bool tipped = false;
        bool operator==(const Shown&) const = default;
    };

    void rebuildRows(const std::vector<Shown>& placed);

    Card* outNow_;
    QWidget* rowBox_;
    QVBoxLayout* rowLayout_;
    QPushButton* putAll_;
    std::vector<Shown> shown_;
    std::vector<Row> rows_;
};
