#include "app/InstanceClaim.h"

#include <optional>

#include "app/ReopenChannel.h"

InstanceClaim InstanceClaim::make(const std::filesystem::path& folder, bool autostart, Waits waits) {
    using Clock = std::chrono::steady_clock;
    using State = ReopenChannel::Request::State;

    // What the lock decides: taken, or unusable for a reason other than a holder; nothing while
    // another copy holds it.
    const auto tryLock = [&folder]() -> std::optional<InstanceClaim> {
        InstanceLock::Taken taken = InstanceLock::take(folder);
        if (taken.lock) return InstanceClaim{Outcome::run, std::move(taken.lock), 0};
        if (!taken.heldElsewhere()) return InstanceClaim{Outcome::folderUnusable, nullptr, taken.error};
        return std::nullopt;
    };
    if (std::optional<InstanceClaim> claim = tryLock()) return std::move(*claim);
    if (autostart) return {Outcome::leftAlone, nullptr, 0};

    std::optional<ReopenChannel::Request> request;
    Clock::time_point asked;
    std::optional<Clock::time_point> lockSince;
    for (;;) {
        // No one listening yet (the copy is starting) or any more (it is quitting): ask again.
        if (!request || request->state() == State::unreachable) {
            request.emplace(folder);
            asked = Clock::now();
        }
        const State state = request->wait(waits.step);
        if (state == State::answered) return {Outcome::handedOver, nullptr, 0};
        const Clock::time_point now = Clock::now();
        // A request still waiting keeps its chance of an answer; past that only the lock tells.
        if (state == State::waiting && now < asked + waits.answer) continue;
        if (!lockSince) lockSince = now;
        if (std::optional<InstanceClaim> claim = tryLock()) return std::move(*claim);
        if (now >= *lockSince + waits.lock) return {Outcome::alreadyRunning, nullptr, 0};
    }
}
