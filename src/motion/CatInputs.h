#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "model/Expression.h"
#include "model/Mood.h"
#include "motion/CatClip.h"
#include "motion/Motion.h"

// What the cat is doing this frame, as the animator needs it. The caller builds one fresh
// every tick. Lengths are body units, speeds body units per second.
struct CatInputs {
    Motion motion = Motion::grounded;
    std::optional<CatClip> requestedClip;  // none lets the animator choose
    float speed = 0.0f;                    // ground speed, 0 or more
    float facing = 1.0f;                   // +1 faces right on screen, -1 left
    float velX = 0.0f;                     // horizontal velocity; carried, not read
    float velY = 0.0f;                     // vertical velocity, up positive
    bool crouch = false;                   // crouch fully (a jump is pending)
    bool leaping = false;                  // airborne in its own leap rather than dropping
    bool halfCrouch = false;               // crouch partly (riding a moving window)
    Expression expression = Expression::neutral;
    std::optional<glm::vec3> lookTarget;   // relative to the head: x right, y up, z to the viewer
    bool steadyGaze = false;               // with no look target, keep head and eyes straight
    Mood mood = Mood::content;
    bool prefersLoaf = false;              // loaf after long idling whatever the mood
    bool talking = false;                  // work the mouth
    float sway = 0.0f;                     // swing of a dangling body
    float tap = 0.0f;                      // passed to the rear clip
    bool reduceMotion = false;             // no turns, rising pauses, fidgets, glances, flicks, twitches
    float rootLift = 0.0f;                 // added to the pose's root lift
    bool quickTurn = false;                // a facing flip turns in 0.3 s
    bool moving = false;                   // moved or is about to move this tick
    float petted = 0.0f;                   // 0 to 1
};
