#pragma once

#include "model/RGB.h"
#include "motion/CatSkeleton.h"
#include "render/gpu/CatDrawRequest.h"
#include "render/gpu/UBlock.h"

#include <glm/vec4.hpp>

// Packing one request into the uniform block the shaders read. Pure.
namespace CatUniforms {

// Each channel kept within 0 to 1 (NaN 0), raised to 2.2 in double, then narrowed; w 1.
glm::vec4 linear(const RGB& colour);

// 0.95 x pixels per unit, clamped to 90-300.
float strandFrequency(float pixelsPerUnit);

// No fine strands below 150 pixels per unit, all of them from 260: a smoothstep between.
float detail(float pixelsPerUnit);

// Whether the request draws its contact shadow (strength above 0.01).
bool drawsShadow(const CatDrawRequest& request);

// Every field of U for the request drawn with `skeleton`.
UBlock pack(const CatDrawRequest& request, const CatSkeleton& skeleton);

}  // namespace CatUniforms
