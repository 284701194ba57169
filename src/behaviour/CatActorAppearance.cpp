// The actor's appearance: the animator's inputs every tick, the image requests when a frame
// is due, the pick-up of finished images, and the sprites of the cat, the item in its mouth and
// its collar.

#include <algorithm>
#include <cmath>

#include <QImage>

#include "behaviour/Behavior.h"
#include "behaviour/CatActor.h"
#include "behaviour/CatFrame.h"
#include "devtools/DebugHooks.h"
#include "model/TrustStage.h"
#include "motion/CatRig.h"
#include "render/gpu/CatDrawRequest.h"
#include "render/gpu/CatRenderer.h"
#include "world/Glyphs.h"
#include "world/ObjectArt.h"
#include "world/World.h"
#include "world/WorldItem.h"

namespace {

// Glyphs of the carried item and the charm are made at this size and scaled to their frames.
constexpr double glyphPoints = 64;

// The pointer must be within this many body units of the head, on both axes, to be watched.
constexpr float lookReach = 11;
// A pointer still for this long is no longer interesting.
constexpr float lookPatience = 2.2f;
// A pointer slower than this (points a second) counts as still.
constexpr double stillPointer = 6;

// "❤️": U+2764 HEAVY BLACK HEART with U+FE0F, so that it takes the emoji form.
constexpr const char* heartCharm = "\xE2\x9D\xA4\xEF\xB8\x8F";
// U+1F514 BELL
constexpr const char* bellCharm = "\xF0\x9F\x94\x94";
// "⭐️": U+2B50 WHITE MEDIUM STAR with U+FE0F
constexpr const char* starCharm = "\xE2\xAD\x90\xEF\xB8\x8F";

const char* charmGlyph(Collar::Charm charm) {
    switch (charm) {
    case Collar::Charm::none: return nullptr;
    case Collar::Charm::bell: return bellCharm;
    case Collar::Charm::star: return starCharm;
    case Collar::Charm::heart: return heartCharm;
    }
    return nullptr;
}

Rect centred(Point c, double w, double h) { return {c.x - w / 2, c.y - h / 2, w, h}; }

// Where the shown image's canvas stands now: moved on with the cat from where it was asked for,
// its corner on whole device pixels so that the image is never resampled.
Point shownCorner(const CatActor& cat, double scale) {
    const Point asked = CatFrame::groundPoint(cat.catFrameOrigin, cat.catSlot.origin, cat.catFrameSize);
    const Point corner = cat.pos + (cat.catFrameOrigin - asked);
    return Point{} + CatFrame::onPixels(corner - Point{}, scale);
}

} // namespace

// ---- animator inputs -------------------------------------------------------------------------

Expression CatActor::currentExpression() const {
    if (exprOverride && exprUntil > time) return *exprOverride;
    if (behavior) {
        if (const std::optional<Expression> face = behavior->expression()) return *face;
    }
    return Expression::neutral;
}

Mood CatActor::moodOf(const Cat& cat) {
    if (cat.mind) {
        if (cat.mind->annoyance > 0.55) return Mood::sad;
        if (cat.mind->loneliness > 0.8) return Mood::meh;
    }
    switch (TrustStages::reached(cat.trust)) {
    case TrustStage::stranger: return Mood::meh;
    case TrustStage::visitor: return Mood::content;
    case TrustStage::regular:
    case TrustStage::friend_: return Mood::happy;
    case TrustStage::shadow: return Mood::ecstatic;
    }
    return Mood::content;
}

