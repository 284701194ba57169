#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "model/AppCategory.h"
#include "platform/DesktopFacts.h"
#include "platform/Handles.h"
#include "platform/Platform.h"

// What the user is doing, sampled from the desktop and kept as plain fields that the world, the
// brain and the cat read when they need them; nothing is pushed. The world's tick calls
// update(); the front application and the wake events arrive from the desktop's listener.
// Failed desktop queries leave their fields as they were, except the audio and microphone
// flags, which fall back to false.
class Sensors {
public:
    // Subscribes to the desktop's events, takes the front application, the key counter's
    // current value (older presses never count) and runs the slow pass once.
    explicit Sensors(platform::Platform& desktop);
    ~Sensors();
    Sensors(const Sensors&) = delete;
    Sensors& operator=(const Sensors&) = delete;

    double idleSeconds = 0;             // since the user's last input
    AppCategory category = AppCategory::other;  // of the front application
    double typingRate = 0;              // smoothed key presses a second
    bool onBattery = false;
    bool audioRunning = false;          // another program plays on the default output
    bool micInUse = false;              // some program records
    int hour = 12;                      // local clock hour, 0..23
    bool reduceMotion = false;
    std::function<void()> onWake;       // the machine or its screens woke; empty = nothing
    std::uint32_t lastKeyCount = 0;     // key-down counter at the last fast pass
    double lastFast = 0;                // media time of the last fast pass; 0 = never
    double lastSlow = 0;                // media time of the last slow pass; 0 = never
    std::function<bool()> ownAudioActive = [] { return false; };  // our own sound engine runs

    // The tick's cadence at media time now: the fast pass at most once a second (told 1 s on
    // its first run), the slow pass at most every 5 s.
    void update(double now);

    // Idle time and typing rate; elapsed = seconds since the previous fast pass.
    void updateFast(double elapsed);
    // Hour, reduce motion, power, audio and microphone.
    void updateSlow();
    void updatePower();
    // Takes the front application; none, and the program's own windows, keep the category.
    void frontChanged(const std::optional<platform::FrontApp>& app);

    // Whether some program records. The per-process answer wins where the desktop has one;
    // otherwise the default input's state, except when input and output are one device, where
    // recording cannot be told apart from playback.
    static bool micIsRecording(const platform::AudioFacts& facts);

    static constexpr double fastInterval = 1;
    static constexpr double slowInterval = 5;
    static constexpr double minElapsed = 0.2;
    static constexpr double rateWeight = 0.3;   // of the newest sample in the typing rate
    static constexpr double keepWeight = 0.7;   // of the rate so far

private:
    class Hooks;

    platform::Platform& desktop;
    std::unique_ptr<Hooks> hooks;
    std::unique_ptr<platform::Subscription> subscription;
};
