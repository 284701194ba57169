/*
 * Moves the cat's needs through time, turns them into a status line, and scores the six wants that
 * decide picks from, then saves and loads them. Every update clamps each need into 0 to 1.
 */
#include "model/Mind.h"

#include "model/Clamp01.h"

void Mind::pass(double s, bool asleep, bool away, const Temperament& t) {
    // Annoyance fades at 1/240 per second whatever the cat is doing, so full annoyance clears in
    // four minutes.
    annoyance = clamp01(annoyance - s / 240);
    // Away, every need but loneliness falls, and loneliness grows at (affection + 0.5)/3600 per
    // second; the early return is why `asleep` has no effect here.
    if (away) {
        tiredness = clamp01(tiredness - s / 1800);
        hunger = clamp01(hunger - s / 900);
        restlessness = clamp01(restlessness - s / 900);
        curiosity = clamp01(curiosity - s / 600);
        loneliness = clamp01(loneliness + (t.affection + 0.5) * s / 3600);
        return;
    }
    // Sleep slows every growing need to 40% and turns tiredness around: it falls at 1/1200 per
    // second asleep (60 s takes off 0.05) and rises at 1/4200 awake.
    const double k = asleep ? 0.4 : 1;
    tiredness = clamp01(asleep ? tiredness - s / 1200 : tiredness + s / 4200);
    hunger = clamp01(hunger + k * s / 9000);
    // With liveliness 0.5 the factor is 1.0, so awake restlessness climbs 1/2100 per second: from
    // 0.3 to 1 in 1470 s.
    restlessness = clamp01(restlessness + k * (0.8 * t.liveliness + 0.6) * s / 2100);
    loneliness = clamp01(loneliness + k * (t.affection + 0.5) * s / 1800);
    curiosity = clamp01(curiosity + k * (0.8 * t.inquisitiveness + 0.6) * s / 720);
}

// The first match wins in this order, so annoyance above 0.5 hides even a tiredness of 0.9.
std::string_view Mind::feeling() const {
    if (annoyance > 0.5) return "Not speaking to you.";
    if (tiredness > 0.7) return "Getting sleepy.";
    if (hunger > 0.7) return "Thinking about food.";
    if (loneliness > 0.7) return "Would like some attention.";
    if (restlessness > 0.7) return "Full of energy.";
    if (curiosity > 0.7) return "Looking for something to look at.";
    return "Content.";
}

std::array<double, 6> Mind::scores(const Situation& sit) const {
    const double m = sit.keepsQuiet ? 0.4 : 1;
    const double q = sit.keepsQuiet ? 0.35 : 1;
    const double lounge = sit.keepsQuiet ? 0.8 : 0.3;
    const double t = tiredness, h = hunger, r = restlessness, l = loneliness, c = curiosity, a = annoyance;

    double sleep = 0;
    // Tiredness must pass 0.25 first; t = 0.5 at night with the user away gives 0.4 + 0.15 + 0.25
    // = 0.8.
    if (t > 0.25) {
        sleep = t * t * 1.6;
        if (sit.night) sleep += t * 0.3;
        if (!sit.userPresent) sleep += t * 0.5;
        if (sit.keepsQuiet) sleep += 0.15;
    }
    const double hunt = h > 0.35 ? h * h * 1.5 * m : 0;
    const double zoom = sit.acquainted && r > 0.3 ? r * r * 1.2 * m : 0;
    const double bid =
        sit.userPresent && sit.mayComeToYou && !sit.inCall && a < 0.4 && l > 0.45 ? l * l * 1.5 * q : 0;
    const double explore = sit.mayRoam ? c * c * 0.9 * m : 0;
    // The order must match Want, since decide casts the index straight to a Want.
    return {sleep, hunt, zoom, bid, explore, lounge};
}

Json::Value Mind::toJson() const {
    return {{"tiredness", Json::number(tiredness)},       {"hunger", Json::number(hunger)},
            {"restlessness", Json::number(restlessness)}, {"loneliness", Json::number(loneliness)},
            {"curiosity", Json::number(curiosity)},       {"annoyance", Json::number(annoyance)},
            {"unansweredBids", unansweredBids}};
}

// Values are taken as read, not clamped, so a hand-edited save can hold needs outside 0 to 1 until
// the next pass.
Mind Mind::fromJson(const Json::Value& v) {
    Json::requireObject(v, "Mind");
    Mind m;
    m.tiredness = Json::reqDouble(v, "tiredness");
    m.hunger = Json::reqDouble(v, "hunger");
    m.restlessness = Json::reqDouble(v, "restlessness");
    m.loneliness = Json::reqDouble(v, "loneliness");
    m.curiosity = Json::reqDouble(v, "curiosity");
    m.annoyance = Json::reqDouble(v, "annoyance");
    m.unansweredBids = Json::reqInt(v, "unansweredBids");
    return m;
}
