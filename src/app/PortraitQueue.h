#pragma once

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <deque>
#include <functional>

// Portraits drawn one per turn of the event loop, so that a view of many is shown at once and
// takes clicks between two of them: without a GPU each costs tens of milliseconds. The first
// job runs in a later turn than the one that posted it and each job schedules the next. A job
// whose owner is gone is dropped unrun, and every job goes with the queue.
// A turn is counted from the event dispatcher's wake-up, not by posted events: a widget that
// sends its own posted events while a view refreshes lets Qt deliver one posted later in the
// same pass.
class PortraitQueue : public QObject {
public:
    enum class Place { front, back };

    explicit PortraitQueue(QObject* parent = nullptr);

    void post(QObject* owner, std::function<void()> job, Place place = Place::back);
    // Jobs still to run, counting those whose owner has gone.
    std::size_t pending() const { return jobs_.size(); }

private:
    struct Job {
        QPointer<QObject> owner;
        std::function<void()> run;
    };

    void schedule();
    void runOne();

    std::deque<Job> jobs_;
    bool scheduled_ = false;
    bool ranThisTurn_ = false;
};
