/*
 * Turns one CatDrawRequest and a posed skeleton into the UBlock the shaders read: the camera, the
 * coat colours in linear light, the coat and pose numbers, wind, build, and the soft
 * contact-shadow blobs under the body and feet. pack calls linear, strandFrequency and detail, and
 * drawsShadow checks the same strength that pack writes into u.shadow. Nothing is kept between
 * calls.
 */
#include "render/gpu/CatUniforms.h"

#include "model/Clamp01.h"
#include "model/ClampFinite.h"
#include "render/CatCamera.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace CatUniforms {

glm::vec4 linear(const RGB& colour) {
    // A saved coat may hold anything: a negative or NaN channel would tint the whole cat.
    const auto channel = [](double c) { return static_cast<float>(std::pow(clamp01(c), 2.2)); };
    return {channel(colour.r), channel(colour.g), channel(colour.b), 1.0f};
}

// For example, 100 pixels per unit gives 95, 50 gives 47.5 and is raised to 90, and 400 gives 380
// and is lowered to 300.
float strandFrequency(float pixelsPerUnit) { return std::clamp(0.95f * pixelsPerUnit, 90.0f, 300.0f); }

float detail(float pixelsPerUnit) {
    // For example, 205 pixels per unit gives d = 0.5, and the smoothstep then gives 0.5 · 0.5 · 2
    // = 0.5.
    const float d = std::clamp((pixelsPerUnit - 150.0f) / 110.0f, 0.0f, 1.0f);
    return d * d * (3.0f - 2.0f * d);
}

bool drawsShadow(const CatDrawRequest& request) { return request.shadow > 0.01f; }

UBlock pack(const CatDrawRequest& request, const CatSkeleton& skeleton) {
    const CatCamera camera = CatCamera::frame(request.size, request.pixelsPerUnit, request.origin);
    const CatCoat& coat = request.coat;
    const CatPose& pose = request.pose;
    UBlock u;
    u.viewProj = camera.viewProj;
    u.camera = glm::vec4(camera.eye, 0.0f);
    u.clipShift = glm::vec4(camera.shift, 0.0f, 0.0f);
    u.base = linear(coat.base);
    u.marking = linear(coat.marking);
    u.white = linear(coat.white);
    u.point = linear(coat.point);
    u.eye = linear(coat.eye);
    u.nose = linear(coat.nose);
    u.collar = request.collar ? linear(*request.collar) : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    // coatA.y falls as white grows: a whiteAmount of 0 gives 1.02, 0.5 gives 0.51, and 1 gives 0.
    u.coatA = glm::vec4(static_cast<float>(coat.stripes), static_cast<float>(1.02 - 1.02 * coat.whiteAmount),
                        static_cast<float>(coat.points), static_cast<float>(coat.patches));
    // Within the looks page's range: a longer fur would draw a cloud of hair around the cat.
    const double furLength = clampFinite(coat.furLength, 0.6, 2.8, 1.0);
    // The clamped fur length is scaled by the pose's puff, and the shell count is passed as a
    // float.
    u.coatB = glm::vec4(static_cast<float>(furLength) * pose.furPuff, static_cast<float>(request.shells),
                        request.time, strandFrequency(request.pixelsPerUnit));
    u.faceA = glm::vec4(pose.eyeOpen, pose.pupil, pose.mouth, 0.0f);
    u.faceB = glm::vec4(pose.gazeX, pose.gazeY, 0.0f, 0.0f);
    const glm::vec3 wind(request.wind);
    // The xyz parts keep the full wind vector, while w is its length capped at 1.
    u.wind = glm::vec4(wind, std::min(glm::length(wind), 1.0f));
    u.build = glm::vec4(request.build.headScale, request.build.girth, pose.breath, detail(request.pixelsPerUnit));
    u.shadow = glm::vec4(request.shadow, 0.0f, 0.0f, 0.0f);

    // The body blob sits on the ground (x, z) below the midpoint between pelvis and chest, with
    // radius 0.33. Its strength fades as the midpoint rises: at y = 0.2 it is 0.6 · 0.98 = 0.588,
    // and from y ≈ 0.81 upward it is 0.
    const glm::vec3 m = 0.5f * (skeleton.pelvis + skeleton.chest);
    u.shadowA = glm::vec4(m.x, m.z, 0.33f, 0.6f * std::clamp(1.3f - 1.6f * m.y, 0.0f, 1.0f));
    glm::vec4* feet[4] = {&u.shadowB, &u.shadowC, &u.shadowD, &u.shadowE};
    // There are four foot slots. A foot at ground level gets strength 0.55, which reaches 0 at y =
    // 1/7. Slots past feetCount are set to all zeros, so they have no radius and no strength.
    for (std::size_t i = 0; i < 4; ++i) {
        if (i < skeleton.feetCount) {
            const glm::vec3 foot = skeleton.feet[i];
            *feet[i] = glm::vec4(foot.x, foot.z, 0.075f, 0.55f * std::max(0.0f, 1.0f - 7.0f * foot.y));
        } else {
            *feet[i] = glm::vec4(0.0f);
        }
    }
    return u;
}

}  // namespace CatUniforms
