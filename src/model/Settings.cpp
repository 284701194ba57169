/*
 * Gives the pet scale in a usable range and writes every setting to a JSON object, with keys named
 * as the fields, and reads it back. Energy is saved as its integer.
 */
#include "model/Settings.h"

#include "model/ClampFinite.h"

// For example, 2.5 gives 1.8 and 0.3 gives 0.6; the stored petScale itself is not changed.
double Settings::clampedPetScale() const { return clampFinite(petScale, 0.6, 1.8, 1.0); }

Json::Value Settings::toJson() const {
    return {
        {"petScale", Json::number(petScale)},
        {"soundOn", soundOn},
        {"volume", Json::number(volume)},
        {"overFullScreen", overFullScreen},
        {"hideFromCapture", hideFromCapture},
        {"quietInCalls", quietInCalls},
        {"batterySaver", batterySaver},
        {"energy", static_cast<int>(energy)},
        {"roamWindows", roamWindows},
        {"comesToYou", comesToYou},
        {"bringsFinds", bringsFinds},
        {"knocksThingsOver", knocksThingsOver},
        {"quietWhileWorking", quietWhileWorking},
        {"staysAround", staysAround},
        {"openWindowAtLaunch", openWindowAtLaunch},
    };
}

Settings Settings::fromJson(const Json::Value& v) {
    Json::requireObject(v, "Settings");
    Settings s;
    // Read as saved, with no clamping; only clampedPetScale limits it when used.
    s.petScale = Json::reqDouble(v, "petScale");
    s.soundOn = Json::reqBool(v, "soundOn");
    s.volume = Json::reqDouble(v, "volume");
    s.overFullScreen = Json::reqBool(v, "overFullScreen");
    s.hideFromCapture = Json::reqBool(v, "hideFromCapture");
    s.quietInCalls = Json::reqBool(v, "quietInCalls");
    s.batterySaver = Json::reqBool(v, "batterySaver");
    s.energy = Json::asIntEnum<Energy>(Json::reqField(v, "energy"), "energy", 0, 3);
    s.roamWindows = Json::reqBool(v, "roamWindows");
    s.comesToYou = Json::reqBool(v, "comesToYou");
    s.bringsFinds = Json::reqBool(v, "bringsFinds");
    s.knocksThingsOver = Json::reqBool(v, "knocksThingsOver");
    s.quietWhileWorking = Json::reqBool(v, "quietWhileWorking");
    s.staysAround = Json::reqBool(v, "staysAround");
    s.openWindowAtLaunch = Json::reqBool(v, "openWindowAtLaunch");
    return s;
}
