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
#include "platform/ImageRef.h"
#include "world/SurfaceRef.h"

struct Sprite;
class ItemWorld;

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

    // A new item with the start values of the fields below; takes two sprite keys, `key`
    // first, and draws `wobble` from the system generator.
    WorldItem(Kind kind, std::string emoji, Point at, Vec velocity);

    // One physics step of dt seconds (the world's clamped tick step): falling, bouncing off the
    // screen edges, landing on window tops and floors, sliding, and the motion a toy adds. May
    // mark the item gone, emit particles and play sounds.
    void step(double dt, ItemWorld& world);

    // This frame's sprite, or the two layers of a drawn desk object. An image that cannot be
    // made leaves the item out of this frame. The same image object every frame.
    void appendSprite(std::vector<Sprite>& out) const;

    // The foot of a resting item lies this many radii below its centre.
    static constexpr double footRatio = 0.8;
    static constexpr double gravity = 1900;  // points per second squared
    static constexpr double emojiPoints = 64;
    static constexpr double z = 10;
    static constexpr double objectZ = 15;
    static constexpr double objectFrontZ = 25;
    static constexpr double heldZ = 50;
    static constexpr double heldFrontZ = 51;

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

    double foot() const { return footRatio * radius; }

private:
    void stepToy(double dt, ItemWorld& world);
    void stepInAir(double dt, ItemWorld& world);
    void stepOnSurface(double dt, ItemWorld& world);
    void appendDrawn(const DeskObject& object, std::vector<Sprite>& out) const;

    // The images last handed out, so that every frame hands the same objects even after the
    // shared glyph cache was emptied; `imageOf` is the emoji they were made for.
    mutable ImageRef image;
    mutable std::string imageOf;
    mutable ImageRef artBack;
    mutable ImageRef artFront;
};
