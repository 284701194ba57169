#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/DeskObject.h"
#include "model/Find.h"
#include "model/Food.h"
#include "model/Toy.h"
#include "model/Uuid.h"
#include "platform/Geometry.h"
#include "world/SurfaceRef.h"

struct Sprite;
class World;

// Anything besides the cat that lies or flies on the desktop: food put out, a thrown toy, a find
// the cat brought, a desk object the user placed. Shared between the world's list and whatever
// behaviour or pointer gesture holds it; `gone` marks it for removal at the next tick.
class WorldItem {
public:
    struct PlacedDeskObject {
        DeskObject object;
        Uuid placement;  // the id of the saved placement
    };
    using Kind = std::variant<Food, Toy, Find, PlacedDeskObject>;

    WorldItem(Kind kind, std::string emoji, Point at, Vec velocity);

    std::int64_t key;
    Kind kind;
    std::string emoji;
    Point pos;
    Vec vel;
    double rotation = 0;
    double spin = 0;  // 0: rolls with its horizontal speed
    double radius = 22;
    double bounce = 0.35;
    double gravityScale = 1;
    double drag = 0;
    std::optional<SurfaceRef> surface;  // absent: in the air
    double age = 0;
    std::optional<double> life;
    std::optional<Uuid> claimedBy;
    double ignoredUntil = 0;  // world time
    bool isHeld = false;
    bool isCarried = false;
    double scale = 1;
    bool gone = false;
    double lastTouch = 0;   // world time
    double thrownAt = -100;  // world time
    bool refused = false;
    bool tipped = false;
    double tipDirection = 1;
    double nextDash = 0.8;
    double wobble;
    std::int64_t frontKey;

    const Food* food() const { return std::get_if<Food>(&kind); }
    const Toy* toy() const { return std::get_if<Toy>(&kind); }
    const Find* find() const { return std::get_if<Find>(&kind); }
    const PlacedDeskObject* deskObject() const { return std::get_if<PlacedDeskObject>(&kind); }
};
