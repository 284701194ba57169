/*
 * Only the first "--profile" counts, and the next argument is its value, so "--profile
 * --autostart" checks "--autostart" as a name; a final "--profile" with nothing after it is
 * ignored.
 */
#include "app/LaunchPlan.h"

#include <algorithm>

#include "model/GameStore.h"

LaunchPlan parseLaunch(const std::vector<std::string>& arguments) {
    LaunchPlan plan;
    const auto profile = std::find(arguments.begin(), arguments.end(), "--profile");
    if (profile != arguments.end() && profile + 1 != arguments.end()) {
        if (GameStore::isValidProfileName(profile[1]))
            plan.profile = profile[1];
        else
            plan.profileRefused = true;
    }
    plan.autostart = std::find(arguments.begin(), arguments.end(), "--autostart") != arguments.end();
    return plan;
}
