#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "model/Draw.h"
#include "model/Json.h"
#include "model/Temperament.h"
#include "model/Want.h"

// The cat's six needs, each kept within 0 to 1 by every writer (clamp01), and its
// unanswered bids for attention. Saved inside the cat.
struct Mind {
    double tiredness = 0.2;
    double hunger = 0.2;
    double restlessness = 0.3;
    double loneliness = 0.2;
    double curiosity = 0.4;
    double annoyance = 0;
    std::int64_t unansweredBids = 0;

    // The desktop's situation, filled by the world when a want is chosen.
    struct Situation {
        bool night = false;         // local hour below 6 or above 22
        bool userPresent = false;
        bool keepsQuiet = false;    // the user is concentrating
        bool inCall = false;
        bool mayComeToYou = false;
        bool mayRoam = false;       // onto windows
        bool acquainted = false;    // trust stage above stranger
    };

    // Lets the needs drift over `seconds`. When `away` the cat is off the desktop and
    // `asleep` is ignored. Every need is clamped after the change.
    void pass(double seconds, bool asleep, bool away, const Temperament& temperament);

    // The status text of the most pressing need.
    std::string_view feeling() const;

    // The six scores in `Want` order, before the random factors.
    std::array<double, 6> scores(const Situation& situation) const;

    // The want to act on: each score times a draw in 0.75..1.25 (one draw per want, six
    // words in all, also for a score of 0); the strictly greatest wins, ties keep the earlier.
    template <Draw::Generator G>
    Want decide(const Situation& situation, const Temperament& temperament, G& rng) const;

    bool operator==(const Mind&) const = default;

    Json::Value toJson() const;
    static Mind fromJson(const Json::Value& value);
};

template <Draw::Generator G>
Want Mind::decide(const Situation& situation, const Temperament&, G& rng) const {
    const std::array<double, 6> score = scores(situation);
    double best = -1;
    Want answer = Want::lounge;
    for (std::size_t i = 0; i < score.size(); ++i) {
        const double weighted = score[i] * Draw::closed(rng, 0.75, 1.25);
        if (weighted > best) {
            best = weighted;
            answer = static_cast<Want>(i);
        }
    }
    return answer;
}