CatInputs CatActor::animatorInputs() const {
    const double s = std::max(size(), 1.0);
    const Point h = head();
    CatInputs in;
    in.motion = motion;
    if (behavior) in.requestedClip = behavior->catClip();
    in.speed = groundSpeed;
    in.facing = facing >= 0 ? 1.0f : -1.0f;
    in.velX = static_cast<float>(vel.dx / s);
    in.velY = static_cast<float>(vel.dy / s);
    in.crouch = pendingJump.has_value();
    in.leaping = !fellOff;
    in.halfCrouch = isRiding;
    in.expression = currentExpression();

    const std::optional<Point> focus = behavior ? behavior->focus() : std::nullopt;
    if (focus) {
        in.lookTarget = glm::vec3(static_cast<float>((focus->x - h.x) / s), static_cast<float>((focus->y - h.y) / s), 0.2f);
    } else if (!behavior || behavior->watchesCursor()) {
        const float rx = static_cast<float>((world->mouse.x - h.x) / s);
        const float ry = static_cast<float>((world->mouse.y - h.y) / s);
        if (std::abs(rx) < lookReach && std::abs(ry) < lookReach && mouseQuietTime < lookPatience)
            in.lookTarget = glm::vec3(rx, ry, 1.3f);
    }
    in.steadyGaze = behavior && !behavior->watchesCursor();
    in.mood = moodOf(cat());
    in.sway = static_cast<float>(2 * leanTarget);
    in.reduceMotion = world->sensors.reduceMotion;
    in.moving = moved;
    in.petted = pettedEase;
    return in;
}

void CatActor::updateCat(double dt) {
    const float step = static_cast<float>(dt);
    pettedEase = std::max(pettedEase - 1.2f * step, 0.0f);
    mouseQuietTime = world->mouseSpeed > stillPointer ? 0.0f : mouseQuietTime + step;
    anim.update(step, animatorInputs());
    // The body points (hit rectangle, head, mouth) exist from the first tick, before any image.
    if (!skeleton) skeleton = CatRig::solve(anim.pose, anim.yaw, 0.0f, buildOf(cat()));
    writeTrace(dt);
}

// ---- images ----------------------------------------------------------------------------------

int CatActor::renderFPS() const {
    const int fps = needsSmoothness() ? 60 : isAsleep() ? 10 : 30;
    // A renderer that cannot keep up (the software rasteriser) caps the moving rate; resting
    // and asleep keep their ratios below it (6, 3 and 1 a second under a ceiling of 6), so a
    // sleeping cat costs a sixth of a walking one.
    const double ceiling = CatRenderer::shared().liveCeiling();
    if (ceiling <= 0 || ceiling >= 60) return fps;
    return std::max(1, static_cast<int>(std::lround(fps * ceiling / 60)));
}

void CatActor::renderCat() {
    const Cat& c = cat();
    if (!c.dna.coat) return;  // a cat without a coat is never drawn
    const double s = size();
    const double scale = world->renderScale();
    CatRenderer& renderer = CatRenderer::shared();
    const std::optional<int> canvas = CatFrame::canvasPixels(s, scale, renderer.maxCanvas());
    if (canvas) catCanvas = *canvas / scale;

    const CatBuild build = buildOf(c);
    skeleton = CatRig::solve(anim.pose, anim.yaw, 0.0f, build);
    const CatSkeleton& k = *skeleton;

    if (DebugHooks::enabled && k.feetCount == 4) {
        float longest = world->longestLeg;
        for (std::size_t i = 0; i < 4; ++i) longest = std::max(longest, glm::distance(i < 2 ? k.chest : k.pelvis, k.feet[i]));
        world->longestLeg = longest;
    }
    topHeight = std::max(0.5, static_cast<double>(k.headTop.y) + 0.1);
    if (!canvas) return;  // no sensible size this frame: nothing is drawn, the last image stays
    const int px = *canvas;

    int shells;
    if (world->sensors.onBattery && world->store.state().settings.batterySaver)
        shells = 8;
    else
        shells = scale * s >= 170 ? 18 : 13;

    const CatFrame::Anchor anchor = CatFrame::anchor(pos, px, scale, anim.pose.rootPitch);

    // The air flows against the motion.
    const double unit = std::max(s, 1.0);
    double wx, wy;
    if (motion != Motion::grounded) {
        wx = vel.dx / unit;
        wy = -0.3 * vel.dy / unit;
    } else {
        wx = groundSpeed * facing;
        wy = 0;
    }

    CatDrawRequest request;
    request.pose = anim.pose;
    request.yaw = anim.yaw;
    request.lean = 0;
    request.build = build;
    request.coat = *c.dna.coat;
    request.size = px;
    request.pixelsPerUnit = static_cast<float>(scale * s);
    request.origin = anchor.origin;
    request.shadow = anim.clip == CatClip::climb ? 0.0f
                     : motion == Motion::grounded ? 1.0f
                     : motion == Motion::clinging ? 0.5f
                                                  : 0.0f;
    request.time = static_cast<float>(time);
    request.collar.reset();  // drawn as sprites
    request.shells = shells;
    request.wind = glm::vec4(static_cast<float>(std::clamp(-0.55 * wx, -2.0, 2.0)), static_cast<float>(std::clamp(wy, -2.0, 2.0)),
                             0.0f, 0.0f);

    renderer.renderLive(request, k, anchor.frameOrigin, catSlot);
    pickUpImage();
}

