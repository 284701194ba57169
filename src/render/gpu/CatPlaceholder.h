#pragma once

#include <QImage>

#include "motion/CatSkeleton.h"
#include "platform/Geometry.h"
#include "render/gpu/CatDrawRequest.h"
#include "render/gpu/CatRenderSlot.h"

// The cat as a stick figure, drawn from the solved skeleton where the furred image will stand:
// discs at pelvis, chest and head, lines to the four feet and the tail tip, in the coat's base
// colour on a transparent canvas of the request's size. It shows where the cat is, which way
// it faces and how its body moves.
namespace CatPlaceholder {

// One image. A request with no sensible size gives a null image.
QImage draw(const CatDrawRequest& request, const CatSkeleton& skeleton);

// The live hand-off with the renderer's timing: a slot's first image is published at once,
// every later one on the call after the one that asked for it, with the frame origin it was
// asked for.
void renderLive(const CatDrawRequest& request, const CatSkeleton& skeleton, Point frameOrigin, CatRenderSlot& slot);

} // namespace CatPlaceholder
