#pragma once

#include <array>

#include "model/Json.h"

// How much the cat does while lounging; saved as its raw number 0 to 2.
enum class Energy { sleepy = 0, easygoing = 1, lively = 2 };

inline constexpr std::array<Energy, 3> allEnergies{Energy::sleepy, Energy::easygoing, Energy::lively};

// The user's settings, saved inside the game state.
struct Settings {
    double petScale = 1.0;
    bool soundOn = true;
    double volume = 0.45;
    bool overFullScreen = false;
    bool hideFromCapture = false;
    bool quietInCalls = true;
    bool batterySaver = true;
    Energy energy = Energy::easygoing;
    bool roamWindows = true;
    bool comesToYou = true;
    bool bringsFinds = true;
    bool knocksThingsOver = true;
    bool quietWhileWorking = true;
    bool staysAround = false;
    bool openWindowAtLaunch = true;

    bool operator==(const Settings&) const = default;

    // The scale everything that sizes the cat or its objects uses: petScale kept within the
    // size slider's 0.6 to 1.8 (1 when it is not a finite number). The saved value stays as
    // it is until the user moves the slider.
    double clampedPetScale() const;

    Json::Value toJson() const;
    // Every key required; the store fills missing ones from the defaults before this.
    static Settings fromJson(const Json::Value& value);
};
