#pragma once

#include <QObject>

#include "model/GameStore.h"

// How views observe the store: however many changes the store reports in one turn of the event
// loop, changed() is emitted once, queued, after them, so a view reads the state as it ended up.
// Views refresh their texts and flags in place on it; they never rebuild themselves.
class StoreBridge : public QObject {
    Q_OBJECT
public:
    explicit StoreBridge(GameStore& store, QObject* parent = nullptr);
    ~StoreBridge() override;
    StoreBridge(const StoreBridge&) = delete;
    StoreBridge& operator=(const StoreBridge&) = delete;

    GameStore& store() const { return store_; }

signals:
    void changed();

private:
    void deliver();

    GameStore& store_;
    GameStore::Token token_;
    bool pending_ = false;
};
