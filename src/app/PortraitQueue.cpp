#include "app/PortraitQueue.h"

#include <QAbstractEventDispatcher>

PortraitQueue::PortraitQueue(QObject* parent) : QObject(parent) {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { ranThisTurn_ = false; });
}

void PortraitQueue::post(QObject* owner, std::function<void()> job, Place place) {
    Job entry{owner, std::move(job)};
    if (place == Place::front)
        jobs_.push_front(std::move(entry));
    else
        jobs_.push_back(std::move(entry));
    schedule();
}

void PortraitQueue::schedule() {
    if (scheduled_ || jobs_.empty()) return;
    scheduled_ = true;
    // Queued to this object: nothing is left to run once the queue is gone.
    QMetaObject::invokeMethod(this, &PortraitQueue::runOne, Qt::QueuedConnection);
}

void PortraitQueue::runOne() {
    scheduled_ = false;
    if (ranThisTurn_) {
        schedule();
        return;
    }
    while (!jobs_.empty()) {
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        if (!job.owner) continue;
        // The job may post again or delete its owner: the next turn is scheduled after it.
        ranThisTurn_ = true;
        job.run();
        break;
    }
    schedule();
}
