#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "platform/Handles.h"
#include "platform/ListenerList.h"
#include "platform/x11/SuspendGap.h"

namespace platform {

class LogindSleep;

// One "asleep" state from the displays (DPMS off or the screensaver running, looked at every
// second) and logind's word that the machine is about to sleep; screensSlept and screensWoke
// fire on its transitions only. systemWoke comes from logind where a bus with logind exists,
// else from a jump of the boot-time clock against the monotonic one. Runs on its own timer,
// never on the world's tick, which stops while the world is paused.
class SleepWatch {
public:
    // displaysAsleep: whether the displays are off now, nullopt when that cannot be read.
    // sleepBus: nullopt for the system bus.
    SleepWatch(std::function<std::optional<bool>()> displaysAsleep, ListenerList&,
               std::optional<QString> sleepBus);
    ~SleepWatch();

    bool asleep() const { return isAsleep; }
    bool hearsLogind() const;

    // One look at the displays and the clocks; the timer calls it every second.
    void poll();

private:
    void settle();

    std::function<std::optional<bool>()> displaysAsleep;
    ListenerList& listeners;
    std::unique_ptr<LogindSleep> logind;
    SuspendGap gap;
    std::unique_ptr<Timer> timer;
    bool displaysOff = false;
    bool aboutToSleep = false;
    bool isAsleep = false;
};

}  // namespace platform
