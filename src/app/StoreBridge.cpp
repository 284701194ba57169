/*
 * Turns any number of store notifications in one turn into one queued deliver(): the first sets
 * pending_, and the rest return until it runs.
 */
#include "app/StoreBridge.h"

StoreBridge::StoreBridge(GameStore& store, QObject* parent) : QObject(parent), store_(store) {
    token_ = store_.subscribe([this] {
        if (pending_) return;
        pending_ = true;
        QMetaObject::invokeMethod(this, &StoreBridge::deliver, Qt::QueuedConnection);
    });
}

StoreBridge::~StoreBridge() { store_.unsubscribe(token_); }

void StoreBridge::deliver() {
    // Cleared before emitting, so a change made by a slot of changed() queues a fresh delivery.
    pending_ = false;
    emit changed();
}
