/*
 * Turns a placed desk object into a JSON object and back, using the same five keys each way, with
 * the id going through Uuid's own coding.
 */
#include "model/PlacedObject.h"

Json::Value PlacedObject::toJson() const {
    return {{"id", id.toJson()},
            {"object", object},
            {"x", Json::number(x)},
            {"y", Json::number(y)},
            {"tipped", tipped}};
}

PlacedObject PlacedObject::fromJson(const Json::Value& v) {
    Json::requireObject(v, "PlacedObject");
    PlacedObject p;
    p.id = Uuid::fromJson(Json::reqField(v, "id"));
    p.object = Json::reqString(v, "object");
    p.x = Json::reqDouble(v, "x");
    p.y = Json::reqDouble(v, "y");
    p.tipped = Json::reqBool(v, "tipped");
    return p;
}
