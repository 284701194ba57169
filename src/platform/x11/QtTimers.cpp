#include "platform/x11/QtTimers.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::QtTimers {

struct FrameLinks::State {
    bool held = false;
    std::vector<QTimer*> timers;  // of the live links
};

namespace {

// Shared between the handle and the connected slot, so the slot knows whether the handle died
// while the callback ran.
struct Slot {
    std::function<void()> callback;
    bool running = false;
};

class QtHandle {
public:
    QtHandle(int ms, Qt::TimerType type, std::function<void()> callback)
        : timer(new QTimer), slot(std::make_shared<Slot>()) {
        slot->callback = std::move(callback);
        timer->setTimerType(type);
        timer->setInterval(ms);
        QObject::connect(timer, &QTimer::timeout, [s = slot] {
            // Keep the slot (and the callback object) alive even if the handle goes.
            const auto keep = s;
            keep->running = true;
            keep->callback();
            keep->running = false;
        });
        timer->start();
    }

    ~QtHandle() {
        timer->stop();
        if (slot->running)
            timer->deleteLater();  // its timeout signal is still on the stack
        else
            delete timer;
    }

    QtHandle(const QtHandle&) = delete;
    QtHandle& operator=(const QtHandle&) = delete;

    QTimer* timer;
    std::shared_ptr<Slot> slot;
};

class QtTimer : public Timer {
public:
    QtTimer(int ms, std::function<void()> callback) : handle(ms, Qt::CoarseTimer, std::move(callback)) {}

private:
    QtHandle handle;
};

class QtFrameLink : public FrameLink {
public:
    QtFrameLink(float preferred, std::function<void()> callback, std::shared_ptr<FrameLinks::State> group)
        : handle(periodMs(preferred), Qt::PreciseTimer, std::move(callback)), group(std::move(group)) {
        this->group->timers.push_back(handle.timer);
        if (this->group->held) handle.timer->stop();
    }

    ~QtFrameLink() override { std::erase(group->timers, handle.timer); }

    QtFrameLink(const QtFrameLink&) = delete;
    QtFrameLink& operator=(const QtFrameLink&) = delete;

    void setRange(float, float, float preferred) override {
        // A stopped timer stays stopped when its interval changes.
        const int ms = periodMs(preferred);
        if (handle.timer->interval() != ms) handle.timer->setInterval(ms);
    }

private:
    QtHandle handle;
    std::shared_ptr<FrameLinks::State> group;
};

int millis(double seconds) {
    if (!std::isfinite(seconds)) return 1000000;
    return static_cast<int>(std::clamp(std::lround(seconds * 1000.0), 1L, 1000000000L));
}

} // namespace

int periodMs(double fps) {
    if (!(fps > 0) || !std::isfinite(fps)) return millis(1.0 / 60.0);
    return millis(1.0 / fps);
}

std::unique_ptr<Timer> repeating(double interval, std::function<void()> callback) {
    return std::make_unique<QtTimer>(millis(interval), std::move(callback));
}

FrameLinks::FrameLinks() : state(std::make_shared<State>()) {}

FrameLinks::~FrameLinks() = default;

std::unique_ptr<FrameLink> FrameLinks::make(float preferred, std::function<void()> callback) {
    return std::make_unique<QtFrameLink>(preferred, std::move(callback), state);
}

void FrameLinks::setHeld(bool held) {
    if (held == state->held) return;
    state->held = held;
    for (QTimer* timer : state->timers) {
        if (held)
            timer->stop();
        else
            timer->start();
    }
}

bool FrameLinks::held() const { return state->held; }

} // namespace platform::QtTimers
