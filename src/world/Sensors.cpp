/*
 * Samples the desktop on two cadences driven by update, and receives front-application and wake
 * events through Hooks, a listener that Sensors owns together with its subscription. Hooks is made
 * before subscribing because the subscription is handed a reference to it. subscription is
 * declared after hooks, so it is destroyed first and the listener outlives it.
 */
#include "world/Sensors.h"

#include <algorithm>

#include "platform/Listener.h"

// The desktop's events, forwarded to the sensors that own this listener; the subscription
// dies with them, so no event reaches a dead object.
class Sensors::Hooks : public platform::Listener {
public:
    explicit Hooks(Sensors& owner) : owner(owner) {}

    void frontAppChanged(const std::optional<platform::FrontApp>& app) override { owner.frontChanged(app); }
    void systemWoke() override { wake(); }
    void screensWoke() override { wake(); }

private:
    void wake() {
        // A copy: the callback may replace itself.
        if (auto callback = owner.onWake) callback();
    }

    Sensors& owner;
};

Sensors::Sensors(platform::Platform& desktop) : desktop(desktop), hooks(std::make_unique<Hooks>(*this)) {
    subscription = desktop.subscribe(*hooks);
    frontChanged(desktop.frontApp());
    if (auto count = desktop.keyDownCount()) lastKeyCount = *count;
    updateSlow();
}

Sensors::~Sensors() = default;

void Sensors::update(double now) {
    if (now - lastFast >= fastInterval) {
        // With lastFast at 0, the first pass runs once now reaches 1 and is told a full interval
        // rather than the whole time since 0.
        updateFast(lastFast == 0 ? fastInterval : now - lastFast);
        lastFast = now;
    }
    if (now - lastSlow >= slowInterval) {
        lastSlow = now;
        updateSlow();
    }
}

void Sensors::updateFast(double elapsed) {
    if (auto idle = desktop.idleSeconds()) idleSeconds = *idle;
    if (auto count = desktop.keyDownCount()) {
        // A counter below the last one (a restarted server, a wrap) brings no new presses.
        const std::uint32_t fresh = *count >= lastKeyCount ? *count - lastKeyCount : 0;
        lastKeyCount = *count;
        // Exponential smoothing: 5 fresh presses over 1 s on a rate of 2 give 5 × 0.3 + 2 × 0.7 =
        // 2.9; an elapsed time below 0.2 s counts as 0.2 s.
        typingRate = fresh / std::max(elapsed, minElapsed) * rateWeight + typingRate * keepWeight;
    }
}

void Sensors::updateSlow() {
    // The hour comes from the desktop's clock split into local parts, not from the media time
    // passed to update.
    hour = desktop.localParts(desktop.now()).hour;
    if (auto reduce = desktop.reduceMotion()) reduceMotion = *reduce;
    updatePower();
    const platform::AudioFacts facts = desktop.audio();
    // An empty ownAudioActive counts as not playing, and while our own sound runs audioRunning
    // stays false.
    audioRunning = facts.outputRunning.value_or(false) && !(ownAudioActive && ownAudioActive());
    micInUse = micIsRecording(facts);
}

void Sensors::updatePower() {
    if (auto battery = desktop.onBattery()) onBattery = *battery;
}

void Sensors::frontChanged(const std::optional<platform::FrontApp>& app) {
    if (!app || app->pid == desktop.ownPid()) return;
    category = AppClassifier::classify(AppClassifier::stripHostingNamespace(app->appId));
}

bool Sensors::micIsRecording(const platform::AudioFacts& facts) {
    if (facts.otherAppTakingInput) return *facts.otherAppTakingInput;
    if (facts.inputIsOutputDevice) return false;
    return facts.defaultInputRunning.value_or(false);
}
