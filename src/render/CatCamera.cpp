/*
 * Builds the fixed look-at and projection for a square image, and maps model points to image
 * fractions. frame computes the matrices, measures where the model origin projects, and stores the
 * clip offset that moves it to the requested origin. landing applies the same matrix and the same
 * shift, so its points agree with the framing that frame chose.
 */
#include "render/CatCamera.h"

#include <glm/geometric.hpp>

#include <cmath>

CatCamera CatCamera::frame(int pixelSize, float pixelsPerUnit, glm::vec2 origin) {
    const glm::vec3 target(0.0f, 0.42f, 0.0f);
    const glm::vec3 eye = target + 5.2f * glm::vec3(0.0f, std::sin(0.13f), std::cos(0.13f));
    const glm::vec3 up(0.0f, 1.0f, 0.0f);

    // Right-handed look-at; rows (s, -s.E), (u, -u.E), (-f, f.E), (0, 0, 0, 1).
    const glm::vec3 f = glm::normalize(target - eye);
    const glm::vec3 s = glm::normalize(glm::cross(f, up));
    const glm::vec3 u = glm::cross(s, f);
    glm::mat4 view(1.0f);  // view[column][row]
    for (int c = 0; c < 3; ++c) {
        view[c][0] = s[c];
        view[c][1] = u[c];
        view[c][2] = -f[c];
    }
    view[3][0] = -glm::dot(s, eye);
    view[3][1] = -glm::dot(u, eye);
    view[3][2] = glm::dot(f, eye);

    // Equal x and y scale; clip w = -z_view; rows 3 and 4 (0, 0, -12/11, -12/11), (0, 0, -1, 0).
    const float k = 2.0f * pixelsPerUnit * 5.2f / static_cast<float>(pixelSize);
    glm::mat4 projection(0.0f);
    projection[0][0] = k;
    projection[1][1] = k;
    projection[2][2] = -12.0f / 11.0f;
    projection[3][2] = -12.0f / 11.0f;
    projection[2][3] = -1.0f;

    CatCamera camera;
    camera.viewProj = projection * view;
    const glm::vec4 o = camera.viewProj * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const glm::vec2 projected = glm::vec2(o.x, o.y) / o.w;
    // Origin fractions map to NDC as 2·origin − 1, so (0.5, 0.5) targets 0. Shift is what remains
    // after the origin's own projection.
    camera.shift = (2.0f * origin - 1.0f) - projected;
    camera.eye = eye;
    return camera;
}

glm::vec2 CatCamera::landing(glm::vec3 p) const {
    const glm::vec4 c = viewProj * glm::vec4(p, 1.0f);
    return (glm::vec2(c.x, c.y) / c.w + shift) * 0.5f + 0.5f;
}
