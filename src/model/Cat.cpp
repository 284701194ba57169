/*
 * Gives the cat record its day count and its JSON form. Required fields go through Json's req
 * helpers and optional ones through its opt helpers, so an absent optional key decodes as none.
 * toJson mirrors this by writing an optional key only when it is set.
 */
#include "model/Cat.h"

// The +1 makes the meeting day itself day 1. Meeting and now on the same date gives 0 + 1 = 1.
std::int64_t Cat::daysKnown(Date now) const { return LocalCalendar::daysBetween(metOn, now) + 1; }

Json::Value Cat::toJson() const {
    Json::Value v{{"id", id.toJson()},
                  {"dna", dna.toJson()},
                  {"stage", static_cast<int>(stage)},
                  {"trust", Json::number(trust)},
                  {"metOn", Json::dateValue(metOn)},
                  {"strokes", strokes},
                  {"treats", treats},
                  {"plays", plays}};
    // Unset optionals write no key at all, so an unnamed cat without a collar saves without either
    // entry.
    if (name) v["name"] = *name;
    if (collar) v["collar"] = collar->toJson();
    if (strayCoat) v["strayCoat"] = strayCoat->toJson();
    if (straySpecies) v["straySpecies"] = *straySpecies;
    if (mind) v["mind"] = mind->toJson();
    return v;
}

Cat Cat::fromJson(const Json::Value& v) {
    Json::requireObject(v, "Cat");
    Cat cat;
    cat.id = Uuid::fromJson(Json::reqField(v, "id"));
    cat.name = Json::optString(v, "name");
    cat.dna = DNA::fromJson(Json::reqField(v, "dna"));
    // Stage is accepted only as an integer from 1 to 4, the range asIntEnum is given here.
    cat.stage = Json::asIntEnum<LifeStage>(Json::reqField(v, "stage"), "stage", 1, 4);
    cat.trust = Json::reqDouble(v, "trust");
    cat.metOn = Json::reqDate(v, "metOn");
    cat.strokes = Json::reqInt(v, "strokes");
    cat.treats = Json::reqInt(v, "treats");
    cat.plays = Json::reqInt(v, "plays");
    cat.collar = Json::optRecord<Collar>(v, "collar");
    cat.strayCoat = Json::optRecord<CatCoat>(v, "strayCoat");
    cat.straySpecies = Json::optString(v, "straySpecies");
    cat.mind = Json::optRecord<Mind>(v, "mind");
    return cat;
}
