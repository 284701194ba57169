/*
 * Runs a manual clock over a shared State, whose map keys entries by creation id. Timer and link
 * handles hold only a weak_ptr and their id. Destroying a handle erases its entry, and it does
 * nothing once the State is gone. advance() walks time in steps and repeatedly fires the earliest
 * due entry up to each step's end, moving that entry's due time on by one interval before the
 * call. The destructor sets ended instead of clearing entries, because a running advance() holds
 * its own reference to the State.
 */
#include "platform/sim/SimScheduler.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace platform {

namespace {

// Keeps a zero or negative interval from firing forever within one step.
constexpr double minInterval = 1e-4;

double linkInterval(float preferred) {
    // Converts frames per second to a period; any rate not above zero falls back to 1/60 s. For
    // example, 120 gives 1/120 s.
    return preferred > 0 ? 1.0 / preferred : 1.0 / 60.0;
}

} // namespace

struct SimScheduler::State {
    struct Entry {
        bool isLink = false;
        double interval = 0;
        double due = 0;
        LinkRange range;
        std::shared_ptr<std::function<void()>> callback;
    };

    double now = 0;
    bool linksSilent = false;
    bool ended = false;  // the scheduler is gone: nothing fires any more
    std::uint64_t nextId = 0;
    std::size_t linksMade = 0;
    std::map<std::uint64_t, Entry> entries;  // key = creation order

    std::uint64_t add(Entry entry) {
        const std::uint64_t id = nextId++;
        entries.emplace(id, std::move(entry));
        return id;
    }

    // The earliest due entry at or before `limit`, ties to the oldest.
    std::optional<std::uint64_t> nextDue(double limit) const {
        // The strict less-than keeps the first match in map order among equal due times, and map
        // order is creation order, so the oldest entry wins ties.
        std::optional<std::uint64_t> best;
        double bestDue = 0;
        for (const auto& [id, e] : entries) {
            if (e.due <= limit && (!best || e.due < bestDue)) {
                best = id;
                bestDue = e.due;
            }
        }
        return best;
    }
};

namespace {

class SimTimer : public Timer {
public:
    SimTimer(std::weak_ptr<SimScheduler::State> state, std::uint64_t id) : state(std::move(state)), id(id) {}
    ~SimTimer() override {
        // advance() holds its own copy of the callback, so erasing the entry from inside that
        // callback leaves the running function intact.
        if (auto s = state.lock()) s->entries.erase(id);
    }

private:
    std::weak_ptr<SimScheduler::State> state;
    std::uint64_t id;
};

class SimLink : public FrameLink {
public:
    SimLink(std::weak_ptr<SimScheduler::State> state, std::uint64_t id) : state(std::move(state)), id(id) {}
    ~SimLink() override {
        if (auto s = state.lock()) s->entries.erase(id);
    }
    void setRange(float min, float max, float preferred) override {
        auto s = state.lock();
        if (!s) return;
        auto it = s->entries.find(id);
        if (it == s->entries.end()) return;
        it->second.range = {min, max, preferred};
        const double interval = linkInterval(preferred);
        // The next frame comes one new period after the last one, not after the old period.
        it->second.due = it->second.due - it->second.interval + interval;
        it->second.interval = interval;
    }

private:
    std::weak_ptr<SimScheduler::State> state;
    std::uint64_t id;
};

} // namespace

SimScheduler::SimScheduler(double start) : state(std::make_shared<State>()) { state->now = start; }

// Stops any advance() that is still running; handles keep working because they lock a weak_ptr
// that now fails or finds the flag.
SimScheduler::~SimScheduler() { state->ended = true; }

double SimScheduler::time() const { return state->now; }

std::unique_ptr<Timer> SimScheduler::repeating(double interval, std::function<void()> callback) {
    State::Entry e;
    // Intervals below 1e-4 s are clamped up to 1e-4 s, and an infinite or NaN interval becomes 1e9
    // s, which in practice never fires.
    e.interval = std::isfinite(interval) ? std::max(interval, minInterval) : 1e9;
    e.due = state->now + e.interval;
    e.callback = std::make_shared<std::function<void()>>(std::move(callback));
    return std::make_unique<SimTimer>(state, state->add(std::move(e)));
}

std::unique_ptr<FrameLink> SimScheduler::frameLink(float min, float max, float preferred,
                                                   std::function<void()> callback) {
    State::Entry e;
    e.isLink = true;
    e.range = {min, max, preferred};
    e.interval = linkInterval(preferred);
    e.due = state->now + e.interval;
    e.callback = std::make_shared<std::function<void()>>(std::move(callback));
    ++state->linksMade;
    return std::make_unique<SimLink>(state, state->add(std::move(e)));
}

void SimScheduler::advance(double seconds, double step) {
    // Zero, negative, NaN or infinite spans do nothing; a bad step turns the whole span into one
    // step.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    if (!(step > 0) || !std::isfinite(step)) step = seconds;
    // Keep the state alive even if a callback destroys the scheduler's owner.
    const std::shared_ptr<State> s = state;
    const double end = s->now + seconds;
    // The small epsilon stops rounding noise from adding a step: one second at 1/60 s gives 60
    // steps even if the division yields slightly more than 60.
    const auto steps = static_cast<long long>(std::ceil(seconds / step - 1e-9));
    const double start = s->now;
    for (long long i = 1; i <= steps && !s->ended; ++i) {
        // Intermediate times are computed from the start by multiplication, and the last step
        // lands exactly on the end. Example: 0.05 s at 1/60 s gives start + 1/60, start + 2/60,
        // then the end.
        s->now = i == steps ? end : start + static_cast<double>(i) * step;
        while (!s->ended) {
            const auto id = s->nextDue(s->now);
            if (!id) break;
            State::Entry& e = s->entries.at(*id);
            // The due time moves on before the silence check, so silent links keep their cadence
            // and are not picked again for the same slot.
            e.due += e.interval;
            if (e.isLink && s->linksSilent) continue;
            // Hold the callback: it may destroy its own handle while running.
            const auto callback = e.callback;
            (*callback)();
        }
    }
}

void SimScheduler::setLinksSilent(bool silent) { state->linksSilent = silent; }

std::size_t SimScheduler::timerCount() const {
    // Counts timers only; links are reported through linkRanges() and linksMade().
    return static_cast<std::size_t>(std::count_if(state->entries.begin(), state->entries.end(),
                                                  [](const auto& kv) { return !kv.second.isLink; }));
}

std::size_t SimScheduler::linksMade() const { return state->linksMade; }

std::vector<SimScheduler::LinkRange> SimScheduler::linkRanges() const {
    std::vector<LinkRange> out;
    for (const auto& [id, e] : state->entries)
        if (e.isLink) out.push_back(e.range);
    return out;
}

} // namespace platform
