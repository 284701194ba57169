#include "platform/x11/SleepWatch.h"

#include "platform/x11/LogindSleep.h"
#include "platform/x11/QtTimers.h"

namespace platform {

SleepWatch::SleepWatch(std::function<std::optional<bool>()> displaysAsleep, ListenerList& listeners,
                       std::optional<QString> sleepBus)
    : displaysAsleep(std::move(displaysAsleep)), listeners(listeners) {
    logind = std::make_unique<LogindSleep>(
        std::move(sleepBus),
        [this] {
            aboutToSleep = true;
            settle();
        },
        [this] {
            aboutToSleep = false;
            this->listeners.systemWoke();
            settle();
        });
    displaysOff = this->displaysAsleep().value_or(false);
    isAsleep = displaysOff;
    gap.observe(SuspendGap::current());
    timer = QtTimers::repeating(1, [this] { poll(); });
}

SleepWatch::~SleepWatch() = default;

bool SleepWatch::hearsLogind() const { return logind->active(); }

void SleepWatch::poll() {
    if (auto off = displaysAsleep()) displaysOff = *off;
    // The clock jump is only the fallback: with logind the wake was already announced.
    if (gap.observe(SuspendGap::current()) && !logind->active()) listeners.systemWoke();
    settle();
}

void SleepWatch::settle() {
    const bool now = displaysOff || aboutToSleep;
    if (now == isAsleep) return;
    isAsleep = now;
    if (now)
        listeners.screensSlept();
    else
        listeners.screensWoke();
}

}  // namespace platform