void CatActor::pickUpImage() {
    if (!catSlot.image || catSlot.generation == catSlotSeen) return;
    catSlotSeen = catSlot.generation;
    catFrameOrigin = catSlot.frameOrigin;
    catFrameSize = catSlot.image->width() / world->renderScale();
    // The same object until a newer generation, so the overlay does not upload it again.
    image = catSlot.image;
    dumpFrame();
}

// ---- sprites ---------------------------------------------------------------------------------

void CatActor::appendSprites(std::vector<Sprite>& out) {
    // 4 ms of slack, so that a 60 Hz tick does not skip every other frame.
    if (time - lastRender >= 1.0 / renderFPS() - 0.004 || !image) {
        lastRender = time;
        renderCat();
    }
    if (!image) return;

    // The image moves on with the cat from where it was asked for, so the body glides at the tick
    // rate whatever the image rate. pickUpImage keeps the slot's origin with the image shown.
    const Point at = shownCorner(*this, world->renderScale());
    out.push_back(Sprite{petKey, image, Rect{at.x, at.y, catFrameSize, catFrameSize}, 0, 1, z, SpriteTarget::front});

    if (const std::shared_ptr<WorldItem>& item = carrying) {
        if (ImageRef glyph = Glyphs::emoji(item->emoji, glyphPoints)) {
            const double side = 2.2 * item->radius;
            out.push_back(Sprite{carryKey, std::move(glyph), centred(item->pos, side, side), 0, 1, z + 1, SpriteTarget::front});
        }
    }
    appendCollar(out);
}

void CatActor::appendCollar(std::vector<Sprite>& out) const {
    // On the neck of the image shown, moved with it, so that it never slides off.
    const std::optional<CatSkeleton>& drawn = catSlot.skeleton ? catSlot.skeleton : skeleton;
    const Cat& c = cat();
    if (!c.collar || !drawn) return;
    ImageRef band = ObjectArt::collarBand(c.collar->color);
    if (!band) return;
    const double s = size();
    const Point ground = CatFrame::groundPoint(shownCorner(*this, world->renderScale()), catSlot.origin, catFrameSize);
    const Vec fromPos = ground - pos;
    const Point h = screenPoint(drawn->headCenter) + fromPos;
    const Point n = screenPoint(drawn->neck) + fromPos;
    const Vec d = h - n;
    const double theta = std::atan2(d.dy, d.dx);
    const Point mid{n.x + d.dx / 2, n.y + d.dy / 2};
    // A thin band across the neck, perpendicular to the line from neck to head.
    out.push_back(Sprite{collarKey, std::move(band), centred(mid, 0.075 * s, 0.27 * s), theta, 1, z + 1, SpriteTarget::front});

    const char* glyph = charmGlyph(c.collar->charm);
    if (!glyph) return;
    ImageRef charm = Glyphs::emoji(glyph, glyphPoints);
    if (!charm) return;
    // Near the throat end of the band, a little lower.
    const double bandLength = 0.27 * s;
    const double sgn = d.dx >= 0 ? -1 : 1;
    const Point at{mid.x + sgn * 0.46 * bandLength * -std::sin(theta), mid.y + sgn * 0.46 * bandLength * std::cos(theta) - 0.0375 * s};
    const double side = 0.15 * s;
    out.push_back(Sprite{charmKey, std::move(charm), centred(at, side, side), 0, 1, z + 2, SpriteTarget::front});
}
